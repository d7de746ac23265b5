/*
 * Reads a file into what the preview shows of it: tried as a picture first, then as text, and
 * otherwise left with just its name. PreviewContent::read leaves the icon out so that it can run
 * on a pool thread; of and PreviewReader add it afterwards on the main thread. PreviewReader
 * numbers its requests and drops a result whose number is no longer the current one.
 */
#include "explorer/preview_content.h"

#include "explorer/panes/icon_cache.h"
#include "platform/file_system.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMimeDatabase>
#include <QStringDecoder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

bool readImage(QIODevice& file, const QSize& bounds, QImage& image)
{
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return false;
    QSize size = reader.size();
    if (size.isValid() && (size.width() > bounds.width() || size.height() > bounds.height())) {
        // Decoded straight at the smaller size where the format allows it.
        size.scale(bounds, Qt::KeepAspectRatio);
        // A very thin picture would lose a side: 4000x1 within 760x560 scales to 760x0, which is
        // raised to 760x1.
        reader.setScaledSize(size.expandedTo(QSize(1, 1)));
    }
    image = reader.read();
    if (image.isNull())
        return false;
    // Catches formats that gave no size and pictures turned after scaling: 4000x3000 within
    // 760x560 is decoded at 746x560, turned to 560x746, and brought to 420x560 here.
    if (image.width() > bounds.width() || image.height() > bounds.height())
        image = image.scaled(bounds, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return true;
}

bool isText(const QString& path, QIODevice& file)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(path, &file);
    return type.inherits(QStringLiteral("text/plain"));
}

} // namespace

PreviewContent PreviewContent::of(const QString& path, const QSize& bounds)
{
    PreviewContent content = read(path, bounds);
    if (content.kind == Kind::other)
        content.icon = IconCache::icon(path);
    return content;
}

PreviewContent PreviewContent::placeholder(const QString& path)
{
    PreviewContent content;
    const QFileInfo info(path);
    content.name = platform::shownPath(info.fileName().isEmpty() ? path : info.fileName());
    content.icon = IconCache::icon(path);
    return content;
}

PreviewContent PreviewContent::read(const QString& path, const QSize& bounds)
{
    PreviewContent content;
    const QFileInfo info(path);
    content.name = platform::shownPath(info.fileName().isEmpty() ? path : info.fileName());
    // Opened by the name's bytes, whatever they are; a plain file only.
    platform::PlainFile file;
    if (!file.openPlain(path))
        return content;
    if (readImage(file, bounds, content.image)) {
        content.kind = Kind::image;
        return content;
    }
    // Probing for a picture and sniffing the type may both move the read position, so it is wound
    // back before each next step.
    if (file.seek(0) && isText(path, file) && file.seek(0)) {
        const QByteArray start = file.read(textLimit);
        content.truncated = file.size() > start.size();
        // A character cut at the end of the part read is dropped, not shown broken.
        QStringDecoder decoder(QStringDecoder::Utf8);
        content.text = decoder.decode(start);
        content.kind = Kind::text;
    }
    return content;
}

void PreviewReader::read(const QString& path, const QSize& bounds, Done done)
{
    const quint64 generation = ++generation_;
    reading_ = true;
    // A child of the reader, so it goes with it and done is not called afterwards. The pool's task
    // holds only copies and may safely run on.
    auto* watcher = new QFutureWatcher<PreviewContent>(this);
    connect(watcher, &QFutureWatcher<PreviewContent>::finished, this,
            [this, watcher, generation, path, done = std::move(done)] {
                watcher->deleteLater();
                // A newer read or cancel has raised the number; reading_ belongs to that later
                // call and is left alone.
                if (generation != generation_)
                    return;
                // Cleared before done runs, so that done sees the request as finished and may
                // start another.
                reading_ = false;
                PreviewContent content = watcher->result();
                if (content.kind == PreviewContent::Kind::other)
                    content.icon = IconCache::icon(path);
                done(content);
            });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [path, bounds] {
        return PreviewContent::read(path, bounds);
    }));
}

void PreviewReader::cancel()
{
    ++generation_;
    reading_ = false;
}
