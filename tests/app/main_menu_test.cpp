/*
 * Checks the menu bars that MainMenu builds for the two roles: their titles, keys and action
 * names, what their items call, and how their keys work in windows that do not hold the bar. The
 * helpers turn a bar or a menu into lists of strings, which are compared whole, so order and
 * separators count as well. Where keys are pressed, the bar is built first, then shared with the
 * windows of the program, then placed in a shown and active window.
 */
#include "app/closure_menu_item.h"
#include "app/main_menu.h"
#include "neighbour_fakes.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_info.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Every item of the bar must carry a menu, because the result of menu() is used without a check.
QStringList topTitles(QMenuBar& bar)
{
    QStringList titles;
    for (QAction* item : bar.actions())
        titles.append(item->menu()->title());
    return titles;
}

// The index counts from 0 in bar order, so Edit is 1 in the shell's bar and 2 in the capture bar.
// It must be in range; the bar keeps ownership of the menu.
QMenu& menu(QMenuBar& bar, int index)
{
    return *bar.actions().at(index)->menu();
}

// Title, shortcut and action name of every item that is not a separator.
QStringList describeItems(QMenu& menu)
{
    QStringList lines;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator()) {
            lines.append(QStringLiteral("-"));
            continue;
        }
        // A missing key or action name leaves its field empty: "Zoom||performZoom:" has no key,
        // "About Tavelin||" has neither. The portable form writes a key the same way on every
        // platform, so the expected strings hold on a Mac too.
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

TEST(MainMenuTest, ShellHasItsApplicationMenuAndEdit)
{
    std::unique_ptr<QMenuBar> bar = MainMenu::make();
    EXPECT_EQ(topTitles(*bar), (QStringList{"Tavelin", "Edit"}));
    EXPECT_EQ(describeItems(menu(*bar, 0)), (QStringList{"About Tavelin||", "-", "Settings…|Ctrl+,|",
                                                    "-", "Quit Tavelin|Ctrl+Q|terminate:"}));
    EXPECT_EQ(describeItems(menu(*bar, 1)), editItems);
}

TEST(MainMenuTest, CaptureMenuBar)
{
    std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    EXPECT_EQ(topTitles(*bar), (QStringList{"Tavelin Capture", "File", "Edit", "Window"}));
    EXPECT_EQ(describeItems(menu(*bar, 0)),
              (QStringList{
                  "About Tavelin Capture||", "-", "Settings…|Ctrl+,|", "-",
                  "Quit Tavelin Capture|Ctrl+Q|terminate:"}));
    EXPECT_EQ(describeItems(menu(*bar, 1)),
              (QStringList{"New Recording…|Ctrl+N|", "All Recordings|Ctrl+O|", "-",
                           "Close Window|Ctrl+W|performClose:"}));
    EXPECT_EQ(describeItems(menu(*bar, 2)), editItems);
    EXPECT_EQ(describeItems(menu(*bar, 3)),
              (QStringList{"Minimize|Ctrl+M|performMiniaturize:", "Zoom||performZoom:"}));
}

// The Window menu's second item is the Mac's "Zoom" on the Mac, a PC's "Maximize" elsewhere.
class MainMenuElsewhereTest : public testing_support::SimDesktopTest {};

TEST_F(MainMenuElsewhereTest, TheWindowMenuMaximizesOffTheMac)
{
    // The platform is switched before the bar is built. Only the title changes to Maximize; the
    // key of Minimize and the action name performZoom: stay as they are.
    desktop().systemInfo().setMac(false);
    std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    EXPECT_EQ(describeItems(menu(*bar, 3)),
              (QStringList{"Minimize|Ctrl+M|performMiniaturize:", "Maximize||performZoom:"}));
}

TEST(MainMenuTest, FileItemsOpenTheRecorderAndTheLibrary)
{
    // Both fakes append to this one list, so the comparison at the end checks the order of the
    // calls too. It is declared first because the fakes refer to it.
    QStringList calls;
    neighbour_fakes::FakeRecordingFlow flow{calls};
    neighbour_fakes::FakeRecordingLibraryController library{calls};
    std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    const QList<QAction*> items = menu(*bar, 1).actions();
    ASSERT_NE(dynamic_cast<ClosureMenuItem*>(items[0]), nullptr);
    items[0]->trigger();
    items[1]->trigger();
    EXPECT_EQ(calls, (QStringList{"RecordingFlow.perform(recorderOpen)",
                                  "RecordingLibraryController.show(none)"}));
}

} // namespace

namespace {

TEST(MainMenuTest, KeyEquivalentsFollowEveryWindowOfTheProgram)
{
    // One window is shown before the keys are shared and one after, since the actions must reach
    // both those already open and those opened later.
    QWidget before;
    before.show();
    const std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    MainMenu::shareKeysWithEveryWindow(*bar);
    QWidget later;
    later.show();
    // A menu is a top-level widget too, but an action added to it would appear as an entry, so
    // popups must get none.
    QMenu popup;

    QStringList keys;
    for (QAction* item : later.actions())
        keys << item->shortcut().toString(QKeySequence::PortableText);
    EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+Q")));
    EXPECT_TRUE(keys.contains(QStringLiteral("Ctrl+N")));
    EXPECT_FALSE(keys.contains(QString())); // items without a key stay in the menus only
    // The lists hold pointers: both windows carry the very same actions in the same order, not
    // copies.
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

TEST(MainMenuTest, TheWindowMenuListsTheOpenWindows)
{
    const std::unique_ptr<QMenuBar> bar = MainMenu::makeCapture();
    QMenu& window = menu(*bar, 3);
    // The built-in part, Minimize and Zoom, is read before the menu is first opened, while no
    // window has been added to it.
    const QStringList fixed = describeItems(window);
    QWidget library;
    library.setWindowTitle(QStringLiteral("Recordings"));
    library.show();
    QWidget hidden;
    hidden.setWindowTitle(QStringLiteral("Hidden"));

    // The signal is sent by hand, which runs the rebuilding without opening the menu on screen.
    emit window.aboutToShow();
    EXPECT_EQ(describeItems(window), fixed + QStringList({"-", "Recordings||"}));
    // Opened again, the list is rebuilt, not added to.
    library.hide();
    emit window.aboutToShow();
    // With no visible window left, the separator goes as well, so the menu is back to its fixed
    // items.
    EXPECT_EQ(describeItems(window), fixed);
}

} // namespace

namespace {

// The roles' bars, as the settings windows hold them.
struct BarCase {
    const char* role;
    // A function, not a finished bar: each test case makes its own bar and owns it.
    std::unique_ptr<QMenuBar> (*make)();
    int windowWidth;
    QStringList menus;
};

const BarCase barCases[] = {
    {"shell", &MainMenu::make, 860, {"Tavelin", "Edit"}},
    {"capture", &MainMenu::makeCapture, 640, {"Tavelin Capture", "File", "Edit", "Window"}},
};

// A window holding `bar` above some content, as the controller builds the settings windows.
class WindowWithBar {
public:
    WindowWithBar(QMenuBar& bar, int width)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setMenuBar(&bar);
        layout->addWidget(field);
        window.resize(width, 400);
    }
    ~WindowWithBar()
    {
        // The bar is the test's to delete.
        window.layout()->setMenuBar(nullptr);
        // The layout made the bar a child of the window. Left so, it would be deleted with the
        // window, and then a second time by the unique_ptr of the test. Clearing the layout's menu
        // bar alone does not change the parent.
        if (QWidget* bar = window.findChild<QMenuBar*>())
            bar->setParent(nullptr);
    }
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    // Allocated without a parent; addWidget() hands it to the window, which deletes it. The
    // initialiser runs before the constructor body, so the field exists when the layout takes it.
    QLineEdit* field = new QLineEdit;
};

// An empty bar passes as well, so the test compares the titles next.
bool onlyMenus(const QMenuBar& bar)
{
    const QList<QAction*> items = bar.actions();
    return std::all_of(items.begin(), items.end(),
                       [](const QAction* item) { return item->menu() != nullptr; });
}

TEST(MainMenuTest, TheBarHoldsItsMenusAndNothingElse)
{
    for (const BarCase& bars : barCases) {
        SCOPED_TRACE(bars.role);
        // Shared before the bar has a window, when it still counts as a window of its own.
        const std::unique_ptr<QMenuBar> bar = bars.make();
        MainMenu::shareKeysWithEveryWindow(*bar);
        EXPECT_TRUE(onlyMenus(*bar));
        EXPECT_EQ(topTitles(*bar), bars.menus);

        WindowWithBar holder(*bar, bars.windowWidth);
        holder.showActive();
        EXPECT_TRUE(onlyMenus(*bar));
        EXPECT_EQ(topTitles(*bar), bars.menus);
        // Every menu fits: none is pushed behind the overflow button.
        const auto* overflow =
            bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        // Qt creates this button itself, and it is found by its internal object name. The ASSERT
        // keeps a null result from being used below.
        ASSERT_NE(overflow, nullptr);
        EXPECT_FALSE(overflow->isVisible());
    }
}

TEST(MainMenuTest, KeysReachTheControllerFromEveryWindow)
{
    struct Case {
        const char* name;
        const BarCase& bars;
        QKeyCombination key;
        QString call;
    };
    const Case cases[] = {
        {"shell quit", barCases[0], Qt::CTRL | Qt::Key_Q, "ControllerCommands.terminate()"},
        {"shell settings", barCases[0], Qt::CTRL | Qt::Key_Comma,
         "ControllerCommands.showSettings(none)"},
        {"capture quit", barCases[1], Qt::CTRL | Qt::Key_Q, "ControllerCommands.terminate()"},
        {"capture settings", barCases[1], Qt::CTRL | Qt::Key_Comma,
         "ControllerCommands.showSettings(\"recording\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList calls;
        neighbour_fakes::FakeControllerCommands commands(calls);
        const std::unique_ptr<QMenuBar> bar = c.bars.make();
        MainMenu::shareKeysWithEveryWindow(*bar);

        // In the window that holds the bar, with a text field focused.
        {
            // The inner block ends the holder before the second half, which detaches the bar. From
            // then on the bar sits in no window, and a key can arrive only through the actions
            // shared with the other window.
            WindowWithBar holder(*bar, c.bars.windowWidth);
            holder.showActive();
            holder.field->setFocus();
            QTest::keyClick(holder.field, c.key.key(), c.key.keyboardModifiers());
        }
        // The whole list is compared, so a key that ran its command twice would fail just like one
        // that did nothing.
        EXPECT_EQ(calls, QStringList{c.call});

        // In any other window of the program (onboarding, say).
        calls.clear();
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        QTest::keyClick(&other, c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(calls, QStringList{c.call});
    }
}

TEST(MainMenuTest, EditKeysActOnTheFocusedField)
{
    const std::unique_ptr<QMenuBar> bar = MainMenu::make();
    MainMenu::shareKeysWithEveryWindow(*bar);
    WindowWithBar holder(*bar, 860);
    holder.showActive();
    holder.field->setFocus();
    // The three letters typed in a row make one undo step: a single Ctrl+Z empties the field, and
    // one Ctrl+Shift+Z brings back all of "abc".
    QTest::keyClicks(holder.field, QStringLiteral("abc"));
    QTest::keyClick(holder.field, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(holder.field->text(), QString());
    QTest::keyClick(holder.field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(holder.field->text(), QStringLiteral("abc"));
    QTest::keyClick(holder.field, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(holder.field->selectedText(), QStringLiteral("abc"));
}

// Every title of a bar: "Menu: item, item, -, item".
QStringList allTitles(QMenuBar& bar)
{
    QStringList lines;
    for (QAction* top : bar.actions()) {
        QStringList items;
        for (QAction* item : top->menu()->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
        lines << top->menu()->title() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
    }
    return lines;
}

TEST(MainMenuTest, TheMenusSpeakFrench)
{
    QTranslator french;
    ASSERT_TRUE(french.load(QStringLiteral(":/i18n/tavelin_fr.qm")));
    // The translator is installed only while the two bars are built: titles are looked up at that
    // moment and kept. Removing it again keeps the French texts out of later tests.
    QCoreApplication::installTranslator(&french);
    const std::unique_ptr<QMenuBar> shell = MainMenu::make();
    const std::unique_ptr<QMenuBar> capture = MainMenu::makeCapture();
    QCoreApplication::removeTranslator(&french);

    const QString edit =
        QStringLiteral("Édition: Annuler, Rétablir, -, Couper, Copier, Coller, Tout sélectionner");
    EXPECT_EQ(
        allTitles(*shell),
        (QStringList{"Tavelin: À propos de Tavelin, -, Réglages…, -, Quitter Tavelin", edit}));
    EXPECT_EQ(allTitles(*capture),
              (QStringList{"Tavelin Capture: À propos de Tavelin Capture, -, Réglages…, -, Quitter "
                           "Tavelin Capture",
                           "Fichier: Nouvel enregistrement…, Tous les enregistrements, -, Fermer "
                           "la fenêtre",
                           edit, "Fenêtre: Réduire, Réduire/agrandir"}));
}

} // namespace
