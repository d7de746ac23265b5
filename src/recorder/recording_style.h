#pragma once

#include "settings/recording_prefs.h"

#include <QString>

#include <array>

// The texts of the two recording styles and of what follows a recording made for editing, in
// the user's language, and their cases in the order the pickers offer them.
namespace RecordingStyleText {
inline constexpr std::array styles{RecordingStyle::quick, RecordingStyle::edit};
inline constexpr std::array afterEdits{RecordingAfterEdit::editor, RecordingAfterEdit::library,
                                       RecordingAfterEdit::nothing};
// "Quick", "Editor".
QString label(RecordingStyle style);
// The style's line on the "Ready to record" card ("Quick — ready to share at once").
QString startLine(RecordingStyle style);
// One sentence on what the style gives when the recording stops.
QString explanation(RecordingStyle style);
QString label(RecordingAfterEdit after);
} // namespace RecordingStyleText

// What a recording that begins now takes from the settings for its style: frame rate (1 to 120),
// which sounds, whether the pointer is drawn into the pictures or kept on a track of its own, and
// whether key presses are kept. The pointer track and the keys need the accessibility access.
struct RecordingStyleRules {
    RecordingStyle style = RecordingStyle::quick;
    int fps = 30;
    bool sound = false;
    bool microphone = false;
    bool cursorInVideo = true;
    bool pointerTrack = false;
    bool keys = false;

    RecordingStyleRules() = default;
    RecordingStyleRules(const RecordingPrefs& prefs, bool accessibility);

    struct Kept {
        bool pointer = false;
        bool keys = false;
        bool operator==(const Kept&) const = default;
    };
    // What a recording of that kind keeps: nothing of the kind for the camera alone.
    Kept kept(RecordingKind kind) const;

    bool operator==(const RecordingStyleRules&) const = default;
};
