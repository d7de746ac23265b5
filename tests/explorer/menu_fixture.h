#pragma once

#include "explorer/command_fixture.h"

#include <QString>
#include <QStringList>

class QAction;
class QMenu;

namespace explorer_testing {

// The entries of a menu as the user reads them, one text each: "—" for a separator, a leading
// "!" for a disabled entry, "*" for a checked one, a trailing " >" for a submenu.
QStringList describe(const QMenu& menu);
// The entry at a path of texts through submenus ("Send To/Documents"); none when missing.
QAction* entry(const QMenu& menu, const QString& path);

// A test of menus over a window on real files; the menus it makes are deleted at its end.
class MenuTest : public CommandTest {
protected:
    ~MenuTest() override;
    // Keeps a menu until the test ends.
    QMenu& keep(QMenu* menu);
    // Chooses an entry (fails the test when it is missing or disabled).
    static void choose(const QMenu& menu, const QString& path);

private:
    QList<QMenu*> menus_;
};

} // namespace explorer_testing
