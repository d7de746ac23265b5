#pragma once

#include "settings/coding_fwd.h"
#include "settings/enum_names.h"
#include "settings/hot_key.h"
#include "settings/recording_look_library.h"

#include <QString>
#include <QStringList>

// The file format of quick recordings.
enum class RecordingFormat { mp4, gif };

template <> struct EnumNames<RecordingFormat> {
    static constexpr std::array table{
        std::pair{RecordingFormat::mp4, "mp4"},
        std::pair{RecordingFormat::gif, "gif"},
    };
};

// What a recording shows.
enum class RecordingKind { screen, window, area, camera };

template <> struct EnumNames<RecordingKind> {
    static constexpr std::array table{
        std::pair{RecordingKind::screen, "screen"},
        std::pair{RecordingKind::window, "window"},
        std::pair{RecordingKind::area, "area"},
        std::pair{RecordingKind::camera, "camera"},
    };
};

// What follows a quick recording.
enum class RecordingAfterQuick { preview, copy, nothing };

template <> struct EnumNames<RecordingAfterQuick> {
    static constexpr std::array table{
        std::pair{RecordingAfterQuick::preview, "preview"},
        std::pair{RecordingAfterQuick::copy, "copy"},
        std::pair{RecordingAfterQuick::nothing, "nothing"},
    };
};

// Quick recordings or recordings made for editing.
enum class RecordingStyle { quick, edit };

template <> struct EnumNames<RecordingStyle> {
    static constexpr std::array table{
        std::pair{RecordingStyle::quick, "quick"},
        std::pair{RecordingStyle::edit, "edit"},
    };
};

// What follows a recording made for editing.
enum class RecordingAfterEdit { editor, library, nothing };

template <> struct EnumNames<RecordingAfterEdit> {
    static constexpr std::array table{
        std::pair{RecordingAfterEdit::editor, "editor"},
        std::pair{RecordingAfterEdit::library, "library"},
        std::pair{RecordingAfterEdit::nothing, "nothing"},
    };
};

enum class RecordingCameraShape { circle, roundedSquare, square };

template <> struct EnumNames<RecordingCameraShape> {
    static constexpr std::array table{
        std::pair{RecordingCameraShape::circle, "circle"},
        std::pair{RecordingCameraShape::roundedSquare, "roundedSquare"},
        std::pair{RecordingCameraShape::square, "square"},
    };
};

enum class RecordingCameraSize { small, medium, large };

template <> struct EnumNames<RecordingCameraSize> {
    static constexpr std::array table{
        std::pair{RecordingCameraSize::small, "small"},
        std::pair{RecordingCameraSize::medium, "medium"},
        std::pair{RecordingCameraSize::large, "large"},
    };
};

// The background effect of the camera picture.
enum class RecordingCameraEffect { none, softBlur, strongBlur, remove };

template <> struct EnumNames<RecordingCameraEffect> {
    static constexpr std::array table{
        std::pair{RecordingCameraEffect::none, "none"},
        std::pair{RecordingCameraEffect::softBlur, "softBlur"},
        std::pair{RecordingCameraEffect::strongBlur, "strongBlur"},
        std::pair{RecordingCameraEffect::remove, "remove"},
    };
};

// The recorder's shortcuts besides the two that start a recording; none means no shortcut.
// Reading keeps the default of a shortcut whose key is absent; null clears it.
struct RecordingShortcuts {
    // The key that types "p" when the default is built; no letter, so it stays put.
    std::optional<HotKey> pause =
        HotKey::onCharacter(QStringLiteral("p"), 35, {Mods::alt, Mods::win});
    std::optional<HotKey> openRecorder =
        HotKey::lettered(QStringLiteral("r"), 15, {Mods::alt, Mods::shift, Mods::win});
    std::optional<HotKey> recordWindow;
    std::optional<HotKey> recordCamera;
    std::optional<HotKey> restart;
    std::optional<HotKey> discard;

    friend bool operator==(const RecordingShortcuts&, const RecordingShortcuts&) = default;
};

// The look of the camera picture. Reading never fails for a value: an absent, null or
// unreadable one gives that field's default.
struct RecordingCameraLook {
    RecordingCameraShape shape = RecordingCameraShape::circle;
    RecordingCameraSize size = RecordingCameraSize::medium;
    bool mirror = true;
    bool mirrorRecording = false;
    RecordingCameraEffect effect = RecordingCameraEffect::none;

    friend bool operator==(const RecordingCameraLook&, const RecordingCameraLook&) = default;
};

// The screen recorder: start shortcuts and further shortcuts, format, sound, frame rates,
// pointer and keys, naming and folder, hidden apps, countdown and sounds, style and what
// follows, zoom, camera, captions and saved looks. Stored under "screenRecording".
struct RecordingPrefs {
    bool enabled = true;
    HotKey hotKey = HotKey::lettered(QStringLiteral("r"), 15, {Mods::alt, Mods::win});
    HotKey wholeScreenKey = HotKey::lettered(QStringLiteral("r"), 15, {Mods::shift, Mods::win});
    RecordingFormat format = RecordingFormat::mp4;
    bool systemAudio = true;
    bool microphone = false;
    qint64 fps = 30;
    bool showCursor = true;
    qint64 gifMaxWidth = 960;
    qint64 timelapseInterval = 5;
    QString fileNameTemplate = defaultFileNameTemplate();
    QString folder = defaultFolder();
    QStringList excludedApps;
    bool showsTavelin = false;
    RecordingKind source = RecordingKind::screen;
    // Seconds counted down before a recording starts; below 1 it starts at once.
    qint64 countdown = 0;
    bool askWithoutMicrophone = true;
    bool sounds = true;
    RecordingAfterQuick afterQuick = RecordingAfterQuick::preview;
    RecordingShortcuts shortcuts;
    RecordingStyle style = RecordingStyle::quick;
    qint64 editFps = 60;
    RecordingAfterEdit afterEdit = RecordingAfterEdit::editor;
    bool pointerSeparate = true;
    bool recordKeys = false;
    bool autoZoom = false;
    double defaultZoom = 2.0;
    bool camera = false;
    RecordingCameraLook cameraLook;
    QStringList captionWords;
    bool voiceCleanup = false;
    RecordingLookLibrary looks;

    // "{source} {date} at {time}" in the user's language.
    static QString defaultFileNameTemplate();
    // "Tavelin Capture" in the user's videos folder, as an absolute path.
    static QString defaultFolder();
};

TAVELIN_DECLARE_CODING(RecordingShortcuts);
TAVELIN_DECLARE_CODING(RecordingCameraLook);
TAVELIN_DECLARE_CODING(RecordingPrefs);
