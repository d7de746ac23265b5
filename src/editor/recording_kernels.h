#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>

// The pixel operations of the editor's compositor that QPainter has no mode for. Every
// function works on premultiplied ARGB32 pictures (others are converted first) and leaves the
// input untouched unless its name says it works in place.
namespace RecordingKernels {

// Rows for red, green, blue and alpha, each (r, g, b, a, bias) applied to unpremultiplied
// colours 0…1; the result is clamped and premultiplied again.
using ColourMatrix = std::array<float, 20>;
constexpr ColourMatrix identityMatrix{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

QImage premultiplied(const QImage& picture);

void colourMatrix(QImage& picture, const ColourMatrix& matrix);
// Red, green and blue times `factor` (towards black), alpha unchanged.
void scaleColours(QImage& picture, float factor);
// Every channel times `factor`: the picture at that opacity.
void scaleAlpha(QImage& picture, float factor);
// `over` added to `sum` channel by channel, saturating; `over` is placed at `at`.
void addInto(QImage& sum, const QImage& over, QPoint at = {});
// (1 − progress) × from + progress × to, per channel; the pictures may differ in size (the
// result has `from`'s size, and what lies outside a picture counts as transparent).
QImage dissolve(const QImage& from, const QImage& to, double progress);
// A box blur of `radius` pixels run three times (close to a Gaussian), inside `area` only.
void blur(QImage& picture, int radius, QRect area = {});
// Blocks of `block` × `block` pixels filled with their mean, inside `area` only.
void pixelate(QImage& picture, int block, QRect area = {});
// Each colour channel of the unpremultiplied colour looked up in its table.
struct Tables {
    std::array<std::uint8_t, 256> red{}, green{}, blue{};
    static Tables identity();
};
void lookUp(QImage& picture, const Tables& tables);

} // namespace RecordingKernels
