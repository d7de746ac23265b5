#pragma once

#include "editor/composition/recording_kernels.h"
#include "editor/composition/recording_scene_painters.h"
#include "editor/recording_canvas.h"

#include <QImage>
#include <QRectF>

#include <array>
#include <memory>
#include <vector>

// The colour maths of the looks: what every look kind and slider does to one colour, and the
// colour cube built from them. Colours are red, green and blue 0…1 in encoded sRGB values.
namespace RecordingLookMaths {

using Colour = std::array<double, 3>;
constexpr int cubeSize = 32;

// Each component moved from the colour's luma by `amount`: 0 grey, 1 unchanged.
Colour saturate(const Colour& colour, double amount);
// Each component times its gain in linear light; `keepLight` first divides the gains by their
// luma so that grey keeps its brightness.
Colour gains(const Colour& colour, const Colour& gain, bool keepLight);
// The colour through the look kind's treatment.
Colour look(const Colour& colour, RecordingColourLook::Kind kind);
// The colour through the look's sliders: temperature and tint, exposure, contrast, saturation.
Colour adjusted(const Colour& colour, const RecordingColourLook& look);
// The look's cube: cubeSize³ entries of (red, green, blue, 1), red fastest, then green, then
// blue. The 8 newest cubes are kept by their colour settings (vignette, grain and the pointer
// do not count), so a slider of those never builds one again.
std::shared_ptr<const std::vector<float>> cube(const RecordingColourLook& look);

} // namespace RecordingLookMaths

// The colour grade of one composition: the cube on the recording and the camera, then the
// vignette and the grain laid out on the part of the recording the canvas shows. Never changes
// once made; every compositor thread uses it at once.
class RecordingColourGrade final : public RecordingLookRender {
public:
    // None when the look does nothing or the crop (recording pixels, top-left origin) is under
    // a pixel on a side. A rate that is not above 0 or not finite counts as 30.
    static std::shared_ptr<const RecordingColourGrade> make(const RecordingColourLook& look,
                                                            const QRectF& crop, double rate);

    const RecordingColourLook& look() const { return look_; }
    bool hasCube() const { return kernelCube_ != nullptr; }
    const QRectF& crop() const { return crop_; }
    double rate() const { return rate_; }

    bool pointerToo() const override { return look_.pointerToo; }
    double vignette() const override { return look_.vignette; }
    double grain() const override { return look_.grain; }
    void colour(QImage& picture) const override;
    void finish(QImage& picture, double time) const override;

    // The grain's frame number at `time` and the grain of frame `n` at a pixel, -1…1.
    long long frameAt(double time) const;
    static double noise(long long frame, int x, int y);

private:
    RecordingColourGrade(const RecordingColourLook& look, const QRectF& crop, double rate);
    void vignetted(QImage& picture) const;
    void grained(QImage& picture, long long frame) const;

    RecordingColourLook look_;
    std::shared_ptr<const RecordingKernels::Cube> kernelCube_;
    QRectF crop_;
    double rate_ = 30;
};

// The small sample pictures of the look kinds: a scene of sky, sun, hills, water and a page,
// 144 × 80 pixels, graded by the kind with its sliders at 0. Made once per kind and kept.
namespace RecordingLookSwatches {
QImage swatch(RecordingColourLook::Kind kind);
} // namespace RecordingLookSwatches
