/*
 * Turns the recording preferences into the settings for one recording and supplies the translated
 * texts that name and explain each choice. The text functions are plain switches that give an
 * empty string for a value outside their cases. The constructor of the rules reads the preferences
 * once, with one branch for each style, and `kept` then narrows the result by the kind of
 * recording.
 */
#include "recorder/recording_style.h"

#include <QCoreApplication>

#include <algorithm>

namespace RecordingStyleText {

QString label(RecordingStyle style)
{
    switch (style) {
    case RecordingStyle::quick:
        return QCoreApplication::translate("RecordingStyle", "Quick");
    case RecordingStyle::edit:
        return QCoreApplication::translate("RecordingStyle", "Editor");
    }
    return {};
}

QString startLine(RecordingStyle style)
{
    switch (style) {
    case RecordingStyle::quick:
        return QCoreApplication::translate("RecordingStyleText",
                                           "Quick \u2014 ready to share at once");
    case RecordingStyle::edit:
        return QCoreApplication::translate("RecordingStyleText", "Editor \u2014 opens when you stop");
    }
    return {};
}

QString explanation(RecordingStyle style)
{
    switch (style) {
    case RecordingStyle::quick:
        return QCoreApplication::translate("RecordingStyleText",
                                           "The video file is ready the moment you stop.");
    case RecordingStyle::edit:
        return QCoreApplication::translate("RecordingStyleText",
                                           "The recording opens in the editor when you stop.");
    }
    return {};
}

QString label(RecordingAfterEdit after)
{
    switch (after) {
    case RecordingAfterEdit::editor:
        return QCoreApplication::translate("RecordingStyleText", "Open the editor");
    case RecordingAfterEdit::library:
        return QCoreApplication::translate("RecordingStyleText", "Show the library");
    case RecordingAfterEdit::nothing:
        return QCoreApplication::translate("RecordingStyleText", "Nothing");
    }
    return {};
}

} // namespace RecordingStyleText

namespace {

int clampedRecordingFps(qint64 fps)
{
    // Clamped while still 64 bits wide, so a huge stored number cannot wrap when it becomes an
    // int: 0 gives 1, 60 stays 60, 240 gives 120.
    return int(std::clamp<qint64>(fps, 1, 120));
}

} // namespace

RecordingStyleRules::RecordingStyleRules(const RecordingPrefs& prefs, bool accessibility)
    : style(prefs.style)
{
    if (style == RecordingStyle::edit) {
        fps = clampedRecordingFps(prefs.editFps);
        sound = prefs.systemAudio;
        microphone = prefs.microphone;
        // With access the pointer goes to its track and is left out of the picture even if
        // `showCursor` is on, so it never appears twice. Without access no track can be kept, and
        // `showCursor` decides as usual.
        if (prefs.pointerSeparate) {
            pointerTrack = accessibility;
            cursorInVideo = accessibility ? false : prefs.showCursor;
        } else {
            pointerTrack = false;
            cursorInVideo = prefs.showCursor;
        }
        keys = prefs.recordKeys && accessibility;
        return;
    }
    fps = clampedRecordingFps(prefs.fps);
    // A GIF holds no sound, so both sound sources are off for it whatever the preferences say.
    const bool gif = prefs.format == RecordingFormat::gif;
    sound = !gif && prefs.systemAudio;
    microphone = !gif && prefs.microphone;
    cursorInVideo = prefs.showCursor;
    pointerTrack = false;
    keys = false;
}

RecordingStyleRules::Kept RecordingStyleRules::kept(RecordingKind kind) const
{
    const bool camera = kind == RecordingKind::camera;
    return {pointerTrack && !camera, keys && !camera};
}
