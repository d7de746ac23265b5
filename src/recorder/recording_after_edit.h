#pragma once

#include "settings/recording_prefs.h"

#include <QString>

#include <optional>

// What follows the saving of an Editor recording as a project package: an optional notice (the
// caller's sentence, else "Project recovered: " and the name for a recovered take), then the
// editor on the new project, the library window with it selected, or nothing, as the settings
// say. A recovered project always leads to the library. Main thread.
struct RecordingAfterEditPlan {
    enum class Next { editor, library, nothing };

    std::optional<QString> toast;
    Next next = Next::nothing;

    static RecordingAfterEditPlan plan(const QString& package, const std::optional<QString>& notice,
                                       bool recovered, RecordingAfterEdit choice);
    // Plans with the shared settings and carries the plan out: the toast, then the shared
    // library's editor or the library window.
    static void perform(const QString& package, const std::optional<QString>& notice,
                        bool recovered);
};
