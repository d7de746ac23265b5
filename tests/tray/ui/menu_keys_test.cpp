// Menu access keys: which letter each menu title takes, reading the front program's titles,
// the strip under its menu bar, pressing a letter, and what takes the letters away.
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "tray/menu_letters.h"
#include "tray/ui/menu_keys.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// The first title is served after all the others. In the first case File has F by then, so Files
// moves on to I. Éditer folds to E, finds it taken by Edit and gets D, while AB finds both its
// letters gone and gets none.
TEST(MenuLettersTest, EachTitleTakesItsFirstFreeLetterTheProgramsOwnMenuLast)
{
    struct Case {
        const char* name;
        QStringList titles; // [0] the program's own menu
        // Parallel to the titles: an empty string holds the place of a title without a letter.
        QStringList letters;
    };
    const std::vector<Case> cases{
        {"own menu after the others",
         {"Files", "File", "Edit", "View", "Window", "Help"},
         {"I", "F", "E", "V", "W", "H"}},
        {"accents fold; symbols and spaces take none",
         {"App", "Edit", "Éditer", "⌘ ★", "   ", ""},
         {"A", "E", "D", "", "", ""}},
        {"every letter taken", {"Go", "Ab", "Ba", "AB"}, {"G", "A", "B", ""}},
        {"another script", {"Приложение", "Файл", "Правка"}, {"Р", "Ф", "П"}},
        {"a digit may be the letter", {"App", "3D", "ß"}, {"A", "3", "S"}},
        {"no titles", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MenuLetters::assign(c.titles), c.letters);
    }
}

TEST(MenuLettersTest, TheStripLiesUnderTheMenuBarAcrossTheScreen)
{
    const QList<MenuKeyItem> items{{{}, "F", QRectF(1960, 0, 40, 24)},
                                   {{}, "E", QRectF(2010, 0, 30, 24)}};
    const QRectF strip = MenuLetters::strip(QRectF(1920, 0, 1280, 800), items[0].frame);
    // It begins at the lower edge of the menu title, 24, is 26 high and takes its left edge and
    // width from the screen.
    EXPECT_EQ(strip, QRectF(1920, 24, 1280, 26));
    const QList<MenuLetters::Badge> badges = MenuLetters::badges(items, strip.left());
    ASSERT_EQ(badges.size(), 2);
    EXPECT_EQ(badges[0].key, "F");
    // A badge sits at the middle of its title, measured from the strip's left edge: 1960 + 20 -
    // 1920 = 60, and for the second 2010 + 15 - 1920 = 105.
    EXPECT_DOUBLE_EQ(badges[0].x, 60);
    EXPECT_DOUBLE_EQ(badges[1].x, 105);
}

class MenuKeysTest : public testing_support::SimDesktopTest {
protected:
    static constexpr qint64 editor = 41;
    static constexpr qint64 plain = 42;

    MenuKeysTest()
    {
        platform::SimWindows& windows = desktop().windows();
        const auto menu = [](const char* title, std::optional<QRectF> frame) {
            platform::SimMenu made;
            made.title = QString::fromUtf8(title);
            made.frame = frame;
            return made;
        };
        platform::SimApplication application;
        application.pid = editor;
        application.name = QStringLiteral("Editor");
        // The system's own menu first, then the program's own, then its menus; Edit's frame
        // cannot be read.
        application.menuBar = {menu("System", QRectF(0, 0, 30, 24)),
                               menu("Files", QRectF(40, 0, 50, 24)),
                               menu("File", QRectF(100, 0, 40, 24)),
                               menu("Edit", std::nullopt),
                               menu("View", QRectF(200, 0, 44, 24))};
        windows.addApplication(application);
        platform::SimApplication other;
        other.pid = plain;
        other.name = QStringLiteral("Plain");
        other.menuBar = {menu("System", QRectF(0, 0, 30, 24))};
        windows.addApplication(other);
        // The editor is in front when each test begins, so start() reads its menus.
        desktop().workspace().activate(editor);
    }

    QStringList letters()
    {
        QStringList keys;
        for (const MenuKeyItem& item : keys_.items())
            keys << item.key;
        return keys;
    }

    // Constructed before the fixture's constructor body adds the programs, so the menus have to be
    // read at start() and not at construction.
    MenuKeys keys_{desktop().windows(), desktop().workspace()};
};

// The system's menu gets no letter, and the program's own chooses last: File takes F, so Files
// gets I. Edit has a letter but no known frame, so it is missing from items() and from the three
// badges.
TEST_F(MenuKeysTest, StartLettersTheFrontProgramsTitlesAndShowsTheStrip)
{
    keys_.start();
    // Edit keeps its E though it shows no badge: View does not take it.
    EXPECT_EQ(letters(), (QStringList{"I", "F", "V"}));
    EXPECT_TRUE(MenuKeyMode::active().value());
    ASSERT_NE(keys_.strip(), nullptr);
    EXPECT_TRUE(keys_.strip()->isVisible());
    // The expected place is worked out from the screen Qt reports, so the check does not depend on
    // its size.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(keys_.strip()->geometry(), QRect(screen.left(), 24, screen.width(), 26));
    ASSERT_EQ(keys_.strip()->badges().size(), 3);
    // The middle of Files, 40 + 25 = 65, from the strip's left edge.
    EXPECT_DOUBLE_EQ(keys_.strip()->badges()[0].x, 65 - screen.left());

    // A picture to look at.
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    QImage picture(QSize(320, 50), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(236, 236, 236));
    {
        // The inner block ends this painter before the strip is rendered, since an image can be
        // painted by only one painter at a time.
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(40, 0, 50, 24), Qt::AlignCenter, QStringLiteral("Files"));
        painter.drawText(QRectF(100, 0, 40, 24), Qt::AlignCenter, QStringLiteral("File"));
        painter.drawText(QRectF(150, 0, 40, 24), Qt::AlignCenter, QStringLiteral("Edit"));
        painter.drawText(QRectF(200, 0, 44, 24), Qt::AlignCenter, QStringLiteral("View"));
    }
    // Places the strip right under the 24 points of titles, so 24 + 26 fill the picture's height
    // of 50.
    keys_.strip()->render(&picture, QPoint(0, 24), QRegion(0, 0, 320, 26));
    picture.save(folder.filePath(QStringLiteral("menu_letters.png")));
}

// A small letter typed matches the capital on the badge. Letters without a badge press nothing and
// leave the mode on, so the row that succeeds comes last: it ends the mode and hides the strip for
// good.
TEST_F(MenuKeysTest, ALetterOpensItsMenuOrBeepsAndKeepsTheStrip)
{
    const struct {
        const char* typed;
        bool opens;
        QStringList pressed;
    } cases[] = {
        {"e", false, {}}, // Edit's letter, but Edit shows no badge
        {"z", false, {}},
        {"v", true, {"View"}},
    };
    keys_.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(keys_.press(QString::fromUtf8(c.typed)), c.opens);
        EXPECT_EQ(desktop().windows().pressedMenuItems(), c.pressed);
        EXPECT_EQ(MenuKeyMode::active().value(), !c.opens);
        // The strip object outlives the mode and is only hidden, so it can still be asked here.
        EXPECT_EQ(keys_.strip()->isVisible(), !c.opens);
    }
    EXPECT_TRUE(keys_.items().isEmpty());
}

TEST_F(MenuKeysTest, AnotherProgramComingToTheFrontTakesTheLettersAwayOnce)
{
    keys_.start();
    keys_.start(); // a second tap refreshes
    // The second start replaces the letters and does not add to them: still three.
    EXPECT_EQ(letters(), (QStringList{"I", "F", "V"}));
    // Only the change of front program happens here, with no call to keys_, so the letters must go
    // by themselves.
    desktop().workspace().activate(plain);
    EXPECT_FALSE(MenuKeyMode::active().value());
    EXPECT_FALSE(keys_.strip()->isVisible());
    EXPECT_TRUE(keys_.items().isEmpty());
    // No observer is left behind: starting over for a program with no menus does nothing.
    keys_.start();
    EXPECT_FALSE(MenuKeyMode::active().value());
    EXPECT_FALSE(keys_.strip()->isVisible());
    keys_.cancel(); // harmless
}

} // namespace
