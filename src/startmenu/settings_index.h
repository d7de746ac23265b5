#pragma once

#include "startmenu/launch_item.h"

#include <QCoreApplication>
#include <QList>

// The settings panes the start menu finds by name or by a related word: the system's own panes,
// where the system has them, and the suite's settings window. A fixed table.
class SettingsIndex final {
    Q_DECLARE_TR_FUNCTIONS(SettingsIndex)
public:
    struct Entry {
        QString title;
        QString keywords; // lower case, separated by single spaces
        QString address;  // never translated
    };

    // The table in its order, the texts in the user's language: the system's twenty panes
    // first, then the suite's settings.
    static QList<Entry> entries();
    // The rows of the entries whose title or keywords hold `text` (letter case aside), in the
    // table's order; the system's panes only with `systemPanes`.
    static QList<LaunchItem> search(const QString& text, bool systemPanes);
};
