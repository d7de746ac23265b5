// Recent documents from a recently-used list and desktop entries in a temporary desktop.
#include "platform/linux/xbel_recent_documents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::XbelRecentDocuments;

// Leaves the xbel element open, so each list has to add "</xbel>" itself; the "unclosed" case
// below depends on that. Both namespaces are declared here because bookmark() uses the mime: and
// bookmark: prefixes, which would be unbound without them.
const QByteArray xbelHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\" xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\""
    " xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";

// One bookmark as the desktop writes it.
QByteArray bookmark(const QByteArray& href, const QByteArray& modified, const QByteArray& type,
                    const QByteArray& appModified = "1970-01-01T00:00:00Z")
{
    // The arguments go into the XML as they are, so they must already be escaped for an attribute
    // and the href percent-encoded. With the default appModified of 1970 the application's date is
    // older than any modified date used here, so the bookmark's own date counts.
    return "  <bookmark href=\"" + href + "\" added=\"2026-01-01T00:00:00Z\" modified=\"" +
           modified +
           "\" visited=\"1969-12-31T23:59:59Z\">\n    <info>\n"
           "      <metadata owner=\"http://freedesktop.org\">\n"
           "        <mime:mime-type type=\"" +
           type +
           "\"/>\n        <bookmark:applications>\n"
           "          <bookmark:application name=\"editor\" exec=\"&apos;editor %u&apos;\" "
           "modified=\"" +
           appModified +
           "\" count=\"1\"/>\n        </bookmark:applications>\n"
           "      </metadata>\n    </info>\n  </bookmark>\n";
}

class XbelRecentDocumentsTest : public ::testing::Test {
protected:
    // The directories come first because opening a QFile for writing does not create its parents.
    // Notes declares two types but is the default for text/markdown alone.
    XbelRecentDocumentsTest()
    {
        QDir().mkpath(path("data/applications"));
        QDir().mkpath(path("config"));
        entry("org.example.Notes.desktop", "text/markdown;text/x-log;");
        entry("org.example.Paint.desktop", "image/png;");
        writeFile("config/mimeapps.list", "[Default Applications]\n"
                                          "text/markdown=org.example.Notes.desktop\n"
                                          "image/png=org.example.Paint.desktop\n");
    }

    QString path(const QString& relative) const { return dir_.filePath(relative); }
    void writeFile(const QString& relative, const QByteArray& contents)
    {
        // WriteOnly truncates, so a second call for the same path replaces the earlier list. A
        // failed open marks the test as failed but returns from this helper only; the caller goes
        // on. The file is closed, and so flushed, when it goes out of scope, before anything reads
        // it.
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    void entry(const QString& id, const QByteArray& types)
    {
        // The id is a file name and includes ".desktop", while the lookups in the tests leave that
        // suffix out.
        writeFile("data/applications/" + id,
                  "[Desktop Entry]\nType=Application\nName=App\nExec=/bin/true %f\nMimeType=" +
                      types + "\n");
    }
    XbelRecentDocuments documents() const
    {
        // A new object for each call, so nothing one reading might keep can reach the next after a
        // test rewrites the list.
        return XbelRecentDocuments(path("recently-used.xbel"),
                                   {{path("config")}, {path("data")}, {}});
    }
    QStringList found(const QStringList& types) const
    {
        // Path and opener are joined into one string, so a single list comparison checks order,
        // path and opener together. A document without an opener would end in " -".
        QStringList lines;
        for (const platform::RecentDocument& document :
             documents().documents(types, since_, 400))
            lines << document.path + " " + document.opener.value_or("-");
        return lines;
    }

    QTemporaryDir dir_;
    // Midnight UTC, matching the "Z" dates of the bookmarks, so the results do not depend on the
    // machine's time zone.
    QDateTime since_ = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
};

TEST_F(XbelRecentDocumentsTest, AnApplicationsTypesAreItsEntrysMimeTypes)
{
    // The MimeType value ends in a semicolon, which must not yield an empty third type.
    EXPECT_EQ(documents().documentTypes("org.example.Notes"),
              QStringList({"text/markdown", "text/x-log"}));
    EXPECT_TRUE(documents().documentTypes("org.example.Missing").isEmpty());
}

TEST_F(XbelRecentDocumentsTest, GivesTheDocumentsOfTheTypesNewestFirstWithTheirOpeners)
{
    // By its own date, 5 January, "new notes.md" would come after "old.md" of 1 February; the
    // application's date of 2 March puts it first. That date has fractions of a second, which must
    // be parsed too. "before.md" has both its dates before since_ and drops out.
    writeFile("recently-used.xbel",
              xbelHead + bookmark("file:///home/u/old.md", "2026-02-01T10:00:00Z", "text/markdown") +
                  bookmark("file:///home/u/picture.png", "2026-03-01T10:00:00Z", "image/png") +
                  // Its application used it later than its own date says.
                  bookmark("file:///home/u/new%20notes.md", "2026-01-05T10:00:00Z",
                           "text/markdown", "2026-03-02T10:00:00.123456Z") +
                  bookmark("file:///home/u/before.md", "2025-12-31T10:00:00Z", "text/markdown") +
                  "</xbel>\n");
    EXPECT_EQ(found({"text/markdown"}),
              QStringList({"/home/u/new notes.md org.example.Notes",
                           "/home/u/old.md org.example.Notes"}));
    EXPECT_EQ(found({"image/png"}), QStringList({"/home/u/picture.png org.example.Paint"}));
    // A type that derives from an asked one is taken.
    writeFile("recently-used.xbel",
              xbelHead + bookmark("file:///home/u/a.md", "2026-02-01T10:00:00Z", "text/markdown") +
                  "</xbel>\n");
    // The shared MIME database makes text/markdown a subclass of text/plain, so comparing the
    // names alone would find nothing here.
    EXPECT_EQ(found({"text/plain"}).size(), 1);
}

struct DamagedCase {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // characters GoogleTest accepts there, with no spaces or dashes.
    const char* name;
    QByteArray contents;
};

// Built on the same fixture, so the desktop entries and defaults are in place and an empty result
// comes from the list itself.
class XbelDamaged : public XbelRecentDocumentsTest,
                    public testing::WithParamInterface<DamagedCase> {};

TEST_P(XbelDamaged, GivesNoDocuments)
{
    writeFile("recently-used.xbel", GetParam().contents);
    EXPECT_TRUE(found({"text/markdown"}).isEmpty());
}

// Its type is the one asked for and its date is after since_, so in a sound list it would be
// found. It is built from bookmark() alone and needs a head and an end around it.
const QByteArray goodBookmark =
    bookmark("file:///home/u/a.md", "2026-02-01T10:00:00Z", "text/markdown");

// In "unclosed" and "trailingGarbage" a complete good bookmark stands before the damage, so
// documents read before an error must be dropped as well. "truncated" cuts halfway through the
// bookmark. "tooLarge" is well-formed, with a 20 MiB comment as padding, so its size alone has to
// rule it out. "httpOnly" and "remoteFile" are well-formed too; there the href names no file on
// this machine, the second because its file URL has a host.
INSTANTIATE_TEST_SUITE_P(
    Cases, XbelDamaged,
    testing::Values(
        DamagedCase{"truncated", (xbelHead + goodBookmark + "</xbel>\n").left(
                                     xbelHead.size() + goodBookmark.size() / 2)},
        DamagedCase{"unclosed", xbelHead + goodBookmark},
        DamagedCase{"notABookmarkList", "<?xml version=\"1.0\"?><html>" + goodBookmark + "</html>"},
        DamagedCase{"trailingGarbage", xbelHead + goodBookmark + "</xbel><xbel></xbel>"},
        DamagedCase{"httpOnly", xbelHead +
                                    bookmark("http://example.org/a.md", "2026-02-01T10:00:00Z",
                                             "text/markdown") +
                                    "</xbel>\n"},
        DamagedCase{"remoteFile", xbelHead +
                                      bookmark("file://elsewhere/a.md", "2026-02-01T10:00:00Z",
                                               "text/markdown") +
                                      "</xbel>\n"},
        DamagedCase{"tooLarge", xbelHead + goodBookmark + "<!--" +
                                    QByteArray(20 * 1024 * 1024, 'x') + "-->" + "</xbel>\n"},
        DamagedCase{"empty", QByteArray()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(XbelRecentDocumentsTest, AMissingListGivesNothing)
{
    // The constructor writes no recently-used.xbel, so the file does not exist here, unlike the
    // "empty" case, where it exists with no bytes.
    EXPECT_TRUE(found({"text/markdown"}).isEmpty());
}

} // namespace
