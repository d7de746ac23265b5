/*
 * Ties the recorder's settings to their JSON keys and supplies the two defaults that must be
 * worked out at run time. Each table pairs a key with a member, and the macros at the end turn the
 * tables into the codings declared in the header. The tables differ in how forgiving they are
 * about an absent or unreadable value.
 */
#include "settings/recording_prefs.h"

#include "settings/default_inputs.h"
#include "settings/json_coding.h"

#include <QCoreApplication>

namespace {

// The mode matters for pause and openRecorder, whose defaults are real shortcuts: {"pause": null}
// leaves none, while {} leaves Alt+Win+P. The other four start as none, so absent and null end
// alike.
const auto shortcutFields = std::tuple{
    field("pause", &RecordingShortcuts::pause, Presence::keepsDefault),
    field("openRecorder", &RecordingShortcuts::openRecorder, Presence::keepsDefault),
    field("recordWindow", &RecordingShortcuts::recordWindow, Presence::keepsDefault),
    field("recordCamera", &RecordingShortcuts::recordCamera, Presence::keepsDefault),
    field("restart", &RecordingShortcuts::restart, Presence::keepsDefault),
    field("discard", &RecordingShortcuts::discard, Presence::keepsDefault),
};

// A "size" of "huge" is in no name table, so it reads as medium and the other fields keep their
// stored values.
const auto cameraLookFields = std::tuple{
    field("shape", &RecordingCameraLook::shape, Presence::lenient),
    field("size", &RecordingCameraLook::size, Presence::lenient),
    field("mirror", &RecordingCameraLook::mirror, Presence::lenient),
    field("mirrorRecording", &RecordingCameraLook::mirrorRecording, Presence::lenient),
    field("effect", &RecordingCameraLook::effect, Presence::lenient),
};

// No mode is named here; keys absent from a stored file are filled in by the store's merge over
// the defaults before decoding.
const auto recordingPrefsFields = std::tuple{
    field("enabled", &RecordingPrefs::enabled),
    field("hotKey", &RecordingPrefs::hotKey),
    field("wholeScreenKey", &RecordingPrefs::wholeScreenKey),
    field("format", &RecordingPrefs::format),
    field("systemAudio", &RecordingPrefs::systemAudio),
    field("microphone", &RecordingPrefs::microphone),
    field("fps", &RecordingPrefs::fps),
    field("showCursor", &RecordingPrefs::showCursor),
    field("gifMaxWidth", &RecordingPrefs::gifMaxWidth),
    field("timelapseInterval", &RecordingPrefs::timelapseInterval),
    field("fileNameTemplate", &RecordingPrefs::fileNameTemplate),
    field("folder", &RecordingPrefs::folder),
    field("excludedApps", &RecordingPrefs::excludedApps),
    field("showsTavelin", &RecordingPrefs::showsTavelin),
    field("source", &RecordingPrefs::source),
    field("countdown", &RecordingPrefs::countdown),
    field("askWithoutMicrophone", &RecordingPrefs::askWithoutMicrophone),
    field("sounds", &RecordingPrefs::sounds),
    field("afterQuick", &RecordingPrefs::afterQuick),
    field("shortcuts", &RecordingPrefs::shortcuts),
    field("style", &RecordingPrefs::style),
    field("editFps", &RecordingPrefs::editFps),
    field("afterEdit", &RecordingPrefs::afterEdit),
    field("pointerSeparate", &RecordingPrefs::pointerSeparate),
    field("recordKeys", &RecordingPrefs::recordKeys),
    field("autoZoom", &RecordingPrefs::autoZoom),
    field("defaultZoom", &RecordingPrefs::defaultZoom),
    field("camera", &RecordingPrefs::camera),
    field("cameraLook", &RecordingPrefs::cameraLook),
    field("captionWords", &RecordingPrefs::captionWords),
    field("voiceCleanup", &RecordingPrefs::voiceCleanup),
    field("looks", &RecordingPrefs::looks),
};

} // namespace

// Translated at each call, so a default RecordingPrefs built before a translator is installed gets
// the English text.
QString RecordingPrefs::defaultFileNameTemplate()
{
    return QCoreApplication::translate("RecordingPrefs", "{source} {date} at {time}");
}

// The last part of the path is not translated, unlike the template above.
QString RecordingPrefs::defaultFolder()
{
    return DefaultInputs::moviesFolder() + QStringLiteral("/Tavelin Capture");
}

// These lines use the tables by name, so they must stay below them.
TAVELIN_FIELD_CODING(RecordingShortcuts, shortcutFields)
TAVELIN_FIELD_CODING(RecordingCameraLook, cameraLookFields)
TAVELIN_FIELD_CODING(RecordingPrefs, recordingPrefsFields)
