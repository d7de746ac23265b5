#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <optional>

// A decoded picture's identity: its file's path, size and modification time, so a picture
// replaced under the same name is another picture.
struct CaptureImageKey {
    QString path;
    qint64 size = -1;
    QDateTime modified;

    bool operator==(const CaptureImageKey&) const = default;
    // The file as it is now; none when it cannot be read.
    static std::optional<CaptureImageKey> of(const QString& path);
};
size_t qHash(const CaptureImageKey& key, size_t seed = 0);

// Decoded pictures kept up to a number of bytes: adding past it drops the least recently used.
// A picture larger than the whole budget is not kept. Main thread.
class CaptureImageCache final {
public:
    explicit CaptureImageCache(qint64 limitBytes) : limit_(limitBytes) {}

    std::optional<QImage> find(const CaptureImageKey& key);
    // Keeps `image` under `key`, dropping the other versions of its path first.
    void insert(const CaptureImageKey& key, const QImage& image);
    qint64 bytes() const { return bytes_; }
    qint64 limit() const { return limit_; }
    qsizetype count() const { return order_.size(); }

    static qint64 costOf(const QImage& image) { return image.sizeInBytes(); }

private:
    void drop(const CaptureImageKey& key);

    qint64 limit_;
    qint64 bytes_ = 0;
    QHash<CaptureImageKey, QImage> images_;
    QList<CaptureImageKey> order_; // least recently used first
};

// The screenshots' pictures for the tray: `decode` gives a file's picture scaled down as it is
// read (the flyout's thumbnails take it on the main thread); the peek's large pictures are
// decoded off the main thread and kept in a bounded cache (64 MiB). A file that is missing,
// empty or damaged gives a null picture. Main thread; the decodes run on a pool of two threads
// that the destructor waits for.
class CaptureImages final : public QObject {
    Q_OBJECT
public:
    static constexpr int thumbnailSide = 300;
    static constexpr int largeSide = 3400;
    static constexpr qint64 largeCacheBytes = qint64(64) * 1024 * 1024;

    explicit CaptureImages(QObject* parent = nullptr);
    ~CaptureImages() override;

    // The program's own.
    static CaptureImages& shared();

    // The file's picture with its largest side at most `maxSide` pixels, never enlarged; null
    // when it cannot be had. Any thread.
    static QImage decode(const QString& path, int maxSide);

    // The cached large picture of the file as it is now.
    std::optional<QImage> cachedLarge(const QString& path);
    // Decodes the large picture into its cache unless cached; `largeReady` follows.
    void prepare(const QString& path);
    // Keeps a large picture decoded elsewhere, for the file as it is now.
    void keepLarge(const QString& path, const QImage& image);

    const CaptureImageCache& largeCache() const { return large_; }
    // Waits for the decodes under way (tests and benchmarks).
    void waitForDecodes();

signals:
    void largeReady(const QString& path, const QImage& image);

private:
    void start(const CaptureImageKey& key, const QString& path);

    QThreadPool pool_;
    CaptureImageCache large_{largeCacheBytes};
    QSet<CaptureImageKey> pendingLarge_;
};
