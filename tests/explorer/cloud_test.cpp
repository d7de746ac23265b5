/*
 * Checks how cloud folders are named and given logos, and how the sync state of files is worked
 * out and shown in a pane. CloudSync asks an installed reader about a path; here FakeCloudApp
 * answers from a table and counts the questions, so tests can check both the state and how often
 * it was asked for. A file's state follows from its own values, a folder's also from what lies
 * below it. CloudTest installs the reader for each test and removes it and the icon lookup
 * afterwards, as both would outlast the fixture.
 */
#include "explorer/pane_fixture.h"
#include "explorer/panes/cloud_providers.h"
#include "explorer/panes/cloud_sync.h"
#include "explorer/panes/pane_state.h"
#include "explorer/views/pane_item_model.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>
#include <mutex>

namespace {

using explorer_testing::Gate;
using explorer_testing::PaneTest;

CloudItemValues inCloud(bool downloaded)
{
    CloudItemValues values;
    values.isUbiquitous = true;
    values.isDownloaded = downloaded;
    return values;
}

// What a cloud app would tell of its files, set by the test; it counts the questions. Any
// thread.
class FakeCloudApp {
public:
    void set(const QString& path, const CloudItemValues& values)
    {
        std::lock_guard lock(lock_);
        values_.insert(path, values);
    }
    // Questions about `path` wait for the gate.
    void holdAt(const QString& path, std::shared_ptr<Gate> gate)
    {
        std::lock_guard lock(lock_);
        heldPath_ = path;
        gate_ = std::move(gate);
    }
    int asked(const QString& path) const
    {
        std::lock_guard lock(lock_);
        return asked_.value(path);
    }
    int askedBelow(const QString& folder) const
    {
        std::lock_guard lock(lock_);
        int count = 0;
        // The added slash leaves out the folder itself and neighbours that merely begin with its
        // name, such as Synced2 beside Synced.
        for (auto it = asked_.cbegin(); it != asked_.cend(); ++it)
            count += it.key().startsWith(folder + '/') ? it.value() : 0;
        return count;
    }
    std::optional<CloudItemValues> read(const QString& path)
    {
        // The gate and the values are copied under the lock, but the wait comes after it is
        // released. Waiting inside would block the test's own calls to asked() and set() while a
        // question is held. The question is counted before the wait, so asked() above 0 tells that
        // it has arrived.
        std::shared_ptr<Gate> gate;
        std::optional<CloudItemValues> values;
        {
            std::lock_guard lock(lock_);
            ++asked_[path];
            if (path == heldPath_)
                gate = gate_;
            if (const auto found = values_.constFind(path); found != values_.cend())
                values = *found;
        }
        if (gate)
            gate->wait();
        return values;
    }

private:
    mutable std::mutex lock_;
    QHash<QString, CloudItemValues> values_;
    QHash<QString, int> asked_;
    QString heldPath_;
    std::shared_ptr<Gate> gate_;
};

class CloudTest : public PaneTest {
protected:
    CloudTest() : app_(std::make_shared<FakeCloudApp>())
    {
        // The reader holds its own shared_ptr, so a question still running in the background when
        // the fixture goes away finds a living app.
        CloudSync::installReader([app = app_](const QString& path) { return app->read(path); });
    }
    ~CloudTest() override
    {
        // The logo test's lookup refers to that test's local variables; left installed, it would
        // point at dead ones in the next test.
        CloudSync::installReader(nullptr);
        CloudProviders::setAppIconLookup(nullptr);
    }

    FakeCloudApp& app() { return *app_; }
    QString home() { return desktop().folders().path(platform::Folder::home); }
    // Lets chained background steps run to their end.
    void finishPasses()
    {
        // One settle() may end a step that starts another, so a single round could stop in the
        // middle of a chain.
        for (int round = 0; round < 20; ++round)
            settle();
    }

private:
    std::shared_ptr<FakeCloudApp> app_;
};

TEST(CloudProviders, DisplayNamesOfProviderFolders)
{
    // The provider is recognised by how the folder name begins, case-sensitive: Boxes gives Box,
    // while dropbox stays as it is. Of the providers here only OneDrive keeps the part after the
    // dash, with leading dashes removed; when nothing is left, as for OneDrive---, the plain name
    // stands.
    const std::pair<const char*, const char*> cases[] = {
        {"Dropbox", "Dropbox"},
        {"Dropbox-Personal", "Dropbox"},
        {"GoogleDrive-ann@example.com", "Google Drive"},
        {"OneDrive", "OneDrive"},
        {"OneDrive-Personal", "OneDrive - Personal"},
        {"OneDrive--Work", "OneDrive - Work"},
        {"OneDrive---", "OneDrive"},
        {"Boxes", "Box"},
        {"MyFiles", "MyFiles"},
        {"dropbox", "dropbox"},
    };
    for (const auto& [folder, name] : cases)
        EXPECT_EQ(CloudProviders::displayName(QString("/Users/ann/Library/CloudStorage/") + folder),
                  QString(name))
            << folder;
}

TEST(CloudSync, CloudLocationsLieBelowTheCloudFolders)
{
    // A location must lie at least one level below CloudStorage or Mobile Documents; the two
    // folders themselves do not count, CloudStorage not even with a trailing slash.
    const std::pair<const char*, bool> cases[] = {
        {"/home/ann/Library/CloudStorage/Dropbox/Photos", true},
        {"/home/ann/Library/CloudStorage/Dropbox", true},
        {"/home/ann/Library/CloudStorage", false},
        {"/home/ann/Library/CloudStorage/", false},
        {"/home/ann/Library/Mobile Documents/com~apple~CloudDocs/Notes", true},
        {"/home/ann/Library/Mobile Documents", false},
        {"/home/ann/Documents", false},
    };
    for (const auto& [path, cloud] : cases)
        EXPECT_EQ(CloudSync::isCloudLocation(path), cloud) << path;
}

TEST_F(CloudTest, ProviderFoldersAreTheFoldersOfTheCloudStorageFolder)
{
    EXPECT_TRUE(CloudProviders::folders().isEmpty()); // no cloud storage folder yet

    const QString root = CloudProviders::root();
    EXPECT_EQ(root, home() + "/Library/CloudStorage");
    QDir().mkpath(root + "/OneDrive-Personal");
    QDir().mkpath(root + "/Dropbox");
    QDir().mkpath(root + "/.Trash");
    QDir().mkpath(path("elsewhere/box"));
    QFile::link(path("elsewhere/box"), root + "/Box");
    QFile::link(path("missing"), root + "/GoogleDrive-ann");
    QFile file(root + "/notes.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const QList<CloudFolder> folders = CloudProviders::folders();
    // Of six entries three remain: the hidden .Trash, the link whose target is missing and the
    // plain file are left out. Box counts although it is a link, and keeps the link's path, not
    // its target's. The order is by name, not by creation.
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders[0], (CloudFolder{root + "/Box", "Box"}));
    EXPECT_EQ(folders[1], (CloudFolder{root + "/Dropbox", "Dropbox"}));
    EXPECT_EQ(folders[2], (CloudFolder{root + "/OneDrive-Personal", "OneDrive - Personal"}));
}

TEST_F(CloudTest, LogosOnlyForProviderFoldersAndAskedOnceAnAppIsFound)
{
    const QString root = CloudProviders::root();
    QDir().mkpath(root + "/Dropbox/Photos");
    QDir().mkpath(root + "/OneDrive");
    QDir().mkpath(root + "/Other");
    QStringList asked;
    bool dropboxInstalled = false;
    // The answer is remembered only once an icon is found. Two calls for the missing app give two
    // lookups; after installing, two calls give one. That way an app installed later still gets
    // its logo.
    CloudProviders::setAppIconLookup([&](const QString& bundle) -> std::optional<QIcon> {
        asked.append(bundle);
        if (bundle == "com.getdropbox.dropbox" && dropboxInstalled)
            return QIcon();
        return std::nullopt;
    });

    EXPECT_FALSE(CloudProviders::logo(root + "/Dropbox").has_value()); // not installed
    EXPECT_FALSE(CloudProviders::logo(root + "/Dropbox").has_value()); // asked again
    EXPECT_EQ(asked, QStringList({"com.getdropbox.dropbox", "com.getdropbox.dropbox"}));

    asked.clear();
    // Only the provider's own folder has a logo: a folder inside it, an unknown name and a Dropbox
    // folder elsewhere are turned down before the lookup is asked.
    EXPECT_FALSE(CloudProviders::logo(root + "/Dropbox/Photos").has_value());
    EXPECT_FALSE(CloudProviders::logo(root + "/Other").has_value());
    EXPECT_FALSE(CloudProviders::logo(path("Dropbox")).has_value()); // not in cloud storage
    EXPECT_TRUE(asked.isEmpty());

    dropboxInstalled = true;
    EXPECT_TRUE(CloudProviders::logo(root + "/Dropbox").has_value());
    EXPECT_TRUE(CloudProviders::logo(root + "/Dropbox").has_value());
    EXPECT_EQ(asked, QStringList({"com.getdropbox.dropbox"}));
}

TEST_F(CloudTest, AnItemsOwnStateFollowsWhatTheAppTells)
{
    struct Case {
        const char* name;
        std::optional<CloudItemValues> values;
        std::optional<CloudStatus> expected;
    };
    // Several flags can hold at once, and precedence decides: excluded wins over downloading, and
    // uploading wins over downloaded.
    CloudItemValues excludedAndDownloading = inCloud(false);
    excludedAndDownloading.isExcludedFromSync = true;
    excludedAndDownloading.isDownloading = true;
    CloudItemValues uploading = inCloud(true);
    uploading.isUploading = true;
    CloudItemValues noDownloadState;
    noDownloadState.isUbiquitous = true;
    // Values alone give no state; isUbiquitous must be true, whatever isDownloaded says.
    CloudItemValues notInCloud = inCloud(false);
    notInCloud.isUbiquitous = false;
    const Case cases[] = {
        {"excluded", excludedAndDownloading, CloudStatus::excluded},
        {"uploading", uploading, CloudStatus::syncing},
        {"cloudOnly", inCloud(false), CloudStatus::cloud},
        {"downloaded", inCloud(true), CloudStatus::local},
        {"noDownloadState", noDownloadState, CloudStatus::local},
        {"notInCloud", notInCloud, std::nullopt},
        {"untold", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString file = makeFile(c.name);
        if (c.values)
            app().set(file, *c.values);
        EXPECT_EQ(CloudSync::ownStatus(file), c.expected) << c.name;
    }
}

TEST_F(CloudTest, WithoutACloudAppNothingHasAState)
{
    // Replaces the fixture's reader by none. The pane below still calls itself a cloud folder,
    // because that depends on the path and not on an app.
    CloudSync::installReader(nullptr);
    const QString folder = makeFolder("Library/CloudStorage/Dropbox/Photos");
    makeFile("Library/CloudStorage/Dropbox/Photos/a.jpg");
    CancelFlag cancel;
    EXPECT_EQ(CloudSync::ownStatus(folder + "/a.jpg"), std::nullopt);
    EXPECT_EQ(CloudSync::of(folder, cancel, 100), std::nullopt);

    const auto pane = openPane("Library/CloudStorage/Dropbox/Photos");
    EXPECT_TRUE(pane->isCloudFolder());
    finishPasses();
    EXPECT_TRUE(pane->syncStatuses().isEmpty());
}

TEST_F(CloudTest, AFolderIsCloudOnlyAsSoonAsOneItemBelowIs)
{
    const QString folder = makeFolder("Synced");
    app().set(folder, inCloud(true));
    for (int i = 0; i < 30; ++i)
        app().set(makeFile(QString("Synced/deep/f%1").arg(i)), inCloud(true));
    CancelFlag cancel;
    EXPECT_EQ(CloudSync::of(folder, cancel, 1000), CloudStatus::local);

    // At most `limit` items below are looked at.
    const int before = app().askedBelow(folder);
    EXPECT_EQ(CloudSync::of(folder, cancel, 10), CloudStatus::local);
    EXPECT_EQ(app().askedBelow(folder) - before, 10);

    app().set(folder + "/deep/f7", inCloud(false));
    EXPECT_EQ(CloudSync::of(folder, cancel, 1000), CloudStatus::cloud);
    app().set(folder + "/deep/f7", [] {
        CloudItemValues moving = inCloud(true);
        moving.isDownloading = true;
        return moving;
    }());
    EXPECT_EQ(CloudSync::of(folder, cancel, 1000), CloudStatus::syncing);

    // A folder not downloaded itself is not looked into.
    const QString away = makeFolder("Away");
    makeFile("Away/inside");
    app().set(away, inCloud(false));
    // The folder's own state settles the answer when it is cloud-only, so the file inside is not
    // asked about.
    EXPECT_EQ(CloudSync::of(away, cancel, 1000), CloudStatus::cloud);
    EXPECT_EQ(app().askedBelow(away), 0);

    // Stopped: what was seen so far.
    CancelFlag stopped;
    stopped.cancel();
    const int seen = app().askedBelow(folder);
    // The folder's own state still counts with the flag already set, so the result is local and
    // not empty, and no item below is asked about. f7 is still downloading at this point, which
    // would otherwise give syncing.
    EXPECT_EQ(CloudSync::of(folder, stopped, 1000), CloudStatus::local);
    EXPECT_EQ(app().askedBelow(folder), seen);
}

TEST_F(CloudTest, APaneInCloudStorageShowsTheStatesOfItsRows)
{
    const QString shown = makeFolder("Library/CloudStorage/Dropbox/Photos");
    app().set(makeFile("Library/CloudStorage/Dropbox/Photos/away.jpg"), inCloud(false));
    app().set(makeFile("Library/CloudStorage/Dropbox/Photos/here.jpg"), inCloud(true));
    makeFile("Library/CloudStorage/Dropbox/Photos/untold.txt");
    app().set(makeFolder("Library/CloudStorage/Dropbox/Photos/Album"), inCloud(true));
    makeFolder("Library/CloudStorage/Dropbox/Photos/Plain");

    const auto pane = openPane("Library/CloudStorage/Dropbox/Photos");
    ASSERT_TRUE(pane->isCloudFolder());
    finishPasses();
    // Rows without a state have no entry: untold.txt and Plain are missing here rather than listed
    // with some neutral value.
    const QHash<QString, CloudStatus> expected = {
        {shown + "/away.jpg", CloudStatus::cloud},
        {shown + "/here.jpg", CloudStatus::local},
        {shown + "/Album", CloudStatus::local},
    };
    EXPECT_EQ(pane->syncStatuses(), expected);

    // The Status cell carries the state's text as its tooltip and as its accessibility label.
    PaneItemModel model(*pane);
    const struct {
        const char* name;
        QString text;
    } cells[] = {{"away.jpg", "Available online only"},
                 {"here.jpg", "Available on this Mac"},
                 {"untold.txt", ""}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        const QModelIndex status =
            model.index(model.row(shown + "/" + c.name), int(FileColumn::status));
        ASSERT_TRUE(status.isValid());
        EXPECT_EQ(model.data(status, Qt::ToolTipRole).toString(), c.text);
        EXPECT_EQ(model.data(status, Qt::AccessibleTextRole).toString(), c.text);
    }

    // Downloaded meanwhile: a refresh shows it.
    app().set(shown + "/away.jpg", inCloud(true));
    waitForListing(*pane, [&] { pane->refresh(); });
    finishPasses();
    EXPECT_EQ(pane->syncStatuses().value(shown + "/away.jpg"), CloudStatus::local);
}

TEST_F(CloudTest, ANewListingExaminesEveryRowAgainButSortingDoesNot)
{
    makeFolder("Library/CloudStorage/Box/Work");
    const QString file = makeFile("Library/CloudStorage/Box/Work/a.txt");
    app().set(file, inCloud(true));
    const auto pane = openPane("Library/CloudStorage/Box/Work");
    finishPasses();
    EXPECT_EQ(app().asked(file), 1);

    // Sorting and filtering rearrange rows that are already listed, and their known states stay
    // valid. The filter "a" keeps a.txt in view.
    pane->sort(SortColumn::size, false);
    pane->setFilterText("a");
    finishPasses();
    EXPECT_EQ(app().asked(file), 1);

    waitForListing(*pane, [&] { pane->reload(); });
    finishPasses();
    EXPECT_EQ(app().asked(file), 2);
    EXPECT_EQ(pane->syncStatuses().value(file), CloudStatus::local);
}

TEST_F(CloudTest, LeavingTheFolderStopsItsPass)
{
    const QString shown = makeFolder("Library/CloudStorage/Dropbox");
    const QString first = makeFolder("Library/CloudStorage/Dropbox/A");
    const QString second = makeFolder("Library/CloudStorage/Dropbox/B");
    app().set(first, inCloud(true));
    app().set(second, inCloud(true));
    const auto gate = makeGate();
    app().holdAt(first, gate);
    const auto pane = openPane("Library/CloudStorage/Dropbox");
    // Holding the question about A keeps the pass there while the pane leaves; the wait makes sure
    // the pass has begun, as leaving earlier would prove nothing.
    ASSERT_TRUE(testing_support::waitUntil([&] { return app().asked(first) > 0; }));

    // The pane must have left before the gate opens. Opened first, the pass could go on to B
    // before it is stopped.
    waitForListing(*pane, [&] { pane->navigate(path(QString())); });
    gate->open();
    finishPasses();
    EXPECT_FALSE(pane->isCloudFolder());
    EXPECT_TRUE(pane->syncStatuses().isEmpty());
    EXPECT_EQ(app().asked(second), 0); // the next folder was never looked at
    Q_UNUSED(shown);
}

TEST_F(CloudTest, PanesOutsideCloudStorageAskNothing)
{
    const QString root = makeFolder("Library/CloudStorage");
    const QString file = makeFile("Library/CloudStorage/loose.txt");
    // The file has a state to tell, so a count of 0 shows that the pane did not ask, not that
    // there was no answer. CloudStorage itself is no cloud location; the folders below it are.
    app().set(file, inCloud(false));
    const auto pane = openPane("Library/CloudStorage");
    EXPECT_FALSE(pane->isCloudFolder());
    finishPasses();
    EXPECT_EQ(app().asked(file), 0);
    EXPECT_TRUE(pane->syncStatuses().isEmpty());
    Q_UNUSED(root);
}

} // namespace
