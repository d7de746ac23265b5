/*
 * Keeps the panel's state and announces changes to it, reaching the rest of the program through
 * the functions in Services, which are tested before use so that a partly filled set works too.
 * Control enters through appeared, setPage and disappeared: these set the visible flag and the
 * page, and load and updateMeter then decide from both what to fetch and whether to listen.
 * Answers that arrive later check the page again before they are stored. The second half binds
 * Services to the program's shared objects and connects their change signals.
 */
#include "recorder/recording_panel_model.h"

#include "core/access_watcher.h"
#include "platform/platform.h"
#include "platform/privacy.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"
#include "recorder/recorder.h"
#include "recorder/recording_microphone_meter.h"
#include "recorder/recording_microphones.h"
#include "recorder/recording_window_picker_peek.h"
#include "settings/prefs_store.h"

#include <QPointer>

// The microphone values taken here are the baseline that later change reports are compared with.
// Where a service is absent the baseline stays empty, so the first report counts as a change.
RecordingPanelModel::RecordingPanelModel(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services))
{
    if (services_.prefs)
        lastMicrophoneSetting_ = services_.prefs().microphone;
    if (services_.microphoneGranted)
        lastMicrophoneAccess_ = services_.microphoneGranted();
    // No answer yet counts as granted, so the panel does not ask for a permission that may already
    // be there.
    if (services_.screenAccess)
        screenGranted_ = services_.screenAccess().value_or(true);
}

// Clearing the flag turns scheduled work and refresh callbacks into no-ops, and the repeating
// timer is cancelled so that it does not go on ticking for a model that is gone.
RecordingPanelModel::~RecordingPanelModel()
{
    *alive_ = false;
    stopLiveTimer();
}

// Passes the work to the scheduler with no delay, or runs it at once when there is none. The work
// holds a weak reference to the flag, so it does not keep the model alive.
void RecordingPanelModel::later(std::function<void()> work)
{
    if (!services_.scheduler) {
        work();
        return;
    }
    services_.scheduler->after(platform::Duration::zero(),
                               [alive = std::weak_ptr<bool>(alive_), work = std::move(work)] {
                                   if (const auto held = alive.lock(); held && *held)
                                       work();
                               });
}

void RecordingPanelModel::setQuery(const QString& query)
{
    // The early return also ends the loop of a view that writes its text back whenever changed is
    // emitted.
    if (query == query_)
        return;
    query_ = query;
    emit changed();
}

void RecordingPanelModel::setOpenedScreenSettings(bool opened)
{
    if (opened == openedScreenSettings_)
        return;
    openedScreenSettings_ = opened;
    emit changed();
}

void RecordingPanelModel::setShowsHelp(bool shows)
{
    if (shows == showsHelp_)
        return;
    showsHelp_ = shows;
    emit changed();
}

void RecordingPanelModel::setPage(RecordingPanelPage page)
{
    if (page == page_)
        return;
    // Tested while page_ still holds the page being left; after the assignment below the old page
    // would be lost.
    if (page_ == RecordingPanelPage::windows && services_.hidePeeks)
        services_.hidePeeks();
    // Set before the hook, load and updateMeter, which work from the new page: leaving the main
    // page stops the meter, and entering a picker starts its previews.
    page_ = page;
    query_.clear();
    emit changed();
    if (onPageChange)
        onPageChange(page);
    load(page);
    updateMeter();
}

// Sets the page directly, without onPageChange, so the window is not resized. The preview timer
// and the meter are left as they are; disappeared is what stops them.
void RecordingPanelModel::reset()
{
    page_ = RecordingPanelPage::main;
    query_.clear();
    showsHelp_ = false;
    emit changed();
}

void RecordingPanelModel::appeared()
{
    // Must be set first: updateMeter and the preview requests below do nothing for a model that is
    // not visible.
    visible_ = true;
    const std::optional<bool> access =
        services_.screenAccess ? services_.screenAccess() : std::optional<bool>();
    // The watcher's entry wins, even when it says no; the system is asked only if there is no
    // entry, and with neither source access counts as granted.
    screenGranted_ = access ? *access : (services_.screenPreflight ? services_.screenPreflight() : true);
    // The meter is updated again once the refresh reports back, since the microphone access may
    // have been settled meanwhile.
    if (services_.refreshMicrophones)
        services_.refreshMicrophones([alive = std::weak_ptr<bool>(alive_), this] {
            if (const auto held = alive.lock(); held && *held)
                updateMeter();
        });
    if (services_.refreshCameras)
        services_.refreshCameras();
    if (services_.displays)
        displays_ = services_.displays();
    emit changed();
    updateMeter();
    // A picker that was open before the panel went away needs its list and timer again, and
    // setPage would return early for an unchanged page.
    if (page_ != RecordingPanelPage::main)
        load(page_);
}

// The page, lists and thumbnails stay, so only the running parts end here. With the visible flag
// down, previews still on their way are dropped when they arrive.
void RecordingPanelModel::disappeared()
{
    visible_ = false;
    if (services_.hidePeeks)
        services_.hidePeeks();
    meterRuns_ = false;
    if (services_.stopMeter)
        services_.stopMeter();
    stopLiveTimer();
    emit changed();
}

void RecordingPanelModel::stopLiveTimer()
{
    if (liveTimer_ != platform::TimerId::none && services_.scheduler)
        services_.scheduler->cancel(liveTimer_);
    liveTimer_ = platform::TimerId::none;
}

void RecordingPanelModel::load(RecordingPanelPage page)
{
    // Stopping first keeps at most one timer alive, and it is also all that the main page or a
    // refused access needs.
    stopLiveTimer();
    if (!screenGranted_ || page == RecordingPanelPage::main)
        return;
    if (page == RecordingPanelPage::screens) {
        if (services_.displays)
            displays_ = services_.displays();
        emit changed();
        // The first round starts at once, as the timer's first tick comes only after
        // displayRefresh, 2000 ms. The ticks renew the pictures, not the list of displays.
        refreshDisplayThumbnails();
        if (services_.scheduler)
            liveTimer_ = services_.scheduler->every(
                displayRefresh, [alive = std::weak_ptr<bool>(alive_), this] {
                    if (const auto held = alive.lock(); held && *held)
                        refreshDisplayThumbnails();
                });
        return;
    }
    // The old windows_ list stays until the answer comes; this flag is what tells a view that it
    // is out of date.
    windowsLoaded_ = false;
    emit changed();
    if (!services_.windows)
        return;
    const QStringList excluded = services_.prefs ? services_.prefs().excludedApps : QStringList();
    services_.windows(excluded, this, [this](QList<RecordingWindowChoice> listed) {
        // The user may have left the picker while the list was being made; a late list is then
        // dropped and no previews are asked for.
        if (page_ != RecordingPanelPage::windows)
            return;
        windows_ = std::move(listed);
        windowsLoaded_ = true;
        emit changed();
        if (!services_.windowThumbnail)
            return;
        // One request per window, all at once; each answer is applied only while the window
        // page is shown on screen, and the first that finds it gone stops the rest.
        auto stop = std::make_shared<std::stop_source>();
        for (const RecordingWindowChoice& window : std::as_const(windows_)) {
            const quint32 id = window.id;
            // The callbacks share ownership of the stop source, so it outlives this function. If
            // the page is left after windows 7, 8 and 9 were asked and 8 answers first, that
            // answer requests the stop, and a later one from 7 or 9 returns at the first check.
            services_.windowThumbnail(id, stop->get_token(), this, [this, id, stop](QImage image) {
                if (stop->stop_requested())
                    return;
                if (page_ != RecordingPanelPage::windows || !visible_) {
                    stop->request_stop();
                    return;
                }
                if (!image.isNull())
                    store(windowKey(id), image);
            });
        }
    });
}

void RecordingPanelModel::refreshDisplayThumbnails()
{
    // The round works on its own copy of the ids, so a new displays_ list does not disturb it.
    auto ids = std::make_shared<QList<quint32>>();
    for (const RecordingDisplayChoice& display : std::as_const(displays_))
        ids->append(display.id);
    nextDisplayThumbnail(ids);
}

// Asks for one picture at a time, each answer starting the next request. With displays 1 and 2,
// the answer for 1 is stored under "d1" and asks for 2; after that the list is empty and the round
// ends. Leaving the page or hiding the panel breaks the chain.
void RecordingPanelModel::nextDisplayThumbnail(std::shared_ptr<QList<quint32>> ids)
{
    if (ids->isEmpty() || page_ != RecordingPanelPage::screens || !visible_ ||
        !services_.displayThumbnail)
        return;
    const quint32 id = ids->takeFirst();
    services_.displayThumbnail(id, this, [this, id, ids](QImage image) {
        if (page_ != RecordingPanelPage::screens || !visible_)
            return;
        // An empty answer leaves the previous picture in place and the round goes on to the next
        // display.
        if (!image.isNull())
            store(displayKey(id), image);
        nextDisplayThumbnail(ids);
    });
}

void RecordingPanelModel::store(const QString& key, const QImage& image)
{
    // All thumbnails are kept in one pixel format. A failed conversion gives a null image, and the
    // old entry is then removed rather than left stale. The key's prefix keeps display 5 ("d5")
    // apart from window 5 ("w5").
    const QImage picture = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        thumbnails_.remove(key);
    else
        thumbnails_.insert(key, picture);
    emit thumbnailChanged(key);
}

void RecordingPanelModel::updateMeter()
{
    const RecordingPrefs prefs = services_.prefs ? services_.prefs() : RecordingPrefs();
    // The GIF format rules out sound only outside the edit style, so edit with GIF still runs the
    // meter.
    const bool runs = visible_ && page_ == RecordingPanelPage::main && prefs.microphone &&
                      (prefs.style == RecordingStyle::edit || prefs.format != RecordingFormat::gif) &&
                      (services_.microphoneGranted && services_.microphoneGranted()) &&
                      !(services_.isRecording && services_.isRecording());
    if (runs) {
        // Called on every pass that finds the meter should run, even if it already does, so the
        // currently chosen microphone is handed over each time.
        if (services_.startMeter)
            services_.startMeter(services_.chosenMicrophone ? services_.chosenMicrophone()
                                                            : std::nullopt);
    } else if (services_.stopMeter) {
        services_.stopMeter();
    }
    // Listeners hear of a flip only, not of each pass.
    if (runs != meterRuns_) {
        meterRuns_ = runs;
        emit changed();
    }
}

QImage RecordingPanelModel::icon(qint32 pid)
{
    if (const auto found = icons_.constFind(pid); found != icons_.constEnd())
        return *found;
    const QImage image = services_.applicationIcon ? services_.applicationIcon(pid) : QImage();
    // A null icon is not kept, so a process without one is asked about again next time.
    if (!image.isNull())
        icons_.insert(pid, image);
    return image;
}

void RecordingPanelModel::pickWindow(const RecordingWindowChoice& choice)
{
    // A window whose preview has not arrived yet is passed with a null thumbnail.
    if (services_.pickWindow)
        services_.pickWindow(choice, icon(choice.pid), thumbnails_.value(windowKey(choice.id)));
}

void RecordingPanelModel::hoverWindow(const RecordingWindowChoice& choice, bool inside)
{
    if (services_.hoverWindow)
        services_.hoverWindow(choice, inside, icon(choice.pid),
                              thumbnails_.value(windowKey(choice.id)));
}

void RecordingPanelModel::screenAccessChanged(std::optional<bool> granted)
{
    const bool now = granted.value_or(true);
    if (now == screenGranted_)
        return;
    screenGranted_ = now;
    emit changed();
}

void RecordingPanelModel::microphoneSettingChanged(bool on)
{
    // followApp calls this for each configChanged, whichever setting it was about; the comparison
    // lets only a real change of the microphone setting through.
    if (lastMicrophoneSetting_ == on)
        return;
    lastMicrophoneSetting_ = on;
    // updateMeter reads the settings afresh when it runs, so it acts on the state of that moment
    // rather than on the value passed here.
    later([this] { updateMeter(); });
}

void RecordingPanelModel::microphoneAccessChanged(bool granted)
{
    if (lastMicrophoneAccess_ == granted)
        return;
    lastMicrophoneAccess_ = granted;
    later([this] { updateMeter(); });
}

RecordingPanelModel::Services RecordingPanelModel::appServices(QObject* meterOwner)
{
    // Several of the functions below keep a reference to this object, so it must outlive the
    // services.
    platform::Platform& system = platform::Platform::current();
    Services services;
    services.scheduler = &system.scheduler();
    services.prefs = [] { return PrefsStore::shared().config().recording; };
    services.displays = [] { return RecordingDisplayChoice::all(); };
    services.windows = [](const QStringList& excluded, QObject* receiver, auto done) {
        RecordingCatalog::shared().windows(excluded, receiver, std::move(done));
    };
    services.windowThumbnail = [](quint32 window, std::stop_token cancel, QObject* receiver,
                                  auto done) {
        RecordingCatalog::shared().windowThumbnail(window, cancel, receiver, std::move(done));
    };
    services.displayThumbnail = [](quint32 display, QObject* receiver, auto done) {
        RecordingCatalog::shared().displayThumbnail(display, receiver, std::move(done));
    };
    services.screenAccess = []() -> std::optional<bool> {
        const AccessWatcher::Granted& granted = AccessWatcher::shared().granted();
        // A missing entry has to stay apart from a refusal: none lets appeared ask the system
        // instead, while false settles the matter.
        if (!granted.contains(Permission::screenRecording))
            return std::nullopt;
        return granted.value(Permission::screenRecording);
    };
    services.screenPreflight = [&system] {
        return system.privacy().isGranted(platform::PrivacyAccess::screenRecording);
    };
    services.microphoneGranted = [] {
        return RecordingMicrophones::shared().access() ==
               RecordingMicrophoneStatus::Access::granted;
    };
    services.refreshMicrophones = [](std::function<void()> then) {
        RecordingMicrophones::shared().refresh(std::move(then));
    };
    services.isRecording = [] { return Recorder::shared().isRecording(); };
    services.chosenMicrophone = [&system]() -> std::optional<QByteArray> {
        const QString chosen =
            system.defaults().value(QStringLiteral("recordingMicrophone")).toString();
        if (chosen.isEmpty())
            return std::nullopt;
        return chosen.toUtf8();
    };
    auto* meter = new RecordingMicrophoneMeter(system.audioCapture(), meterOwner);
    // The meter belongs to meterOwner, which may go before the services do. The guarded pointer
    // then turns null, and starting or stopping does nothing.
    QPointer<RecordingMicrophoneMeter> held(meter);
    services.meter = meter;
    services.startMeter = [held](const std::optional<QByteArray>& input) {
        if (held)
            held->start(input);
    };
    services.stopMeter = [held] {
        if (held)
            held->stop();
    };
    services.hidePeeks = [] { RecordingWindowPickerPeek::shared().hideAll(); };
    services.pickWindow = [](const RecordingWindowChoice& choice, const QImage& icon,
                             const QImage& thumbnail) {
        RecordingWindowPickerPeek::shared().pick(choice, icon, thumbnail);
    };
    services.hoverWindow = [](const RecordingWindowChoice& choice, bool inside, const QImage& icon,
                              const QImage& thumbnail) {
        RecordingWindowPickerPeek::shared().hover(choice, inside, icon, thumbnail);
    };
    services.applicationIcon = [&system](qint32 pid) {
        // The icon is asked for only if the process is still listed as running; otherwise the
        // result is null, which icon() does not keep.
        for (const platform::RunningApplication& app : system.workspace().runningApplications())
            if (app.processId == pid)
                return system.workspace().applicationIcon(pid);
        return QImage();
    };
    return services;
}

// To be called once per model: a second call would connect everything again and handle each signal
// twice. Current values are not passed on here, only later changes. The connections end with the
// model, as it is their context object.
void RecordingPanelModel::followApp()
{
    connect(&AccessWatcher::shared(), &AccessWatcher::grantedChanged, this,
            [this] {
                // The delivery is queued, so the entry is read when the slot runs and may be newer
                // than the signal that caused it.
                const AccessWatcher::Granted& granted = AccessWatcher::shared().granted();
                screenAccessChanged(granted.contains(Permission::screenRecording)
                                        ? std::optional<bool>(granted.value(Permission::screenRecording))
                                        : std::nullopt);
            },
            Qt::QueuedConnection);
    connect(&PrefsStore::shared(), &PrefsStore::configChanged, this,
            [this] { microphoneSettingChanged(PrefsStore::shared().config().recording.microphone); });
    connect(&RecordingMicrophones::shared(), &RecordingMicrophones::accessChanged, this, [this] {
        microphoneAccessChanged(RecordingMicrophones::shared().access() ==
                                RecordingMicrophoneStatus::Access::granted);
    });
}
