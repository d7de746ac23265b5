/*
 * Turns menus into plain text for comparison and finds or triggers entries by their texts.
 * describe() and entry() take any menu, while the fixture owns the menus handed to keep() and
 * chooses through entry().
 */
#include "explorer/menu_fixture.h"

#include <QAction>
#include <QMenu>

namespace explorer_testing {

QStringList describe(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            entries << QStringLiteral("—");
            continue;
        }
        QString text = action->text();
        // The marks are put in front one after the other, so a checked and disabled "Bold" reads
        // "!*Bold".
        if (action->isCheckable() && action->isChecked())
            text.prepend(QLatin1Char('*'));
        if (!action->isEnabled())
            text.prepend(QLatin1Char('!'));
        if (action->menu())
            text += QStringLiteral(" >");
        entries << text;
    }
    return entries;
}

QAction* entry(const QMenu& menu, const QString& path)
{
    const QMenu* current = &menu;
    const QStringList steps = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QAction* found = nullptr;
        for (QAction* action : current->actions()) {
            // Compares the bare text without the marks of describe(); the first of several equal
            // entries wins.
            if (!action->isSeparator() && action->text() == steps[i]) {
                found = action;
                break;
            }
        }
        if (!found)
            return nullptr;
        if (i + 1 == steps.size())
            return found;
        current = found->menu();
        if (!current)
            return nullptr;
    }
    return nullptr;
}

MenuTest::~MenuTest()
{
    qDeleteAll(menus_);
}

QMenu& MenuTest::keep(QMenu* menu)
{
    menus_ << menu;
    return *menu;
}

void MenuTest::choose(const QMenu& menu, const QString& path)
{
    QAction* action = entry(menu, path);
    // A failed ASSERT leaves only this function: the calling test goes on after it.
    ASSERT_NE(action, nullptr) << path.toStdString() << " in "
                               << describe(menu).join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(action->isEnabled()) << path.toStdString();
    action->trigger();
}

} // namespace explorer_testing
