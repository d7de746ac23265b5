// The recordings library: its index, the scan and its order, the search, the details, and the
// item operations (rename, Trash, import, repair) with the sweep of abandoned imports.
#include "core/capture_toast.h"
#include "platform/bundle.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/sim/sim_desktop.h"
#include "recorder/recording_library.h"
#include "recorder/recording_package.h"
#include "recorder/recording_project.h"
#include "recorder/recording_saver.h"
#include "recorder/recording_fixtures.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Item = RecordingLibrary::Item;

// Makes the parent folders first, so a path such as Sub/inside.mp4 or
// Other.tavelincapture/project.json also creates the folder it sits in. WriteOnly truncates, so a
// second call on the same path replaces the contents. A failed open is recorded as a fatal
// failure, but that ends this helper and not the test that called it.
void writeLibraryFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Takes the place of an on-screen presenter and keeps the text of the toasts in the order they
// came. Tests clear messages between steps so that a later check sees the new ones alone.
class ToastCounter final : public CaptureToast::Presenter {
public:
    void present(const ToastNotice& notice) override { messages << notice.message; }
    QStringList messages;
};

// The index lies beside the recordings folder, not inside it, so a scan of the folder never meets
// it. The presenter is installed for the whole life of the fixture and uninstalled in the
// destructor's body, which runs before toasts_ itself is destroyed.
class RecordingLibraryTest : public testing_support::SimDesktopTest {
protected:
    RecordingLibraryTest()
    {
        folder_ = QDir(root()).filePath("Movies");
        QDir().mkpath(folder_);
        index_ = QDir(root()).filePath(RecordingLibrary::indexFileName);
        CaptureToast::install(&toasts_);
    }
    ~RecordingLibraryTest() override { CaptureToast::uninstall(&toasts_); }

    // The functions made here hold a pointer to the fixture, so a library built from them must end
    // before it does; the tests keep theirs as locals of the test body. A test that needs another
    // behaviour replaces single functions in the returned value before it builds the library.
    RecordingLibrary::Services services()
    {
        RecordingLibrary::Services made;
        made.folder = [this] { return folder_; };
        made.indexPath = index_;
        // Deletes for good instead of moving, for a package folder as for a single file. A refusal
        // fills in the error, returns false and leaves both the item and trashed_ as they were.
        // The flag is read at each call, so a test can turn refusal on after the library is built.
        made.trash = [this](const QString& path, QString* error) {
            if (trashFails_) {
                *error = "refused";
                return false;
            }
            trashed_ << path;
            return QDir(path).exists() ? QDir(path).removeRecursively() : QFile::remove(path);
        };
        made.prefs = [] { return RecordingPrefs{}; };
        return made;
    }
    QString inFolder(const QString& name) const { return QDir(folder_).filePath(name); }
    // Keeps the order of the items, so comparing the result checks the sorting or filtering as
    // well as the membership.
    static QStringList names(const QList<Item>& items)
    {
        QStringList list;
        for (const Item& item : items)
            list << item.name();
        return list;
    }
    // Refreshes and waits for the list.
    void refreshed(RecordingLibrary& library)
    {
        bool done = false;
        // The list counts as refreshed once this callback has run, which lets a test read items()
        // straight after.
        library.refresh([&] { done = true; });
        ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    }

    QString folder_;
    QString index_;
    ToastCounter toasts_;
    bool trashFails_ = false;
    QStringList trashed_;
};

TEST_F(RecordingLibraryTest, TheIndexIsACompactArrayOfPathsAndWhatDoesNotDecodeIsKeptAside)
{
    ASSERT_TRUE(RecordingLibrary::writeIndex({"/a/b.tavelincapture", "/c d"}, index_));
    QFile file(index_);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes are compared, not just the decoded list: each slash is written as \/ and there is
    // no blank between entries. A change to either would still read back correctly and go
    // unnoticed otherwise.
    EXPECT_EQ(file.readAll(), QByteArray(R"(["\/a\/b.tavelincapture","\/c d"])"));
    file.close();
    EXPECT_EQ(RecordingLibrary::readIndex(index_), (QStringList{"/a/b.tavelincapture", "/c d"}));
    writeLibraryFile(index_, R"(["/plain/slashes"])");
    EXPECT_EQ(RecordingLibrary::readIndex(index_), QStringList{"/plain/slashes"});

    // Three ways to fail: not JSON, JSON that is no array, and an array with one entry that is no
    // string. In the last case "/a" is not salvaged; a single bad entry makes the whole index read
    // as empty.
    for (const QByteArray& broken : {QByteArray("not json"), QByteArray(R"({"a": 1})"),
                                     QByteArray(R"(["/a", 3])")}) {
        writeLibraryFile(index_, broken);
        EXPECT_TRUE(RecordingLibrary::readIndex(index_).isEmpty()) << broken.constData();
    }
    EXPECT_TRUE(RecordingLibrary::readIndex(QDir(root()).filePath("absent")).isEmpty());

    // A change over an index that does not decode keeps the old file aside, once.
    RecordingLibrary library(services());
    writeLibraryFile(index_, "damaged one");
    library.remember(inFolder("Far.tavelincapture"));
    library.queue().drain();
    // The aside file already exists by now, so this second damaged text is not kept and "damaged
    // one" survives. Far was in the index just overwritten, which is why the final list holds Near
    // alone.
    writeLibraryFile(index_, "damaged two");
    library.remember(inFolder("Near.tavelincapture"));
    library.queue().drain();
    QFile aside(index_ + ".unreadable");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), QByteArray("damaged one"));
    EXPECT_EQ(RecordingLibrary::readIndex(index_), QStringList{inFolder("Near.tavelincapture")});
}

// The recordings folder is worked out on the library's queue at every refresh, never by the
// caller; and a platform the queue reads through is not taken down under a refresh in work.
TEST_F(RecordingLibraryTest, TheFolderIsAskedOnTheLibrarysQueueAndAPlatformWaitsForIt)
{
    RecordingLibrary::Services made = services();
    // A pointer, because the folder function has to exist before the library it asks about. It is
    // set before the first refresh, so the library must not ask for the folder while it is being
    // built.
    RecordingLibrary* asking = nullptr;
    std::atomic<int> asked = 0;
    std::atomic<int> onTheQueue = 0;
    std::promise<void> entered;
    std::shared_future<void> going;
    std::atomic<bool> ended = false;
    made.folder = [&] {
        ++asked;
        if (asking->queue().isCurrent())
            ++onTheQueue;
        // An empty future is not valid, so the first two refreshes pass straight through and only
        // the third stops here. The promise can be fulfilled once, so no more than one refresh may
        // run after going is set.
        if (going.valid()) {
            entered.set_value();
            going.wait();
            ended = true;
        }
        return folder_;
    };
    RecordingLibrary library(made);
    asking = &library;
    refreshed(library);
    refreshed(library);
    // Two refreshes give two calls; a folder remembered from the first would leave the count at 1.
    // The second counter shows that both calls came on the queue.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(onTheQueue, 2);

    QTemporaryDir elsewhere;
    platform::SimDesktop other(elsewhere.path());
    std::unique_ptr<platform::Platform> platform = other.makePlatform(platform::Bundle::main());
    std::promise<void> destroying;
    // Set before the refresh is asked for, since the queue's thread reads it without a lock.
    going = destroying.get_future().share();
    library.refresh();
    // Waits until the queue is inside the folder function. Without this the platform could be gone
    // before the refresh had begun, and the test would show nothing.
    entered.get_future().wait();
    // Let the refresh go on only once the platform is being destroyed: it ends before.
    std::thread letGo([&destroying] { destroying.set_value(); });
    // This thread is held here until the refresh is done, so the release has to come from another
    // one. The flag is set after the wait in the folder function, so finding it true right after
    // the reset means the destruction did wait.
    platform.reset();
    EXPECT_TRUE(ended);
    letGo.join();
    // Empties the queue while the locals that the folder function refers to are still alive.
    library.queue().drain();
}

TEST_F(RecordingLibraryTest, RememberKeepsPackagesOnceAndAFollowingRefreshListsThem)
{
    RecordingLibrary library(services());
    // The package is outside the recordings folder, so it can reach the list through the index
    // alone. Its upper-case extension must still count as a package.
    const QString elsewhere = QDir(root()).filePath("Elsewhere/Talk.TAVELINCAPTURE");
    recording_fixtures::writePackage(elsewhere, QDateTime::currentDateTimeUtc());
    // A video is not a package and leaves no entry. The same path with a slash at its end is the
    // same package, so three calls leave one entry.
    library.remember(QDir(root()).filePath("clip.mp4"));
    library.remember(elsewhere);
    library.remember(elsewhere + "/");
    refreshed(library);
    EXPECT_EQ(RecordingLibrary::readIndex(index_), QStringList{elsewhere});
    ASSERT_EQ(library.items().size(), 1);
    EXPECT_TRUE(library.loaded());
    EXPECT_EQ(library.items()[0].state, Item::State::ready);

    // Forget changes the index alone.
    bool gone = false;
    QObject::connect(&library, &RecordingLibrary::itemsChanged, [&] { gone = library.items().isEmpty(); });
    library.forget(library.items()[0]);
    ASSERT_TRUE(testing_support::waitUntil([&] { return gone; }));
    EXPECT_TRUE(QDir(elsewhere).exists());
}

TEST_F(RecordingLibraryTest, TheScanListsEachRecordingOnceNewestFirst)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    recording_fixtures::writePackage(inFolder("Older.tavelincapture"), now.addDays(-2));
    recording_fixtures::writePackage(inFolder("b.tavelincapture"), now.addDays(-1));
    recording_fixtures::writePackage(inFolder("a.tavelincapture"), now.addDays(-1));
    recording_fixtures::writePackage(inFolder("Broken.tavelincapture"), now, /*complete=*/false);
    // The upper-case extension counts as a video. The three files after it must not be listed: one
    // is hidden, one is of another type and one lies in a subfolder, which the scan does not
    // enter.
    writeLibraryFile(inFolder("clip.MOV"), "movie bytes");
    writeLibraryFile(inFolder(".hidden.mp4"), "x");
    writeLibraryFile(inFolder("notes.txt"), "x");
    writeLibraryFile(inFolder("Sub/inside.mp4"), "x");
    const QString gone = QDir(root()).filePath("Gone.tavelincapture");
    // The index overlaps the folder on purpose: a is in both, Gone is named twice, and b is
    // spelled with "./". Each still has to come out once.
    const QList<Item> items = RecordingLibrary::scan(
        folder_, {inFolder("a.tavelincapture"), gone, gone, inFolder("./b.tavelincapture")});

    // The packages b and a share one date, and the tie has to come out as b, then a. Gone has no
    // date at all and goes last.
    QStringList order = names(items);
    // The video and the damaged package are dated by the file system (now); the rest follow.
    EXPECT_EQ(order.mid(2), (QStringList{"b", "a", "Older", "Gone"}));
    // Both are dated by the moment they were written, so either may come first and they are
    // compared as a set.
    EXPECT_EQ(QSet<QString>(order.begin(), order.begin() + 2), (QSet<QString>{"clip", "Broken"}));
    const auto find = [&](const QString& name) {
        return *std::find_if(items.begin(), items.end(), [&](const Item& i) { return i.name() == name; });
    };
    EXPECT_EQ(find("clip").kind, Item::Kind::video);
    EXPECT_EQ(find("clip").size, 11);
    EXPECT_FALSE(find("clip").duration);
    EXPECT_EQ(find("Broken").state, Item::State::damaged);
    EXPECT_FALSE(find("Broken").duration);
    EXPECT_EQ(find("a").duration, 5);
    // An index entry whose package no longer exists stays in the list as missing, with its path
    // unchanged and no creation date.
    EXPECT_EQ(find("Gone").state, Item::State::missing);
    EXPECT_FALSE(find("Gone").created.isValid());
    EXPECT_EQ(find("Gone").url, gone);

    // A folder that can't be listed leaves the index's entries.
    EXPECT_EQ(names(RecordingLibrary::scan(QDir(root()).filePath("none"), {gone})), QStringList{"Gone"});
}

TEST_F(RecordingLibraryTest, SearchNeedsEveryWordIgnoringCaseAndAccents)
{
    QList<Item> items;
    // The query below splits into "clip" and "bär", whose order does not matter. "Bar Clip" holds
    // both once case and accents are ignored, and "BÄR clipping" shows that a part of a word is
    // enough. "Clip" lacks the second word and "other" lacks both.
    for (const char* name : {"Bar Clip", "Clip", "BÄR clipping", "other"}) {
        Item item;
        item.url = QStringLiteral("/m/%1.mp4").arg(QString::fromUtf8(name));
        items << item;
    }
    EXPECT_EQ(names(RecordingLibrary::filter(items, QString::fromUtf8("  clip   bär "))),
              (QStringList{"Bar Clip", "BÄR clipping"}));
    // A query with no words in it filters nothing and keeps the order.
    EXPECT_EQ(RecordingLibrary::filter(items, "   "), items);
    EXPECT_EQ(RecordingLibrary::filter(items, ""), items);
    EXPECT_TRUE(RecordingLibrary::filter(items, "clip none").isEmpty());
}

TEST_F(RecordingLibraryTest, DetailsComeOnceForReadyItemsAndThumbnailsAreBounded)
{
    recording_fixtures::writeMovie(inFolder("Clip.mp4"), 20);
    recording_fixtures::writePackage(inFolder("Broken.tavelincapture"), QDateTime::currentDateTimeUtc(), false);
    RecordingLibrary library(services());
    refreshed(library);
    ASSERT_EQ(library.items().size(), 2);
    int changes = 0;
    QObject::connect(&library, &RecordingLibrary::detailsChanged, [&] { ++changes; });
    // Each item is asked for twice. The damaged package must end with neither a picture nor a
    // length, which is checked at the end.
    for (const Item& item : library.items()) {
        library.loadDetails(item);
        library.loadDetails(item);
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes >= 1; }));
    const QString clip = inFolder("Clip.mp4");
    ASSERT_TRUE(library.duration(clip));
    EXPECT_NEAR(*library.duration(clip), 2.0, 0.15);
    ASSERT_TRUE(library.thumbnail(clip));
    // The limit applies to the longer side, whichever way the picture is turned.
    EXPECT_LE(std::max(library.thumbnail(clip)->width(), library.thumbnail(clip)->height()),
              RecordingLibrary::thumbnailPixels);
    EXPECT_FALSE(library.thumbnail(inFolder("Broken.tavelincapture")));
    EXPECT_FALSE(library.duration(inFolder("Broken.tavelincapture")));
}

// A thumbnail, once loaded, stays for the life of the process however many rows asked since.
TEST_F(RecordingLibraryTest, ThumbnailsStayOnceLoadedHoweverManyRowsAsk)
{
    // Enough items that a small cache with a limit would have dropped the first pictures by the
    // time the last one loads.
    constexpr int count = 300;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QDateTime first = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        const QString package = inFolder(QStringLiteral("Take %1.tavelincapture").arg(i));
        recording_fixtures::writePackage(package, first.addSecs(-i));
        ASSERT_TRUE(picture.save(QDir(package).filePath(QStringLiteral("thumbnail.jpg")), "JPEG"));
    }
    RecordingLibrary library(services());
    refreshed(library);
    ASSERT_EQ(library.items().size(), count);
    int changes = 0;
    QObject::connect(&library, &RecordingLibrary::detailsChanged, [&] { ++changes; });
    for (const Item& item : library.items())
        library.loadDetails(item);
    // One signal for each item, so the count stops at exactly 300.
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes == count; }));
    for (const Item& item : library.items())
        EXPECT_TRUE(library.thumbnail(item.id())) << item.name().toStdString();
    // Asked again, none loads twice.
    for (const Item& item : library.items())
        library.loadDetails(item);
    // Delivers the events waiting for this thread. A second load would show itself as one more
    // detailsChanged and take the count past 300.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, count);
}

TEST_F(RecordingLibraryTest, NamesAreCleanedForFiles)
{
    // The first case traced: the blanks in front go, then the two dots, the colon becomes a dot
    // and the slash a dash, which gives "Talk. part-two". In ". a" the dot goes after the
    // trimming, so the blank behind it stays.
    const struct {
        QString given;
        // Holds no value when nothing is left to name a file with, as for dots or blanks alone.
        std::optional<QString> cleaned;
    } cases[] = {
        {"  ..Talk: part/two", QString("Talk. part-two")},
        {". a", QString(" a")},
        {"...", std::nullopt},
        {"   ", std::nullopt},
        {QString("\n\t") + QChar(0x200B), std::nullopt},
        {QString(250, u'x'), QString(200, u'x')},
        {QString(199, u'x') + "  y", QString(199, u'x')},
        // Only blanks on a line are trimmed: a no-break space goes, a line separator stays.
        {QChar(0x00A0) + QString("Talk") + QChar(0x2028), QString("Talk") + QChar(0x2028)},
    };
    // Names are cut at 200 characters and the end is trimmed after the cut: 199 letters, two
    // blanks and a "y" make 202, the cut leaves one blank at the end, and 199 letters remain.
    for (const auto& c : cases)
        EXPECT_EQ(RecordingLibrary::cleanName(c.given), c.cleaned) << c.given.toStdString();
}

TEST_F(RecordingLibraryTest, RenameClaimsTheNewNameWithoutReplacingAnything)
{
    const QString meeting = inFolder("Meeting.tavelincapture");
    recording_fixtures::writePackage(meeting, QDateTime::currentDateTimeUtc());
    writeLibraryFile(inFolder("Other.tavelincapture/project.json"), "{}");
    writeLibraryFile(inFolder("clip.mp4"), "x");
    RecordingLibrary library(services());
    library.remember(meeting);
    QStringList moves;
    // Only the hook for moves is set. The others, for opening a project and for closing one, are
    // left empty, and a rename has to work without them.
    library.setEditor({{}, [&](const QString& from, const QString& to) { moves << from + ">" + to; }, {}});

    // Turns the callback into a return value. If no answer comes in time the result reads as
    // failed too, but the expectation above it has then already reported the timeout.
    const auto rename = [&](const QString& path, const QString& name) {
        std::optional<RecordingLibrary::RenameResult> result;
        library.rename(path, name, [&](RecordingLibrary::RenameResult r) { result = r; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return result.has_value(); }));
        return result.value_or(RecordingLibrary::RenameError::failed);
    };
    using Error = RecordingLibrary::RenameError;
    // Nothing to change: the same path, nothing moved, no editor told.
    EXPECT_EQ(rename(meeting, " Meeting "), RecordingLibrary::RenameResult(meeting));
    EXPECT_TRUE(moves.isEmpty());
    // A package of that name exists, so it is refused and not replaced. The name ".." loses its
    // dots in cleaning and nothing remains, hence emptyName; a source that does not exist gives
    // failed.
    EXPECT_EQ(rename(meeting, "Other"), RecordingLibrary::RenameResult(Error::taken));
    EXPECT_EQ(rename(meeting, ".."), RecordingLibrary::RenameResult(Error::emptyName));
    EXPECT_EQ(rename(inFolder("absent.mp4"), "x"), RecordingLibrary::RenameResult(Error::failed));
    EXPECT_TRUE(QDir(meeting).exists());

    // A change of case alone moves it; the index follows and the editor is told.
    const QString upper = inFolder("MEETING.tavelincapture");
    EXPECT_EQ(rename(meeting, "MEETING"), RecordingLibrary::RenameResult(upper));
    EXPECT_TRUE(QDir(upper).exists());
    EXPECT_FALSE(QDir(meeting).exists());
    EXPECT_EQ(RecordingLibrary::readIndex(index_), QStringList{upper});
    EXPECT_EQ(moves, QStringList{meeting + ">" + upper});
    // The extension is not part of the typed name: "Clip: final" is cleaned to "Clip. final" and
    // .mp4 is put back.
    EXPECT_EQ(rename(inFolder("clip.mp4"), "Clip: final"), RecordingLibrary::RenameResult(inFolder("Clip. final.mp4")));
    EXPECT_TRUE(QFileInfo::exists(inFolder("Clip. final.mp4")));
    // The video was never in the index, and renaming it does not add it.
    EXPECT_EQ(RecordingLibrary::readIndex(index_), QStringList{upper});
}

TEST_F(RecordingLibraryTest, TrashDropsTheItemFromTheIndexAndARefusalIsToldByToast)
{
    const QString meeting = inFolder("Meeting.tavelincapture");
    recording_fixtures::writePackage(meeting, QDateTime::currentDateTimeUtc());
    RecordingLibrary library(services());
    QStringList closed;
    library.setEditor({{}, {}, [&](const QString& path) { closed << path; }});
    library.remember(meeting);
    std::optional<bool> outcome;
    library.moveToTrash(meeting, [&](bool ok) { outcome = ok; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(closed, QStringList{meeting});
    EXPECT_EQ(trashed_, QStringList{meeting});
    EXPECT_TRUE(RecordingLibrary::readIndex(index_).isEmpty());

    trashFails_ = true;
    writeLibraryFile(inFolder("clip.mp4"), "x");
    // No callback is given here, so the toast is what the test waits for. Its wording is the
    // library's own; the "refused" from the service does not appear in it, and the file stays in
    // place.
    library.moveToTrash(inFolder("clip.mp4"));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !toasts_.messages.isEmpty(); }));
    EXPECT_EQ(toasts_.messages, QStringList{"It couldn't be moved to the Trash."});
    EXPECT_TRUE(QFileInfo::exists(inFolder("clip.mp4")));
}

TEST_F(RecordingLibraryTest, ImportsGoOnPastFailuresAndOpenASingleProject)
{
    RecordingLibrary::Services made = services();
    QStringList imported;
    // The contract of an import: the path of the new package on success, or an empty string with
    // the error filled in. It is called once for each video of the batch.
    made.importVideo = [&](const QString& video, const RecordingPrefs&, QString* error) {
        imported << QFileInfo(video).fileName();
        if (!video.contains("good")) {
            *error = "no video";
            return QString();
        }
        const QString package = inFolder("good.tavelincapture");
        recording_fixtures::writePackage(package, QDateTime::currentDateTimeUtc());
        return package;
    };
    RecordingLibrary library(made);
    QStringList opened;
    library.setEditor({[&](const QString& path, bool) { opened << path; }, {}, {}});

    // An empty list does nothing, not even a toast. The next call has files but no video among
    // them, which gives one toast for the lot and starts no work, so busy() can be checked at
    // once.
    library.importVideos({}, true);
    library.importVideos({"/v/clip.avi", "/v/notes.txt"}, true);
    EXPECT_EQ(toasts_.messages, QStringList{"Only MP4 and MOV videos can be imported."});
    EXPECT_EQ(library.busy(), 0);

    toasts_.messages.clear();
    // Of the four, skip.avi is left out without a toast because the others can be imported. MP4 in
    // capitals and m4v are accepted, and the failure of the first does not stop the rest.
    library.importVideos({"/v/bad one.MP4", "/v/good.mov", "/v/skip.avi", "/v/bad two.m4v"}, true);
    // The whole batch counts as one piece of work, not one for each video.
    EXPECT_EQ(library.busy(), 1);
    ASSERT_TRUE(testing_support::waitUntil([&] { return library.busy() == 0; }));
    EXPECT_EQ(imported, (QStringList{"bad one.MP4", "good.mov", "bad two.m4v"}));
    EXPECT_EQ(toasts_.messages, (QStringList{"bad one.MP4 couldn't be imported.",
                                             "bad two.m4v couldn't be imported."}));
    // Opening was asked for and exactly one project came out of the batch, so that one is opened.
    EXPECT_EQ(opened, QStringList{inFolder("good.tavelincapture")});
    // The index is written on the queue, so the queue has to be empty before the file is read.
    library.queue().drain();
    EXPECT_EQ(RecordingLibrary::readIndex(index_), QStringList{inFolder("good.tavelincapture")});
}

TEST_F(RecordingLibraryTest, ARepairThatFailsSaysSoAndOneThatWorksMakesTheProjectReady)
{
    const QString broken = inFolder("Broken.tavelincapture");
    // An empty package folder is listed as damaged. With no recording inside there is nothing to
    // rebuild the project from, so the first repair ends in a toast.
    QDir().mkpath(broken);
    RecordingLibrary library(services());
    refreshed(library);
    ASSERT_EQ(library.items().size(), 1);
    EXPECT_EQ(library.items()[0].state, Item::State::damaged);
    library.repair(library.items()[0]);
    ASSERT_TRUE(testing_support::waitUntil([&] { return library.busy() == 0; }));
    EXPECT_EQ(toasts_.messages, QStringList{"This project can't be recovered: its recording is missing."});

    // With a movie under this name in the package, the same repair can succeed, and the list must
    // then change by itself, without a refresh asked for by the test.
    recording_fixtures::writeMovie(QDir(broken).filePath("recording.mov"), 10);
    toasts_.messages.clear();
    library.repair(library.items()[0]);
    bool ready = false;
    QObject::connect(&library, &RecordingLibrary::itemsChanged, [&] {
        ready = !library.items().isEmpty() && library.items()[0].state == Item::State::ready;
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return ready; }));
    EXPECT_TRUE(toasts_.messages.isEmpty());
}

TEST_F(RecordingLibraryTest, TheEndOfTheProgramsLoopWaitsForImportsAndRepairsUnderWay)
{
    const QString broken = inFolder("Broken.tavelincapture");
    QDir().mkpath(broken);
    // The work below goes on once the loop has ended; a loop's end that did not wait for it
    // would run the later of these two handlers meanwhile, which the work looks out for.
    std::mutex mutex;
    std::condition_variable changed;
    bool ending = false;
    bool pastTheWait = false;
    // Both handlers hang on this object, so their connections end when it is destroyed, before the
    // mutex and the flags they use.
    QObject context;
    // Qt calls the slots of a signal in the order they were connected. This handler is connected
    // before the library is built and the other one after, so that the library's own wait falls
    // between them.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &context, [&] {
        const std::lock_guard lock(mutex);
        ending = true;
        changed.notify_all();
    });
    std::atomic_int started = 0;
    std::atomic_bool imported = false;
    std::atomic_bool repaired = false;
    const auto work = [&](std::atomic_bool& done) {
        ++started;
        std::unique_lock lock(mutex);
        // Waiting gives up the mutex, so the import and the repair can both stand here while the
        // handlers take it. If the loop's end never comes, the work gives up after ten seconds and
        // leaves done false.
        if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return ending; }))
            return;
        // If the loop's end waits for the work, the later handler cannot run, these 300
        // milliseconds pass and done becomes true. If it does not wait, that handler sets
        // pastTheWait, the wait ends early and done stays false.
        changed.wait_for(lock, std::chrono::milliseconds(300), [&] { return pastTheWait; });
        done = !pastTheWait;
    };
    RecordingLibrary::Services made = services();
    made.importVideo = [&](const QString&, const RecordingPrefs&, QString* error) {
        work(imported);
        *error = "not a movie";
        return QString();
    };
    made.repair = [&](const QString&, QString*) {
        work(repaired);
        return true;
    };
    RecordingLibrary library(made);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &context, [&] {
        const std::lock_guard lock(mutex);
        pastTheWait = true;
        changed.notify_all();
    });
    refreshed(library);
    ASSERT_EQ(library.items().size(), 1);
    library.importVideos({"/v/clip.mp4"}, false);
    library.repair(library.items()[0]);
    // Both have to be under way together before the loop ends. Were they run one after the other,
    // the second would start only after the first had waited out its ten seconds.
    ASSERT_TRUE(testing_support::waitUntil([&] { return started == 2; }));
    // The quit is queued because it has no effect before exec() is running.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    QCoreApplication::exec();
    EXPECT_TRUE(imported);
    EXPECT_TRUE(repaired);
}

TEST_F(RecordingLibraryTest, TheSweepRemovesOnlyAbandonedImportsNotOneStillWriting)
{
    // An unfinished import is known by its name: a dot, a UUID and the package extension. Of the
    // files made here, .mine has no UUID, plain has no dot and the .mp4 is no package, so these
    // three stay whatever their age.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString abandoned = inFolder("." + uuid + ".tavelincapture");
    const QString writing = inFolder("." + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".tavelincapture");
    const QString other = inFolder(".mine.tavelincapture");
    const QString plain = inFolder(uuid + ".tavelincapture");
    for (const QString& path : {abandoned, writing, other, plain})
        writeLibraryFile(path + "/project.json", "{}");
    writeLibraryFile(inFolder("." + uuid + ".mp4"), "x");
    // Not every file system reports a birth time, so the time of the last metadata change serves
    // instead. The sweep is handed its "now" counted from this moment, which spares the test an
    // hour's wait.
    const QDateTime born = QFileInfo(abandoned).birthTime().isValid()
                               ? QFileInfo(abandoned).birthTime()
                               : QFileInfo(abandoned).metadataChangeTime();

    // 59 minutes: still young.
    RecordingLibrary::sweepUnfinishedImports(folder_, 3600, born.addSecs(59 * 60));
    // 59 minutes are 3540 seconds, under the limit of 3600; the 61 minutes below are 3660.
    EXPECT_TRUE(QDir(abandoned).exists());

    // 61 minutes: gone, unless the import still holds its lock.
    {
        // The lock lives in this block so that it is held through the whole sweep and released
        // after it. The package is as old as the abandoned one, so the lock is the reason it
        // stays.
        const RecordingPackage::Lock held(writing);
        ASSERT_TRUE(held.isHeld());
        RecordingLibrary::sweepUnfinishedImports(folder_, 3600, born.addSecs(61 * 60));
    }
    EXPECT_FALSE(QDir(abandoned).exists());
    EXPECT_TRUE(QDir(writing).exists());
    EXPECT_TRUE(QDir(other).exists());
    EXPECT_TRUE(QDir(plain).exists());
    EXPECT_TRUE(QFileInfo::exists(inFolder("." + uuid + ".mp4")));
}

} // namespace

namespace {

// A video made editable starts with the look for new recordings only when the quick recorder
// made it, a link to it included.
TEST_F(RecordingLibraryTest, OnlyAQuickRecordingIsEditedWithTheLookForNewRecordings)
{
    const QString quick = inFolder("quick.mp4");
    const QString plain = inFolder("plain.mp4");
    const QString link = QDir(root()).filePath("link.mp4");
    for (const QString& path : {quick, plain}) {
        // The files are left empty, since the mark is an attribute of the file and not part of its
        // contents.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(quick, link));
    // The value is empty, so it is the presence of the attribute that counts. Only quick gets it,
    // and the link has to be followed to find it.
    if (platform::setExtendedAttribute(quick, RecordingQuickMark::attributeName(), {}) != 0)
        GTEST_SKIP() << "the temporary folder keeps no extended attributes";

    RecordingPrefs prefs;
    const QUuid id = QUuid::createUuid();
    // The saved look is found by its id: forNewRecordings holds the same one, and without it no
    // look is chosen for new recordings.
    prefs.looks.saved.append(QJsonObject{{"id", id.toString(QUuid::WithoutBraces)}, {"name", "Mine"}});
    prefs.looks.forNewRecordings = id;
    struct Case {
        const char* what;
        QString video;
        // Whether the preferences name a look for new recordings. It says nothing about the mark
        // on the video.
        bool marked;
        bool look;
    };
    const Case cases[] = {
        {"a quick recording", quick, true, true},
        {"a link to one", link, true, true},
        {"another video", plain, true, false},
        {"a quick recording with no look marked", quick, false, false},
        {"a video that is gone", inFolder("gone.mp4"), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy for each case, so that clearing the choice in one does not carry over to the
        // next.
        RecordingPrefs asked = prefs;
        if (!c.marked)
            asked.looks.forNewRecordings.reset();
        const std::optional<RecordingNewLook> look = RecordingLibrary::newLookForEditing(c.video, asked);
        ASSERT_EQ(look.has_value(), c.look);
        if (look) {
            EXPECT_EQ(look->look.name, "Mine");
        }
    }
}

} // namespace
