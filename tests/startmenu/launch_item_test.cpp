/*
 * Checks the rows of the start menu as plain values, without a desktop. The first test builds a
 * row from every kind of source and compares its fields with the expected ones. The others cover
 * the rule that two rows are equal when their ids are, the text shown for a calculated number, and
 * the web address made from typed text, which is also decoded again to prove that nothing was
 * lost.
 */
#include "startmenu/launch_item.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Kind = LaunchItem::Kind;

// One row of the table: the item as the code under test built it, followed by the fields it should
// have. The source names the case in a failure.
struct FormCase {
    const char* source;
    LaunchItem item;
    QString id;
    Kind kind;
    QString title;
    QString subtitle;
    QUrl url;
    QString symbol;
};

TEST(LaunchItem, EachSourceHasItsForm)
{
    // Location and url name the same path here, so the ids made for the "app:" and "top:" rows
    // differ in their prefix alone.
    const platform::InstalledApplication textEdit{
        "/Applications/TextEdit.app",
        "TextEdit",
        {},
        QUrl::fromLocalFile("/Applications/TextEdit.app")};
    // The file case has the home path twice in its folder: "/home/u/docs/home/u" becomes
    // "~/docs~", as each occurrence is replaced. Recent rows keep the folder in full and the
    // suffix in the title, and a suffix of ".app" or ".desktop" makes them applications instead of
    // files.
    const FormCase cases[] = {
        {"calculator", LaunchItem::calculation(4), "calc", Kind::calc, "= 4",
         "Calculator · Enter to copy", QUrl(), "equal.square"},
        {"typed path", LaunchItem::typedPath("/tmp/a b"), "path", Kind::path, "Open /tmp/a b",
         "Path", QUrl::fromLocalFile("/tmp/a b"), "folder"},
        {"application", LaunchItem::application(textEdit), "app:/Applications/TextEdit.app",
         Kind::app, "TextEdit", "Application", textEdit.url, ""},
        {"settings pane", LaunchItem::settingsPane("Sound", "x-apple.systempreferences:sound"),
         "set:x-apple.systempreferences:sound", Kind::setting, "Sound", "Settings",
         QUrl("x-apple.systempreferences:sound"), "gearshape"},
        {"web", LaunchItem::webSearch("cats"), "web", Kind::web, "Search the web for “cats”",
         "Browser", QUrl("https://www.google.com/search?q=cats"), "globe"},
        {"file", LaunchItem::foundFile("/home/u/docs/home/u/x.txt", "/home/u"),
         "file:/home/u/docs/home/u/x.txt", Kind::file, "x.txt", "~/docs~",
         QUrl::fromLocalFile("/home/u/docs/home/u/x.txt"), ""},
        {"recent file", LaunchItem::recentItem("/home/u/x.txt"), "rec:/home/u/x.txt", Kind::file,
         "x.txt", "/home/u", QUrl::fromLocalFile("/home/u/x.txt"), ""},
        {"recent bundle", LaunchItem::recentItem("/Applications/Notes.app"),
         "rec:/Applications/Notes.app", Kind::app, "Notes.app", "/Applications",
         QUrl::fromLocalFile("/Applications/Notes.app"), ""},
        {"recent entry", LaunchItem::recentItem("/usr/share/applications/vim.desktop"),
         "rec:/usr/share/applications/vim.desktop", Kind::app, "vim.desktop",
         "/usr/share/applications", QUrl::fromLocalFile("/usr/share/applications/vim.desktop"), ""},
        {"top", LaunchItem::topApplication(textEdit.url, "TextEdit"),
         "top:/Applications/TextEdit.app", Kind::app, "TextEdit", "Application", textEdit.url, ""},
    };
    for (const FormCase& c : cases) {
        // Adds the source to the message of each failed expectation in this pass, as the
        // expectations themselves do not say which case they belong to.
        SCOPED_TRACE(c.source);
        EXPECT_EQ(c.item.id, c.id);
        EXPECT_EQ(c.item.kind, c.kind);
        EXPECT_EQ(c.item.title, c.title);
        EXPECT_EQ(c.item.subtitle, c.subtitle);
        EXPECT_EQ(c.item.url, c.url);
        EXPECT_EQ(c.item.symbol, c.symbol);
    }
}

// Rows are the same row by id alone: an index row and a pinned row of one bundle are, its top
// row and its recent row are not.
TEST(LaunchItem, RowsAreTheSameByIdAlone)
{
    const platform::InstalledApplication notes{
        "/Applications/Notes.app", "Notes", {}, QUrl::fromLocalFile("/Applications/Notes.app")};
    LaunchItem pinned = LaunchItem::application(notes);
    // A different title must not make a different row.
    pinned.title = "Renamed";
    const LaunchItem indexed = LaunchItem::application(notes);
    EXPECT_EQ(pinned, indexed);
    // QSet relies on equal items having equal hashes. If the hash took in the title, the set below
    // could hold both rows.
    EXPECT_EQ(qHash(pinned), qHash(indexed));
    const QSet<LaunchItem> rows{indexed, pinned, LaunchItem::topApplication(notes.url, "Notes"),
                                LaunchItem::recentItem(notes.location)};
    // Four rows go in. The indexed and the pinned one share an "app:" id and count once; the
    // "top:" and "rec:" rows of the same bundle have ids of their own, which makes three.
    EXPECT_EQ(rows.size(), 3);
}

TEST(LaunchItem, ResultTexts)
{
    // Whole numbers of up to 15 digits are written in full and from 1e15 on with an exponent.
    // Otherwise ten significant digits are kept: 1/3 gives 0.3333333333, and 2^60 gives
    // 1.152921505e+18. Whole numbers get no decimal point.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {4, "4"},
        {-12, "-12"},
        {1.0 / 3, "0.3333333333"},
        {999999999999999, "999999999999999"},
        {1e15, "1e+15"},
        {1152921504606846976.0, "1.152921505e+18"},
        {0.5, "0.5"},
        {1.0 / 0.0, "inf"},
        {-1.0 / 0.0, "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LaunchItem::resultText(c.value), QString::fromUtf8(c.text)) << c.text;
}

// The typed text reaches the engine as the one value of "q", whatever it holds.
TEST(LaunchItem, WebSearchKeepsTheTextOneValue)
{
    // Each text holds a character with a meaning of its own in an address: a plus can be read as a
    // space, "&" and "=" would begin another parameter, "#" would begin the fragment, and a bare
    // "%" would look like an escape.
    const struct {
        QString text;
        const char* encoded;
    } cases[] = {
        {"C++", "C%2B%2B"}, {"a&b=c", "a%26b%3Dc"},       {"é", "%C3%A9"},
        {"#tag", "%23tag"}, {"two words", "two%20words"}, {"50% off?", "50%25%20off%3F"},
    };
    for (const auto& c : cases) {
        const QUrl url = LaunchItem::webSearchUrl(c.text);
        ASSERT_TRUE(url.isValid()) << c.encoded;
        // Compared in fully encoded form, because the default form of QUrl may show some escapes
        // decoded and so hide a difference.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded),
                  QString("https://www.google.com/search?q=") + c.encoded);
        EXPECT_EQ(url.host(), "www.google.com");
        EXPECT_EQ(url.path(), "/search");
        EXPECT_FALSE(url.hasFragment()) << c.encoded;
        // The engine reads the value back as typed.
        const QString query = url.query(QUrl::FullyEncoded);
        ASSERT_TRUE(query.startsWith("q="));
        // Skips the two characters of "q=" and decodes the rest, so a text encoded twice or cut
        // short would fail here.
        EXPECT_EQ(QUrl::fromPercentEncoding(query.mid(2).toLatin1()), c.text);
    }
}

} // namespace
