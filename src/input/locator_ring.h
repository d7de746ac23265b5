#pragma once

#include "platform/clock.h"
#include "platform/scheduler.h"

#include <QWidget>

#include <optional>

// The ring that shows where the pointer is: a circle filling the view, stroked 4 points wide
// in the brand accent. Once shown it closes: in 0.6 s, easing in, it shrinks about its centre
// to 0.12 of its size and fades to 0.2. Its time is the platform's (scheduler and clock), so
// the manual clock drives it in tests. It shapes its window to the ring as it goes, so that
// where nothing composites translucent windows (X11 without a compositing manager) the ring
// shows without a dark square around it. Main thread only.
class LocatorRing final : public QWidget {
    Q_OBJECT
public:
    static constexpr double lineWidth = 4;
    static constexpr double closedScale = 0.12;
    static constexpr double closedOpacity = 0.2;
    static constexpr platform::Duration closingTime = platform::seconds(0.6);

    explicit LocatorRing(QWidget* parent = nullptr);
    ~LocatorRing() override;
    Q_DISABLE_COPY_MOVE(LocatorRing)

    // Whether the ring has begun closing (it does when first shown).
    bool closed() const { return closedAt_.has_value(); }
    // How far the closing has come, eased: 0 open, 1 closed.
    double progress() const;
    double ringScale() const;
    double ringOpacity() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void stopFrames();
    void shapeWindow();

    platform::Scheduler& scheduler_;
    std::optional<platform::TimePoint> closedAt_;
    platform::TimerId frames_ = platform::TimerId::none;
};
