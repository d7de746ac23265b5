#pragma once

#include "settings/coding_fwd.h"
#include "settings/enum_names.h"
#include "settings/hot_key.h"
#include "settings/snap_look.h"

#include <QList>
#include <QString>
#include <QUuid>

// The image type of saved screenshots.
enum class ImageFormat { png, jpeg };

template <> struct EnumNames<ImageFormat> {
    static constexpr std::array table{
        std::pair{ImageFormat::png, "png"},
        std::pair{ImageFormat::jpeg, "jpeg"},
    };
};

// Screenshots: the capture shortcuts, what follows a capture, automatic saving, the pointer,
// the delay, the history size and the saved framing looks. Stored under "capture".
struct CapturePrefs {
    // Print Screen: the key where F13 would be.
    static constexpr int printScreen = 105;

    bool enabled = true;
    HotKey regionHotKey = HotKey::lettered(QStringLiteral("s"), 1, {Mods::shift, Mods::win});
    HotKey printScreenKey{printScreen, Mods(), std::nullopt};
    HotKey wholeScreenKey{printScreen, Mods::win, std::nullopt};
    HotKey singleWindowKey{printScreen, Mods::alt, std::nullopt};
    HotKey repeatRegionKey =
        HotKey::lettered(QStringLiteral("s"), 1, {Mods::alt, Mods::shift, Mods::win});
    HotKey longCaptureKey =
        HotKey::lettered(QStringLiteral("s"), 1, {Mods::ctrl, Mods::shift, Mods::win});
    bool copyAfterCapture = true;
    bool editAfterCapture = true;
    bool previewAfterCapture = true;
    bool autoSave = false;
    QString saveFolder = defaultSaveFolder();
    ImageFormat imageType = ImageFormat::png;
    double jpegLevel = 0.9;
    QString fileNamePattern = defaultFileNamePattern();
    bool includesPointer = false;
    qint64 delaySeconds = 0;
    qint64 historyLimit = 60;
    bool copyEditedOnClose = false;
    bool revealSavedFile = false;
    bool copyTextAfterCapture = false;
    QList<SnapLook> looks;
    std::optional<QUuid> defaultLook;

    // Where screenshots are saved by default, as an absolute path: the home folder's
    // "Downloads" on the Mac; elsewhere "Screenshots" in the desktop's pictures folder
    // (XDG_PICTURES_DIR, by whatever name), made when the first picture is saved there.
    static QString defaultSaveFolder();
    // "Screenshot {date} {time}" in the user's language.
    static QString defaultFileNamePattern();
};

TAVELIN_DECLARE_CODING(CapturePrefs);
