#pragma once

#include "input/front_app.h"
#include "input/mouse_devices.h"
#include "input/smooth_scroller.h"
#include "input/wheel_zoom.h"

#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace input_testing {

// The glide's requests, noted instead of played; installed for its lifetime.
class ScrollRequests final : public SmoothScroller {
public:
    struct Request {
        double dy = 0;
        double dx = 0;
        ScrollStyle style = ScrollStyle::steps;
    };

    ScrollRequests() { install(this); }
    ~ScrollRequests() override { install(nullptr); }

    void add(double dy, double dx, ScrollStyle style) override
    {
        std::lock_guard lock(mutex_);
        requests_.append({dy, dx, style});
    }
    void stop() override
    {
        std::lock_guard lock(mutex_);
        ++stops_;
    }
    void halt() override {}

    QList<Request> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int stops() const
    {
        std::lock_guard lock(mutex_);
        return stops_;
    }

private:
    mutable std::mutex mutex_;
    QList<Request> requests_;
    int stops_ = 0;
};

// Zoom steps, noted instead of played (true: in); installed for its lifetime.
class ZoomSteps final : public WheelZoom {
public:
    ZoomSteps() { install(this); }
    ~ZoomSteps() override { install(nullptr); }

    void step(bool zoomIn) override
    {
        std::lock_guard lock(mutex_);
        steps_.append(zoomIn);
    }
    void halt() override {}

    QList<bool> steps() const
    {
        std::lock_guard lock(mutex_);
        return steps_;
    }

private:
    mutable std::mutex mutex_;
    QList<bool> steps_;
};

// The program in front, as a test sets it; installed for its lifetime.
class FixedFrontApp final : public FrontApp {
public:
    FixedFrontApp(qint64 pid, QString bundleID) : pid_(pid), bundleID_(std::move(bundleID))
    {
        install(this);
    }
    ~FixedFrontApp() override { install(nullptr); }

    void start() override {}
    std::optional<qint64> pid() override
    {
        std::lock_guard lock(mutex_);
        return pid_ ? std::optional<qint64>(pid_) : std::nullopt;
    }
    QString bundleID() override
    {
        std::lock_guard lock(mutex_);
        return bundleID_;
    }
    void set(qint64 pid, QString bundleID)
    {
        std::lock_guard lock(mutex_);
        pid_ = pid;
        bundleID_ = std::move(bundleID);
    }

private:
    std::mutex mutex_;
    qint64 pid_;
    QString bundleID_;
};

// Sets the mouse the program's devices report as used last (a protected write).
struct LastMouse : MouseDevices {
    static void set(std::optional<Device> device)
    {
        (MouseDevices::shared().*(&LastMouse::setActive))(std::move(device));
    }
};

} // namespace input_testing
