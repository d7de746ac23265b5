#pragma once

#include "editor/composition/recording_kernels.h"
#include "editor/recording_canvas.h"
#include "editor/recording_pointer_style.h"

#include <QImage>
#include <QPointF>

#include <optional>
#include <vector>

// The pointer pictures the editor draws itself: the Mac arrow (black with a white rim and a
// soft shadow), the PC arrow (white outlined in black) and the dot. Rendered once per shape and
// detail and kept for the process (at most 12 at once); shared by the painters and the pointer
// panel, from any thread.
namespace RecordingPointerShapes {

// A drawn shape: its bitmap, and its size and hot spot (from the top-left corner, y down) in
// points.
struct Drawn {
    QImage image;
    double width = 0;
    double height = 0;
    double hotX = 0;
    double hotY = 0;
};

// `shape` rendered at `detail` bitmap pixels a point (rounded, held to 1 … 48); none for the
// recorded shape or a detail that is not a number.
std::optional<Drawn> drawn(RecordingPointerStyle::Shape shape, double detail);

} // namespace RecordingPointerShapes

// A picture ready to lay again and again on whole pixels: the picture and, row by row, the runs
// that hold its pixels that are not transparent. A row's transparent gaps too short to be worth
// passing over stay inside a run (they change nothing), and runs are widened into the gaps to
// whole blocks of eight pixels where there is room, for the wide blends.
struct RecordingSparsePicture {
    using Run = RecordingKernels::RowSpan;
    QImage picture;
    std::vector<Run> runs;

    // `picture` made premultiplied, with its runs.
    static RecordingSparsePicture of(const QImage& picture);
    // The picture at `opacity` laid over `onto` (premultiplied ARGB32) with its top-left corner
    // at `corner`: the same pixels as laying the whole picture there.
    void layAt(QImage& onto, QPoint corner, double opacity = 1) const;
};

// One picture of a click's ring or ripple.
namespace RecordingClickEffect {

// How long an effect runs, seconds: 0.5 for the ring, 0.7 for the ripple.
double duration(RecordingPointerStyle::ClickEffect effect);
// The effect at `progress` (0 … 1) laid over `onto` (premultiplied ARGB32) centred on `centre`,
// in `colour`, its lengths times `scale`, its edges smoothed over a pixel; false when it can't
// be drawn (no effect, progress outside 0 … 1 or at 1, a scale that is not a positive number,
// or an effect wider than 4095 pixels). A ripple before its first wave has begun draws nothing
// but answers true. Only the pixels the rings and discs cover are touched.
bool draw(QImage& onto, RecordingPointerStyle::ClickEffect effect, double progress,
          const RecordingColour& colour, double scale, QPointF centre);
// The same on a square picture of ⌈64 × scale⌉ + 2 pixels whose middle is the effect's centre.
std::optional<QImage> image(RecordingPointerStyle::ClickEffect effect, double progress,
                            const RecordingColour& colour, double scale);

// One picture of an effect ready to lay again and again, its middle on the press.
struct Frame : RecordingSparsePicture {
    // The picture laid over `onto` (premultiplied ARGB32) with its middle at `centre`, on whole
    // pixels, one run at a time.
    void lay(QImage& onto, QPointF centre) const;
};
std::optional<Frame> frame(RecordingPointerStyle::ClickEffect effect, double progress,
                           const RecordingColour& colour, double scale);

} // namespace RecordingClickEffect
