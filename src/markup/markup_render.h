#pragma once

#include "markup/annotation.h"

#include <QImage>
#include <QList>
#include <QSize>

#include <optional>

class QPainter;

// Paints annotations with a painter whose user space is picture pixels, y down (the flattened
// picture, or the canvas at its scale). Painting never fails visibly: an annotation that lacks
// what it needs paints nothing and leaves the painter as it was. Main thread only.
namespace MarkupRender {

// Everything in stacking order: the spotlights' dimming once, then each annotation, index 0
// first. `source` is the picture without annotations, which blur and magnifier show.
void paint(QPainter& painter, const QList<Annotation>& annotations, const QImage& source);

// One annotation; a null `source` leaves blur and magnifier areas empty (a redacting blur
// still paints its black box).
void draw(QPainter& painter, const Annotation& annotation, const QImage& source);
// Dims the picture outside the visible spotlights' rounded rectangles (their unturned
// rectangles), with one even-odd fill: inside two overlapping lit areas it is dimmed again.
void drawSpotlights(QPainter& painter, const QList<Annotation>& annotations, QSize size);
// An arrow annotation in its arrow style.
void drawArrow(QPainter& painter, const Annotation& annotation);
// A library shape annotation: line-like shapes along their course with their heads, the others
// as their outline, filled when closed and asked for.
void drawShape(QPainter& painter, const Annotation& annotation);

// A text annotation: box text (two points, a box wider than 4) wrapped at the box's width and
// placed in it by its vertical alignment, else point text unwrapped from its first point; the
// label or speech bubble behind it first.
void drawText(QPainter& painter, const Annotation& annotation);
// The vertical alignment stored at the text's first character (0 top to 1 bottom), else 0.
double verticalAlignment(const RichText& text);
// The text's label or speech bubble around `around`, padded by 0.35 of its first font's size
// (7 without one).
void drawTextBackground(QPainter& painter, const RichText& text, const QRectF& around);

// The whole picture in square blocks of `block` pixels (rounded, at least 2), each the average
// of its pixels, counted from the picture's bottom-left corner. Kept per picture and block size
// in a cache bounded by entries and bytes; nothing for a null picture.
std::optional<QImage> pixelate(const QImage& picture, double block);

// The pixelation cache: its bytes, its entries, and its bound (the newest entry always stays).
qint64 pixelCacheBytes();
qsizetype pixelCacheCount();
void setPixelCacheBudget(qint64 bytes);
inline constexpr qint64 defaultPixelCacheBudget = qint64(128) * 1024 * 1024;
// The pixelations kept at most, whatever their bytes.
inline constexpr qsizetype pixelCacheEntries = 12;

} // namespace MarkupRender
