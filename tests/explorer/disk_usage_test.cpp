/*
 * Tests how a disk usage model lists a folder, measures its subfolders in the background and keeps
 * the entries sorted by size. Most of the control lies in GatedSizer: the model calls its sizer
 * from background work, each call blocks there, and the test releases calls one by one with
 * give(). A test therefore waits for measurings to start, gives results, waits for the model to
 * take them and then compares the rows. The last test uses the model's own sizer on real files
 * instead.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/tools/disk_usage_model.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <condition_variable>
#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

using explorer_testing::ExplorerTest;

// Folder measurings the test drives: each one waits until the test gives its folder a result
// (or lets every one go, as the test ends).
class GatedSizer {
public:
    GatedSizer() = default;
    // A copy would share the same state, and its destructor would open the gate for the original
    // too.
    GatedSizer(const GatedSizer&) = delete;
    GatedSizer& operator=(const GatedSizer&) = delete;
    ~GatedSizer()
    {
        {
            // The lock is released before the waiting calls are woken, since each of them needs it
            // to go on. Calls that were given no result then return an empty one.
            std::lock_guard guard(state_->lock);
            state_->open = true;
        }
        state_->changed.notify_all();
        // Every measuring this test started has ended before the next test begins.
        EXPECT_TRUE(testing_support::waitUntil([this] { return ended() == started().size(); }));
    }

    DiskUsageModel::Sizer sizer() const
    {
        // The lambda holds its own share of the state, so a call still running never depends on
        // the GatedSizer object. The cancel flag is ignored on purpose of the wait: a cancelled
        // measuring stays blocked until it gets a result, which is how tests produce results that
        // arrive too late.
        return [state = state_](const QString& url, const CancelFlag&) -> std::optional<qint64> {
            std::unique_lock guard(state->lock);
            // A ticket is the call's index in `started`. It tells apart several measurings of one
            // folder, which a lookup by URL could not.
            const qsizetype ticket = state->started.size();
            state->started.append(url);
            // The test is whether the ticket has an entry, not whether the entry holds a size, so
            // an empty result given by the test also ends the wait.
            state->changed.wait(guard,
                                [&] { return state->open || state->results.contains(ticket); });
            const std::optional<qint64> result = state->results.value(ticket);
            // Counted before the result is handed back, so ended() says that the sizer is done,
            // not that the model has applied the size. Tests process events afterwards for that.
            ++state->ended;
            return result;
        };
    }
    // The folders whose measuring has begun, in the order they began.
    QStringList started() const
    {
        // Returns a copy made under the lock, so a test can loop over it while further measurings
        // are being added.
        std::lock_guard guard(state_->lock);
        return state_->started;
    }
    qsizetype ended() const
    {
        std::lock_guard guard(state_->lock);
        return state_->ended;
    }
    bool waitForStarted(qsizetype count) const
    {
        return testing_support::waitUntil([&] { return started().size() >= count; });
    }
    // Ends the earliest measuring of `url` still waiting, with `size`.
    void give(const QString& url, std::optional<qint64> size)
    {
        {
            std::lock_guard guard(state_->lock);
            // With tickets 0 and 2 both for one folder, the first call answers 0 and the second
            // answers 2. If no measuring of the folder is waiting, nothing is stored for later, so
            // a test must wait for the start before it gives a result.
            for (qsizetype ticket = 0; ticket < state_->started.size(); ++ticket) {
                if (state_->started[ticket] == url && !state_->results.contains(ticket)) {
                    state_->results.insert(ticket, size);
                    break;
                }
            }
        }
        state_->changed.notify_all();
    }

private:
    struct State {
        std::mutex lock;
        std::condition_variable changed;
        QHash<qsizetype, std::optional<qint64>> results; // by ticket
        QStringList started;
        qsizetype ended = 0;
        bool open = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

class DiskUsageTest : public ExplorerTest {
protected:
    // The children of a folder in the order the system lists them.
    QStringList listingOrder(const QString& relative) const
    {
        // Read with readdir because the model leaves entries of equal size in the system's order,
        // which differs between file systems; a sorted listing would give the wrong expectation.
        QStringList names;
        DIR* folder = ::opendir(QFile::encodeName(path(relative)).constData());
        EXPECT_NE(folder, nullptr);
        // A failed EXPECT does not end the function, so a null folder must skip the loop here and
        // the close below.
        while (const dirent* entry = folder ? ::readdir(folder) : nullptr) {
            const QString name = QFile::decodeName(entry->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        if (folder)
            ::closedir(folder);
        return names;
    }
    // The entries as "name size" ("name ?" while unmeasured), in display order.
    static QStringList shown(const DiskUsageModel& model)
    {
        QStringList rows;
        for (const DiskUsageModel::Entry& entry : model.entries())
            rows.append(entry.url.section('/', -1) + ' ' +
                        (entry.size ? QString::number(*entry.size) : QString("?")));
        return rows;
    }
    static bool hasSize(const DiskUsageModel& model, const QString& url)
    {
        // False both for an entry still unmeasured and for a URL that is not listed.
        for (const DiskUsageModel::Entry& entry : model.entries()) {
            if (entry.url == url)
                return entry.size.has_value();
        }
        return false;
    }

    // As a member it outlives the models local to a test, and it is destroyed before the base
    // class removes the temporary folder, so no measuring is left running by then.
    GatedSizer gate;
};

TEST_F(DiskUsageTest, FoldersWithNothingToMeasure)
{
    makeFolder("empty");
    makeFile("files/zero", "");
    makeFile("files/big", QByteArray(300, 'b'));
    makeFile("files/.hidden", QByteArray(40, 'h'));
    makeFile("files/same-1", QByteArray(40, 's'));
    makeFile("files/same-2", QByteArray(40, 's'));

    {
        DiskUsageModel empty(path("empty"), gate.sizer());
        EXPECT_TRUE(empty.entries().isEmpty());
        EXPECT_EQ(empty.total(), 0);
        EXPECT_EQ(empty.largest(), 0);
        EXPECT_FALSE(empty.isCalculating());
    }
    {
        DiskUsageModel missing(path("gone"), gate.sizer());
        EXPECT_TRUE(missing.entries().isEmpty()) << "a folder that cannot be listed is empty";
    }
    DiskUsageModel files(path("files"), gate.sizer());
    // Every size is known from the listing; files of one size keep the listing's order.
    QStringList fortyInListingOrder;
    // .hidden, same-1 and same-2 have 40 bytes each. With 300 and 0 from the other two files the
    // total is 300 + 3 * 40 = 420.
    for (const QString& name : listingOrder("files")) {
        if (name != "zero" && name != "big")
            fortyInListingOrder.append(name + " 40");
    }
    EXPECT_EQ(shown(files), QStringList{"big 300"} + fortyInListingOrder + QStringList{"zero 0"});
    EXPECT_EQ(files.total(), 420);
    EXPECT_EQ(files.largest(), 300);
    EXPECT_FALSE(files.isCalculating());
    // Gives a start that was merely queued the chance to run, so the empty list below means that
    // none was planned.
    QCoreApplication::processEvents();
    EXPECT_TRUE(gate.started().isEmpty()) << "nothing to measure";
}

TEST_F(DiskUsageTest, LinksAreTheirOwnSizeAndNeverOpened)
{
    makeFile("outside/huge", QByteArray(5000, 'o'));
    makeFolder("root/.hidden-folder");
    const QString link = makeLink("root/to-outside", path("outside"));

    DiskUsageModel model(path("root"), gate.sizer());
    // The link comes first because its size is known from the listing, while the hidden folder is
    // still unmeasured. Following the link would have brought in the 5000 bytes behind it.
    ASSERT_EQ(model.entries().size(), 2);
    const DiskUsageModel::Entry& first = model.entries()[0];
    EXPECT_EQ(first.url, link);
    EXPECT_FALSE(first.isFolder);
    EXPECT_EQ(first.size, path("outside").toUtf8().size()) << "the length of the link's text";
    EXPECT_TRUE(model.entries()[1].isFolder) << "hidden folders are listed";

    ASSERT_TRUE(gate.waitForStarted(1));
    EXPECT_EQ(gate.started(), QStringList{path("root/.hidden-folder")});
}

TEST_F(DiskUsageTest, FourMeasureAtOnceAndTheListSortsAsSizesArrive)
{
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        makeFolder(QString("root/") + name);
    makeFile("root/file25", QByteArray(25, 'f'));
    makeFile("root/file0", "");
    // What remains is the six folders in listing order, so folders[5] is the last of them on the
    // list.
    QStringList folders = listingOrder("root");
    folders.removeAll("file25");
    folders.removeAll("file0");

    DiskUsageModel model(path("root"), gate.sizer());
    // Before any measuring, the files lead and the folders follow in listing order.
    QStringList unmeasured;
    for (const QString& name : folders)
        unmeasured.append(name + " ?");
    EXPECT_EQ(shown(model), QStringList({"file25 25", "file0 0"}) + unmeasured);
    EXPECT_TRUE(model.isCalculating());
    EXPECT_TRUE(gate.started().isEmpty()) << "measuring starts once the list has shown";

    // The last four start at once, from the end of the list.
    ASSERT_TRUE(gate.waitForStarted(4));
    const QStringList firstFour = {path("root/" + folders[5]), path("root/" + folders[4]),
                                   path("root/" + folders[3]), path("root/" + folders[2])};
    // Compared as sets, since the four calls may reach the gate in a different order from the one
    // they were launched in.
    const QStringList began = gate.started();
    EXPECT_EQ(QSet<QString>(began.begin(), began.end()),
              QSet<QString>(firstFour.begin(), firstFour.end()));

    // Each result takes its place at once and lets the next folder start.
    gate.give(path("root/" + folders[3]), 10);
    ASSERT_TRUE(testing_support::waitUntil([&] { return gate.started().size() == 5; }));
    EXPECT_EQ(gate.started().last(), path("root/" + folders[1]));
    ASSERT_TRUE(hasSize(model, path("root/" + folders[3])));
    EXPECT_EQ(shown(model).mid(0, 3), QStringList({"file25 25", folders[3] + " 10", "file0 0"}));

    gate.give(path("root/" + folders[5]), 30);
    ASSERT_TRUE(testing_support::waitUntil([&] { return gate.started().size() == 6; }));
    EXPECT_EQ(gate.started().last(), path("root/" + folders[0]));
    ASSERT_TRUE(hasSize(model, path("root/" + folders[5])));
    EXPECT_EQ(shown(model).mid(0, 4),
              QStringList({folders[5] + " 30", "file25 25", folders[3] + " 10", "file0 0"}));

    // A measuring that gives nothing counts 0; equal sizes keep their places.
    gate.give(path("root/" + folders[0]), std::nullopt);
    gate.give(path("root/" + folders[4]), 10);
    gate.give(path("root/" + folders[2]), 10);
    gate.give(path("root/" + folders[1]), 1000);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !model.isCalculating(); }));
    const QStringList finalRows = shown(model);
    EXPECT_EQ(finalRows.mid(0, 3),
              QStringList({folders[1] + " 1000", folders[5] + " 30", "file25 25"}));
    // folders[2], folders[3] and folders[4] all have 10 and fill rows 3 to 5. Their order depends
    // on arrival, so they are counted, not compared by name.
    EXPECT_EQ(finalRows.mid(3, 3).join(',').count(" 10"), 3);
    EXPECT_EQ(finalRows.mid(6), QStringList({"file0 0", folders[0] + " 0"}))
        << "a measured 0 sorts after a file of 0 that was there first";
    // The last 30 stands for the three folders of 10; the empty result and file0 add nothing.
    EXPECT_EQ(model.total(), 1000 + 30 + 25 + 30);
    EXPECT_EQ(model.largest(), 1000);
    EXPECT_EQ(gate.started().size(), 6) << "each folder measured once";
}

TEST_F(DiskUsageTest, EveryOpenViewMeasuresFourFoldersAtOnce)
{
    // Two windows' views: the second does not wait for the first one's folders.
    for (const char* root : {"one", "two"}) {
        for (const char* name : {"A", "B", "C", "D", "E"})
            makeFolder(QString(root) + '/' + name);
    }
    DiskUsageModel first(path("one"), gate.sizer());
    DiskUsageModel second(path("two"), gate.sizer());

    // No result is given, so no slot ever frees up. A limit shared by both models would stop at
    // four starts and this wait would fail; with four each, the fifth folder of either root stays
    // waiting.
    ASSERT_TRUE(gate.waitForStarted(8));
    const QStringList began = gate.started();
    EXPECT_EQ(began.filter(path("one") + '/').size(), 4);
    EXPECT_EQ(began.filter(path("two") + '/').size(), 4);
}

TEST_F(DiskUsageTest, OpeningAndGoingBackDropTheEarlierListingsResults)
{
    makeFolder("root/one/two/three");
    makeFolder("root/other");

    DiskUsageModel model(path("root"), gate.sizer());
    int folderChanges = 0;
    int historyChanges = 0;
    // The counters are there to show that going back with an empty history sends neither signal.
    QObject::connect(&model, &DiskUsageModel::folderChanged, [&] { ++folderChanges; });
    QObject::connect(&model, &DiskUsageModel::historyChanged, [&] { ++historyChanges; });
    ASSERT_TRUE(gate.waitForStarted(2));

    // `back` with nothing to go back to changes nothing.
    model.back();
    EXPECT_EQ(model.folder(), path("root"));
    EXPECT_EQ(folderChanges, 0);
    EXPECT_EQ(historyChanges, 0);

    // Into "one" and straight back: the first listing's late results land nowhere, although
    // the same folders are listed again.
    model.open(path("root/one"));
    EXPECT_EQ(model.folder(), path("root/one"));
    EXPECT_EQ(model.history(), QStringList{path("root")});
    model.back();
    EXPECT_EQ(model.folder(), path("root"));
    EXPECT_TRUE(model.history().isEmpty());
    // Both answers go to the two measurings of the first listing, since give() picks the earliest
    // one waiting for a URL. The second pair of sizes, 5 and 7, then reaches the new ones.
    gate.give(path("root/one"), 111);
    gate.give(path("root/other"), 222);
    // The listing now shown measures its two folders afresh, after the two left behind.
    ASSERT_TRUE(gate.waitForStarted(4));
    // Delivers whatever the old measurings sent, so a wrongly accepted 111 or 222 would show up in
    // the checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(hasSize(model, path("root/one")));
    EXPECT_FALSE(hasSize(model, path("root/other")));
    gate.give(path("root/one"), 5);
    gate.give(path("root/other"), 7);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !model.isCalculating(); }));
    EXPECT_EQ(shown(model), QStringList({"other 7", "one 5"}));

    // Two levels down and two back.
    model.open(path("root/one"));
    model.open(path("root/one/two"));
    // The history runs from the oldest folder to the latest and leaves out the current one; each
    // step back takes its last entry.
    EXPECT_EQ(model.history(), QStringList({path("root"), path("root/one")}));
    ASSERT_EQ(model.entries().size(), 1);
    EXPECT_EQ(model.entries()[0].url, path("root/one/two/three"));
    model.back();
    EXPECT_EQ(model.folder(), path("root/one"));
    model.back();
    EXPECT_EQ(model.folder(), path("root"));
    EXPECT_EQ(model.entries().size(), 2);
    // Sizes found earlier are not reused: both folders wait for a new result, which the gate
    // supplies only as the test ends.
    EXPECT_TRUE(model.isCalculating()) << "listed and measured again";
}

TEST_F(DiskUsageTest, CancelStopsMeasuringAndDropsWhatArrivesAfter)
{
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        makeFolder(QString("root/") + name);
    {
        DiskUsageModel model(path("root"), gate.sizer());
        ASSERT_TRUE(gate.waitForStarted(4));
        model.cancel();
        // The model stops calculating at once, although its four calls are still blocked in the
        // sizer.
        EXPECT_FALSE(model.isCalculating());
        for (const QString& url : gate.started())
            gate.give(url, 10);
        ASSERT_TRUE(testing_support::waitUntil([&] { return gate.ended() == 4; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(model.total(), 0) << "no result applied after the cancel";
        // Four slots are free and two folders were never measured, so a model that ignored the
        // cancel would go on to them here.
        EXPECT_EQ(gate.started().size(), 4) << "no further folder started";
    }
    // A model that goes away while its folders are measured takes no result.
    auto model = std::make_unique<DiskUsageModel>(path("root"), gate.sizer());
    // The gate keeps counting across models: the first four starts belong to the cancelled one, so
    // this model's four make 8, and mid(4) below picks out just those.
    ASSERT_TRUE(gate.waitForStarted(8));
    // Destroyed while its four calls are blocked; their results then arrive with no model left to
    // take them.
    model.reset();
    for (const QString& url : gate.started().mid(4))
        gate.give(url, 10);
    ASSERT_TRUE(testing_support::waitUntil([&] { return gate.ended() == 8; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(gate.started().size(), 8);
}

TEST_F(DiskUsageTest, RealFoldersAreMeasuredToTheBottom)
{
    makeFile("root/big/deep/inside/data", QByteArray(3000, 'b'));
    makeFile("root/big/.hidden", QByteArray(100, 'h'));
    makeFile("root/small/a", QByteArray(10, 's'));
    makeFile("root/mid.txt", QByteArray(500, 'm'));
    makeFolder("root/empty");

    // Without a sizer argument the model measures the disk itself. Sizes are the bytes of the
    // contents, hidden and nested files included: 3000 + 100 = 3100 for "big", and 3100 + 500 + 10
    // + 0 = 3610 in total.
    DiskUsageModel model(path("root"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !model.isCalculating(); }));
    EXPECT_EQ(shown(model), QStringList({"big 3100", "mid.txt 500", "small 10", "empty 0"}));
    EXPECT_EQ(model.total(), 3610);
    EXPECT_EQ(model.largest(), 3100);
    for (const DiskUsageModel::Entry& entry : model.entries())
        EXPECT_EQ(entry.isFolder, !entry.url.endsWith(".txt")) << entry.url.toStdString();
}

} // namespace
