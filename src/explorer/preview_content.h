#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

// What the preview shows of one item: a picture scaled to fit, the first part of a text file,
// or for anything else its icon and name.
struct PreviewContent {
    enum class Kind : std::uint8_t { image, text, other };

    // A text file shows at most this many bytes.
    static constexpr qint64 textLimit = 64 * 1024;

    Kind kind = Kind::other;
    QString name;
    QImage image;           // a picture no larger than the bounds asked for
    QString text;           // the start of a text file
    bool truncated = false; // the text goes on beyond what is shown
    QIcon icon;             // for anything else

    // Reads what to show of the item at `path`, a picture scaled down (never up) to fit
    // `bounds`; anything else gets no icon. Any thread.
    static PreviewContent read(const QString& path, const QSize& bounds);
    // The same, with the icon of anything else. Main thread (icons come from the icon cache).
    static PreviewContent of(const QString& path, const QSize& bounds);
    // What shows while the item is read: its name and icon. Main thread.
    static PreviewContent placeholder(const QString& path);
};

// Reads one item's preview at a time on the global thread pool, so that a large picture never
// holds up the window: the newest request's content comes back on the main thread (with its
// icon when it is neither a picture nor text); older ones, and any after `cancel` or once the
// reader is gone, are dropped.
class PreviewReader final : public QObject {
    Q_OBJECT

public:
    using Done = std::function<void(const PreviewContent&)>;

    explicit PreviewReader(QObject* parent = nullptr) : QObject(parent) {}

    void read(const QString& path, const QSize& bounds, Done done);
    void cancel();
    // A request is being read.
    bool isReading() const { return reading_; }

private:
    quint64 generation_ = 0;
    bool reading_ = false;
};
