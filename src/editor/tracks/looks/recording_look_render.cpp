/*
 * Grades colours and pictures for a recording's look. A colour passes through look() for its kind
 * and then through adjusted() for the sliders; cube() samples that chain on a 32-step grid and
 * keeps recent results behind a mutex. make() wraps a look in a grade that stays fixed afterwards:
 * colour() maps a picture through the cube, and finish() darkens the edges and then adds grain.
 * swatch() runs the same two colour steps directly on a painted scene and keeps one picture per
 * kind behind a mutex of its own.
 */
#include "editor/tracks/looks/recording_look_render.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <utility>

namespace RecordingLookMaths {

namespace {

// NaN is tested first because std::clamp would hand it back unchanged.
double unit(double x) { return std::isnan(x) ? 0.0 : std::clamp(x, 0.0, 1.0); }

double luma(const Colour& c) { return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]; }

// The sRGB transfer function and, below, its inverse: an encoded 0.5 is about 0.214 in linear
// light. Gains are applied between the two.
double linear(double x) { return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4); }
double encoded(double x) { return x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055; }

// An S-curve that keeps 0, 0.5 and 1 in place; strength 1 changes nothing and more adds contrast.
// With strength 2, 0.25 becomes 0.0625 / (0.0625 + 0.5625) = 0.1. The std::max calls keep std::pow
// from a negative base, which would give NaN.
double curve(double x, double strength)
{
    const double a = std::pow(std::max(x, 0.0), strength), b = std::pow(std::max(1 - x, 0.0), strength);
    return a + b > 0 ? a / (a + b) : x;
}

Colour curved(Colour c, double strength)
{
    for (double& x : c)
        x = curve(x, strength);
    return c;
}

Colour clamped(Colour c)
{
    for (double& x : c)
        x = unit(x);
    return c;
}

// 1 for every colour whose smallest component is at most 0.6, falling smoothly to 0 at white.
double protection(const Colour& c)
{
    // A smoothstep over 0.6…1: a smallest component of 0.8 gives t = 0.5 and a result of 0.5.
    const double t = unit((std::min({c[0], c[1], c[2]}) - 0.6) / 0.4);
    return 1 - t * t * (3 - 2 * t);
}

// With p from protection(), mix(1, gain, p) slides a gain back to 1 near white, so white takes no
// tint.
double mix(double x, double y, double p) { return x + (y - x) * p; }

Colour even(double gain) { return {gain, gain, gain}; }

// The colour settings a cube is made of: the look without vignette, grain and the pointer.
RecordingColourLook keyOf(RecordingColourLook look)
{
    look.vignette = 0;
    look.grain = 0;
    look.pointerToo = false;
    return look;
}

// A function-local static is built on first use, and C++ makes that safe across threads.
std::mutex& cubesLock()
{
    static std::mutex lock;
    return lock;
}

// Newest first. Read or change the list only while holding cubesLock(); the cubes themselves are
// const and can be read without it.
std::vector<std::pair<RecordingColourLook, std::shared_ptr<const std::vector<float>>>>& cubes()
{
    static std::vector<std::pair<RecordingColourLook, std::shared_ptr<const std::vector<float>>>> kept;
    return kept;
}

} // namespace

Colour saturate(const Colour& c, double s)
{
    // Luma is taken from the encoded values. An amount above 1 can push a component out of 0…1,
    // hence the clamp.
    const double y = luma(c);
    return clamped({y + s * (c[0] - y), y + s * (c[1] - y), y + s * (c[2] - y)});
}

Colour gains(const Colour& c, const Colour& given, bool keepLight)
{
    Colour g = given;
    if (keepLight) {
        // The floor avoids a division by zero for black gains. Gains of {1.1, 1.02, 0.86} have a
        // luma of about 1.025 and become about {1.073, 0.995, 0.839}, whose own luma is 1.
        const double light = std::max(luma(g), 1e-6);
        for (double& x : g)
            x /= light;
    }
    Colour out;
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = encoded(unit(linear(c[i]) * g[i]));
    return out;
}

Colour look(const Colour& c, RecordingColourLook::Kind kind)
{
    using Kind = RecordingColourLook::Kind;
    const double p = protection(c);
    switch (kind) {
    case Kind::none:
        return c;
    case Kind::warm:
        return saturate(gains(c, {mix(1, 1.1, p), mix(1, 1.02, p), mix(1, 0.86, p)}, true), 1.06);
    case Kind::cool:
        return saturate(gains(c, {mix(1, 0.86, p), 1, mix(1, 1.16, p)}, true), 0.96);
    case Kind::blackAndWhite: {
        // The grey uses weights of its own, not those of luma(), and then gains a little contrast.
        const double y = curve(unit(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]), 1.192);
        return {y, y, y};
    }
    case Kind::film: {
        Colour s = saturate(c, 0.86);
        // Lifts black to 0.055 and lowers white to 0.955, which gives the faded range.
        for (double& x : s)
            x = unit(0.9 * curve(x, 1.16) + 0.055);
        // y² weighs the light tones and d the dark ones, so lights turn warm and darks blue. Black
        // enters as 0.055 in each channel and leaves as about {0.033, 0.059, 0.082}.
        const double y = luma(s), d = (1 - y) * (1 - y);
        return clamped({s[0] + 0.03 * y * y - 0.025 * d, s[1] + 0.01 * y * y + 0.005 * d,
                        s[2] - 0.025 * y * y + 0.03 * d});
    }
    case Kind::bright: {
        Colour s = gains(c, even(std::pow(2.0, 0.35)), false);
        // The power below 1 lifts the middle tones; the scaling about 0.5 then squeezes the range
        // to 0.025…0.975.
        for (double& x : s)
            x = unit((std::pow(x, 0.92) - 0.5) * 0.95 + 0.5);
        return saturate(s, 1.08);
    }
    case Kind::soft: {
        Colour s = c;
        for (double& x : s)
            x = unit(0.83 * x + 0.12);
        return gains(saturate(s, 0.84), {1.02, 1, 0.97}, true);
    }
    case Kind::night: {
        Colour s = c;
        // At p = 0 the gain would be 1, so the trip through linear light is skipped. At p = 1 the
        // light falls to about 0.71.
        if (-0.5 * p != 0)
            s = gains(s, even(std::pow(2.0, -0.5 * p)), false);
        s = gains(s, {mix(1, 0.82, p), mix(1, 0.95, p), mix(1, 1.2, p)}, true);
        return clamped(curved(saturate(s, 0.72), 1.24));
    }
    case Kind::fresh: {
        Colour s = saturate(gains(c, even(std::pow(2.0, 0.15)), false), 1.18);
        const double y = luma(s);
        s = clamped({s[0] - 0.01 * y, s[1] + 0.012 * y, s[2] + 0.01 * y});
        return clamped(curved(s, 1.128));
    }
    }
    // Reached only by a kind that has no case above; the colour passes unchanged.
    return c;
}

Colour adjusted(const Colour& given, const RecordingColourLook& l)
{
    Colour c = given;
    // Each slider at 0 skips its step, so a look without sliders returns the colour exactly, with
    // no rounding from the trip through linear light. The steps clamp as they go, so what exposure
    // clips to white stays clipped for contrast and saturation.
    if (l.temperature != 0 || l.tint != 0) {
        // Temperature 1 without tint gives gains of {1.22, 1, 0.78}; keepLight then holds the
        // brightness of grey.
        const double t = 0.22 * l.temperature;
        c = gains(c, {1 + t + 0.1 * l.tint, 1 - 0.16 * l.tint, 1 - t + 0.1 * l.tint}, true);
    }
    if (1.5 * l.exposure != 0)
        c = gains(c, even(std::pow(2.0, 1.5 * l.exposure)), false);
    if (l.contrast > 0) {
        // Raising contrast bends an S-curve that keeps both ends, while lowering it scales about
        // 0.5: at -1 the range 0…1 becomes 0.25…0.75.
        c = clamped(curved(c, 1 + 1.6 * l.contrast));
    } else if (l.contrast < 0) {
        for (double& x : c)
            x = unit((x - 0.5) * (1 + 0.5 * l.contrast) + 0.5);
    }
    if (l.saturation != 0)
        c = saturate(c, 1 + l.saturation);
    return c;
}

std::shared_ptr<const std::vector<float>> cube(const RecordingColourLook& given)
{
    const RecordingColourLook key = keyOf(given);
    {
        // Held only for the search. The returned shared pointer keeps its cube alive even after
        // the list drops it.
        const std::lock_guard<std::mutex> hold(cubesLock());
        for (const auto& [look, bytes] : cubes())
            if (look == key)
                return bytes;
    }
    // Built without the lock: two threads may build the same cube, and both are kept.
    auto made = std::make_shared<std::vector<float>>(std::size_t(cubeSize * cubeSize * cubeSize * 4));
    float* entry = made->data();
    // The nesting sets the entry order, red innermost. Dividing by cubeSize - 1 makes the last
    // step exactly 1, so black and white are both sampled.
    for (int b = 0; b < cubeSize; ++b)
        for (int g = 0; g < cubeSize; ++g)
            for (int r = 0; r < cubeSize; ++r) {
                const Colour in{r / double(cubeSize - 1), g / double(cubeSize - 1), b / double(cubeSize - 1)};
                const Colour out = adjusted(look(in, key.kind), key);
                *entry++ = float(out[0]);
                *entry++ = float(out[1]);
                *entry++ = float(out[2]);
                *entry++ = 1.0f;
            }
    std::shared_ptr<const std::vector<float>> shared = std::move(made);
    const std::lock_guard<std::mutex> hold(cubesLock());
    auto& kept = cubes();
    kept.insert(kept.begin(), {key, shared});
    // Drops the cube that was built longest ago. A hit above doesn't move a cube forward, so age
    // counts and not use.
    if (kept.size() > 8)
        kept.resize(8);
    return shared;
}

} // namespace RecordingLookMaths

namespace {

// Tells whether a cube is needed at all; vignette and grain are left out because finish() applies
// them without one.
bool changesColour(const RecordingColourLook& l)
{
    return l.kind != RecordingColourLook::Kind::none || l.exposure != 0 || l.contrast != 0 ||
           l.saturation != 0 || l.temperature != 0 || l.tint != 0;
}

// SplitMix64's finaliser.
std::uint64_t mixed(std::uint64_t z)
{
    // Each step can be undone modulo 2⁶⁴, so different inputs never give the same result.
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ull;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBull;
    z ^= z >> 31;
    return z;
}

int channel(QRgb value, int shift) { return int((value >> shift) & 0xff); }
// Nothing is masked here: a value outside 0…255 would spill into the neighbouring channel.
QRgb pack(int a, int r, int g, int b) { return (QRgb(a) << 24) | (QRgb(r) << 16) | (QRgb(g) << 8) | QRgb(b); }

} // namespace

std::shared_ptr<const RecordingColourGrade> RecordingColourGrade::make(const RecordingColourLook& look,
                                                                       const QRectF& crop, double rate)
{
    const RecordingColourLook l = look.cleaned();
    if (!changesColour(l) && l.vignette == 0 && l.grain == 0)
        return nullptr;
    // Written as a negated test so that a NaN side is refused too. The vignette later divides by
    // half of each side.
    if (!(crop.width() >= 1) || !(crop.height() >= 1))
        return nullptr;
    // The constructor is private, so std::make_shared can't reach it.
    return std::shared_ptr<const RecordingColourGrade>(
        new RecordingColourGrade(l, crop, std::isfinite(rate) && rate > 0 ? rate : 30));
}

RecordingColourGrade::RecordingColourGrade(const RecordingColourLook& look, const QRectF& crop, double rate)
    : look_(look), crop_(crop), rate_(rate)
{
    // With only vignette or grain set there is no cube, and colour() leaves the picture as it is.
    if (changesColour(look_))
        kernelCube_ = std::make_shared<const RecordingKernels::Cube>(RecordingLookMaths::cubeSize,
                                                                     RecordingLookMaths::cube(look_)->data());
}

void RecordingColourGrade::colour(QImage& picture) const
{
    if (kernelCube_)
        RecordingKernels::lookUp(picture, *kernelCube_);
}

void RecordingColourGrade::finish(QImage& picture, double time) const
{
    // Grain comes last so that the vignette doesn't dim it towards the edges.
    if (look_.vignette > 0)
        vignetted(picture);
    if (look_.grain > 0)
        grained(picture, frameAt(time));
}

long long RecordingColourGrade::frameAt(double time) const
{
    // The small addition keeps a time just under a frame's start in that frame: at rate 30,
    // 0.0999999999 s gives 2.999999997 and still counts as frame 3. The clamp below keeps the cast
    // inside the range of long long.
    const double n = std::floor(time * rate_ + 1e-6);
    return std::isfinite(n) ? static_cast<long long>(std::clamp(n, -9e18, 9e18)) : 0;
}

double RecordingColourGrade::noise(long long frame, int x, int y)
{
    const auto f = static_cast<std::uint64_t>(frame);
    // Every frame looks at the same hashed field, moved by 0…8191 on each axis. Nothing is stored,
    // so the same frame and pixel give the same grain on any thread.
    const std::uint64_t ox = mixed(f + 0x3C6EF372FE94F82Aull) & 8191, oy = mixed(f + 0xDAA66D2C7DDF743Full) & 8191;
    const std::uint64_t h =
        mixed((std::uint64_t(std::uint32_t(x)) + ox) * 0x9E3779B97F4A7C15ull ^ (std::uint64_t(std::uint32_t(y)) + oy));
    // The mean of three uniform values, as a grey of random colour channels is.
    const double m = double((h & 0xffff) + ((h >> 16) & 0xffff) + ((h >> 32) & 0xffff)) / (3.0 * 65535.0);
    return 2 * m - 1;
}

void RecordingColourGrade::vignetted(QImage& picture) const
{
    picture = RecordingKernels::premultiplied(picture);
    // The darkest factor: vignette 1 leaves 0.3 of the light, 0.5 leaves 0.65.
    const double d = 1 - 0.7 * look_.vignette;
    const double cx = crop_.center().x(), cy = crop_.center().y();
    const double hx = crop_.width() / 2, hy = crop_.height() / 2;
    for (int y = 0; y < picture.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const double dy = (y + 0.5 - cy) / hy;
        for (int x = 0; x < picture.width(); ++x) {
            const double dx = (x + 0.5 - cx) / hx;
            // Distance in half-sides of the crop: 1 at the middle of an edge, about 1.41 in a
            // corner. With vignette 1 an edge's middle gets 1 - 0.7 × 0.45 / 0.9 = 0.65.
            const double rho = std::sqrt(dx * dx + dy * dy);
            if (rho <= 0.55)
                continue;
            const double factor = rho >= 1.45 ? d : 1 + (d - 1) * (rho - 0.55) / 0.9;
            // Fixed point with 256 as 1. A factor of 0.65 gives 166, and 200 becomes (200 × 166 +
            // 128) >> 8 = 130. Alpha is kept, and since f is at most 256 no channel rises above
            // it.
            const int f = int(std::lround(factor * 256));
            const QRgb p = row[x];
            row[x] = pack(channel(p, 24), (channel(p, 16) * f + 128) >> 8, (channel(p, 8) * f + 128) >> 8,
                          (channel(p, 0) * f + 128) >> 8);
        }
    }
}

void RecordingColourGrade::grained(QImage& picture, long long frame) const
{
    picture = RecordingKernels::premultiplied(picture);
    // The largest shift in byte steps: 30.6 at grain 1.
    const double amplitude = 0.12 * look_.grain * 255;
    // The grain keeps its size on outputs larger than 1080 lines.
    const double scale = std::max(std::min(crop_.width(), crop_.height()) / 1080, 1.0);
    // An empty overlap leaves the loops without a turn; QRect's bottom and right are inclusive,
    // hence <=.
    const QRect area = crop_.toAlignedRect().intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Pixels in one cell share a noise value: a crop with a short side of 2160 has scale 2 and
        // cells of 2 × 2 pixels. std::floor keeps cells even where a fractional crop edge makes
        // the difference negative.
        const int gy = int(std::floor((y - crop_.top()) / scale));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = row[x];
            const int a = channel(p, 24);
            // One shift serves all three channels, so the grain is grey. It is scaled by alpha and
            // clamped to 0…a, which keeps the colour validly premultiplied and leaves transparent
            // pixels alone.
            const int shift = int(std::lround(amplitude * noise(frame, int(std::floor((x - crop_.left()) / scale)), gy) *
                                              a / 255.0));
            const auto moved = [&](int c) { return std::clamp(c + shift, 0, a); };
            row[x] = pack(a, moved(channel(p, 16)), moved(channel(p, 8)), moved(channel(p, 0)));
        }
    }
}

namespace RecordingLookSwatches {

namespace {

QColor ofUnits(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

// The sample scene, drawn top down (the rectangles are those of a y-up drawing, flipped).
QImage scene()
{
    QImage picture(144, 80, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Turns a bottom-left origin into Qt's top-left one: the sun at y 44, 22 high, gets its top at
    // 80 - 44 - 22 = 14.
    const auto flipped = [](double x, double y, double w, double h) { return QRectF(x, 80 - y - h, w, h); };
    QLinearGradient sky(0, 0, 0, 52);
    sky.setColorAt(0, ofUnits(0.36, 0.58, 0.92));
    sky.setColorAt(1, ofUnits(0.98, 0.86, 0.7));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(ofUnits(1, 0.8, 0.32));
    painter.drawEllipse(flipped(98, 44, 22, 22));
    painter.setBrush(ofUnits(0.24, 0.58, 0.52));
    painter.drawEllipse(flipped(-30, -40, 130, 100));
    painter.setBrush(ofUnits(0.3, 0.66, 0.34));
    painter.drawEllipse(flipped(50, -56, 140, 100));
    painter.fillRect(flipped(0, 0, 144, 12), ofUnits(0.2, 0.42, 0.8));
    // Drawn after the hills and the water so that the page covers their left part.
    painter.fillRect(flipped(0, 0, 52, 80), Qt::white);
    for (const auto& [y, width] : {std::pair{60, 30}, {48, 38}, {36, 24}, {24, 34}})
        painter.fillRect(flipped(8, y, width, 4), ofUnits(0.62, 0.63, 0.67));
    painter.fillRect(flipped(8, 8, 16, 10), ofUnits(0.45, 0.3, 0.98));
    painter.fillRect(flipped(27, 8, 16, 10), ofUnits(0.93, 0.3, 0.75));
    return picture;
}

std::mutex& keptLock()
{
    static std::mutex lock;
    return lock;
}

// Keyed by the kind's number and used only under keptLock().
QHash<int, QImage>& kept()
{
    static QHash<int, QImage> swatches;
    return swatches;
}

int byteOf(double x) { return int(std::lround(std::clamp(x, 0.0, 1.0) * 255)); }

} // namespace

QImage swatch(RecordingColourLook::Kind kind)
{
    {
        // The lock isn't held while painting, so two threads may make the same swatch; the later
        // insert replaces an equal picture.
        const std::lock_guard<std::mutex> hold(keptLock());
        const auto found = kept().constFind(int(kind));
        if (found != kept().constEnd())
            return *found;
    }
    QImage picture = scene();
    if (kind != RecordingColourLook::Kind::none) {
        RecordingColourLook look;
        look.kind = kind;
        // Remembers each colour already graded, since the flat areas repeat the same few values.
        QHash<QRgb, QRgb> graded;
        for (int y = 0; y < picture.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                // RGBA bytes in memory; the scene is opaque.
                const QRgb raw = row[x];
                auto done = graded.constFind(raw);
                if (done == graded.constEnd()) {
                    // Bytes are read in memory order because the format fixes red, green, blue,
                    // alpha there whatever the machine's byte order. Starting from raw keeps the
                    // alpha byte.
                    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&raw);
                    const RecordingLookMaths::Colour c{bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0};
                    const RecordingLookMaths::Colour out =
                        RecordingLookMaths::adjusted(RecordingLookMaths::look(c, kind), look);
                    QRgb made = raw;
                    auto* into = reinterpret_cast<std::uint8_t*>(&made);
                    for (std::size_t i = 0; i < 3; ++i)
                        into[i] = std::uint8_t(byteOf(out[i]));
                    done = graded.insert(raw, made);
                }
                row[x] = *done;
            }
        }
    }
    const std::lock_guard<std::mutex> hold(keptLock());
    kept().insert(int(kind), picture);
    return picture;
}

} // namespace RecordingLookSwatches
