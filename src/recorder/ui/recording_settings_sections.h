#pragma once

#include "settings/recording_prefs.h"

#include <QList>
#include <QString>

#include <functional>

class PrefsStore;
class QWidget;

// The capture role's recorder settings, four titled sections over its settings store, every
// control written into the recording settings at once: "Recording" (the countdown, the
// microphone question, the sounds, what follows a quick recording), "Prompter" (opens or hides
// the teleprompter), "Files" (the folder, the names' template with an example and its tokens)
// and "Hidden from recordings" (the applications whose windows never show, each with its icon
// and name, added from the programs running now or chosen among the installed ones, each
// removed by its button, and the switch that shows the suite's taskbar). Main thread.
namespace RecordingSettingsSections {

struct Services {
    // Asks for a folder; empty when none was chosen.
    std::function<QString(const QString& current)> chooseFolder;
    // The main display's name, which a take of the whole screen is named after (the platform's
    // main screen unless set).
    std::function<QString()> displayName;
};

QList<QWidget*> make(PrefsStore& store, Services services);
// The example name the files section shows for the settings as they stand: the name a take of
// the recorder's source gets: a screen's named after `display`, a window's after the explorer.
QString example(const QString& nameTemplate, bool gif, RecordingKind source, const QString& display);

} // namespace RecordingSettingsSections
