#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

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
    // `bounds`. Main thread (icons come from the icon cache).
    static PreviewContent of(const QString& path, const QSize& bounds);
};
