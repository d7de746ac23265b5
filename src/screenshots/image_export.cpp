/*
 * Turns a picture into PNG, JPEG or PDF bytes and puts them in a file, either in the preferred
 * folder under a generated name or where the user points in a save panel. Both ways encode fully
 * in memory first, so a picture that cannot be encoded touches no file. They differ on names
 * already taken: the folder save moves on to a numbered name, while the panel save replaces the
 * file the user picked. The short overloads fill in the current preferences and time.
 */
#include "screenshots/image_export.h"

#include "core/capture_toast.h"
#include "screenshots/png_writer.h"
#include "settings/capture_naming.h"
#include "settings/prefs_store.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace ImageExport {

namespace {

// How many numbered names a save tries before it gives up.
constexpr int exportNameTries = 10000;

QString exportText(const char* text)
{
    return QCoreApplication::translate("ImageExport", text);
}

// Both values go into one `arg` call, so a folder name that itself contains “%2” is left as it is.
void exportReportFailure(const QString& folder, const QString& reason)
{
    CaptureToast::shared().show(
        exportText(
            QT_TRANSLATE_NOOP("ImageExport", "The screenshot could not be saved in “%1”: %2"))
            .arg(folder, reason));
}

} // namespace

QString extensionFor(ImageFormat format)
{
    return CaptureNaming::extension(format);
}

QString filename(const CapturePrefs& prefs, const QDateTime& now)
{
    return CaptureNaming::fileName(prefs, now);
}

QString filename()
{
    return filename(PrefsStore::shared().config().screenshot, QDateTime::currentDateTime());
}

// Without a `format` the preferred type is used. A null picture or a failed write gives nothing.
std::optional<QByteArray> data(const QImage& image, std::optional<ImageFormat> format,
                               const CapturePrefs& prefs)
{
    if (image.isNull())
        return std::nullopt;
    const ImageFormat chosen = format.value_or(prefs.imageType);
    // A grabbed picture: the same file, written sooner.
    if (chosen == ImageFormat::png && PngWriter::handles(image))
        if (std::optional<QByteArray> written = PngWriter::write(image))
            return written;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, chosen == ImageFormat::jpeg ? "jpeg" : "png");
    if (chosen == ImageFormat::jpeg) {
        // NaN and anything outside 0...1 held to the nearest end.
        const double level = prefs.jpegLevel == prefs.jpegLevel ? prefs.jpegLevel : 1.0;
        // Rounds to the nearest whole quality: 0.848 gives 84.8 + 0.5 = 85.3, cut to 85.
        writer.setQuality(int(std::clamp(level, 0.0, 1.0) * 100 + 0.5));
    }
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

std::optional<QByteArray> data(const QImage& image, std::optional<ImageFormat> format)
{
    return data(image, format, PrefsStore::shared().config().screenshot);
}

std::optional<QByteArray> pdfData(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The block ends the PDF writer before the bytes are looked at.
        QPdfWriter writer(&buffer);
        // One point per pixel: a page of the picture's size at 72 dots per inch.
        writer.setResolution(72);
        // A 1200 by 800 picture gets a page of 1200 by 800 points, about 16.7 by 11.1 inches.
        // `ExactMatch` keeps a size close to a standard paper from being taken for that paper.
        writer.setPageSize(
            QPageSize(QSizeF(image.size()), QPageSize::Point, QString(), QPageSize::ExactMatch));
        // With no margins the painter's origin is the page's corner, so the picture fills the
        // page.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&writer))
            return std::nullopt;
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(image.size())), image);
        painter.end();
    }
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

// The bytes must already be in the format of `prefs.imageType`, since the file's extension is
// taken from there and the content is not looked at. A failure is both shown to the user and
// returned as the reason.
SavedFile saveDataToFolder(const QByteArray& data, const CapturePrefs& prefs, const QDateTime& now)
{
    const QString folder = prefs.saveFolder;
    const QFileInfo place(folder);
    // A missing folder is made along with its parents; an empty setting is refused before any path
    // is tried.
    if (folder.isEmpty() || (!place.isDir() && !QDir().mkpath(folder))) {
        const QString reason =
            place.exists()
                ? exportText(QT_TRANSLATE_NOOP("ImageExport", "it is not a folder"))
                : exportText(QT_TRANSLATE_NOOP("ImageExport", "the folder cannot be made"));
        exportReportFailure(folder, reason);
        return {std::nullopt, reason};
    }
    const QString name = filename(prefs, now);
    const QString extension = extensionFor(prefs.imageType);
    // With the extension “.png”, “Shot.png” has the stem “Shot” and its second try is “Shot
    // (2).png”.
    const QString stem = name.chopped(extension.size());
    const QDir dir(folder);
    QString problem;
    // The first try is the plain name, so the numbers in brackets run from 2 to 10000.
    for (int number = 1; number <= exportNameTries; ++number) {
        const QString candidate =
            number == 1 ? name : QStringLiteral("%1 (%2)%3").arg(stem).arg(number).arg(extension);
        const QString path = dir.filePath(candidate);
        QFile file(path);
        // Created only when nothing is there (O_EXCL): a file of that name is never replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A taken name moves on to the next number. Other errors, such as a folder that may
            // not be written, end the loop, as another number would hardly help. The link test is
            // for a dangling link, which `exists` reports as absent although the exclusive open
            // refuses it.
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                continue;
            problem = file.errorString();
            break;
        }
        // `QFile` buffers, so a full count from `write` does not yet mean that the system took the
        // bytes; `flush` finds that out.
        const bool written = file.write(data) == data.size() && file.flush();
        if (!written) {
            problem = file.errorString();
            file.close();
            // No half-written picture stays behind.
            file.remove();
            break;
        }
        file.close();
        // Closing can fail as well, so the name is returned only after this check.
        if (file.error() != QFileDevice::NoError) {
            problem = file.errorString();
            file.remove();
            break;
        }
        return {path, {}};
    }
    // No error text means that the loop ran out of numbers.
    if (problem.isEmpty())
        problem = exportText(QT_TRANSLATE_NOOP("ImageExport", "every name is taken"));
    exportReportFailure(folder, problem);
    return {std::nullopt, problem};
}

// An encoding failure is only returned, with no message shown; folder and write failures show
// theirs in `saveDataToFolder`.
SavedFile saveToFolder(const QImage& image, const CapturePrefs& prefs, const QDateTime& now)
{
    const std::optional<QByteArray> bytes = data(image, std::nullopt, prefs);
    if (!bytes)
        return {std::nullopt,
                exportText(QT_TRANSLATE_NOOP("ImageExport", "the picture cannot be encoded"))};
    return saveDataToFolder(*bytes, prefs, now);
}

std::optional<QString> saveToFolder(const QImage& image)
{
    return saveToFolder(image, PrefsStore::shared().config().screenshot,
                        QDateTime::currentDateTime())
        .path;
}

// The path's suffix picks the format, in any letter case; whatever is neither pdf nor png, even no
// suffix, gets JPEG bytes. `problem` must not be null and is written only on failure.
bool writeForExtension(const QImage& image, const QString& path, const CapturePrefs& prefs,
                       QString* problem)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    std::optional<QByteArray> bytes;
    if (extension == QLatin1String("pdf"))
        bytes = pdfData(image);
    else if (extension == QLatin1String("png"))
        bytes = data(image, ImageFormat::png, prefs);
    else
        bytes = data(image, ImageFormat::jpeg, prefs);
    if (!bytes) {
        *problem = exportText(QT_TRANSLATE_NOOP("ImageExport", "the picture cannot be encoded"));
        return false;
    }
    // Written beside it and put in place at once: a failed write leaves the old file whole.
    QSaveFile file(path);
    // The tests run in order, so `commit`, which puts the new file in place, is reached only after
    // a complete write.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        *problem = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// Gives the nearest existing folder at or above the preferred one: if “/a/b/c” cannot be made and
// only “/a” is there, the panel opens in “/a”. An empty or relative setting gives the home folder.
QString panelFolder(const CapturePrefs& prefs)
{
    if (QDir::isAbsolutePath(prefs.saveFolder)) {
        // The panel can only show a folder that is there: the first save makes it now.
        QDir().mkpath(prefs.saveFolder);
        for (QString folder = QDir::cleanPath(prefs.saveFolder);;) {
            if (QFileInfo(folder).isDir())
                return folder;
            const QString parent = QFileInfo(folder).path();
            // The root is its own parent, which ends the climb.
            if (parent == folder)
                break;
            folder = parent;
        }
    }
    return QDir::homePath();
}

void saveWithPanel(const QImage& image, QWidget* parent, const QString& type)
{
    // A copy, so settings changed while the panel is open do not alter this save.
    const CapturePrefs prefs = PrefsStore::shared().config().screenshot;
    QString name = filename(prefs, QDateTime::currentDateTime());
    QStringList filters;
    if (type == QLatin1String("pdf")) {
        // `completeBaseName` drops only the last suffix: “Shot 10.30.png” becomes “Shot
        // 10.30.pdf”.
        name = QFileInfo(name).completeBaseName() + QStringLiteral(".pdf");
        filters << exportText(QT_TRANSLATE_NOOP("ImageExport", "PDF document (*.pdf)"));
    } else if (type == QLatin1String("png")) {
        name = QFileInfo(name).completeBaseName() + QStringLiteral(".png");
        filters << exportText(QT_TRANSLATE_NOOP("ImageExport", "PNG picture (*.png)"));
    } else if (type == QLatin1String("jpeg")) {
        name = QFileInfo(name).completeBaseName() + QStringLiteral(".jpg");
        filters << exportText(QT_TRANSLATE_NOOP("ImageExport", "JPEG picture (*.jpg *.jpeg)"));
    } else {
        filters << exportText(QT_TRANSLATE_NOOP("ImageExport", "PNG picture (*.png)"))
                << exportText(QT_TRANSLATE_NOOP("ImageExport", "JPEG picture (*.jpg *.jpeg)"));
    }
    // The filter picked in the panel is not read back; the suffix of the returned path decides the
    // format.
    const QString path = QFileDialog::getSaveFileName(
        parent, exportText(QT_TRANSLATE_NOOP("ImageExport", "Save Screenshot")),
        QDir(panelFolder(prefs)).filePath(name), filters.join(QStringLiteral(";;")));
    // An empty path means that the user cancelled, which is not reported as a failure.
    if (path.isEmpty())
        return;
    QString problem;
    if (!writeForExtension(image, path, prefs, &problem))
        exportReportFailure(QFileInfo(path).absolutePath(), problem);
}

} // namespace ImageExport
