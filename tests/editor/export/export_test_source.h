#pragma once

#include "editor/export/recording_export_source.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

// A generated recording for exports: each picture carries round(time × 30) as a pattern of
// blocks (read back with test_media::blockCode), transparent corners when asked, and the sound
// is a steady tone. Faults can be set: a hold from some moment until the test lets the reads
// go, a stall from some moment until cancelled, a failure (the file ends) from some moment.
struct ExportTestFaults {
    double holdFrom = -1;    // reads of pictures or sound at or after this time wait until released or cancelled
    double stallFrom = -1;   // reads of pictures or sound at or after this time wait until cancelled
    double failFrom = -1;    // frames at or after this time fail
    double slowFrom = -1;    // frames at or after this time wait until cancelled, without stalling the watchdog
    bool transparentCorners = false;
    bool sound = true;
    bool picture = true;
};

class ExportTestSource final : public RecordingExportSource {
public:
    ExportTestSource(QSize size, ExportTestFaults faults);

    bool hasPicture() const override { return faults_.picture; }
    bool hasSound() const override { return faults_.sound; }
    QImage frame(double time, QString* error) override;
    bool sound(double start, int frames, float* into, QString* error) override;
    void cancel() override;

    // Shared with the test while the export runs.
    struct Watch {
        // Lets the held reads go, and every later one through the hold.
        void release();

        std::mutex lock;
        std::condition_variable woken;
        bool released = false; // under `lock`
        std::atomic<int> held{0};    // reads waiting in the hold
        std::atomic<int> stalled{0}; // reads waiting in the stall
        std::atomic<bool> cancelled{false};
        std::atomic<int> live{0};
        std::atomic<int> mostLive{0};
        std::atomic<int> requests{0};
        std::atomic<int> finishedReads{0}; // of pictures and sound, once each has returned
        std::atomic<int> reading{0};       // reads of pictures or sound under way
    };
    std::shared_ptr<Watch> watch = std::make_shared<Watch>();

private:
    // Waits in the hold or the stall when a read at `time` meets one.
    void wait(double time);

    QSize size_;
    ExportTestFaults faults_;
};

// A maker of such sources; `watch` (when given) receives each made source's watch.
RecordingExportSourceMaker exportTestSource(ExportTestFaults faults = {},
                                            std::shared_ptr<std::shared_ptr<ExportTestSource::Watch>> watch = {});
