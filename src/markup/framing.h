#pragma once

#include "core/picture_reads.h"
#include "settings/rgba.h"

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>
#include <optional>
#include <utility>

class QColor;
class QPainter;

// The frame a screenshot can be shown in: a background showing as a margin around the picture,
// rounded corners, a drop shadow, a thin light border and an output aspect ratio the canvas is
// extended to. A value; geometry in pixels of the framed picture, origin top left, y down. The
// corner radius and the border width are in points, turned into pixels by a scale the caller
// gives.
struct Framing {
    struct Background {
        enum class Kind { none, color, gradient, image, wallpaper };
        Kind kind = Kind::none;
        RGBA color;          // color
        qint64 gradient = 0; // gradient: an index into gradients()
        QString image;       // image: a file name in the backgrounds folder

        friend bool operator==(const Background&, const Background&) = default;
    };
    enum class Corners { rounded, smooth };
    enum class Format { automatic, wide, tall, square, classic, portrait };

    Background background;
    double blur = 0;         // of a picture background, 0 to 1
    double padding = 0;      // margin on each side, a fraction of the picture's longer side
    double cornerRadius = 0; // points
    Corners corners = Corners::smooth;
    double shadow = 0; // strength, 0 none
    double border = 0; // points, 0 none
    Format format = Format::automatic;

    friend bool operator==(const Framing&, const Framing&) = default;

    // The canvas size and the picture's place on it.
    struct Layout {
        QSizeF canvas;
        QRectF picture;
    };

    // Nothing behind, no corners, border or margin, and the picture's own proportions: a plain
    // framing changes nothing.
    bool isPlain() const;
    // Width over height of the format; nothing for automatic.
    static std::optional<double> ratio(Format format);
    Layout layout(QSizeF picture) const;

    // The framed picture; nothing when the framing is plain, its numbers are not numbers, or the
    // canvas would be larger than the largest canvas (then the caller keeps the picture).
    std::optional<QImage> compose(const QImage& picture, double scale) const;
    static constexpr int largestSide = 16384;
    static constexpr qint64 largestBytes = largestScreenshotBytes;

    // Fills a canvas of that size with the background.
    void drawBackground(QPainter& painter, QSizeF canvas) const;
    // The rectangle with its corners rounded in the framing's corner style.
    QPainterPath outline(const QRectF& rect, double radius) const;
    // The drop shadow under the picture's outline (its strength scaled to the picture's longer
    // side), with the outline then filled white so a translucent picture stays clean over it.
    void drawShadow(QPainter& painter, const QPainterPath& shape, double pictureSide) const;
    // The border line inside the picture's rectangle.
    void drawBorder(QPainter& painter, const QRectF& picture, double pixelsPerPoint) const;

    // The decoded picture of an image background (a plain file name in the backgrounds folder)
    // or of the wallpaper (the desktop's picture under the primary display, as the platform's
    // screen capture reads it), its longer side at most 3000 pixels; decoded once and kept by
    // its source, the last six. Nothing for other backgrounds, a name holding a folder, a file
    // that cannot be read, or where no wallpaper is published.
    std::optional<QImage> backgroundPicture() const;
    // The picture blurred by the framing's blur (a Gaussian of blur × 4 % of its longer side,
    // its edges carried on); nothing when the blur is not above 0.
    std::optional<QImage> blurred(const QImage& picture) const;
    // The folder of the pictures chosen as backgrounds, made when missing.
    static QString backgroundsFolder();
    // Copies a picture the user chose into the backgrounds folder under a new name (a new
    // UUID and the file's extension in lower case, "png" without one) and gives that name;
    // nothing, with one log line, when the copy fails (or the path is no file's). The copy
    // appears whole or not at all.
    static std::optional<QString> keepBackground(const QString& path);

    // The six gradient presets: first colour at the canvas's top-left corner, second at its
    // bottom-right.
    static const std::array<std::pair<RGBA, RGBA>, 6>& gradients();
};
