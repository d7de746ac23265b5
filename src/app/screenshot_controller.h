#pragma once

#include <QtGlobal>

#include <cstdint>

// What a screenshot takes.
enum class CaptureKind : std::uint8_t { region, window, scrolling };

// Screenshots. Until the feature exists, the stand-in logs "Screenshots: not available yet" and
// answers with nothing. Main thread only.
class ScreenshotController {
public:
    ScreenshotController() = default;
    virtual ~ScreenshotController() = default;
    Q_DISABLE_COPY_MOVE(ScreenshotController)

    // The installed instance, else the stand-in.
    static ScreenshotController& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(ScreenshotController* instance);

    virtual void start(CaptureKind mode);
    virtual void captureFullScreen();
    virtual void captureLastRegion();
};
