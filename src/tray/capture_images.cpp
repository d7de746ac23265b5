#include "tray/capture_images.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>

std::optional<CaptureImageKey> CaptureImageKey::of(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return CaptureImageKey{info.absoluteFilePath(), info.size(), info.lastModified()};
}

size_t qHash(const CaptureImageKey& key, size_t seed)
{
    return qHashMulti(seed, key.path, key.size, key.modified.toMSecsSinceEpoch());
}

std::optional<QImage> CaptureImageCache::find(const CaptureImageKey& key)
{
    const auto found = images_.constFind(key);
    if (found == images_.cend())
        return std::nullopt;
    order_.removeOne(key);
    order_.append(key);
    return *found;
}

void CaptureImageCache::drop(const CaptureImageKey& key)
{
    const auto found = images_.constFind(key);
    if (found == images_.cend())
        return;
    bytes_ -= costOf(*found);
    images_.erase(found);
    order_.removeOne(key);
}

void CaptureImageCache::insert(const CaptureImageKey& key, const QImage& image)
{
    const QList<CaptureImageKey> versions = order_;
    for (const CaptureImageKey& other : versions)
        if (other.path == key.path)
            drop(other);
    const qint64 cost = costOf(image);
    if (image.isNull() || cost > limit_)
        return;
    while (!order_.isEmpty() && bytes_ + cost > limit_)
        drop(order_.first());
    images_.insert(key, image);
    order_.append(key);
    bytes_ += cost;
}

CaptureImages::CaptureImages(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(2);
}

CaptureImages::~CaptureImages()
{
    pool_.clear();
    pool_.waitForDone();
}

CaptureImages& CaptureImages::shared()
{
    static CaptureImages images;
    static const bool drainedAtExit = [] {
        // A decode still running when the program ends would read its picture after Qt's image
        // plugins are gone: the application drops what is queued and waits as it goes down.
        qAddPostRoutine([] {
            CaptureImages& shared = CaptureImages::shared();
            shared.pool_.clear();
            shared.pool_.waitForDone();
        });
        return true;
    }();
    Q_UNUSED(drainedAtExit);
    return images;
}

QImage CaptureImages::decode(const QString& path, int maxSide)
{
    // The picture as it is stored: an orientation tag does not turn it.
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    if (maxSide > 0 && std::max(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.width() <= 0)
        return {};
    return image;
}

std::optional<QImage> CaptureImages::cachedLarge(const QString& path)
{
    const std::optional<CaptureImageKey> key = CaptureImageKey::of(path);
    return key ? large_.find(*key) : std::nullopt;
}

void CaptureImages::prepare(const QString& path)
{
    const std::optional<CaptureImageKey> key = CaptureImageKey::of(path);
    if (!key) {
        QMetaObject::invokeMethod(
            this, [this, path] { emit largeReady(path, QImage()); }, Qt::QueuedConnection);
        return;
    }
    if (const std::optional<QImage> image = large_.find(*key)) {
        QMetaObject::invokeMethod(
            this, [this, path, image = *image] { emit largeReady(path, image); },
            Qt::QueuedConnection);
        return;
    }
    start(*key, path);
}

void CaptureImages::keepLarge(const QString& path, const QImage& image)
{
    if (const std::optional<CaptureImageKey> key = CaptureImageKey::of(path))
        large_.insert(*key, image);
}

void CaptureImages::start(const CaptureImageKey& key, const QString& path)
{
    if (pendingLarge_.contains(key))
        return;
    pendingLarge_.insert(key);
    // `this` outlives the task: the destructor waits for the pool.
    pool_.start([this, key, path] {
        const QImage image = decode(key.path, largeSide);
        QMetaObject::invokeMethod(
            this,
            [this, key, path, image] {
                pendingLarge_.remove(key);
                // A file replaced while it was decoded (a screenshot saved again under its
                // name) gave the old picture or a torn one: its current version is decoded
                // instead, and only that one is announced.
                const std::optional<CaptureImageKey> now = CaptureImageKey::of(key.path);
                if (now && *now != key) {
                    start(*now, path);
                    return;
                }
                large_.insert(key, image);
                emit largeReady(path, image);
            },
            Qt::QueuedConnection);
    });
}

void CaptureImages::waitForDecodes()
{
    pool_.waitForDone();
}
