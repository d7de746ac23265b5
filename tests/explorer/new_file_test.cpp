#include "explorer/explorer_fixture.h"
#include "explorer/fileops/new_file.h"
#include "explorer/fileops/office_templates.h"

#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

namespace explorer_testing {
namespace {

class NewFileTest : public ExplorerTest {
protected:
    // What `unzip` says of a package: its test verdict and its entries in stored order.
    struct Unzipped {
        bool valid = false;
        QStringList entries;
    };
    Unzipped unzip(const QString& package)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (tool.isEmpty())
            return {};
        QProcess test;
        test.start(tool, {QStringLiteral("-tq"), package});
        test.waitForFinished();
        QProcess list;
        list.start(tool, {QStringLiteral("-Z1"), package});
        list.waitForFinished();
        return {test.exitStatus() == QProcess::NormalExit && test.exitCode() == 0,
                QString::fromUtf8(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)};
    }
};

QStringList partPaths(const QList<OfficeTemplates::Part>& parts)
{
    QStringList paths;
    for (const OfficeTemplates::Part& part : parts)
        paths.append(part.path);
    return paths;
}

TEST(NewFileKinds, NamesExtensionsAndGroups)
{
    const struct {
        NewFileKind::Value kind;
        const char* defaultName;
    } cases[] = {
        {NewFileKind::text, "New Text Document.txt"},
        {NewFileKind::markdown, "New Markdown Document.md"},
        {NewFileKind::richText, "New Rich Text Document.rtf"},
        {NewFileKind::html, "New HTML Document.html"},
        {NewFileKind::json, "New JSON File.json"},
        {NewFileKind::csv, "New CSV File.csv"},
        {NewFileKind::word, "New Word Document.docx"},
        {NewFileKind::excel, "New Excel Workbook.xlsx"},
        {NewFileKind::powerPoint, "New PowerPoint Presentation.pptx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewFileKind::defaultFileName(c.kind), c.defaultName);
        EXPECT_EQ(NewFileKind::fromFileExtension(NewFileKind::fileExtension(c.kind).toUpper()),
                  c.kind);
        EXPECT_EQ(NewFileKind::fromRawValue(NewFileKind::rawValue(c.kind)), c.kind);
    }
    EXPECT_EQ(NewFileKind::fromFileExtension("doc"), std::nullopt);
    EXPECT_EQ(NewFileKind::fromRawValue("Text"), std::nullopt);
    EXPECT_EQ(NewFileKind::menuGroups[2][0], NewFileKind::word);
}

// Each kind from the menu: its name, and its content by size and by what it holds.
TEST_F(NewFileTest, EachKindFromTheMenu)
{
    const struct {
        NewFileKind::Value kind;
        qint64 size; // -1: a package
        const char* starts;
    } cases[] = {
        {NewFileKind::text, 0, ""},
        {NewFileKind::markdown, 0, ""},
        {NewFileKind::csv, 0, ""},
        {NewFileKind::richText, 87, "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl"},
        {NewFileKind::html, 198, "<!DOCTYPE html>\n<html lang=\"en\">\n"},
        {NewFileKind::json, 3, "{}\n"},
        {NewFileKind::word, -1, "PK"},
        {NewFileKind::excel, -1, "PK"},
        {NewFileKind::powerPoint, -1, "PK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NewFileKind::rawValue(c.kind).toStdString());
        const auto made = NewFile::createDefault(c.kind, files());
        ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
        EXPECT_EQ(made.value(), path(NewFileKind::defaultFileName(c.kind)));
        const QByteArray bytes = contents(NewFileKind::defaultFileName(c.kind));
        if (c.size >= 0) {
            EXPECT_EQ(bytes.size(), c.size);
        }
        EXPECT_TRUE(bytes.startsWith(c.starts));
    }
    EXPECT_EQ(contents("New HTML Document.html").count('\n'), 11);
    EXPECT_TRUE(entries().filter("quennel").isEmpty());
}

TEST_F(NewFileTest, TheSecondGetsANumberInParentheses)
{
    ASSERT_TRUE(NewFile::createDefault(NewFileKind::text, files()).ok());
    const auto second = NewFile::createDefault(NewFileKind::text, files());
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(second.value(), path("New Text Document (2).txt"));
    const auto word = NewFile::createDefault(NewFileKind::word, files());
    const auto word2 = NewFile::createDefault(NewFileKind::word, files());
    ASSERT_TRUE(word.ok() && word2.ok());
    EXPECT_EQ(word2.value(), path("New Word Document (2).docx"));
}

// Office packages open as valid ZIP files holding exactly their parts, in order, each well-formed
// XML.
TEST_F(NewFileTest, OfficePackagesHoldTheirPartsInOrder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "needs unzip";
    const struct {
        NewFileKind::Value kind;
        QList<OfficeTemplates::Part> parts;
        qsizetype count;
    } cases[] = {
        {NewFileKind::word, OfficeTemplates::docx(), 5},
        {NewFileKind::excel, OfficeTemplates::xlsx(), 6},
        {NewFileKind::powerPoint, OfficeTemplates::pptx(), 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(NewFileKind::rawValue(c.kind).toStdString());
        const auto made = NewFile::createDefault(c.kind, files());
        ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
        const Unzipped package = unzip(made.value());
        EXPECT_TRUE(package.valid);
        EXPECT_EQ(package.entries, partPaths(c.parts));
        EXPECT_EQ(package.entries.size(), c.count);
        EXPECT_EQ(package.entries.value(0), "[Content_Types].xml");
        EXPECT_EQ(package.entries.value(1), "_rels/.rels");
        for (const OfficeTemplates::Part& part : c.parts) {
            EXPECT_TRUE(part.xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" "
                                            "standalone=\"yes\"?>\n"));
            EXPECT_EQ(part.xml.count('\n'), 1) << part.path.toStdString();
            QXmlStreamReader xml(part.xml);
            while (!xml.atEnd())
                xml.readNext();
            EXPECT_FALSE(xml.hasError())
                << part.path.toStdString() << ": " << xml.errorString().toStdString();
        }
    }
}

TEST_F(NewFileTest, TypedNames)
{
    const struct {
        const char* typed;
        const char* created; // null: refused with the message
        const char* message;
        qint64 size; // -1: a package
    } cases[] = {
        {"  notes.MD \n", "notes.MD", nullptr, 0},
        {"data.json", "data.json", nullptr, 3},
        {"report.docx", "report.docx", nullptr, -1},
        {"plain.xyz", "plain.xyz", nullptr, 0},
        {"README", "README", nullptr, 0},
        {"", nullptr, "Invalid file name.", 0},
        {"   ", nullptr, "Invalid file name.", 0},
        {".", nullptr, "Invalid file name.", 0},
        {"..", nullptr, "Invalid file name.", 0},
        {"a/b.txt", nullptr, "Invalid file name.", 0},
        {"data.json", nullptr, "“data.json” already exists.", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto made = NewFile::create(QString::fromUtf8(c.typed), files());
        if (!c.created) {
            ASSERT_FALSE(made.ok());
            EXPECT_EQ(made.error().message, c.message);
            continue;
        }
        ASSERT_TRUE(made.ok()) << made.error().message.toStdString();
        EXPECT_EQ(made.value(), path(c.created));
        if (c.size >= 0) {
            EXPECT_EQ(contents(c.created).size(), c.size);
        } else {
            EXPECT_TRUE(unzip(made.value()).valid ||
                        QStandardPaths::findExecutable("unzip").isEmpty());
        }
    }
    EXPECT_EQ(contents("data.json"), "{}\n") << "the taken name changed nothing";
}

TEST_F(NewFileTest, ATakenPlaceIsNeverReplaced)
{
    makeLink("dangling.docx", path("nowhere"));
    const auto made = NewFile::create("dangling.docx", files());
    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().message, "“dangling.docx” already exists.");
    EXPECT_TRUE(entries().filter("quennel").isEmpty());
}

} // namespace
} // namespace explorer_testing
