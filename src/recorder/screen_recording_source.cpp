#include "recorder/screen_recording_source.h"

#include "core/log.h"
#include "platform/accessibility.h"
#include "platform/audio_capture.h"
#include "platform/displays.h"
#include "platform/platform.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "recorder/recording_privacy.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSet>
#include <QThread>
#include <QWindow>

#include <algorithm>

extern "C" {
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

namespace {

// A picture frame over a stream frame's pixels, which stay lent from the stream's pool until
// the last holder of the frame lets go: nothing is copied.
media::SharedFrame frameOverPicture(const QImage& picture)
{
    auto* held = new QImage(picture);
    media::FramePtr frame = media::allocateFrame();
    AVBufferRef* buffer = av_buffer_create(
        const_cast<uint8_t*>(held->constBits()), size_t(held->sizeInBytes()),
        [](void* opaque, uint8_t*) { delete static_cast<QImage*>(opaque); }, held,
        AV_BUFFER_FLAG_READONLY);
    if (!frame || !buffer) {
        if (buffer)
            av_buffer_unref(&buffer);
        else
            delete held;
        return nullptr;
    }
    frame->buf[0] = buffer;
    frame->data[0] = buffer->data;
    frame->linesize[0] = int(held->bytesPerLine());
    frame->width = held->width();
    frame->height = held->height();
    // RGB32 is 0xffRRGGBB in a little-endian word: B, G, R, A in memory.
    frame->format = AV_PIX_FMT_BGRA;
    return media::share(std::move(frame));
}

// A screen's rectangle in the stream's pixels: the stream's display spans every screen, its
// top-left corner at the top-left corner of their union; none when no screen has the number.
std::optional<QRect> screenInStream(const QList<platform::Display>& screens, quint32 displayID)
{
    const auto found = std::find_if(screens.begin(), screens.end(), [displayID](const auto& screen) {
        return screen.number.value_or(0) == displayID;
    });
    if (found == screens.end())
        return std::nullopt;
    // Screen frames have y up: the union's top is the highest top edge.
    double left = found->frame.left();
    double top = found->frame.y() + found->frame.height();
    for (const platform::Display& screen : screens) {
        left = std::min(left, screen.frame.left());
        top = std::max(top, screen.frame.y() + screen.frame.height());
    }
    const QRectF& frame = found->frame;
    const double scale = found->scale > 0 ? found->scale : 1;
    return QRect(qRound((frame.left() - left) * scale),
                 qRound((top - (frame.y() + frame.height())) * scale),
                 qRound(frame.width() * scale), qRound(frame.height() * scale));
}

// Whether the program's accessibility windows hold that window number minimised; false when
// the program does not answer within its time-outs.
bool sourceWindowMinimised(platform::Accessibility& ax, quint32 window, qint64 pid)
{
    platform::AXElement application = platform::Accessibility::createApplication(pid);
    platform::Accessibility::setMessagingTimeout(application, 0.25);
    const platform::AXValueResult windows =
        ax.copyAttributeValue(application, QStringLiteral("AXWindows"));
    if (!windows.ok())
        return false;
    for (platform::AXElement element : windows.value.value<QList<platform::AXElement>>()) {
        platform::Accessibility::setMessagingTimeout(element, 0.25);
        quint32 number = 0;
        if (ax.getWindow(element, &number) != platform::AXError::success || number == 0 ||
            number != window)
            continue;
        const platform::AXValueResult minimised =
            ax.copyAttributeValue(element, QStringLiteral("AXMinimized"));
        return minimised.ok() && minimised.value.typeId() == QMetaType::Bool &&
               minimised.value.toBool();
    }
    return false;
}

} // namespace

ScreenRecordingSource::WindowState
ScreenRecordingSource::windowStateIn(const QList<QVariantMap>& windowList, quint32 window,
                                     qint64 ownPID,
                                     const std::function<bool(quint32, qint64)>& minimised)
{
    for (const QVariantMap& entry : windowList) {
        bool numbered = false;
        const qlonglong number = entry.value(QStringLiteral("kCGWindowNumber")).toLongLong(&numbered);
        if (!numbered || number != qlonglong(window))
            continue;
        if (entry.value(QStringLiteral("kCGWindowIsOnscreen")).toBool())
            return WindowState::shown;
        const qint64 pid = entry.value(QStringLiteral("kCGWindowOwnerPID")).toLongLong();
        if (pid > 0 && pid != ownPID && minimised && minimised(window, pid))
            return WindowState::minimized;
        return WindowState::elsewhere;
    }
    return WindowState::gone;
}

ScreenRecordingSource::ScreenRecordingSource(Desktop desktop, RecordingTarget target, int fps,
                                             bool showsCursor, bool sound, QStringList excludedApps,
                                             QStringList documentApps, bool pictures,
                                             QObject* parent)
    : RecordingSource(parent), desktop_(std::move(desktop)), target_(std::move(target)), fps_(fps),
      showsCursor_(showsCursor), sound_(sound), excludedApps_(std::move(excludedApps)),
      documentApps_(std::move(documentApps)), pictures_(pictures),
      intake_(std::make_shared<RecordingIntake>())
{
    // Followed from the start, on the thread that changes the register: a window registered as
    // it opens is in the stream's list before it can be shown, also while the stream starts.
    connect(&RecordingPrivacy::shared(), &RecordingPrivacy::changed, this,
            &ScreenRecordingSource::refreshFilter, Qt::DirectConnection);
}

ScreenRecordingSource::~ScreenRecordingSource()
{
    // No refresh starts from here on, and one under way ends first.
    disconnect(&RecordingPrivacy::shared(), nullptr, this, nullptr);
    stop();
    const std::lock_guard refreshing(refreshLock_);
}

std::variant<platform::ScreenStreamOptions, RecordingSourceFailure>
ScreenRecordingSource::streamOptions() const
{
    platform::ScreenStreamOptions options;
    // The platform's streams run at 1 to 240 frames a second.
    options.framesPerSecond = std::clamp(fps_, 1, 240);
    options.showsCursor = showsCursor_;
    const QList<RecordingExclusion::Window> windows =
        desktop_.windows ? desktop_.windows() : QList<RecordingExclusion::Window>();
    const QSet<quint32> hidden = RecordingPrivacy::hiddenWindows();
    if (target_.windowID) {
        const quint32 id = *target_.windowID;
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [id](const auto& window) { return window.id == id; });
        if (found == windows.end())
            return RecordingSourceFailure::of(RecordingError::noDisplay);
        // Never one of this program's own windows.
        if (hidden.contains(id) ||
            (!desktop_.ownBundleID.isEmpty() && found->bundleID == desktop_.ownBundleID))
            return RecordingSourceFailure::of(RecordingError::noDisplay);
        options.source.kind = platform::ScreenStreamSource::Kind::window;
        options.source.window = id;
        return options;
    }
    std::optional<QRect> screen;
    if (const QList<platform::Display> screens =
            desktop_.screens ? desktop_.screens() : QList<platform::Display>();
        !screens.isEmpty()) {
        screen = screenInStream(screens, target_.displayID);
        if (!screen)
            return RecordingSourceFailure::of(RecordingError::noDisplay);
    }
    if (target_.area) {
        // The area in the display's pixels, at the scale its pixel size was taken with, from
        // its screen's top-left corner.
        const QRectF area = *target_.area;
        const double scale = area.width() > 0 ? target_.pixelWidth / area.width() : 1;
        const QPoint origin = screen ? screen->topLeft() : QPoint();
        options.source.kind = platform::ScreenStreamSource::Kind::area;
        options.source.area = QRect(origin.x() + qRound(area.x() * scale),
                                    origin.y() + qRound(area.y() * scale), target_.pixelWidth,
                                    target_.pixelHeight);
    } else if (screen) {
        // The stream's display holds every screen: a display is its own screen's rectangle.
        options.source.kind = platform::ScreenStreamSource::Kind::area;
        options.source.area = *screen;
    }
    const RecordingExclusion::Plan plan = RecordingExclusion::plan(
        windows, excludedApps_, desktop_.ownBundleID, hidden, documentApps_);
    options.excludedWindows = RecordingExclusion::keptOut(plan, windows, hidden);
    return options;
}

RecordingSource::Result ScreenRecordingSource::start(platform::SerialQueue& queue, Deliver deliver,
                                                     Events events)
{
    if (!intake_->open(queue, std::move(deliver), std::move(events)))
        return RecordingSourceFailure::of(RecordingError::stopped);
    if (Result failed = startStream())
        return failed;
    QMetaObject::invokeMethod(
        this, [this] { observe(); }, Qt::QueuedConnection);
    return std::nullopt;
}

RecordingSource::Result ScreenRecordingSource::startStream()
{
    quint64 generation = 0;
    {
        std::lock_guard guard(lock_);
        if (intake_->isStopped())
            return RecordingSourceFailure::of(RecordingError::stopped);
        generation = generation_;
        // From here on the stream takes the lists a change of the register builds, those begun
        // after this start's own.
        filtering_ = pictures_;
        listGiven_ = ++listsBegun_;
    }
    const std::shared_ptr<RecordingIntake> intake = intake_;
    // A start that fails takes no more lists, and the stream forgets one given meanwhile
    // (unless a restart or a stop overtook it, which sees to the stream itself).
    const auto failed = [this, generation](Result failure) {
        bool current = false;
        {
            std::lock_guard guard(lock_);
            current = generation == generation_;
            if (current)
                filtering_ = false;
        }
        if (current && pictures_)
            desktop_.stream.stop();
        return failure;
    };
    if (pictures_) {
        auto options = streamOptions();
        if (auto* failure = std::get_if<RecordingSourceFailure>(&options))
            return failed(*failure);
        QString error;
        const bool started = desktop_.stream.start(
            std::get<platform::ScreenStreamOptions>(options),
            [intake](const platform::ScreenFrame& frame) {
                RecordingSample sample;
                sample.track = RecordingTakeTrack::video;
                sample.video.frame = frameOverPicture(frame.image);
                sample.video.hostNanos = frame.hostNanos;
                if (sample.video.frame)
                    intake->hand(std::move(sample));
            },
            [this, generation](const QString& reason) {
                Log::error(QStringLiteral("Recording stream stopped: ") + reason);
                QMetaObject::invokeMethod(
                    this,
                    [this, generation] {
                        {
                            std::lock_guard guard(lock_);
                            if (generation != generation_)
                                return;
                        }
                        streamEnded();
                    },
                    Qt::QueuedConnection);
            },
            &error);
        if (!started)
            return failed(RecordingSourceFailure::platform(error));
    }
    int sound = 0;
    if (sound_) {
        const platform::AudioCapture::Recording recording = desktop_.audio.start(
            platform::AudioCapture::Source::systemSound, {},
            [intake](const float* samples, int frames, qint64 hostNanos) {
                intake->handSound(RecordingTakeTrack::sound, samples, frames, hostNanos);
            },
            [this, generation](const QString& reason) {
                Log::error(QStringLiteral("Recording sound stopped: ") + reason);
                QMetaObject::invokeMethod(
                    this,
                    [this, generation] {
                        {
                            std::lock_guard guard(lock_);
                            if (generation != generation_)
                                return;
                        }
                        send(RecordingSourceEvent::interrupted(false));
                    },
                    Qt::QueuedConnection);
            });
        if (!recording.id)
            return failed(RecordingSourceFailure::platform(recording.error));
        sound = recording.id;
    }
    std::lock_guard guard(lock_);
    if (intake_->isStopped() || generation != generation_) {
        // Overtaken by a restart or a stop while it started: nothing of it stays running.
        if (pictures_)
            desktop_.stream.stop();
        if (sound)
            desktop_.audio.stop(sound);
        return RecordingSourceFailure::of(RecordingError::stopped);
    }
    streaming_ = pictures_;
    soundRecording_ = sound;
    return std::nullopt;
}

RecordingSource::Result ScreenRecordingSource::restart()
{
    bool streaming = false;
    int sound = 0;
    {
        std::lock_guard guard(lock_);
        if (intake_->isStopped())
            return RecordingSourceFailure::of(RecordingError::stopped);
        ++generation_;
        filtering_ = false;
        streaming = std::exchange(streaming_, false);
        sound = std::exchange(soundRecording_, 0);
    }
    if (streaming)
        desktop_.stream.stop();
    if (sound)
        desktop_.audio.stop(sound);
    return startStream();
}

void ScreenRecordingSource::stop()
{
    bool streaming = false;
    int sound = 0;
    {
        std::lock_guard guard(lock_);
        intake_->close();
        ++generation_;
        filtering_ = false;
        streaming = std::exchange(streaming_, false);
        sound = std::exchange(soundRecording_, 0);
    }
    if (QThread::currentThread() == thread())
        unobserve();
    else
        QMetaObject::invokeMethod(
            this, [this] { unobserve(); }, Qt::QueuedConnection);
    if (streaming)
        desktop_.stream.stop();
    if (sound)
        desktop_.audio.stop(sound);
}

void ScreenRecordingSource::send(const RecordingSourceEvent& event)
{
    if (const Events events = intake_->events())
        events(event);
}

void ScreenRecordingSource::streamEnded()
{
    // A display or window that went; the stream of this platform ends only so.
    if (lostReported_ || intake_->isStopped())
        return;
    lostReported_ = true;
    send(RecordingSourceEvent::lost());
}

QList<quint32> ScreenRecordingSource::excludedAppWindows() const
{
    QList<quint32> ids;
    for (const RecordingExclusion::Window& window : desktop_.windows()) {
        if (window.bundleID && !window.bundleID->isEmpty()
            && excludedApps_.contains(*window.bundleID))
            ids.append(window.id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void ScreenRecordingSource::observe()
{
    if (intake_->isStopped() || watch_)
        return;
    ownWindowCount_ = desktop_.ownWindowCount ? desktop_.ownWindowCount() : 0;
    if (!target_.windowID && !excludedApps_.isEmpty() && desktop_.windows)
        excludedAppWindows_ = excludedAppWindows();
    watch_ = new QTimer(this);
    watch_->setInterval(1000);
    connect(watch_, &QTimer::timeout, this, &ScreenRecordingSource::watch);
    watch_->start();
}

void ScreenRecordingSource::unobserve()
{
    if (watch_) {
        watch_->stop();
        watch_->deleteLater();
        watch_ = nullptr;
    }
}

void ScreenRecordingSource::watch()
{
    if (intake_->isStopped())
        return;
    if (target_.windowID) {
        if (!desktop_.windowState)
            return;
        switch (desktop_.windowState(*target_.windowID)) {
        case WindowState::gone:
        case WindowState::minimized:
            if (!lostReported_) {
                lostReported_ = true;
                send(RecordingSourceEvent::lost());
            }
            break;
        case WindowState::elsewhere:
            if (!hiddenReported_) {
                hiddenReported_ = true;
                send(RecordingSourceEvent::hidden());
            }
            break;
        case WindowState::shown:
            hiddenReported_ = false;
            break;
        }
        return;
    }
    if (!excludedApps_.isEmpty() && desktop_.ownWindowCount) {
        const int own = desktop_.ownWindowCount();
        if (own != ownWindowCount_) {
            ownWindowCount_ = own;
            refreshFilter();
        }
    }
    // The stream keeps windows out by their numbers: a window an excluded application opens
    // (or one that starts) is kept out from the next look on.
    if (!excludedApps_.isEmpty() && desktop_.windows) {
        const QList<quint32> excluded = excludedAppWindows();
        if (excluded != excludedAppWindows_) {
            excludedAppWindows_ = excluded;
            refreshFilter();
        }
    }
    if (!documentApps_.isEmpty() && desktop_.documentWindowCount) {
        const int documents = desktop_.documentWindowCount(documentApps_);
        if (documents != documentWindowCount_) {
            documentWindowCount_ = documents;
            refreshFilter();
        }
    }
}

void ScreenRecordingSource::refreshFilter()
{
    if (target_.windowID || !pictures_)
        return;
    // Never waits for a start: the lists are ordered by when they were begun, and a list
    // handed over while the stream starts is the one it keeps out.
    const std::lock_guard refreshing(refreshLock_);
    quint64 list = 0;
    {
        std::lock_guard guard(lock_);
        if (intake_->isStopped() || !filtering_)
            return;
        list = ++listsBegun_;
    }
    auto options = streamOptions();
    auto* kept = std::get_if<platform::ScreenStreamOptions>(&options);
    if (!kept)
        return;
    std::lock_guard guard(lock_);
    // A list begun later went over already; a stopped stream takes none.
    if (!filtering_ || list < listGiven_)
        return;
    listGiven_ = list;
    // A list the stream cannot keep out leaves the one before.
    desktop_.stream.setExcludedWindows(kept->excludedWindows);
}

ScreenRecordingSource::Desktop ScreenRecordingSource::platformDesktop()
{
    platform::Platform& system = platform::Platform::current();
    const qint64 ownProcess = QCoreApplication::applicationPid();
    const QString ownBundleID = system.bundle().identifier().value_or(QString());
    auto bundles = [&system, ownProcess, ownBundleID] {
        QHash<qint64, QString> byProcess;
        for (const platform::RunningApplication& app : system.workspace().runningApplications())
            if (app.bundleIdentifier)
                byProcess.insert(app.processId, *app.bundleIdentifier);
        if (!ownBundleID.isEmpty())
            byProcess.insert(ownProcess, ownBundleID);
        return byProcess;
    };
    Desktop desktop{system.screenStream(), system.audioCapture(), {}, {}, {}, {}, ownBundleID, {}};
    // The screen list is read on the main thread only, and start and restart run on a caller's
    // thread: the screens as they are when the recording is set up, which its target names.
    const QList<platform::Display> screens = system.displays().screens();
    desktop.screens = [screens] { return screens; };
    desktop.windows = [&system, bundles] {
        const QHash<qint64, QString> byProcess = bundles();
        QList<RecordingExclusion::Window> windows;
        for (const QVariantMap& entry : system.windowServer().copyWindowInfo(false)) {
            RecordingExclusion::Window window;
            window.id = quint32(entry.value(QStringLiteral("kCGWindowNumber")).toLongLong());
            window.layer = int(entry.value(QStringLiteral("kCGWindowLayer")).toLongLong());
            const qint64 pid = entry.value(QStringLiteral("kCGWindowOwnerPID")).toLongLong();
            if (byProcess.contains(pid))
                window.bundleID = byProcess.value(pid);
            windows.append(window);
        }
        return windows;
    };
    desktop.windowState = [&system](quint32 id) {
        const qint64 ownPID = QCoreApplication::applicationPid();
        return windowStateIn(system.windowServer().copyWindowInfo(false), id, ownPID,
                             [&system](quint32 window, qint64 pid) {
                                 return sourceWindowMinimised(system.accessibility(), window, pid);
                             });
    };
    desktop.documentWindowCount = [&system](const QStringList& bundleIDs) {
        QSet<qint64> processes;
        for (const platform::RunningApplication& app : system.workspace().runningApplications())
            if (bundleIDs.contains(app.bundleIdentifier.value_or(QString())))
                processes.insert(app.processId);
        if (processes.isEmpty())
            return 0;
        int count = 0;
        for (const QVariantMap& entry : system.windowServer().copyWindowInfo(true))
            if (entry.value(QStringLiteral("kCGWindowLayer")).toLongLong() == 0 &&
                processes.contains(entry.value(QStringLiteral("kCGWindowOwnerPID")).toLongLong()))
                ++count;
        return count;
    };
    desktop.ownWindowCount = [] { return int(QGuiApplication::topLevelWindows().size()); };
    return desktop;
}
