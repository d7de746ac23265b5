#include "brand/elided_line.h"
#include "settingsui/folder_row.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct AbbreviatedCase {
    const char* path;
    const char* home;
    const char* shown;
};

void PrintTo(const AbbreviatedCase& c, std::ostream* out)
{
    *out << c.path << " (home " << c.home << ")";
}

class FolderRowAbbreviatedTest : public testing::TestWithParam<AbbreviatedCase> {};

TEST_P(FolderRowAbbreviatedTest, TheHomeFolderShowsAsATilde)
{
    const AbbreviatedCase& c = GetParam();
    EXPECT_EQ(FolderRow::abbreviated(QString::fromUtf8(c.path), QString::fromUtf8(c.home)),
              QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderRowAbbreviatedTest,
    testing::Values(AbbreviatedCase{"/home/ann", "/home/ann", "~"},
                    AbbreviatedCase{"/home/ann/", "/home/ann", "~"},
                    AbbreviatedCase{"/home/ann/Pictures/Shots", "/home/ann", "~/Pictures/Shots"},
                    AbbreviatedCase{"/home/ann/Pictures", "/home/ann/", "~/Pictures"},
                    // Another user's home that begins with the same letters is not this one.
                    AbbreviatedCase{"/home/anna/Pictures", "/home/ann", "/home/anna/Pictures"},
                    AbbreviatedCase{"/media/ann/USB/Shots", "/home/ann", "/media/ann/USB/Shots"},
                    AbbreviatedCase{"/home", "/home/ann", "/home"},
                    // A home at the root would make every path "~/...".
                    AbbreviatedCase{"/srv/shots", "/", "/srv/shots"},
                    AbbreviatedCase{"", "/home/ann", ""}));

class FolderRowTest : public testing::Test {
protected:
    FolderRowTest()
    {
        FolderRow::setChooser([this](QWidget*, const QString& start) {
            starts_ << start;
            return answer_;
        });
    }
    ~FolderRowTest() override { FolderRow::setChooser({}); }

    QString folder(const QString& name) const { return temporary_.path() + QLatin1Char('/') + name; }
    static ElidedLine* shown(FolderRow& row)
    {
        return row.findChild<ElidedLine*>(QStringLiteral("path"));
    }

    QTemporaryDir temporary_;
    QStringList starts_;
    QString answer_;
};

TEST_F(FolderRowTest, ChoosingStoresTheAbsolutePathAndCancellingChangesNothing)
{
    ASSERT_TRUE(QDir().mkpath(folder(QStringLiteral("old"))));
    ASSERT_TRUE(QDir().mkpath(folder(QStringLiteral("new folder"))));
    FolderRow row(QStringLiteral("Save to"), folder(QStringLiteral("old")));
    QSignalSpy chosen(&row, &FolderRow::chosen);
    auto* button = row.findChild<QPushButton*>(QStringLiteral("choose"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Choose…"));

    answer_.clear(); // cancelled
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(starts_, QStringList{folder(QStringLiteral("old"))});
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_EQ(row.path(), folder(QStringLiteral("old")));

    answer_ = folder(QStringLiteral("new folder/"));
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), folder(QStringLiteral("new folder")));
    EXPECT_EQ(row.path(), folder(QStringLiteral("new folder")));
    EXPECT_EQ(shown(row)->text(), FolderRow::abbreviated(row.path(), QDir::homePath()));
}

TEST_F(FolderRowTest, AFolderThatNoLongerExistsShowsAsStoredAndTheDialogStartsThere)
{
    const QString gone = folder(QStringLiteral("Screenshots/2024"));
    FolderRow row(QStringLiteral("Save to"), gone);
    EXPECT_EQ(shown(row)->text(), gone);
    // Neither a missing folder nor an existing one gains a tip.
    EXPECT_TRUE(shown(row)->toolTip().isEmpty());
    row.choose();
    EXPECT_EQ(starts_, QStringList{gone});

    ASSERT_TRUE(QDir().mkpath(gone));
    row.setPath(folder(QStringLiteral("Screenshots")));
    EXPECT_TRUE(shown(row)->toolTip().isEmpty());
}

TEST_F(FolderRowTest, ThePathStandsAgainstTheButtonInAWideRow)
{
    const QString path = folder(QStringLiteral("Shots"));
    FolderRow row(QStringLiteral("Save to"), path);
    row.resize(900, 40);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    auto* button = row.findChild<QPushButton*>(QStringLiteral("choose"));
    ASSERT_NE(button, nullptr);
    const QRect line = shown(row)->geometry();
    // The flexible space lies between the title and the path, so the path's box is its text's.
    EXPECT_LE(line.width(), shown(row)->sizeHint().width());
    EXPECT_LE(button->geometry().left() - line.right(), 1 + row.layout()->spacing());
    EXPECT_EQ(shown(row)->shownText(), FolderRow::abbreviated(path, QDir::homePath()));
}

TEST_F(FolderRowTest, ALongPathKeepsItsBeginningAndEndInANarrowRow)
{
    const QString path = QStringLiteral("/media/archive/") + QString(40, QLatin1Char('x')) +
                         QStringLiteral("/middle/") + QString(40, QLatin1Char('y')) +
                         QStringLiteral("/Shots 2024");
    QWidget window;
    auto* row = new FolderRow(QStringLiteral("Save to"), path, &window);
    window.resize(360, 40);
    row->resize(360, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString drawn = shown(*row)->shownText();
    EXPECT_TRUE(drawn.startsWith(QStringLiteral("/media"))) << drawn.toStdString();
    EXPECT_TRUE(drawn.endsWith(QStringLiteral("Shots 2024"))) << drawn.toStdString();
    EXPECT_TRUE(drawn.contains(QChar(0x2026))) << drawn.toStdString();
    EXPECT_LT(drawn.size(), path.size());
    EXPECT_LE(row->minimumSizeHint().width(), 360) << "a long path never widens the window";
}

TEST_F(FolderRowTest, TitleAndPathAreTextNeverMarkup)
{
    const QString path = folder(QStringLiteral("<b>bold</b>&amp;"));
    FolderRow row(QStringLiteral("<i>Save</i> to"), path);
    auto* title = row.findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(shown(row)->text(), path);
    row.resize(2000, 40);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    EXPECT_TRUE(shown(row)->shownText().contains(QStringLiteral("<b>bold</b>&amp;")));
}

} // namespace
