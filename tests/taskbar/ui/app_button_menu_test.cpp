// The app button's context menu as Qt builds it: both forms with a jump list, pictures of them
// to look at, and a right click on a button opening it.
#include "taskbar/taskbar_test_support.h"

#include "platform/folders.h"
#include "platform/sim/sim_recent_documents.h"
#include "support/test_paths.h"
#include "taskbar/jump_lists.h"
#include "taskbar/ui/app_button_menu.h"
#include "taskbar/ui/taskbar_buttons.h"
#include "taskbar/ui/taskbar_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <memory>

namespace {

// Builds the context menu of an app button over a prepared jump list and compares its lines,
// written out as text, with the expected ones. The fixture sets up one running program with two
// windows, three recent documents and one pinned file, and fetches the jump list before any menu
// is made. Two tests make the menu directly and save a picture of it, one for the whole
// application and one for a single window; the last opens it through a view with a right click.
const QString writerID = QStringLiteral("org.example.Writer");

// The menu's lines as text: "[Section]", "-", "Title", "Submenu >".
QStringList menuText(const QMenu& menu)
{
    QStringList rows;
    for (const QAction* action : menu.actions()) {
        // Separators are tested first because Qt makes a section heading as a separator with text;
        // a plain line is one without.
        if (action->isSeparator())
            rows << (action->text().isEmpty() ? QStringLiteral("-") : "[" + action->text() + "]");
        else if (action->menu())
            rows << action->text() + " >";
        else
            rows << action->text();
    }
    return rows;
}

class AppButtonMenuTest : public TaskbarModelTest {
public:
    AppButtonMenuTest()
    {
        // The base fixture resets only the taskbar's settings, so pins in the jump lists are
        // cleared here and again in the destructor.
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.jumpLists = JumpListPrefs(); });
        install(writerID, "Writer", QColor(52, 120, 246));
        run(40, writerID, "Writer");
        open(40, "Quarterly report");
        open(40, "Letter to the neighbours");
        const QString home = platform::Platform::current().folders().path(platform::Folder::home);
        QDir().mkpath(home + "/Documents");
        QStringList recent;
        for (const char* name : {"Budget 2027.odt", "Minutes of the board meeting, spring.odt",
                                 "A very long name for a document that nobody will ever read at all.odt"}) {
            const QString path = home + "/Documents/" + name;
            // Opening for writing creates an empty file, and the temporary object closes it at
            // once.
            QFile(path).open(QIODevice::WriteOnly);
            recent << path;
        }
        // The pinned document is also among the recent ones below, yet the menu is expected to
        // list it only under the pinned files.
        JumpLists::shared().togglePin(recent.at(0), writerID);
        desktop().recentDocuments().setDocumentTypes(writerID, {"application/x-writer"});
        QList<platform::SimRecentDocuments::Document> documents;
        const QDateTime now = platform::Platform::current().clock().wallNow();
        // The documents are one, two and three hours old, so the order of the list is also newest
        // first.
        for (int i = 0; i < recent.size(); ++i)
            documents << platform::SimRecentDocuments::Document{
                recent.at(i), now.addSecs(-3600 * (i + 1)), "application/x-writer", writerID};
        desktop().recentDocuments().setDocuments(documents);
        // The jump lists are shared between tests, so times noted by an earlier fetch are dropped
        // before this one.
        JumpLists::shared().forgetFetchTimes();
        JumpLists::shared().prefetch(writerID, writerID);
        // Waits for the fetch to finish, so that the menus find the lists filled.
        JumpLists::shared().drain();
    }
    ~AppButtonMenuTest() override
    {
        JumpLists::shared().drain();
        JumpLists::shared().forgetFetchTimes();
        PrefsStore::shared().update([](AppPrefs& prefs) { prefs.jumpLists = JumpListPrefs(); });
    }

    std::unique_ptr<QMenu> menuFor(const TaskbarApp& app)
    {
        // The button is gone once this returns, while the menu lives on. The tests only read or
        // draw such a menu and trigger none of its actions. It is made without a parent, so the
        // returned pointer is its only owner.
        TaskbarIconButton button(app, std::nullopt, 24);
        return std::unique_ptr<QMenu>(AppButtonMenu::make(button, model_, nullptr));
    }
    // Kept in the build's screenshot folder, to look at.
    static void keep(QMenu& menu, const QString& name)
    {
        // The menu is never popped up here, so it has to be given its size before it is drawn.
        menu.adjustSize();
        const QImage picture = menu.grab().toImage();
        EXPECT_FALSE(picture.isNull());
        const QString folder = testing_support::buildPath(u"screenshots/taskbar");
        if (QDir().mkpath(folder))
            picture.save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};

TEST_F(AppButtonMenuTest, TheApplicationFormWithItsJumpList)
{
    model_.refresh();
    const std::unique_ptr<QMenu> menu = menuFor(*model_.entry(writerID));
    // The long name has 69 characters and is cut in the middle to 60: the first 41, an ellipsis
    // and the last 18, which keeps the ending. The name with 40 characters stays whole.
    EXPECT_EQ(menuText(*menu),
              QStringList({"[Pinned files]", "Budget 2027.odt", "Unpin >", "[Recent files]",
                           "Minutes of the board meeting, spring.odt",
                           QString("A very long name for a document that nobo") + QChar(0x2026) +
                               "er read at all.odt",
                           "Pin to this list >", "Show recent files from all your folders…", "-",
                           "Letter to the neighbours", "Quarterly report", "-", "Writer",
                           "New window", "-", "Pin to taskbar", "Close all windows"}));
    // A QMenu does not show the tips of its actions unless told to.
    EXPECT_TRUE(menu->toolTipsVisible());
    keep(*menu, QStringLiteral("menu-application"));
}

TEST_F(AppButtonMenuTest, TheOneWindowFormWithItsJumpList)
{
    // With windows not combined, each window has an entry of its own, so the first entry stands
    // for one window and the menu offers to close just that.
    setBar([](BarPrefs& bar) {
        bar.combineWindows = false;
        bar.pinnedApps = {writerID};
    });
    PrefsStore::shared().update([](AppPrefs& prefs) { prefs.jumpLists.folderAccessAsked = true; });
    model_.refresh();
    const std::unique_ptr<QMenu> menu = menuFor(model_.apps().first());
    const QStringList rows = menuText(*menu);
    // Compared from the first plain separator on; the jump list's lines above it are left out.
    EXPECT_EQ(rows.mid(rows.indexOf("-")),
              QStringList({"-", "Writer", "New window", "-", "Unpin from taskbar", "Close window"}));
    keep(*menu, QStringLiteral("menu-one-window"));
}

TEST_F(AppButtonMenuTest, ARightClickOnAButtonOpensItsMenu)
{
    model_.refresh();
    TaskbarView view(model_, true, QStringLiteral("0"), 1);
    view.resize(1440, 48);
    view.rebuild();
    view.show();
    ASSERT_FALSE(view.appButtons().isEmpty());
    TaskbarIconButton* button = view.appButtons().first();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            button->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(button, &event);
    // The menu is open when sendEvent returns, so it can be found as the active popup.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menuText(*menu).contains("Writer"));
    // Closed here so that no popup stays active after the test.
    menu->close();
}

} // namespace
