#pragma once

#include "platform/displays.h"
#include "platform/screen_stream.h"
#include "recorder/recording_source.h"
#include "recorder/recording_target.h"

#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <variant>

namespace platform {
class AudioCapture;
} // namespace platform

// The live source of a screen, area or window recording, with the computer's sound when asked:
// frames from the platform's screen stream (track `video`) and the system sound (track `sound`).
// A display or area keeps out the windows RecordingPrivacy hides and the excluded applications'
// windows (RecordingExclusion), and the stream's list is replaced without a gap: when the
// register changes, before the change returns (so before the window it registers is shown,
// also while the stream starts, without waiting for the start), or, looking once a second,
// when this program's or the document applications' windows change in number or the excluded
// applications' windows change. A window target is watched once a second: closed or
// minimised is `lost` (once), off screen is `hidden` (once a stretch); a stream that ends by
// itself is `lost` too. A sound-only source (no pictures) runs no stream at all.
class ScreenRecordingSource final : public RecordingSource {
    Q_OBJECT
public:
    // A window's state as the watch sees it.
    enum class WindowState { shown, gone, minimized, elsewhere };

    // What the source reads of the desktop. Main thread, except `windows` and `screens`, which
    // the filter building also calls on the caller's thread of start and restart.
    struct Desktop {
        platform::ScreenStream& stream;
        platform::AudioCapture& audio;
        // Every window, in the window list's order, with its owner's identifier and layer.
        std::function<QList<RecordingExclusion::Window>()> windows;
        std::function<WindowState(quint32 window)> windowState;
        // The on-screen layer-0 windows of the running applications with these identifiers.
        std::function<int(const QStringList& bundleIDs)> documentWindowCount;
        // This program's own windows.
        std::function<int()> ownWindowCount;
        // Empty when the program has none.
        QString ownBundleID;
        // The connected screens (platform::Displays); a display or area target is recorded
        // within its own screen's rectangle. Unset or empty: the stream's whole display. Called
        // on the caller's thread of start and restart, like `windows`.
        std::function<QList<platform::Display>()> screens;
    };

    ScreenRecordingSource(Desktop desktop, RecordingTarget target, int fps, bool showsCursor,
                          bool sound, QStringList excludedApps, QStringList documentApps,
                          bool pictures, QObject* parent = nullptr);
    ~ScreenRecordingSource() override;

    // The desktop of the installed platform.
    static Desktop platformDesktop();
    // Where the window is by the window server's list: shown when its entry is on screen, gone
    // without an entry, minimised when another program's window says so (`minimised`, asked
    // with the window and its process), else elsewhere. Any thread.
    static WindowState windowStateIn(const QList<QVariantMap>& windowList, quint32 window,
                                     qint64 ownPID,
                                     const std::function<bool(quint32, qint64)>& minimised);

    Result start(platform::SerialQueue& queue, Deliver deliver, Events events) override;
    Result restart() override;
    void stop() override;

    const RecordingTarget& target() const { return target_; }
    // The stream's options for the target as the desktop is now: the target's screen (or the
    // area within it) in the stream's pixels and the windows kept out, or a failure
    // (noDisplay) for a window that cannot be recorded or a screen no longer connected.
    std::variant<platform::ScreenStreamOptions, RecordingSourceFailure> streamOptions() const;
    // Builds the filter again and hands the new list to the running stream.
    void refreshFilter();
    // One tick of the one-second watch (the timer calls it).
    void watch();

private:
    Result startStream();
    void streamEnded();
    void send(const RecordingSourceEvent& event);
    void observe();
    void unobserve();
    // The windows of the excluded applications, by ascending number.
    QList<quint32> excludedAppWindows() const;

    Desktop desktop_;
    const RecordingTarget target_;
    const int fps_;
    const bool showsCursor_;
    const bool sound_;
    const QStringList excludedApps_;
    const QStringList documentApps_;
    const bool pictures_;

    std::shared_ptr<RecordingIntake> intake_;
    // Held while a change of the register builds a list and hands it over (never by a start).
    std::mutex refreshLock_;
    std::mutex lock_; // guards what follows up to the main thread's fields
    bool streaming_ = false;
    bool filtering_ = false; // the picture stream starts or runs, and takes new lists
    // The lists of windows kept out begun, and the latest handed to the stream (or to its
    // start), by the order they were begun in.
    quint64 listsBegun_ = 0;
    quint64 listGiven_ = 0;
    int soundRecording_ = 0;
    quint64 generation_ = 0;

    // Main thread.
    QTimer* watch_ = nullptr;
    int ownWindowCount_ = 0;
    int documentWindowCount_ = 0;
    QList<quint32> excludedAppWindows_;
    bool lostReported_ = false;
    bool hiddenReported_ = false;
};
