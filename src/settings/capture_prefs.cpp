/*
 * Maps the screenshot settings to their stored keys and computes the two defaults that depend on
 * the surroundings: the save folder and the file name pattern. Both functions serve as member
 * initializers, so they run when a CapturePrefs is built with its defaults.
 */
#include "settings/capture_prefs.h"

#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/system_info.h"
#include "settings/default_inputs.h"
#include "settings/json_coding.h"

#include <QCoreApplication>

namespace {

// defaultLook is the one entry marked omittable; it is also the only optional member, empty while
// no look is chosen.
const auto capturePrefsFields = std::tuple{
    field("enabled", &CapturePrefs::enabled),
    field("regionHotKey", &CapturePrefs::regionHotKey),
    field("printScreenKey", &CapturePrefs::printScreenKey),
    field("wholeScreenKey", &CapturePrefs::wholeScreenKey),
    field("singleWindowKey", &CapturePrefs::singleWindowKey),
    field("repeatRegionKey", &CapturePrefs::repeatRegionKey),
    field("longCaptureKey", &CapturePrefs::longCaptureKey),
    field("copyAfterCapture", &CapturePrefs::copyAfterCapture),
    field("editAfterCapture", &CapturePrefs::editAfterCapture),
    field("previewAfterCapture", &CapturePrefs::previewAfterCapture),
    field("autoSave", &CapturePrefs::autoSave),
    field("saveFolder", &CapturePrefs::saveFolder),
    field("imageType", &CapturePrefs::imageType),
    field("jpegLevel", &CapturePrefs::jpegLevel),
    field("fileNamePattern", &CapturePrefs::fileNamePattern),
    field("includesPointer", &CapturePrefs::includesPointer),
    field("delaySeconds", &CapturePrefs::delaySeconds),
    field("historyLimit", &CapturePrefs::historyLimit),
    field("copyEditedOnClose", &CapturePrefs::copyEditedOnClose),
    field("revealSavedFile", &CapturePrefs::revealSavedFile),
    field("copyTextAfterCapture", &CapturePrefs::copyTextAfterCapture),
    field("looks", &CapturePrefs::looks),
    field("defaultLook", &CapturePrefs::defaultLook, Presence::omittable),
};

} // namespace

QString CapturePrefs::defaultSaveFolder()
{
    // Only the path is put together here; no folder is created.
    if (const platform::Platform* platform = platform::Platform::currentIfInstalled()) {
        // A PC keeps its screenshots with the pictures.
        if (!platform->systemInfo().isMac())
            return platform->folders().path(platform::Folder::pictures) +
                   QStringLiteral("/Screenshots");
        return platform->folders().path(platform::Folder::downloads);
    }
    // With no platform to ask, the folder takes the "Downloads" form under the home folder,
    // whatever the system.
    return DefaultInputs::homeFolder() + QStringLiteral("/Downloads");
}

QString CapturePrefs::defaultFileNamePattern()
{
    // The text is translated when the settings object is built and then kept as ordinary data, so
    // a later language change does not alter it. Translations must leave {date} and {time} exactly
    // as they are, since CaptureNaming::fileName() replaces those literal strings.
    return QCoreApplication::translate("CapturePrefs", "Screenshot {date} {time}");
}

TAVELIN_FIELD_CODING(CapturePrefs, capturePrefsFields)
