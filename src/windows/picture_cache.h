#pragma once

#include <QHash>
#include <QImage>
#include <QtGlobal>

#include <list>
#include <optional>

// Window pictures by window number, bounded by their bytes: a picture put in or read moves to
// the front, and the least recently used ones go once the total passes the limit. A picture
// larger than the whole limit is not kept. Main thread.
class PictureCache final {
public:
    explicit PictureCache(qint64 maxBytes) : maxBytes_(maxBytes) {}

    static qint64 bytesOf(const QImage& picture) { return picture.sizeInBytes(); }

    void insert(quint32 window, const QImage& picture);
    // The picture, made the most recently used.
    std::optional<QImage> find(quint32 window);
    bool contains(quint32 window) const { return entries_.contains(window); }
    void remove(quint32 window);
    void clear();

    qint64 bytes() const { return bytes_; }
    qint64 maxBytes() const { return maxBytes_; }
    int size() const { return int(entries_.size()); }

private:
    struct Entry {
        QImage picture;
        std::list<quint32>::iterator place;
    };

    qint64 maxBytes_;
    qint64 bytes_ = 0;
    // Most recently used first.
    std::list<quint32> order_;
    QHash<quint32, Entry> entries_;
};
