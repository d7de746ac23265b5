/*
 * Renders the model to a flat picture and sends it to the clipboard, a file, a pinned window or a
 * temporary file for another program. Each route starts from framedPicture and stops when that
 * yields nothing. Panels, pinning and the handoff folder come through the context, and an unset
 * one is skipped. Temporary files live in a private folder that is created at the first write and
 * emptied when the program ends.
 */
#include "markup/ui/markup_export.h"

#include "core/capture_library.h"
#include "core/capture_toast.h"
#include "markup/markup_model.h"
#include "markup/snap_document.h"
#include "platform/folders.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "screenshots/image_export.h"
#include "screenshots/pinned_capture.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

MarkupHandoffFolder::MarkupHandoffFolder(QString parent) : m_parent(std::move(parent)) {}

MarkupHandoffFolder::~MarkupHandoffFolder()
{
    clear();
}

// The object is never deleted and the static is only a pointer, so it is still usable from the
// exit handler, when other statics may already be gone.
MarkupHandoffFolder& MarkupHandoffFolder::shared()
{
    static MarkupHandoffFolder* folder = [] {
        auto* made = new MarkupHandoffFolder(
            platform::Platform::current().folders().ensure(platform::Folder::temporary));
        // Emptied as the program ends, while the application still runs.
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, [made] { made->clear(); });
        // Covers an exit that never emits aboutToQuit. When both run, the second clear finds an
        // empty list and an empty path and does nothing.
        std::atexit([] { MarkupHandoffFolder::shared().clear(); });
        return made;
    }();
    return *folder;
}

bool MarkupHandoffFolder::makeFolder()
{
    if (!m_path.isEmpty())
        return true;
    if (m_parent.isEmpty())
        return false;
    // mkdtemp makes a new folder of the user alone (0700) and never reuses one.
    QByteArray pattern = QFile::encodeName(m_parent + QStringLiteral("/markup-XXXXXX"));
    if (!mkdtemp(pattern.data()))
        return false;
    // mkdtemp replaces the X characters in the buffer itself, so the pattern now holds the real
    // path.
    m_path = QFile::decodeName(pattern);
    return true;
}

// The name must be a single path component: an empty one or one with a slash is refused before any
// folder is made. Empty data is accepted and gives an empty file.
std::optional<QString> MarkupHandoffFolder::write(const QByteArray& data, const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || !makeFolder())
        return std::nullopt;
    // Only the last suffix is split off, so a second "shot.v1.png" becomes "shot.v1 (2).png".
    const QFileInfo info(name);
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString file = attempt == 1 ? name
                                          : QStringLiteral("%1 (%2)%3").arg(base).arg(attempt).arg(suffix);
        const QString path = m_path + QLatin1Char('/') + file;
        // O_EXCL makes creation fail if the name exists, even as a symbolic link, so no earlier
        // file is overwritten. That one error moves on to the next number; any other ends the
        // attempt.
        const int descriptor = ::open(QFile::encodeName(path).constData(),
                                      O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return std::nullopt;
        }
        qsizetype written = 0;
        // write may take only part of the data, so the loop goes on from the count reached. An
        // interrupted call is repeated, and a result of zero ends the loop rather than spinning.
        while (written < data.size()) {
            const ssize_t step = ::write(descriptor, data.constData() + written,
                                         size_t(data.size() - written));
            if (step < 0 && errno == EINTR)
                continue;
            if (step <= 0)
                break;
            written += step;
        }
        // Some file systems report a failed write only at close, so its result counts too. An
        // incomplete file is removed instead of being handed on.
        const bool closed = ::close(descriptor) == 0;
        if (written != data.size() || !closed) {
            ::unlink(QFile::encodeName(path).constData());
            return std::nullopt;
        }
        m_files.append(path);
        return path;
    }
    return std::nullopt;
}

// Deletes just the files recorded by write. rmdir succeeds only on an empty folder, so one holding
// anything else stays on disk. With the path forgotten, a later write makes a new folder.
void MarkupHandoffFolder::clear()
{
    for (const QString& file : std::as_const(m_files))
        ::unlink(QFile::encodeName(file).constData());
    m_files.clear();
    if (!m_path.isEmpty())
        ::rmdir(QFile::encodeName(m_path).constData());
    m_path.clear();
}

MarkupExport::Context MarkupExport::platformContext()
{
    Context context;
    context.savePanel = [](const QImage& picture, QWidget* window, const QString& type) {
        ImageExport::saveWithPanel(picture, window, type);
    };
    context.pin = [](const QImage& picture, QWidget* window) {
        PinnedCapture::pin(picture, window);
    };
    context.applications = [](const QString& mimeType) {
        return platform::Platform::current().workspace().applicationsForType(mimeType);
    };
    context.openWith = [](const QString& path, const QString& identifier) {
        return platform::Platform::current().workspace().openFileWith(path, identifier);
    };
    context.showHistory = [] { CaptureLibrary::shared().show(); };
    // Unlike the functions above, which look up their services when called, this creates the
    // shared folder object at once.
    context.handoff = &MarkupHandoffFolder::shared();
    return context;
}

MarkupExport::MarkupExport(Context context) : m_context(std::move(context)) {}

// When the framing composes nothing, the flattened picture is used unframed; an empty result means
// the model could not be flattened.
std::optional<QImage> MarkupExport::framedPicture(MarkupModel& model)
{
    std::optional<QImage> flat = model.flattened();
    if (!flat)
        return std::nullopt;
    if (std::optional<QImage> framed = model.framing().compose(*flat, model.pointScale()))
        return framed;
    return flat;
}

bool MarkupExport::copy(MarkupModel& model) const
{
    const std::optional<QImage> picture = framedPicture(model);
    if (!picture)
        return false;
    const std::optional<QByteArray> png = SnapDocument::png(*picture);
    if (!png)
        return false;
    return platform::Platform::current().pasteboard().setData(
        {{QStringLiteral("image/png"), *png}});
}

void MarkupExport::save(MarkupModel& model, QWidget* window) const
{
    const std::optional<QImage> picture = framedPicture(model);
    if (!picture)
        return;
    const CapturePrefs& prefs = PrefsStore::shared().config().screenshot;
    if (prefs.autoSave) {
        const ImageExport::SavedFile saved =
            ImageExport::saveToFolder(*picture, prefs, QDateTime::currentDateTime());
        // A successful save ends here. Without a path the code falls through to the save panel, so
        // a failed automatic save still offers the user a place for the picture.
        if (saved.path) {
            // Names just the folder: for "/home/me/Pictures/a.png" the inner part gives
            // "/home/me/Pictures" and the outer one "Pictures".
            CaptureToast::shared().show(
                QCoreApplication::translate("MarkupToolbar", "Saved to %1")
                    .arg(QFileInfo(QFileInfo(*saved.path).absolutePath()).fileName()));
            return;
        }
    }
    if (m_context.savePanel)
        m_context.savePanel(*picture, window, {});
}

void MarkupExport::saveAs(MarkupModel& model, QWidget* window, const QString& type) const
{
    const std::optional<QImage> picture = framedPicture(model);
    if (picture && m_context.savePanel)
        m_context.savePanel(*picture, window, type);
}

std::optional<QString> MarkupExport::tempFile(MarkupModel& model) const
{
    const std::optional<QImage> picture = framedPicture(model);
    if (!picture || !m_context.handoff)
        return std::nullopt;
    const std::optional<QByteArray> png = ImageExport::data(*picture, ImageFormat::png);
    if (!png)
        return std::nullopt;
    // The data is PNG whatever format the usual file name carries, so its last suffix is swapped:
    // "shot.jpg" becomes "shot.png".
    const QString name = QFileInfo(ImageExport::filename()).completeBaseName()
                         + QStringLiteral(".png");
    return m_context.handoff->write(*png, name);
}

// The result tells whether there was a picture to pin; it does not depend on the context having a
// pin function.
bool MarkupExport::pin(MarkupModel& model, QWidget* window) const
{
    const std::optional<QImage> picture = framedPicture(model);
    if (!picture)
        return false;
    if (m_context.pin)
        m_context.pin(*picture, window);
    return true;
}
