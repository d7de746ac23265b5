#pragma once

#include "settings/capture_prefs.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <optional>

class QWidget;

// A picture made into a file: its name from the user's pattern, PNG or JPEG data, a one-page
// PDF, saving through a save panel and straight into the configured folder. Stateless; the
// settings are read at every call unless given. The encoders may run on any thread (a picture
// needed twice is encoded once, off the main thread, and its data saved); the panel and the
// toast on the main thread only.
namespace ImageExport {

// ".png" or ".jpg" (CaptureNaming::extension).
QString extensionFor(ImageFormat format);
// The file name for `now` (CaptureNaming::fileName: the pattern's tokens filled in, nothing in
// it that leads out of the folder, the type's extension).
QString filename(const CapturePrefs& prefs, const QDateTime& now);
// The same with the settings and the current time.
QString filename();

// PNG, or JPEG with the quality `jpegLevel` (held within 0...1), as `format` says or else the
// settings' image type. Nothing when the picture cannot be encoded.
std::optional<QByteArray> data(const QImage& image, std::optional<ImageFormat> format,
                               const CapturePrefs& prefs);
std::optional<QByteArray> data(const QImage& image, std::optional<ImageFormat> format = {});
// A one-page PDF whose page is the picture, one point per pixel.
std::optional<QByteArray> pdfData(const QImage& image);

// The outcome of a save into the folder: the written file's path, or why there is none.
struct SavedFile {
    std::optional<QString> path;
    QString problem;
};
// Writes already encoded `data` (of `prefs.imageType`) into `prefs.saveFolder`, made with its
// missing parents, under `filename`; a name already taken is never replaced: " (2)", " (3)"...
// go before the extension, each file created only if it does not exist. A write that fails
// removes what it had written. On failure the toast names the folder and the reason.
SavedFile saveDataToFolder(const QByteArray& data, const CapturePrefs& prefs, const QDateTime& now);
// Encodes the picture by the settings and saves it so.
SavedFile saveToFolder(const QImage& image, const CapturePrefs& prefs, const QDateTime& now);
std::optional<QString> saveToFolder(const QImage& image);

// Asks for a place with a save panel (starting in the save folder, with the file name; `type`,
// "png", "jpeg" or "pdf", narrows the choice, else PNG and JPEG are offered) and writes the
// file: PDF for a "pdf" extension, PNG for "png", JPEG for any other (letter case aside),
// replacing what the user agreed to replace. Cancelling ends it silently; a failed write says
// why in the toast.
void saveWithPanel(const QImage& image, QWidget* parent, const QString& type = {});
// Where the save panel starts: the save folder, made when it is not there yet; where it cannot
// be made, the nearest folder above it that exists; the home folder when the save folder is not
// an absolute path.
QString panelFolder(const CapturePrefs& prefs);
// The writing step of the panel: what the path's extension says.
bool writeForExtension(const QImage& image, const QString& path, const CapturePrefs& prefs,
                       QString* problem);

} // namespace ImageExport
