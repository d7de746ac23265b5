#pragma once

#include "recorder/recorder.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {
class UserDefaults;
}
struct BarPrefs;

// The places where the user left the recording control bar, one per display, under the
// defaults key "recordingBarPlaces": display key -> "{dx, dy}", the offset in points from the
// bottom-left corner of the display's full frame to the bar's bottom-left corner, y up. Writing
// one display's place keeps the others; places are never removed.
class RecordingBarPlaces {
public:
    explicit RecordingBarPlaces(platform::UserDefaults& defaults) : defaults_(defaults) {}

    std::optional<QPointF> offset(const QString& display) const;
    void save(QPointF offset, const QString& display);

    // "{12, 40.5}", and back; a text without numbers reads as zeros where they are missing.
    static QString pointText(QPointF point);
    static QPointF pointOfText(const QString& text);

private:
    platform::UserDefaults& defaults_;
};

// Where the control bar stands on a display. Screen space: y up, points.
namespace RecordingBarLayout {

inline constexpr double width = 420;
inline constexpr double height = 48;
// Between the bar and the taskbar or the system's panel below it.
inline constexpr double gap = 24;

// The height the suite's taskbar takes at the bottom of a display; 0 when it is off.
double reserve(const BarPrefs& taskbar);
// The bar's frame on a display of full frame `full` and visible frame `visible`: centred above
// the taskbar or the panel, whichever reaches higher, without a place; else at the place, kept
// inside the full frame.
QRectF frame(const QRectF& full, const QRectF& visible, double reserve,
             const std::optional<QPointF>& offset);
// The offset to remember for a bar standing at `bar` on a display of full frame `full`.
QPointF offset(const QRectF& bar, const QRectF& full);

} // namespace RecordingBarLayout

// The microphone of the recording as the bar shows it.
enum class RecordingMicState : std::uint8_t { on, muted, absent };

RecordingMicState recordingMicState(bool micActive, bool micMuted);
// "Microphone on (click to mute)"...
QString recordingMicHelp(RecordingMicState state);

// What the control bar shows for the recorder's state: a pure function of it, so that each
// phase's look can be checked without drawing.
struct RecordingBarLook {
    // What the bar is given.
    struct Input {
        RecordingBarState bar;
        double elapsed = 0;
        bool micActive = false;
        bool micMuted = false;
        // The "More" menu was opened.
        bool more = false;
    };

    bool live = false;
    bool paused = false;
    bool busy = true;
    // The stop pill: its text, whether it takes clicks, and the red's opacity.
    QString pillText;
    bool stopEnabled = false;
    double pillOpacity = 0.4;
    // The spoken value of the pill.
    QString spokenValue;
    RecordingMicState mic = RecordingMicState::absent;
    bool micEnabled = false;
    bool pauseEnabled = false;
    bool restartEnabled = false;
    bool discardEnabled = false;
    bool moreEnabled = false;
    // The menu shows instead of the controls.
    bool showsMenu = false;

    static RecordingBarLook of(const Input& input);
};

// The words by which the recording's state is spoken.
namespace RecordingSpoken {
// "1 minute, 5 seconds", "1 hour, 2 seconds", "0 seconds": whole seconds, cut.
QString duration(double seconds);
// "Recording, 1 minute, 5 seconds" or "Paused, ...".
QString state(bool paused, double seconds);
} // namespace RecordingSpoken
