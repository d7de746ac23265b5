/*
 * Encodes a picture on a worker thread and hands the bytes to the main thread, which writes the
 * history's file first and the automatic save second. Both `store` overloads take this one path;
 * the shorter one passes an empty history callback. The way back is a queued call on the
 * application object, so callbacks run from the event loop, not inside `store`.
 */
#include "screenshots/capture_files.h"

#include "screenshots/capture_history.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace CaptureFiles {

namespace {

// The encodes' own threads: a large picture takes a while, and the shared pool serves others.
QThreadPool& captureFilesPool()
{
    // Made at first use and deleted nowhere here. Waiting at aboutToQuit lets running encodes end
    // while the application object, which they post to, still exists.
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(2);
        if (QCoreApplication* application = QCoreApplication::instance())
            QObject::connect(application, &QCoreApplication::aboutToQuit, application,
                             [made] { made->waitForDone(); });
        return made;
    }();
    return *pool;
}

} // namespace

std::optional<Encoded> encode(const QImage& picture, const CapturePrefs& prefs, bool forSave)
{
    std::optional<QByteArray> png = ImageExport::data(picture, ImageFormat::png, prefs);
    if (!png)
        return std::nullopt;
    Encoded encoded{*png, std::nullopt};
    // A failed JPEG leaves only `saved` empty, so the history still gets its PNG.
    if (forSave)
        encoded.saved = prefs.imageType == ImageFormat::png
                            ? std::optional<QByteArray>(encoded.png)
                            : ImageExport::data(picture, ImageFormat::jpeg, prefs);
    return encoded;
}

void store(CaptureHistory& history, const QImage& picture, const CapturePrefs& prefs,
           const QDateTime& now, QObject* context, std::function<void(Stored)> done)
{
    store(history, picture, prefs, now, context, {}, std::move(done));
}

void store(CaptureHistory& history, const QImage& picture, const CapturePrefs& prefs,
           const QDateTime& now, QObject* context,
           std::function<void(const std::optional<QString>&)> historyStored,
           std::function<void(Stored)> done)
{
    const QPointer<QObject> guard(context);
    const QPointer<CaptureHistory> library(&history);
    captureFilesPool().start([picture, prefs, now, guard, library,
                              historyStored = std::move(historyStored), done = std::move(done)] {
        std::optional<Encoded> encoded = encode(picture, prefs, prefs.autoSave);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [encoded = std::move(encoded), prefs, now, guard, library, historyStored, done] {
                // Tested on the main thread, just before use: either object may have gone during
                // the encode, and then no callback runs either.
                if (!guard || !library)
                    return;
                Stored stored;
                if (encoded) {
                    stored.historyPath = library->addPng(encoded->png);
                    if (historyStored)
                        historyStored(stored.historyPath);
                    if (encoded->saved)
                        stored.saved = ImageExport::saveDataToFolder(*encoded->saved, prefs, now);
                }
                // Called after a failed encode too, with both fields empty; `historyStored` is
                // not.
                if (done)
                    done(std::move(stored));
            },
            Qt::QueuedConnection);
    });
}

} // namespace CaptureFiles
