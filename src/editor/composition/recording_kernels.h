#pragma once

#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
// Which instructions the row kernels below may use: the widest the processor has, or plain
// C++ only. Both give the same pixels.
enum class Lanes { widest, plain };
// A box blur of `radius` pixels run three times (close to a Gaussian), inside `area` only;
// pixels beyond the area repeat its edge pixels.
void blur(QImage& picture, int radius, QRect area = {}, Lanes lanes = Lanes::widest);
// Blocks of `block` × `block` pixels filled with their mean, inside `area` only.
void pixelate(QImage& picture, int block, QRect area = {});
// Each colour channel of the unpremultiplied colour looked up in its table.
struct Tables {
    std::array<std::uint8_t, 256> red{}, green{}, blue{};
    static Tables identity();
};
void lookUp(QImage& picture, const Tables& tables);
// A colour cube: `size` steps per channel of (red, green, blue, alpha) entries 0…1, red
// varying fastest, then green, then blue, made ready for `lookUp`.
class Cube {
public:
    Cube(int size, const float* entries);
    int size() const { return size_; }

private:
    friend void lookUp(QImage& picture, const Cube& cube);
    int size_ = 0;
    // Red, green and blue in 1/16 of a byte step, in lanes of 21 bits: bits 0, 21 and 42.
    std::vector<std::uint64_t> table_;
    std::array<std::uint16_t, 256> step_{};           // a byte's lower step
    std::array<std::uint16_t, 256> weight_{};         // and its weight towards the next, 0…256
};
// Each unpremultiplied colour taken through the cube, trilinearly between its steps.
void lookUp(QImage& picture, const Cube& cube);

// `source`'s rectangle `from` (source pixels, may be fractional) resampled bilinearly onto the
// whole-pixel rectangle `to` of `into`, mirrored left to right when asked; samples outside
// `from` take its nearest edge pixel. An opaque source format (RGB32) replaces what `to`
// covers; one with alpha is laid over it. Only the part of `to` inside `into` is drawn.
// Qt's smooth transform is matched to within rounding.
void scaleInto(QImage& into, const QRect& to, const QImage& source, const QRectF& from,
               bool mirror = false, Lanes lanes = Lanes::widest);
// `scaleInto` worked out once (its taps and windows), for work that draws its rows a band at a
// time: `draw(first, end)` draws rows [first, end) of the `rows()` of `to` inside `into`, each
// about `rowPixels()` pixels of work. `into`'s pixels must stay where they are while it draws.
class Scaling {
public:
    Scaling(QImage& into, const QRect& to, const QImage& source, const QRectF& from,
            bool mirror = false, Lanes lanes = Lanes::widest);
    ~Scaling();
    Scaling(const Scaling&) = delete;
    Scaling& operator=(const Scaling&) = delete;
    int rows() const;
    qsizetype rowPixels() const;
    void draw(int first, int end) const;

private:
    struct Ready;
    std::unique_ptr<const Ready> ready_;
};
// `over` at `opacity` laid on `onto` at `at`, premultiplied source over (as QPainter's).
void overInto(QImage& onto, const QImage& over, QPoint at = {}, double opacity = 1,
              Lanes lanes = Lanes::widest);
// `count` premultiplied pixels of `over` laid on as many of `onto`, source over: one row of
// `overInto`, for pictures drawn a run of pixels at a time.
void overRow(QRgb* onto, const QRgb* over, int count, Lanes lanes = Lanes::widest);
// `overInto` of only the pixels of `over` in `spans` (each once at most: `count` pixels from
// (`x`, `y`) of `over`), for a picture mostly transparent whose other pixels are all 0.
struct RowSpan {
    int y = 0;
    int x = 0;
    int count = 0;
};
void overSpans(QImage& onto, const QImage& over, const std::vector<RowSpan>& spans, QPoint at = {},
               double opacity = 1, Lanes lanes = Lanes::widest);
// The pixels of `picture` under `coverage` placed at `at` times its alpha (QPainter's
// destination in); the rest stays.
void keepCoverage(QImage& picture, const QImage& coverage, QPoint at = {},
                  Lanes lanes = Lanes::widest);
// `over` cut by `coverage` placed at `at` of it (`keepCoverage`) laid on `onto`, a picture of
// its size (`overInto`), in one pass over each row; `over` itself is left as it was.
void overKept(QImage& onto, const QImage& over, const QImage& coverage, QPoint at = {},
              Lanes lanes = Lanes::widest);
// The layers of a picture of `size` finished in its shape: its background (`background`
// resampled over the whole place by `scaleInto`; transparent when null), `person` cut by
// `coverage` laid over it (`overKept`; left out when either is null), all of it cut by `shape`
// (`keepCoverage`), and a `ring` of its own spans (none when null), laid over the cut picture
// when `ringFirst`, else over the frame after it. Every picture but the background has `size`.
struct ShapedLayers {
    QSize size;
    QImage background;
    QImage person;
    QImage coverage;
    QImage shape;
    // The runs of the shape's pixels that are laid on the frame, row by row.
    const std::vector<RowSpan>* inside = nullptr;
    QImage ring;
    const std::vector<RowSpan>* ringSpans = nullptr;
    bool ringFirst = false;
};
// `layers` finished and laid on `onto` at `at` with `opacity`, in bands of rows, each row made
// and laid at once and only within its spans of the shape: the pixels that resampling the
// background into a picture of `size`, `overKept`, `keepCoverage`, the ring's `overSpans` and
// `overSpans` of the shape's spans onto `onto` give.
void layShaped(QImage& onto, QPoint at, const ShapedLayers& layers, double opacity = 1,
               Lanes lanes = Lanes::widest);
// `layShaped` worked out once, for work that lays its rows in bands of its own:
// `draw(first, end)` lays rows [first, end) of its `rows()`, each about `rowPixels()` pixels of
// work. The pictures' pixels and the spans must stay as they are while it draws; what the
// pictures hold may be made in the meantime.
class ShapedLaying {
public:
    ShapedLaying(QImage& onto, QPoint at, const ShapedLayers& layers, double opacity = 1,
                 Lanes lanes = Lanes::widest);
    ~ShapedLaying();
    ShapedLaying(const ShapedLaying&) = delete;
    ShapedLaying& operator=(const ShapedLaying&) = delete;
    int rows() const;
    qsizetype rowPixels() const;
    void draw(int first, int end) const;

private:
    struct Ready;
    std::unique_ptr<const Ready> ready_;
};

// `count` pixels of `row` added to per-column sums, two channels to a word in 16-bit lanes:
// alpha and green into `alphaGreen`, red and blue into `redBlue` (each lane holds up to 257
// pixels' worth).
void addChannels(const QRgb* row, int count, std::uint32_t* alphaGreen, std::uint32_t* redBlue,
                 Lanes lanes = Lanes::widest);
// The same sums of `rows` rows from `first` on, `line` pixels apart, written over what
// `alphaGreen` and `redBlue` held (1 to 257 rows).
void sumChannels(const QRgb* first, qsizetype line, int rows, int count, std::uint32_t* alphaGreen,
                 std::uint32_t* redBlue, Lanes lanes = Lanes::widest);
// Rows [first, end) of `into` (of a size at most the picture's), each pixel the mean of the
// block of `picture`'s pixels it stands for: blocks of whole pixels, [x × width / into's width,
// (x + 1) × width / into's width) across and likewise down, their sums rounded to the nearest.
// Only the picture's rows of those blocks are read (`meanRows` gives them).
void meanDown(const QImage& picture, QImage& into, int first, int end);
// The first row of `picture` (of `height` rows) that row `row` of a picture of `rows` rows made
// by `meanDown` stands for; the row after the last for `row` = `rows`.
inline int meanRows(int height, int rows, int row) { return int(qint64(row) * height / rows); }

// `work(first, end)` over the items [0, `items`) of about `itemPixels` pixels each, in bands:
// the calling thread takes bands itself, threads of Qt's global pool idle at the call others.
// A small picture's work stays in one band on the calling thread, and so does what `work` asks
// of `inBands` again. Returns when every band is done; bands never share an item.
void inBands(int items, qsizetype itemPixels, const std::function<void(int first, int end)>& work);
// `inBands` of `work`, then of `then` over its items [0, `thenItems`) of about `thenPixels`
// pixels each, in one hand-out: `then`'s bands start once every band of `work` is done, and the
// threads that joined for `work` stay for `then`.
void inBands(int items, qsizetype itemPixels, const std::function<void(int first, int end)>& work,
             int thenItems, qsizetype thenPixels,
             const std::function<void(int first, int end)>& then);

// `blur` with the widest instructions, when the processor has them and the radius is at most
// 128; false (nothing done) otherwise.
bool blurWide(QImage& picture, int radius, const QRect& area);

} // namespace RecordingKernels
