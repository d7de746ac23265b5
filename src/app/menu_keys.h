#pragma once

#include "core/menu_key_mode.h"

#include <QList>
#include <QString>
#include <QtGlobal>

// One access key shown: the accessibility element it presses and its letter.
struct MenuKeyItem {
    qint64 element = 0;
    QString key;
};

// The access-key letters shown over the front program's menus. Until the feature exists, the
// stand-in logs "Menu keys: not available yet" and answers with nothing. The event tap reaches
// the installed instance as its MenuKeyMode. Main thread only.
class MenuKeys : public MenuKeyMode {
public:
    MenuKeys() = default;
    Q_DISABLE_COPY_MOVE(MenuKeys)

    // The installed instance, else the stand-in.
    static MenuKeys& shared();
    // Installs `instance` (nullptr: the stand-in again), also as the tap's MenuKeyMode; the
    // caller keeps it.
    static void install(MenuKeys* instance);

    virtual QList<MenuKeyItem> items();
    void start() override;
    void cancel() override;
};
