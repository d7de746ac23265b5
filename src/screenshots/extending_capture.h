#pragma once

#include <QImage>
#include <QRectF>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class ScrollStitcher;

// The overlay's extending mode: while a region drag scrolls the content under it, grabs the
// region's column of the live screen again and again on a thread of its own (at most one grab
// per 70 ms), stitches the grabs to the frozen picture's column and publishes the stitcher's
// `offset` and `lost` on the main thread. `finish` takes one last grab and hands back the
// stitched rows between two rows. Made, started and finished on the main thread; `onChange` and
// the finish's answer come there.
class ExtendingCapture final : public std::enable_shared_from_this<ExtendingCapture> {
public:
    static constexpr int maxRows = 60000;
    static constexpr std::chrono::milliseconds pacing{70};

    struct Context {
        // The live screen under a global top-left rectangle (points) at the frozen picture's
        // pixels, without the pointer; on the grab thread.
        std::function<std::optional<QImage>(const QRectF&)> grab;
    };
    // The installed platform's screen grabs.
    static Context platformContext();

    // The column `left`...`right` (points from the screen's left edge) of `frozen`, the picture
    // of the screen whose global frame is `screenFrame`. Nothing when the column rounds to no
    // pixels, cannot be cut or gives no stitcher.
    static std::shared_ptr<ExtendingCapture> make(const QImage& frozen, const QRectF& screenFrame,
                                                  double left, double right, Context context);
    ~ExtendingCapture();
    ExtendingCapture(const ExtendingCapture&) = delete;
    ExtendingCapture& operator=(const ExtendingCapture&) = delete;

    // Called on the main thread whenever `offset` or `lost` changed.
    std::function<void()> onChange;
    // The stitched row of the latest live picture's top row, as last published.
    int offset() const { return offset_; }
    // The latest live picture was not taken: no shift found, or its rows would leave a gap.
    bool lost() const { return lost_; }
    // The global rectangle the live grabs read.
    const QRectF& column() const { return column_; }

    // Starts the grab loop.
    void start();
    // Ends the loop, takes one last grab and answers, on the main thread, with the stitched rows
    // from the smaller to the larger of `anchorRow` (a stitched row) and `pointerRow` (a row of
    // the live screen, from its top, which the offset then makes a stitched row); nothing for an
    // empty range. The capture lives until it has answered.
    void finish(int anchorRow, int pointerRow, std::function<void(std::optional<QImage>)> done);

    // How long the loop waits after a pass that took `elapsed`.
    static std::chrono::milliseconds pause(std::chrono::milliseconds elapsed);

private:
    ExtendingCapture(std::unique_ptr<ScrollStitcher> stitcher, QRectF column, Context context);
    void loop();
    void publish(int offset, bool lost);

    std::unique_ptr<ScrollStitcher> stitcher_;
    QRectF column_;
    Context context_;
    int offset_ = 0;
    bool lost_ = false;

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    struct Ending {
        int anchorRow = 0;
        int pointerRow = 0;
        std::function<void(std::optional<QImage>)> done;
        // Keeps the capture until it has answered.
        std::shared_ptr<ExtendingCapture> keep;
    };
    std::optional<Ending> ending_;
};
