/*
 * Checks how copied and cut files travel through the pasteboard and how tags are set and coloured.
 * FileClipboard::write() puts the paths on a simulated pasteboard in several forms and marks cut
 * ones in the shared CutItems; read() turns those forms back into paths with a cut flag, and
 * clears the marks when the pasteboard no longer holds the files. The tests therefore look at both
 * places after each step. The tag tests work on a real file's attributes or on names alone.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/pane_fixture.h"
#include "explorer/panes/cut_items.h"
#include "explorer/panes/file_clipboard.h"
#include "explorer/panes/file_tags.h"
#include "platform/file_system.h"
#include "platform/sim/sim_pasteboard.h"

#include <gtest/gtest.h>

namespace {

using explorer_testing::ExplorerTest;

// CutItems is shared by the whole process, so the destructor empties it; otherwise one test's cut
// files would still be marked when the next begins.
class FileClipboardTest : public ExplorerTest {
protected:
    ~FileClipboardTest() override { CutItems::shared().setUrls({}); }

    platform::SimPasteboard& board() { return desktop().pasteboard(); }
    QByteArray form(const char* type) { return board().data(type).value_or("<none>"); }
};

TEST_F(FileClipboardTest, WritesTheFormsOtherFileManagersRead)
{
    const QStringList files = {"/home/me/a b.txt", "/home/me/été",
                               platform::decodePath("/home/me/bad\xff\xfename.txt")};
    FileClipboard::write(files, true);
    // URLs carry the name's bytes percent-encoded: a space is `%20`, `é` is its two UTF-8 bytes
    // `%C3%A9`, and bytes that are not UTF-8 go through unchanged as `%FF%FE`. This form has no
    // line feed after the last URL, whereas the URI list ends every line with CR LF.
    EXPECT_EQ(form("x-special/gnome-copied-files"),
              "cut\nfile:///home/me/a%20b.txt\nfile:///home/me/%C3%A9t%C3%A9"
              "\nfile:///home/me/bad%FF%FEname.txt");
    EXPECT_EQ(form("text/uri-list"),
              "file:///home/me/a%20b.txt\r\nfile:///home/me/%C3%A9t%C3%A9\r\n"
              "file:///home/me/bad%FF%FEname.txt\r\n");
    EXPECT_EQ(form("application/x-kde-cutselection"), "1");
    // What the explorer writes reads back as the same paths, bytes and all.
    EXPECT_EQ(FileClipboard::read().urls, files);

    FileClipboard::write(files, false);
    EXPECT_TRUE(form("x-special/gnome-copied-files").startsWith("copy\n"));
    // The marker must be gone after a plain copy; left over from the cut before, it would make
    // readers of this form move the files.
    EXPECT_FALSE(board().data("application/x-kde-cutselection"));
}

TEST_F(FileClipboardTest, CutIsDetectedUntilSomethingElseIsWritten)
{
    const QStringList files = {path("a.txt"), path("b.txt"), path("c.txt")};
    explorer_testing::SignalCount dimming(&CutItems::shared(), &CutItems::urlsChanged);
    FileClipboard::write(files, true);
    // The marks are a set, so they are compared without order, while read() has to keep the order
    // written.
    EXPECT_EQ(CutItems::shared().urls(), QSet<QString>(files.begin(), files.end()));

    FileClipboard::Contents contents = FileClipboard::read();
    EXPECT_EQ(contents.urls, files);
    EXPECT_TRUE(contents.isCut);

    // The paste moves once; pasting the same pasteboard again copies the same files.
    FileClipboard::consumeCut();
    EXPECT_TRUE(CutItems::shared().urls().isEmpty());
    contents = FileClipboard::read();
    EXPECT_EQ(contents.urls, files);
    // consumeCut() changes the pasteboard as well as the marks: the paths stay readable but now
    // count as a copy, so a second paste does not try to move files already gone.
    EXPECT_FALSE(contents.isCut);

    // Text copied elsewhere: no files, and the dimming ends when the pasteboard is read.
    FileClipboard::write(files, true);
    board().setString("some text");
    // Writing text goes straight to the pasteboard, so the marks stay until read() finds that the
    // files are no longer there.
    EXPECT_FALSE(CutItems::shared().urls().isEmpty());
    contents = FileClipboard::read();
    EXPECT_TRUE(contents.urls.isEmpty());
    EXPECT_FALSE(contents.isCut);
    EXPECT_TRUE(CutItems::shared().urls().isEmpty());

    // A copy in the explorer ends the dimming at once.
    FileClipboard::write(files, true);
    FileClipboard::write({path("d.txt")}, false);
    EXPECT_TRUE(CutItems::shared().urls().isEmpty());
    // The steps fill the marks three times and empty them three times; at least four of those
    // changes must be signalled.
    EXPECT_GE(dimming.count(), 4);
}

TEST_F(FileClipboardTest, ReadsWhatOtherFileManagersWrite)
{
    // A list counts as files only if every URL is a local one: one web link among files empties
    // the result, and so does a host other than `localhost`. Comment lines starting with `#` are
    // skipped, and a path given as plain text is not taken for a file.
    const struct {
        const char* label;
        QList<platform::Pasteboard::Form> forms;
        QStringList urls;
        bool isCut;
    } cases[] = {
        {"copied-files cut",
         {{"x-special/gnome-copied-files", "cut\nfile:///x/a.txt\nfile:///x/b%20c"}},
         {"/x/a.txt", "/x/b c"},
         true},
        {"a name that is not UTF-8",
         {{"text/uri-list", "file:///x/bad%FF%FEname.txt\r\nfile://localhost/x/%C3%A9\r\n"}},
         {platform::decodePath("/x/bad\xff\xfename.txt"), "/x/é"},
         false},
        {"another host's file", {{"text/uri-list", "file://elsewhere/x/a.txt\r\n"}}, {}, false},
        {"copied-files copy",
         {{"x-special/gnome-copied-files", "copy\nfile:///x/a.txt\n"}},
         {"/x/a.txt"},
         false},
        {"URI list with comments",
         {{"text/uri-list", "# from a file manager\r\nfile:///x/a.txt\r\n"}},
         {"/x/a.txt"},
         false},
        {"URI list with the cut marker",
         {{"text/uri-list", "file:///x/a.txt\r\n"}, {"application/x-kde-cutselection", "1"}},
         {"/x/a.txt"},
         true},
        {"a web link", {{"text/uri-list", "https://example.org/\r\n"}}, {}, false},
        {"files and a web link",
         {{"text/uri-list", "file:///x/a.txt\r\nhttps://example.org/\r\n"}},
         {},
         false},
        {"text only", {{"text/plain", "/x/a.txt"}}, {}, false},
        {"nothing", {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        board().setData(c.forms);
        const FileClipboard::Contents contents = FileClipboard::read();
        EXPECT_EQ(contents.urls, c.urls);
        EXPECT_EQ(contents.isCut, c.isCut);
        // hasFiles() must agree with read() on each case, or Paste could be offered with nothing
        // to paste.
        EXPECT_EQ(FileClipboard::hasFiles(), !c.urls.isEmpty());
    }
}

TEST_F(FileClipboardTest, SettingATagKeepsTheOthersInOrder)
{
    const QString file = makeFile("tagged.txt");
    if (!platform::setFileTags(file, {"Blue"}))
        GTEST_SKIP() << "this file system keeps no user attributes";
    // Adding a tag that is already there moves it to the end: `Red, Blue` plus `Red` gives `Blue,
    // Red`. Removal matches case exactly, so taking `Red` from `Red, red` leaves `red`.
    const struct {
        QStringList before;
        const char* tag;
        bool add;
        QStringList after;
    } cases[] = {
        {{"Blue"}, "Red", true, {"Blue", "Red"}},
        {{"Red", "Blue"}, "Red", true, {"Blue", "Red"}},
        {{"Blue"}, "Red", false, {"Blue"}},
        {{"Red", "red"}, "Red", false, {"red"}},
        {{}, "Work", true, {"Work"}},
        {{"Work"}, "Work", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ASSERT_TRUE(platform::setFileTags(file, c.before));
        // A path that does not exist goes along in the list; the real file's tags must still come
        // out as expected.
        FileTags::set(c.tag, c.add, {file, path("missing.txt")});
        EXPECT_EQ(FileTags::names(file), c.after);
    }
}

TEST(FileTagsTest, ColoursOfTagNames)
{
    const QColor red = FileTags::colors().at(0).color;
    const QColor grey = FileTags::colors().at(6).color;
    EXPECT_EQ(FileTags::colors().size(), 7);
    EXPECT_EQ(FileTags::color("Red"), red);
    EXPECT_EQ(FileTags::color("Rouge"), red);
    // Grey is also the answer for names that are no known colour. Lower-case `red` falls there
    // too, so the match is case-sensitive, while French names such as `Rouge` and `Gris` are
    // known.
    for (const char* name : {"Gray", "Grey", "Gris", "red", "Work"})
        EXPECT_EQ(FileTags::color(name), grey) << name;
    EXPECT_EQ(FileTags::color("Bleu"), FileTags::color("Blue"));

    const QImage swatch = FileTags::dot(red, 10);
    EXPECT_EQ(swatch.size(), QSize(10, 10));
    EXPECT_EQ(swatch.pixelColor(5, 5), red);
    // The dot is drawn on a transparent square, so its corner has alpha 0 while its centre has the
    // full colour.
    EXPECT_EQ(swatch.pixelColor(0, 0).alpha(), 0);
}

} // namespace
