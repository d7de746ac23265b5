/*
 * Runs a stored function when the action is triggered, by click or shortcut; an empty function
 * does nothing.
 */
#include "app/closure_menu_item.h"

ClosureMenuItem::ClosureMenuItem(const QString& title, const QKeySequence& key,
                                 std::function<void()> run, QObject* parent)
    : QAction(title, parent), run_(std::move(run))
{
    setShortcut(key);
    connect(this, &QAction::triggered, this, &ClosureMenuItem::fire);
}

void ClosureMenuItem::fire()
{
    if (run_)
        run_();
}
