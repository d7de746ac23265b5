#pragma once

#include <QImage>

#include <optional>
#include <vector>

// The named aspect ratios (width ÷ height) the crop frame can keep, in menu order, and the small
// pictures that stand for them.
namespace CropRatios {
struct Ratio {
    const char* name;
    double ratio;
};
const std::vector<Ratio>& all();

// The picture of a ratio (nothing: free), 20 × 18 points drawn at twice that in pixels: one
// rounded rectangle of the ratio's shape stroked in black on a clear ground (dashed for free),
// for the view to tint like its text. Drawn once per ratio and kept; main thread only.
QImage icon(std::optional<double> ratio);
} // namespace CropRatios
