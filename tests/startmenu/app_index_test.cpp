/*
 * Builds application indexes over folders made for each test and checks which applications they
 * list, in what order and with which ids. One fixture lays out bundles under the simulated
 * desktop's root, the other writes desktop entries and installs a platform that reads them. A
 * rebuild runs in the background, so a test asks for one, waits until the count of finished
 * rebuilds has grown and then compares titles. Both fixtures also check that a reported folder
 * change starts no rebuild by itself.
 */
#include "platform/linux/desktop_entry_applications.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_folder_events.h"
#include "startmenu/app_index.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <mutex>

namespace {

using testing_support::SimDesktopTest;
using testing_support::waitUntil;

// Keeps the index's own order, so that comparing with a list checks the sorting along with the
// contents.
QStringList titlesOf(const AppIndex& index)
{
    QStringList titles;
    for (const AppIndex::App& app : index.apps())
        titles << app.item.title;
    return titles;
}

void rebuildAndWait(AppIndex& index)
{
    // The count is taken before the request, so an earlier rebuild cannot satisfy the wait. The
    // wait also asks that no further rebuild is running, because the list could still change under
    // the caller.
    const int before = index.rebuilds();
    index.rebuild();
    ASSERT_TRUE(waitUntil([&] { return index.rebuilds() > before && !index.isRebuilding(); }));
}

// The simulated desktop's bundles, in the application folders under its root.
class BundleIndexTest : public SimDesktopTest {
protected:
    // A bundle here is an empty directory with the right name. The parent folders are made on the
    // way.
    void bundle(const QString& relative) { ASSERT_TRUE(QDir().mkpath(root() + '/' + relative)); }
};

TEST_F(BundleIndexTest, IndexesBundlesOfTheApplicationFolders)
{
    bundle("System/Applications/TextEdit.app");
    bundle("Applications/Vendor/Tool.app");
    // One folder below "Applications" is looked into, two are not: "Vendor/Tool.app" is listed,
    // "Vendor/Deeper/Hidden.app" is not.
    bundle("Applications/Vendor/Deeper/Hidden.app");
    bundle("Applications/Same.app");
    bundle("System/Applications/Same.app");
    // Loses both suffixes and is listed as "Foo", not as "Foo.app".
    bundle("Applications/Foo.app.app");
    bundle("Applications/alpha.app");
    bundle("System/Library/CoreServices/Applications/Beta.app");
    // No "Applications" in the home folder: the others are still read.

    AppIndex index;
    EXPECT_TRUE(index.apps().empty());
    index.rebuild();
    // Until the scan ends, a search finds no application.
    EXPECT_TRUE(index.apps().empty());
    ASSERT_TRUE(waitUntil([&] { return index.rebuilds() == 1; }));

    // Sorted without regard to case: "alpha" stands before "Beta", where a plain comparison of
    // characters would put it last. "Same" occurs once although two folders hold it.
    EXPECT_EQ(titlesOf(index), (QStringList{"alpha", "Beta", "Foo", "Same", "TextEdit", "Tool"}));
    for (const AppIndex::App& app : index.apps()) {
        EXPECT_EQ(app.item.kind, LaunchItem::Kind::app);
        EXPECT_EQ(app.item.id, "app:" + app.item.url.toLocalFile());
        EXPECT_EQ(app.item.subtitle, "Application");
        EXPECT_TRUE(app.item.symbol.isEmpty());
        // The lowered title is stored beside the item and has to agree with it.
        EXPECT_EQ(app.lowerTitle, app.item.title.toLower());
    }
    const auto same =
        std::find_if(index.apps().begin(), index.apps().end(),
                     [](const AppIndex::App& app) { return app.item.title == "Same"; });
    // Of two bundles with the same title, the one in "Applications" is kept over the one in
    // "System/Applications".
    EXPECT_EQ(same->item.url.toLocalFile(), root() + "/Applications/Same.app");
}

// An application installed while the shell runs is found at the next rebuild, not before: a
// change in its folder rebuilds nothing. Rebuilds asked for meanwhile make one more, not one each.
TEST_F(BundleIndexTest, AnApplicationInstalledMeanwhileComesAtTheNextRebuild)
{
    bundle("Applications/First.app");
    AppIndex index;
    rebuildAndWait(index);
    EXPECT_EQ(titlesOf(index), QStringList{"First"});
    // No watch is held on the folder, which is why the change reported below can reach nobody.
    EXPECT_EQ(desktop().folderEvents().watchCount(root() + "/Applications"), 0);

    bundle("Applications/Second.app");
    desktop().folderEvents().reportChange(root() + "/Applications");
    // Gives a reaction queued on the event loop its chance to run, so that the checks below would
    // notice it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(index.isRebuilding());
    EXPECT_EQ(index.rebuilds(), 1);
    EXPECT_EQ(titlesOf(index), QStringList{"First"});

    // The first request starts a scan and the other two are folded into one that follows it: 1
    // rebuild from before + 1 + 1 = 3, where one for each request would give 4.
    index.rebuild();
    index.rebuild();
    index.rebuild();
    // Waits for at least three, so that a fourth rebuild shows as a wrong count on the next line
    // instead of a timeout here.
    ASSERT_TRUE(waitUntil([&] { return index.rebuilds() >= 3 && !index.isRebuilding(); }));
    EXPECT_EQ(index.rebuilds(), 3);
    EXPECT_EQ(titlesOf(index), (QStringList{"First", "Second"}));
}

// The warnings of the code under test.
std::mutex indexWarningsMutex;
// Guarded by the mutex above, because Qt calls a message handler in whichever thread logs, and the
// scan runs in the background.
QStringList indexWarnings;
// While installed it stands in for Qt's own output: warnings are kept and messages of other types
// are dropped.
void keepIndexWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg) {
        const std::lock_guard lock(indexWarningsMutex);
        indexWarnings << message;
    }
}

// The desktop's entries in two data folders, the first more important, as the Linux desktop
// has them; one further data folder that cannot be read as one.
class DesktopEntryIndexTest : public SimDesktopTest {
protected:
    DesktopEntryIndexTest()
    {
        QDir().mkpath(root() + "/first/applications");
        QDir().mkpath(root() + "/second/applications/kde");
        QDir().mkpath(root() + "/blocked");
        // A plain file where a folder is expected: "blocked" exists as a data folder, but its
        // "applications" cannot be listed.
        QFile plain(root() + "/blocked/applications");
        EXPECT_TRUE(plain.open(QIODevice::WriteOnly));
        platform::Platform::Services services = desktop().services(platform::Bundle::main());
        // The data folders are given by falling importance. "blocked" and "missing" stand before
        // folders that do hold entries, so a scan that stopped at the first one it cannot read
        // would find too little. "test" is the desktop name that OnlyShowIn and NotShowIn are
        // compared with.
        services.installedApplications = std::make_shared<platform::DesktopEntryApplications>(
            platform::DesktopApplications::Folders{
                {root() + "/config"},
                {root() + "/blocked", root() + "/first", root() + "/missing", root() + "/second"},
                {"test"}});
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
    }

    // The extra text goes after Exec in the same group, so each line in it has to bring its own
    // line end. The name is written as raw bytes, which lets a test put in text that is not valid
    // UTF-8.
    void entry(const QString& relative, const QByteArray& name, const QByteArray& extra = {})
    {
        QFile file(root() + '/' + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/sh -c true\n" +
                   extra);
    }

    std::unique_ptr<platform::Platform> platform_;
    // Declared after the platform it refers to, so it is destroyed first.
    std::unique_ptr<platform::ScopedPlatform> installation_;
};

TEST_F(DesktopEntryIndexTest, IndexesTheEntriesTheMenusShow)
{
    entry("first/applications/viewer.desktop", "Viewer");
    // Has the same path below "applications" as the entry in the first folder, which hides it.
    entry("second/applications/viewer.desktop", "Shadowed Viewer");
    entry("second/applications/kde/browser.desktop", "Browser",
          "GenericName=Web Browser\nKeywords=internet;surf;\n");
    entry("second/applications/quiet.desktop", "Quiet", "NoDisplay=true\n");
    entry("second/applications/gone.desktop", "Gone", "Hidden=true\n");
    entry("second/applications/elsewhere.desktop", "Elsewhere", "OnlyShowIn=Other;\n");
    // One match in the list is enough, and "Test" matches the desktop name "test" whatever the
    // case.
    entry("second/applications/here.desktop", "Here", "OnlyShowIn=Other;Test;\n");
    entry("second/applications/not-here.desktop", "Not Here", "NotShowIn=test;\n");
    entry("second/applications/missing.desktop", "Missing", "TryExec=/nonexistent/tool\n");
    QFile broken(root() + "/second/applications/broken.desktop");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The quote in Exec is not closed, so no command can be read from it. The entry is left out
    // without a warning.
    broken.write("[Desktop Entry]\nType=Application\nName=Broken\nExec=\"/bin/sh -c true\n");
    broken.close();
    // The comment alone is 10 MiB. The entry is left out, and one warning names its file.
    entry("second/applications/huge.desktop", "Huge",
          "Comment=" + QByteArray(10 * 1024 * 1024, 'x') + "\n");
    // The byte C3 opens a two-byte UTF-8 sequence, but 28 cannot continue one, so the name is not
    // valid text. This entry is left out with a warning too.
    entry("second/applications/bytes.desktop", "Bad \xc3\x28 bytes");

    AppIndex index;
    indexWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepIndexWarning);
    rebuildAndWait(index);
    // Reached even if the wait fails, as a fatal failure in the helper returns from the helper
    // alone. The handler therefore does not stay behind for later tests.
    qInstallMessageHandler(previous);

    EXPECT_EQ(titlesOf(index), (QStringList{"Browser", "Here", "Viewer"}));
    QStringList ids;
    for (const AppIndex::App& app : index.apps())
        ids << app.item.id;
    // The id is the path below "applications" with its slashes turned into dashes:
    // "kde/browser.desktop" becomes "kde-browser.desktop". The order still follows the titles, so
    // the ids themselves are not sorted.
    EXPECT_EQ(ids,
              (QStringList{"app:kde-browser.desktop", "app:here.desktop", "app:viewer.desktop"}));
    EXPECT_EQ(index.apps().back().item.url,
              QUrl::fromLocalFile(root() + "/first/applications/viewer.desktop"));
    const std::lock_guard lock(indexWarningsMutex);
    EXPECT_EQ(indexWarnings.filter("huge.desktop").size(), 1)
        << indexWarnings.join('\n').toStdString();
    EXPECT_EQ(indexWarnings.filter("bytes.desktop").size(), 1);
    // The total shows that the unreadable and missing folders, the broken Exec line and the
    // entries hidden by their own keys are passed over silently.
    EXPECT_EQ(indexWarnings.size(), 2);
}

TEST_F(DesktopEntryIndexTest, AnEntryAddedMeanwhileComesAtTheNextRebuild)
{
    entry("first/applications/viewer.desktop", "Viewer");
    AppIndex index;
    rebuildAndWait(index);
    EXPECT_EQ(titlesOf(index), QStringList{"Viewer"});
    // The subfolder is asked about as well, since entries are also read from there.
    for (const char* folder :
         {"/first/applications", "/second/applications", "/second/applications/kde"})
        EXPECT_EQ(desktop().folderEvents().watchCount(root() + folder), 0) << folder;

    entry("second/applications/kde/editor.desktop", "Editor");
    desktop().folderEvents().reportChange(root() + "/second/applications/kde");
    QCoreApplication::processEvents();
    EXPECT_EQ(index.rebuilds(), 1);
    rebuildAndWait(index);
    EXPECT_EQ(titlesOf(index), (QStringList{"Editor", "Viewer"}));
}

} // namespace
