/*
 * Checks what a window does when items are opened, handed to a command, changed or previewed, with
 * special attention to archives. Ordinary files go straight to the simulated desktop, which
 * records each request, while archive entries must first be written out as real files. That makes
 * the archive paths asynchronous: the tests start an action, look at the busy message, then wait
 * for the outcome in the window state or in a callback.
 */
#include "explorer/app_settings.h"
#include "explorer/archive_maker.h"
#include "explorer/fileops/archive_browser.h"
#include "explorer/fileops/file_names.h"
#include "explorer/window_fixture.h"
#include "platform/sim/sim_workspace.h"

#include <QFile>

using namespace explorer_testing;

namespace {

class WindowOpeningTest : public WindowTest {
protected:
    // "box.zip" holding "a.txt", "b.txt" and the archive "inner.zip" (with "deep.txt").
    QString makeBox()
    {
        // The inner archive has to exist on disk first, because its bytes are then read back and
        // stored as an entry of the box. makeArchive returns an empty text on success, so a
        // failure shows its message in the test output.
        const QString inner = path("made/inner.zip");
        makeFolder("made");
        EXPECT_EQ(makeArchive(inner, MadeFormat::zip, {MadeEntry::file("deep.txt", "deep")}), "");
        QFile in(inner);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QString box = path("box.zip");
        EXPECT_EQ(makeArchive(box, MadeFormat::zip,
                              {MadeEntry::file("a.txt", "A"), MadeEntry::file("b.txt", "B"),
                               MadeEntry::file("inner.zip", in.readAll())}),
                  "");
        return box;
    }
    // A window whose pane shows the inside of the box.
    std::unique_ptr<WindowState> openBox()
    {
        const QString box = makeBox();
        auto state = openWindow();
        // The path of the archive file itself is used as a folder; navigating there lists its
        // entries.
        waitForListing(*state->activePane(), [&] { state->activePane()->navigate(box); });
        EXPECT_TRUE(state->activePane()->isInArchive());
        return state;
    }
    // The desktop's record keeps growing, so a test notes its size beforehand and looks only at
    // what came later.
    QStringList openedSince(qsizetype before)
    {
        return desktop().workspace().openedFiles().mid(before);
    }
    static QByteArray read(const QString& file)
    {
        // A file that cannot be opened reads as empty, so comparing with known contents also
        // catches a missing copy.
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

// One item opened alone, by its kind.
TEST_F(WindowOpeningTest, OpeningOneItemByItsKind)
{
    makeFolder("docs");
    makeFile("note.txt");
    makeBox();
    // `opened` and `launches` are separate because a request is recorded even when the launch
    // fails. For the two rows with `launches` false, the request is expected in the record and the
    // alert in the window.
    const struct {
        const char* name;
        const char* item;
        bool archivesAsFolders;
        const char* shownAfter; // the pane's folder afterwards, relative
        bool opened;            // handed to the default application
        bool launches = true;   // whether the desktop starts something for it
        const char* said = "";  // the window's alert afterwards
    } cases[] = {
        {"a folder is shown in the pane", "docs", true, "docs", false},
        {"an archive is browsed like a folder", "box.zip", true, "box.zip", false},
        {"an archive goes to its application when asked", "box.zip", false, "", true},
        {"a document goes to its application", "note.txt", true, "", true},
        {"an item that cannot be read is dropped", "gone.txt", true, "", false},
        {"a link that leads to itself says so", "loop", true, "", true, false,
         "“loop” could not be opened: Too many levels of symbolic links."},
        {"a document no program opens says so", "note.txt", true, "", true, false,
         "No program on this computer is set to open “note.txt”."},
    };
    // A link whose target is its own name, which gives the system's "too many levels" error when
    // followed.
    makeLink("loop", "loop");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and desktop outlive a single case, so both switches are set anew each time, and
        // each case gets a fresh window.
        AppSettings::shared().setOpenArchivesAsFolders(c.archivesAsFolders);
        desktop().workspace().setLaunchesSucceed(c.launches);
        const auto state = openWindow();
        const qsizetype before = desktop().workspace().openedFiles().size();
        state->open({path(c.item)});
        // An empty `shownAfter` stands for the folder the window was opened at, meaning that the
        // pane did not move.
        EXPECT_EQ(state->activePane()->currentURL(), path(c.shownAfter));
        EXPECT_EQ(openedSince(before), c.opened ? QStringList{path(c.item)} : QStringList());
        EXPECT_EQ(state->tabs().size(), 1);
        EXPECT_EQ(state->errorMessage().value_or(""), c.said);
        settle();
    }
    // Leaves the desktop launching again after the last case.
    desktop().workspace().setLaunchesSucceed(true);
}

TEST_F(WindowOpeningTest, SeveralFoldersOpenInTabsAndFilesInTheirApplication)
{
    makeFolder("one");
    makeFolder("two");
    makeFile("note.txt");
    const auto state = openWindow();
    // Each folder gets its own tab after the current one, and the last of them is selected, here
    // index 2.
    state->open({path("one"), path("two")});
    EXPECT_EQ(tabFolders(*state), QStringList({"files", "one", "two"}));
    EXPECT_EQ(selectedIndex(*state), 2);

    const qsizetype before = desktop().workspace().openedFiles().size();
    state->setSelectedTabID(state->tabs().first()->id());
    state->open({path("one"), path("note.txt")});
    // New tabs go right after the selected one, not at the end: with index 0 selected, the new
    // "one" lands at 1 and pushes the earlier "one" and "two" to 2 and 3. The text file gets no
    // tab.
    EXPECT_EQ(tabFolders(*state), QStringList({"files", "one", "one", "two"}));
    EXPECT_EQ(selectedIndex(*state), 1);
    EXPECT_EQ(openedSince(before), QStringList{path("note.txt")});
}

TEST_F(WindowOpeningTest, EntriesOfAnArchiveAreWrittenOutFirst)
{
    const auto state = openBox();
    const std::shared_ptr<PaneState> pane = state->activePane();
    const qsizetype before = desktop().workspace().openedFiles().size();
    // Entries are addressed as if the archive were a folder: the path runs through "box.zip" to
    // the entry.
    state->open({path("box.zip/a.txt")});
    // The message is there as soon as open() returns, before any event is handled, and is gone
    // once the copy has been handed over.
    EXPECT_EQ(state->busyMessage(), "Extracting “a.txt”…");
    ASSERT_TRUE(testing_support::waitUntil([&] { return openedSince(before).size() == 1; }));
    EXPECT_FALSE(state->busyMessage());
    const QString copy = openedSince(before).first();
    EXPECT_TRUE(copy.startsWith(ArchiveBrowser::cacheRoot())) << copy.toStdString();
    EXPECT_EQ(read(copy), "A");

    // An archive inside the archive is written out, then browsed.
    state->open({path("box.zip/inner.zip")});
    // Waits for the pane's folder to change, since browsing can begin only after the inner archive
    // has been written out to the cache.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return pane->currentURL().startsWith(ArchiveBrowser::cacheRoot()); }));
    EXPECT_TRUE(pane->currentURL().endsWith("/inner.zip"));
    EXPECT_TRUE(pane->isInArchive());
    // Still only "a.txt": the inner archive was shown in the pane and not passed to an
    // application.
    EXPECT_EQ(openedSince(before).size(), 1);
}

TEST_F(WindowOpeningTest, FilesReachTheirCommandAtOnceOutsideArchives)
{
    makeFile("x.txt");
    const auto state = openWindow();
    // An optional tells "not called yet" from "called with an empty list".
    std::optional<QStringList> handed;
    state->withFiles({path("x.txt")}, nullptr, false,
                     [&](const QStringList& urls) { handed = urls; });
    // Checked without waiting: real files need no extraction, so the command runs before
    // withFiles() returns.
    EXPECT_EQ(handed, QStringList{path("x.txt")});
    EXPECT_FALSE(state->busyMessage());
}

TEST_F(WindowOpeningTest, EntriesReachTheirCommandAsRealFiles)
{
    const auto state = openBox();
    std::optional<QStringList> handed;
    // Even in an archive, an empty list has nothing to extract, and the command runs at once with
    // no files.
    state->withFiles({}, nullptr, false, [&](const QStringList& urls) { handed = urls; });
    EXPECT_EQ(handed, QStringList());

    handed.reset();
    // Two entries give a message with a count instead of a name, and the command is held back
    // until both are written out.
    state->withFiles({path("box.zip/a.txt"), path("box.zip/b.txt")}, nullptr, false,
                     [&](const QStringList& urls) { handed = urls; });
    EXPECT_EQ(state->busyMessage(), "Extracting 2 items…");
    EXPECT_FALSE(handed);
    ASSERT_TRUE(testing_support::waitUntil([&] { return handed.has_value(); }));
    // The size is asserted because at() needs valid indexes. The copies arrive in the order of the
    // request: "a.txt", then "b.txt".
    ASSERT_EQ(handed->size(), 2);
    EXPECT_EQ(read(handed->at(0)), "A");
    EXPECT_EQ(read(handed->at(1)), "B");
    EXPECT_FALSE(state->busyMessage());

    handed.reset();
    // With `true` as the third argument the extraction shows no busy message, yet the command
    // still gets its files later.
    state->withFiles({path("box.zip/a.txt")}, nullptr, true,
                     [&](const QStringList& urls) { handed = urls; });
    EXPECT_FALSE(state->busyMessage());
    ASSERT_TRUE(testing_support::waitUntil([&] { return handed.has_value(); }));

    // An archive that can no longer be read: the alert, and the command does not run.
    makeFile("box.zip", "no longer an archive");
    handed.reset();
    // Asks for "b.txt" after the box was overwritten with plain text. Failure is reported through
    // the alert, which is therefore what the test waits for, and the busy message must go away
    // here too.
    state->withFiles({path("box.zip/b.txt")}, nullptr, false,
                     [&](const QStringList& urls) { handed = urls; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return state->errorMessage().has_value(); }));
    EXPECT_FALSE(handed);
    EXPECT_FALSE(state->busyMessage());
}

TEST_F(WindowOpeningTest, ChangesInsideArchivesAreRefused)
{
    const QString readOnly = "Archives are read-only. Use Extract to get the files out first.";
    makeBox();
    makeFolder("plain");
    const auto state = openWindow();
    // Without an argument the pane's own folder decides; with one, the given folder does. A call
    // that refuses nothing leaves no alert.
    EXPECT_FALSE(state->refuseInArchive());
    EXPECT_FALSE(state->refuseInArchive(path("plain")));
    EXPECT_FALSE(state->errorMessage());
    // A folder inside an archive is refused whatever the pane shows.
    EXPECT_TRUE(state->refuseInArchive(path("box.zip/sub")));
    EXPECT_EQ(state->errorMessage(), readOnly);

    // Cleared so that the second refusal has to set the message again by itself.
    state->setErrorMessage(std::nullopt);
    waitForListing(*state->activePane(), [&] { state->activePane()->navigate(path("box.zip")); });
    EXPECT_TRUE(state->refuseInArchive());
    EXPECT_EQ(state->errorMessage(), readOnly);
}

TEST_F(WindowOpeningTest, ThePreviewOpensClosesAndFollowsTheSelection)
{
    makeFile("1.txt");
    makeFile("2.txt");
    makeFile("3.txt");
    const auto state = openWindow();
    PaneState& pane = *state->activePane();
    state->quickLook();
    EXPECT_FALSE(state->previewURL()); // nothing selected

    const QStringList all = {path("1.txt"), path("2.txt"), path("3.txt")};
    // With no item or one item selected, the whole folder can be paged through; with several
    // selected, only those can.
    EXPECT_EQ(state->previewCandidates(), all);
    pane.setSelection({path("2.txt")});
    EXPECT_EQ(state->previewCandidates(), all);
    state->quickLook();
    EXPECT_EQ(state->previewURL(), path("2.txt"));

    // The preview follows the selection to its first item.
    pane.setSelection({path("3.txt"), path("1.txt")});
    // The selection was given as 3, 1, but the preview takes "1.txt", the first in the listed
    // order.
    EXPECT_EQ(state->previewURL(), path("1.txt"));
    EXPECT_EQ(state->previewCandidates(), QStringList({path("1.txt"), path("3.txt")}));

    // A call without a path works as a switch: it closes the open preview.
    state->quickLook();
    EXPECT_FALSE(state->previewURL());
    pane.setSelection({path("2.txt")});
    EXPECT_FALSE(state->previewURL()); // a closed preview stays closed

    // A given path opens that file, although "2.txt" is the selected one.
    state->quickLook(path("3.txt"));
    EXPECT_EQ(state->previewURL(), path("3.txt"));
}

TEST_F(WindowOpeningTest, InsideAnArchiveThePreviewShowsOneEntry)
{
    const auto state = openBox();
    state->activePane()->setSelection({path("box.zip/a.txt"), path("box.zip/b.txt")});
    // Entries are not files that could be shown directly, so there are no candidates until one has
    // been written out.
    EXPECT_EQ(state->previewCandidates(), QStringList());
    state->quickLook();
    ASSERT_TRUE(testing_support::waitUntil([&] { return state->previewURL().has_value(); }));
    // Of the two selected entries the first is extracted, and the preview url names the copy. That
    // copy is then the sole candidate, so there is no paging on to "b.txt".
    EXPECT_EQ(read(*state->previewURL()), "A");
    EXPECT_EQ(state->previewCandidates(), QStringList{*state->previewURL()});
}

} // namespace
