#pragma once

#include "settings/capture_prefs.h"

#include <QDateTime>
#include <QString>

// The names screenshots are saved under, shared by the saving itself and the settings' preview,
// so that what the settings show is what is written. Pure; any thread.
namespace CaptureNaming {

// ".png" or ".jpg".
QString extension(ImageFormat format);
// The pattern with "{date}" as yyyy-MM-dd and "{time}" as HH.mm.ss of `now` and the type's
// extension. What would let the name leave its folder is replaced by "_": path separators,
// "..", and control characters.
QString fileName(const CapturePrefs& prefs, const QDateTime& now);

} // namespace CaptureNaming
