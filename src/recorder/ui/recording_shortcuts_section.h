#pragma once

#include "recorder/ui/recording_shortcut_row.h"

#include <QList>
#include <QString>

#include <functional>

class PrefsStore;
class QWidget;

// The shell's recorder shortcuts: eight rows (choose an area, the full screen, pause, open the
// recorder, a window, the camera, start over, delete), each writing its shortcut into the
// store's recording settings at once and following the settings' changes.
// The first two always hold a shortcut: Delete only stops listening there. One row listens at
// a time; while one does, `keepTapAside(true)` lets the event tap pass every key. Main thread.
namespace RecordingShortcutsSection {

struct Services {
    RecordingShortcutCheck::Lookup lookup;
    std::function<QList<HotKey>()> held;
    std::function<void(bool listening)> keepTapAside;
};

QList<RecordingShortcutRow*> rows(PrefsStore& store, Services services);

} // namespace RecordingShortcutsSection
