#pragma once

#include "platform/scheduler.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ScrollStitcher;

// The scrolling screenshot: scrolls the window under an area step by step, grabs the area after
// each step and stitches the grabs, until the page stops moving (two still steps in a row), 40
// steps, Esc (`requestStop`, read before each step), a failed grab or the stitcher's limits;
// then hands the stitched picture on. The waits run on the platform's scheduler. One capture at
// a time. Main thread only.
class LongCapture final {
public:
    static constexpr int largestStepCount = 40;
    static constexpr int maxRows = 60000;

    struct Context {
        // The area (global top-left points) at its pixels, without the pointer.
        std::function<std::optional<QImage>(const QRectF&)> grabArea;
        std::function<void(QPointF)> movePointer;
        // Posts a wheel scroll of `lines` downwards at `at`.
        std::function<void(QPointF at, int lines)> scrollDown;
        std::function<void(const QImage&)> deliver;
        std::function<void(const QString&)> toast;
        // Starts hearing Esc pressed anywhere, calling `pressed` on the main thread until the
        // returned handle goes. Empty: no Esc.
        std::function<std::shared_ptr<void>(std::function<void()> pressed)> watchEscape;
    };
    // The installed platform's screen grabs, pointer, wheel and keys, and the toast; pictures go
    // to `deliver`.
    static Context platformContext(std::function<void(const QImage&)> deliver);
    // The wheel clicks a step of `lines` lines takes where one click scrolls `linesPerClick`
    // lines: at least one.
    static int clicksFor(int lines, int linesPerClick);

    LongCapture(Context context, platform::Scheduler& scheduler);
    ~LongCapture();
    Q_DISABLE_COPY_MOVE(LongCapture)

    // Starts a capture of `area`; ignored while one runs.
    void run(const QRectF& area);
    void requestStop() { stopRequested_ = true; }
    bool isRunning() const { return running_; }
    // Lines scrolled per step for an area `height` points tall: a fortieth, at least 3.
    static int linesPerStep(double height);
    // Steps taken by the running or the last capture.
    int steps() const { return steps_; }

private:
    void first();
    void scrollStep();
    void grabStep();
    void finish();
    void cleanUp();

    Context context_;
    platform::Scheduler& scheduler_;
    bool running_ = false;
    bool stopRequested_ = false;
    std::shared_ptr<void> escapeWatch_;
    QRectF area_;
    std::unique_ptr<ScrollStitcher> stitcher_;
    int steps_ = 0;
    bool stalled_ = false;
    platform::TimerId wait_ = platform::TimerId::none;
};
