#include "app/closure_menu_item.h"
#include "app/main_menu.h"
#include "recording_neighbours.h"

#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

QStringList topTitles(QMenuBar& bar)
{
    QStringList titles;
    for (QAction* item : bar.actions())
        titles.append(item->menu()->title());
    return titles;
}

QMenu& menu(QMenuBar& bar, int index)
{
    return *bar.actions().at(index)->menu();
}

// Title, shortcut and action name of every item that is not a separator.
QStringList describe(QMenu& menu)
{
    QStringList lines;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            lines.append(QStringLiteral("-"));
            continue;
        }
        lines.append(item->text() + QLatin1Char('|') +
                     item->shortcut().toString(QKeySequence::PortableText) + QLatin1Char('|') +
                     item->data().toString());
    }
    return lines;
}

const QStringList editItems{"Undo|Ctrl+Z|undo:",
                            "Redo|Ctrl+Shift+Z|redo:",
                            "-",
                            "Cut|Ctrl+X|cut:",
                            "Copy|Ctrl+C|copy:",
                            "Paste|Ctrl+V|paste:",
                            "Select All|Ctrl+A|selectAll:"};

TEST(MainMenuTest, ShellHasAnEmptyApplicationMenuAndEdit)
{
    std::unique_ptr<QMenuBar> bar = MainMenu::make();
    EXPECT_EQ(topTitles(*bar), (QStringList{"Tavelin", "Edit"}));
    EXPECT_TRUE(menu(*bar, 0).actions().isEmpty());
    EXPECT_EQ(describe(menu(*bar, 1)), editItems);
}

TEST(MainMenuTest, CaptureMenuBar)
{
    std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    EXPECT_EQ(topTitles(*bar), (QStringList{"Tavelin Capture", "File", "Edit", "Window"}));
    EXPECT_EQ(describe(menu(*bar, 0)),
              (QStringList{
                  "About Tavelin Capture||", "-", "Settings…|Ctrl+,|", "-",
                  "Hide Tavelin Capture|Ctrl+H|hide:", "Quit Tavelin Capture|Ctrl+Q|terminate:"}));
    EXPECT_EQ(describe(menu(*bar, 1)),
              (QStringList{"New Recording…|Ctrl+N|", "All Recordings|Ctrl+O|", "-",
                           "Close Window|Ctrl+W|performClose:"}));
    EXPECT_EQ(describe(menu(*bar, 2)), editItems);
    EXPECT_EQ(describe(menu(*bar, 3)),
              (QStringList{"Minimize|Ctrl+M|performMiniaturize:", "Zoom||performZoom:"}));
}

TEST(MainMenuTest, FileItemsRunWithoutARecorder)
{
    RecordingNeighbours fake;
    AppNeighbours* previous = AppNeighbours::install(&fake);
    std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    const QList<QAction*> items = menu(*bar, 1).actions();
    ASSERT_NE(dynamic_cast<ClosureMenuItem*>(items[0]), nullptr);
    items[0]->trigger();
    items[1]->trigger();
    AppNeighbours::install(previous);
    EXPECT_EQ(fake.calls,
              (QStringList{"RecordingFlow.openRecorder", "RecordingLibraryController.show"}));
}

} // namespace

namespace {

TEST(MainMenuTest, KeyEquivalentsFollowEveryWindowOfTheProgram)
{
    QWidget before;
    before.show();
    const std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    MainMenu::shareKeysWithEveryWindow(*bar);
    QWidget later;
    later.show();
    QMenu popup;

    QStringList keys;
    for (QAction* item : later.actions())
        keys << item->shortcut().toString(QKeySequence::PortableText);
    EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+Q")));
    EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+N")));
    EXPECT_FALSE(keys.contains(QString())); // items without a key stay in the menus only
    EXPECT_EQ(before.actions(), later.actions());
    popup.show();
    EXPECT_TRUE(popup.actions().isEmpty());
    // Shown again, a window gets nothing twice.
    later.hide();
    later.show();
    EXPECT_EQ(later.actions().size(), keys.size());
}

} // namespace

namespace {

TEST(MainMenuTest, HiddenWindowsComeBackWhenTheProgramIsOpenedAgain)
{
    const std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    QWidget shown;
    shown.show();
    QWidget closed;
    QAction* hide = nullptr;
    for (QAction* item : menu(*bar, 0).actions()) {
        if (item->data().toString() == QLatin1String("hide:"))
            hide = item;
    }
    ASSERT_NE(hide, nullptr);
    hide->trigger();
    EXPECT_FALSE(shown.isVisible());
    EXPECT_TRUE(MainMenu::showHiddenWindows());
    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(closed.isVisible()); // never shown, so not brought back
    EXPECT_FALSE(MainMenu::showHiddenWindows());
}

} // namespace

namespace {

TEST(MainMenuTest, TheWindowMenuListsTheOpenWindows)
{
    const std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    QMenu& window = menu(*bar, 3);
    const QStringList fixed = describe(window);
    QWidget library;
    library.setWindowTitle(QStringLiteral("Recordings"));
    library.show();
    QWidget hidden;
    hidden.setWindowTitle(QStringLiteral("Hidden"));

    emit window.aboutToShow();
    EXPECT_EQ(describe(window), fixed + QStringList({"-", "Recordings||"}));
    // Opened again, the list is rebuilt, not added to.
    library.hide();
    emit window.aboutToShow();
    EXPECT_EQ(describe(window), fixed);
}

} // namespace
