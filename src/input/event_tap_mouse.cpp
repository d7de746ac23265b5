// The tap's mouse handlers: buttons swapped per mouse, bounces dropped, click lock, Ctrl-clicks
// that select, mapped and held buttons handed to the button engine and the hold button, the side
// buttons' back and forward, the middle button's taskbar click and autoscroll, and the pointer
// fed to window snapping, the filled-window memory, the zoom-button layouts and the menu bar.
// Tap thread, except followDesktop; the work itself goes to the main thread in event order.
#include "core/menu_bar_pointer.h"
#include "core/taskbar_middle_click.h"
#include "input/auto_scroller.h"
#include "input/button_engine.h"
#include "input/event_tap.h"
#include "input/front_app.h"
#include "input/hold_button.h"
#include "input/mouse_actions.h"
#include "input/mouse_devices.h"
#include "input/smooth_scroller.h"
#include "platform/displays.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/window_server.h"
#include "platform/workspace.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "windows/filled_window_memory.h"
#include "windows/green_button_layouts.h"
#include "windows/plist_numbers.h"
#include "windows/window_snapper.h"

#include <QCoreApplication>
#include <QHash>

#include <cmath>
#include <mutex>

using platform::EventField;
using platform::InputEvent;
using Type = platform::InputEventType;

namespace {

namespace mouseFlag = platform::event_flags;

// The modifiers held with a button, as for keys.
Mods buttonMods(std::uint64_t flags)
{
    // Flag bits other than these four are dropped, so a later comparison with an exact set of
    // modifiers is not upset by them.
    Mods mods;
    if (flags & mouseFlag::command)
        mods.insert(Mods::win);
    if (flags & mouseFlag::alternate)
        mods.insert(Mods::alt);
    if (flags & mouseFlag::control)
        mods.insert(Mods::ctrl);
    if (flags & mouseFlag::shift)
        mods.insert(Mods::shift);
    return mods;
}

// A drag or a plain move is neither down nor up: both tests answer false for it, and callers use
// that to tell a drag from a press or a release.
bool isDown(Type type)
{
    return type == Type::leftMouseDown || type == Type::rightMouseDown ||
           type == Type::otherMouseDown;
}

bool isUp(Type type)
{
    return type == Type::leftMouseUp || type == Type::rightMouseUp || type == Type::otherMouseUp;
}

// The per-button marks and release times are indexed by button number. A number has to pass this
// test before it is cast to std::size_t, where a negative one would turn into a huge index.
bool rememberedButton(qint64 button)
{
    return button >= 0 && button < EventTap::buttonCount;
}

qint64 otherButtonOf(const InputEvent& event)
{
    return event.integerField(EventField::mouseEventButtonNumber);
}

platform::TimePoint tapNow()
{
    return platform::Platform::current().clock().now();
}

// The front program's mouse rule: the first whose program is in front.
const AppMouseRule* frontAppMouseRule(const AppPrefs& cfg)
{
    // With no rules there is no need to ask which program is in front. The pointer returned
    // further down points into `cfg`, so it is good only while the caller holds its settings
    // snapshot.
    if (cfg.pointer.appRules.isEmpty())
        return nullptr;
    const QString front = FrontApp::shared().bundleID();
    for (const AppMouseRule& rule : cfg.pointer.appRules) {
        if (rule.bundleID == front)
            return &rule;
    }
    return nullptr;
}

bool leftAlone(const AppPrefs& cfg)
{
    const AppMouseRule* rule = frontAppMouseRule(cfg);
    return rule && rule->leaveAlone;
}

// The profile of the mouse used last, when profiles exist and it has one.
std::optional<MouseProfile> activeMouseProfile(const AppPrefs& cfg)
{
    // An empty answer, here or below, makes the caller fall back to the settings shared by all
    // mice.
    if (cfg.pointer.perMouse.isEmpty())
        return std::nullopt;
    const std::optional<MouseDevices::Device> device = MouseDevices::shared().active();
    if (!device)
        return std::nullopt;
    const auto found = cfg.pointer.perMouse.constFind(device->id);
    if (found == cfg.pointer.perMouse.constEnd())
        return std::nullopt;
    return *found;
}

bool frontAppKeepsCtrl(const AppPrefs& cfg)
{
    return cfg.keyboard.nativeCtrlApps.contains(FrontApp::shared().bundleID());
}

// The mappings of `button` pressed with exactly `mods`. A mapping whose feature is not built yet
// is no mapping: the press goes on as if it were unset.
QList<ButtonMapping> mappingsOf(const AppPrefs& cfg, qint64 button, Mods mods)
{
    // One press can match several mappings. They are all collected, in the order of the settings,
    // and handed over together.
    QList<ButtonMapping> found;
    for (const ButtonMapping& mapping : cfg.mouse.mappings) {
        if (mapping.button == button && mapping.modifiers == mods &&
            MouseActions::hasFeature(mapping.action.kind))
            found.append(mapping);
    }
    return found;
}

} // namespace

// What the tap's thread reads of the desktop, kept by the main thread.
struct EventTap::DesktopFacts {
    // Guards firstScreenHeight and bundles, which the main thread writes and the tap thread reads.
    std::mutex lock;
    double firstScreenHeight = 0;
    // The running programs that have a bundle identifier.
    QHash<qint64, QString> bundles;
    // Main thread only.
    QList<QMetaObject::Connection> connections;

    ~DesktopFacts()
    {
        for (const QMetaObject::Connection& connection : connections)
            QObject::disconnect(connection);
    }
    // The name is copied out while the lock is held, so the caller keeps no reference into a table
    // the main thread may change. The answer is empty for an unknown process and for one without a
    // bundle identifier.
    std::optional<QString> bundleOf(qint64 pid)
    {
        std::lock_guard guard(lock);
        const auto found = bundles.constFind(pid);
        return found == bundles.constEnd() ? std::nullopt : std::optional(*found);
    }
    double height()
    {
        std::lock_guard guard(lock);
        return firstScreenHeight;
    }
};

std::shared_ptr<EventTap::DesktopFacts> EventTap::makeDesktopFacts()
{
    return std::make_shared<DesktopFacts>();
}

// Can be called again: the old connections are cut first, then the height and the programs are
// read anew and the signals connected once more. Without the cut, each signal would be handled
// once per call.
void EventTap::followDesktop()
{
    for (const QMetaObject::Connection& connection : desktop_->connections)
        QObject::disconnect(connection);
    desktop_->connections.clear();
    const platform::Platform& platform = platform::Platform::current();
    platform::Displays* displays = &platform.displays();
    platform::Workspace* workspace = &platform.workspace();
    // The connected functions hold the facts weakly. The facts own the connections, so a strong
    // pointer here would keep them alive and their destructor, which disconnects, would not run.
    const std::weak_ptr<DesktopFacts> weak = desktop_;

    const auto readHeight = [weak, displays] {
        const std::shared_ptr<DesktopFacts> facts = weak.lock();
        if (!facts)
            return;
        // The screens are asked for before the lock is taken, so the tap thread does not wait on
        // that question. With no screen the height becomes 0.
        const QList<platform::Display> screens = displays->screens();
        std::lock_guard guard(facts->lock);
        facts->firstScreenHeight = screens.isEmpty() ? 0 : screens.first().frame.height();
    };
    readHeight();
    {
        // The table is filled without the lock and moved in at one stroke, so the tap thread sees
        // either the old table or the complete new one.
        QHash<qint64, QString> bundles;
        for (const platform::RunningApplication& application : workspace->runningApplications()) {
            if (application.bundleIdentifier)
                bundles.insert(application.processId, *application.bundleIdentifier);
        }
        std::lock_guard guard(desktop_->lock);
        desktop_->bundles = std::move(bundles);
    }
    desktop_->connections.append(
        QObject::connect(displays, &platform::Displays::screensChanged, displays, readHeight));
    desktop_->connections.append(QObject::connect(
        workspace, &platform::Workspace::applicationLaunched, workspace,
        [weak](const platform::RunningApplication& application) {
            const std::shared_ptr<DesktopFacts> facts = weak.lock();
            if (!facts || !application.bundleIdentifier)
                return;
            std::lock_guard guard(facts->lock);
            facts->bundles.insert(application.processId, *application.bundleIdentifier);
        }));
    desktop_->connections.append(
        QObject::connect(workspace, &platform::Workspace::applicationTerminated, workspace,
                         [weak](const platform::RunningApplication& application) {
                             const std::shared_ptr<DesktopFacts> facts = weak.lock();
                             if (!facts)
                                 return;
                             std::lock_guard guard(facts->lock);
                             facts->bundles.remove(application.processId);
                         }));
}

// The step answers used throughout these handlers have three forms: empty lets the next step look
// at the event, null swallows it, and a pointer to the event sends it on and ends the steps.
EventTap::StepAnswer EventTap::autoScrollStep(Type type, InputEvent& event)
{
    // The release of an Escape that stopped autoscroll, whenever it comes.
    if (type == Type::keyUp && swallowEscapeUp_ &&
        event.integerField(EventField::keyboardEventKeycode) == platform::key_code::escape) {
        swallowEscapeUp_ = false;
        return nullptr;
    }
    // The Escape release is looked for above this test because the stop posted by its press may
    // have run by then, and the scroller would no longer be active.
    if (!AutoScroller::shared().active())
        return std::nullopt;
    const auto stop = [] { main([] { AutoScroller::shared().stop(); }); };
    switch (type) {
    case Type::leftMouseDown:
        // The application did not see this press, so it must not see the release. The stop may
        // have run before the release comes; this step then passes it over and leftMouse reads the
        // same flag.
        swallowLeftUp_ = true;
        stop();
        return nullptr;
    case Type::leftMouseUp:
        // Without the flag, this is the release of a press that autoscroll did not swallow. It
        // goes on, or the application would be left with a button held down.
        if (!swallowLeftUp_)
            return std::nullopt;
        swallowLeftUp_ = false;
        return nullptr;
    case Type::rightMouseDown:
        // rightMouse finds this mark and swallows the matching release.
        consumedOtherButtons_.set(platform::mouse_button::right);
        stop();
        return nullptr;
    case Type::otherMouseDown:
        if (const qint64 button = otherButtonOf(event); rememberedButton(button))
            consumedOtherButtons_.set(std::size_t(button));
        stop();
        return nullptr;
    case Type::otherMouseUp:
        if (otherButtonOf(event) != platform::mouse_button::center)
            return std::nullopt;
        // The release is swallowed right here, so the mark left by its press is cleared too. Left
        // standing, it would make otherMouse swallow the release of a later, unrelated middle
        // click.
        consumedOtherButtons_.reset(platform::mouse_button::center);
        // A press held, moved and let go after a moment ends autoscroll; a quick click leaves
        // it running until the next press.
        main([] {
            AutoScroller& scroller = AutoScroller::shared();
            if (scroller.endsOnRelease())
                scroller.stop();
        });
        return nullptr;
    case Type::keyDown:
        if (event.integerField(EventField::keyboardEventKeycode) != platform::key_code::escape)
            return std::nullopt;
        swallowEscapeUp_ = true;
        stop();
        return nullptr;
    default:
        return std::nullopt;
    }
}

// Whether to swap is decided at the press and remembered per button. Drags and the release follow
// that decision even when the settings or the active mouse change in between, so a press and its
// release stay the same button. The new type is returned as well as written into the event.
Type EventTap::swapButtonsIfNeeded(Type type, InputEvent& event)
{
    Type pair = type;
    // The button as it arrived, before the swap: 0 for left, 1 for right. swappedButtons_ is
    // indexed by this number, not by the one sent on.
    int button = 0;
    switch (type) {
    case Type::leftMouseDown:
        pair = Type::rightMouseDown;
        break;
    case Type::leftMouseUp:
        pair = Type::rightMouseUp;
        break;
    case Type::leftMouseDragged:
        pair = Type::rightMouseDragged;
        break;
    case Type::rightMouseDown:
        pair = Type::leftMouseDown;
        button = 1;
        break;
    case Type::rightMouseUp:
        pair = Type::leftMouseUp;
        button = 1;
        break;
    case Type::rightMouseDragged:
        pair = Type::leftMouseDragged;
        button = 1;
        break;
    default:
        return type;
    }
    if (isDown(type)) {
        const std::shared_ptr<const AppPrefs> snapshot = PrefsStore::shared().snapshot();
        // The swap needs PC mode and a known active mouse. When that mouse has a profile, the
        // profile's choice replaces the shared one, even if it says not to swap.
        if (!snapshot->pcMode || !MouseDevices::shared().active())
            return type;
        const std::optional<MouseProfile> profile = activeMouseProfile(*snapshot);
        if (!(profile ? profile->swapButtons : snapshot->mouse.swapButtons))
            return type;
        swappedButtons_.set(std::size_t(button));
    } else if (!swappedButtons_.test(std::size_t(button))) {
        return type;
    } else if (isUp(type)) {
        swappedButtons_.reset(std::size_t(button));
    }
    event.setType(pair);
    // The number must agree with the new type: a right press arrives as button 1 and leaves as a
    // left press with 1 - 1 = 0, a left press leaves as 1.
    event.setIntegerField(EventField::mouseEventButtonNumber, 1 - button);
    return pair;
}

// Runs the per-button steps in a fixed order: programs to be left alone, bounces, buttons the
// engine already holds, then new presses with a mapping. A bounce is therefore dropped before it
// can reach the engine.
EventTap::StepAnswer EventTap::buttonFeatures(Type type, qint64 button, InputEvent& event,
                                              const AppPrefs& cfg)
{
    if (!rememberedButton(button))
        return std::nullopt;
    const auto index = std::size_t(button);
    // A button already handed to the engine skips the program test. Otherwise a change of the
    // front program during the press would keep the release from the engine.
    if (!forwardedButtons_.test(index) && leftAlone(cfg))
        return std::nullopt;
    const bool down = isDown(type);
    const bool up = isUp(type);
    // The release of a dropped press is dropped with it. It returns before the release time is
    // written, so the wait still counts from the last release that was let through.
    if (up && debouncedButtons_.test(index)) {
        debouncedButtons_.reset(index);
        return nullptr;
    }
    // releasedButtons_ tells whether lastButtonUp_ holds a time at all, so the first press of a
    // button is not measured against nothing.
    if (down && cfg.mouse.debounce && releasedButtons_.test(index)) {
        // With a limit of 50 ms and a release at 1000 ms, a press at 1030 ms is 30 ms later and is
        // dropped. A press at 1050 ms is exactly at the limit and goes through.
        const double sinceRelease = platform::toSeconds(tapNow() - lastButtonUp_[index]) * 1000;
        if (sinceRelease < double(cfg.mouse.debounceMilliseconds)) {
            debouncedButtons_.set(index);
            return nullptr;
        }
    }
    if (up) {
        // Recorded even with debouncing off, so the first press after it is turned on is already
        // measured correctly.
        lastButtonUp_[index] = tapNow();
        releasedButtons_.set(index);
    }
    if (forwardedButtons_.test(index)) {
        if (up) {
            forwardedButtons_.reset(index);
            main([button] { ButtonEngine::shared().up(button); });
        }
        return nullptr;
    }
    // Only a press can start a mapping. A drag or release whose press was not forwarded goes on to
    // the next step.
    if (!down)
        return std::nullopt;
    const Mods mods = buttonMods(event.flags());
    // A plain left or right click is never anybody's mapping.
    if (button <= platform::mouse_button::right && mods.isEmpty())
        return std::nullopt;
    QList<ButtonMapping> mappings = mappingsOf(cfg, button, mods);
    if (mappings.isEmpty())
        return std::nullopt;
    // Marked on the tap thread before the work is posted, so the events that follow are swallowed
    // without waiting for the main thread.
    forwardedButtons_.set(index);
    main([button, mappings = std::move(mappings)] {
        ButtonEngine::shared().down(button, mappings);
    });
    return nullptr;
}

// A press held for clickLockSeconds without moving away has its release swallowed, so the system
// goes on seeing the button down. The next press is swallowed and its release is let through,
// which ends the lock. With one second set, a release after 1.2 s locks and one after 0.8 s is an
// ordinary click.
EventTap::StepAnswer EventTap::clickLock(Type type, InputEvent& event, const AppPrefs& cfg)
{
    const QPointF location = event.location();
    switch (type) {
    case Type::leftMouseDragged:
        // Once the pointer has gone beyond the slop the flag stays set until the next press:
        // coming back to the starting point does not turn a drag into a lock.
        if (std::hypot(location.x() - leftDownPoint_.x(), location.y() - leftDownPoint_.y()) >
            clickLockSlop)
            leftMovedAway_ = true;
        return std::nullopt;
    case Type::leftMouseUp:
        if (releaseLockOnUp_) {
            releaseLockOnUp_ = false;
            lockedDown_ = false;
            return &event;
        }
        if (cfg.mouse.clickLock && !leftMovedAway_ &&
            tapNow() - leftDownAt_ >= platform::seconds(cfg.mouse.clickLockSeconds)) {
            lockedDown_ = true;
            return nullptr;
        }
        return std::nullopt;
    case Type::leftMouseDown:
        // The system already sees the button as down, so a second press is hidden from it. This
        // press does not restart the timing either.
        if (lockedDown_) {
            releaseLockOnUp_ = true;
            return nullptr;
        }
        leftDownAt_ = tapNow();
        leftDownPoint_ = location;
        leftMovedAway_ = false;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

EventTap::StepAnswer EventTap::holdButton(Type type, qint64 button, InputEvent& event,
                                          const AppPrefs& cfg)
{
    const HoldButtonPrefs& prefs = cfg.mouse.holdButton;
    if (type == Type::otherMouseDown) {
        // Only a plain press of the chosen button counts. One with modifiers goes on to
        // buttonFeatures, where a mapping for that combination can take it.
        if (prefs.mode == HoldMode::off || button != prefs.button ||
            !buttonMods(event.flags()).isEmpty() || leftAlone(cfg))
            return std::nullopt;
        heldButton_ = button;
        // This step runs before buttonFeatures and swallows the press, so the button's own
        // unmodified mappings are passed along here. The settings and mappings are copied into the
        // task, which may run after the snapshot is gone.
        main([prefs, mappings = mappingsOf(cfg, button, Mods())] {
            HoldButton::shared().down(prefs, mappings);
        });
        return nullptr;
    }
    // The release follows the remembered button, not the settings, so HoldButton gets its up even
    // when the mode was changed during the press.
    if (type == Type::otherMouseUp && heldButton_ == button) {
        heldButton_.reset();
        main([] { HoldButton::shared().up(); });
        return nullptr;
    }
    return std::nullopt;
}

// The first listed window that holds the point and is not fully transparent decides, which relies
// on the list running from front to back. The modifiers are tested first, so a plain click does
// not pay for copying the window list.
bool EventTap::ctrlClickSelects(const InputEvent& event, const AppPrefs& cfg)
{
    const Mods mods = buttonMods(event.flags());
    if (mods != Mods(Mods::ctrl) && mods != Mods{Mods::ctrl, Mods::shift})
        return false;
    const QPointF point = event.location();
    const QList<QVariantMap> windows =
        platform::Platform::current().windowServer().copyWindowInfo(true);
    for (const QVariantMap& entry : windows) {
        // The left and top edges belong to a window, the right and bottom ones do not. Of two
        // windows meeting at x = 500, a click at 500 therefore hits only the right-hand one.
        const std::optional<QRectF> bounds = platform::WindowServer::rectFromDictionary(
            entry.value(QStringLiteral("kCGWindowBounds")));
        if (!bounds || point.x() < bounds->left() || point.x() >= bounds->right() ||
            point.y() < bounds->top() || point.y() >= bounds->bottom())
            continue;
        if (const std::optional<double> alpha =
                PlistNumbers::real(entry.value(QStringLiteral("kCGWindowAlpha")));
            alpha && *alpha <= 0)
            continue;
        const std::optional<qint64> pid =
            PlistNumbers::integer(entry.value(QStringLiteral("kCGWindowOwnerPID")));
        // One of our own windows, or one without a known owner, ends the search. Going on would
        // judge the click by a window hidden beneath it.
        if (!pid || *pid == QCoreApplication::applicationPid())
            return false;
        const std::optional<QString> bundle = desktop_->bundleOf(*pid);
        if (!bundle)
            return false;
        // The Finder is settled before the layer is looked at, so this branch holds for its
        // windows on whatever layer, and it follows the Finder settings rather than the keyboard
        // ones.
        if (*bundle == QLatin1String("com.apple.finder"))
            return cfg.finder.enabled && cfg.finder.ctrlClickAddsToSelection;
        const std::optional<double> layer =
            PlistNumbers::real(entry.value(QStringLiteral("kCGWindowLayer")));
        // Ordinary windows are on layer 0. An entry without a layer fails the test as well, since
        // an empty optional does not equal 0.0.
        return cfg.keyboard.ctrlClickSelects && cfg.keyboard.mode != CtrlKeysMode::off &&
               layer == 0.0 && !cfg.keyboard.nativeCtrlApps.contains(*bundle);
    }
    return false;
}

void EventTap::holdAtScreenEdge(InputEvent& event)
{
    const std::optional<QPointF> held = ScreenEdgeHold::shared().drag(event.location());
    if (!held)
        return;
    platform::Pointer& pointer = platform::Platform::current().pointer();
    pointer.warp(*held);
    // On macOS the pointer stops following the mouse for a moment after a warp; associating the
    // two again ends that pause, so the drag does not stutter.
    pointer.associateMouse(true);
    event.setLocation(*held);
}

InputEvent* EventTap::leftMouse(Type type, InputEvent& event)
{
    commandTap_.candidate = false;
    // The snapshot is held to the end of the handler because `cfg` refers into it.
    const std::shared_ptr<const AppPrefs> snapshot = PrefsStore::shared().snapshot();
    const AppPrefs& cfg = *snapshot;
    const QPointF location = event.location();

    // Stands before the PC mode test, so the menu bar is fed without that mode too. The release is
    // reported whether or not Command is still held, so a drag ends even if the key was let go
    // first.
    if (cfg.menuBar.enabled) {
        if (type == Type::leftMouseDown && (event.flags() & mouseFlag::command))
            main([location] { MenuBarCommandDrag::shared().commandDrag(true, location); });
        else if (type == Type::leftMouseUp)
            main([location] { MenuBarCommandDrag::shared().commandDrag(false, location); });
    }
    if (!cfg.pcMode)
        return &event;

    // Decided once at the press; the drags and the release reuse it, so the whole click carries
    // the same modifier.
    if (type == Type::leftMouseDown)
        ctrlClickAsCommand_ = ctrlClickSelects(event, cfg);
    // Ctrl has to go as well, since macOS takes a Ctrl-click for a right click. Ctrl+Shift leaves
    // as Command+Shift. The later steps read these new flags, so buttonFeatures looks for a
    // mapping with Win here, not Ctrl.
    if (ctrlClickAsCommand_)
        event.setFlags((event.flags() & ~(mouseFlag::control | mouseFlag::command)) |
                       mouseFlag::command);

    if (const StepAnswer answer = buttonFeatures(type, platform::mouse_button::left, event, cfg))
        return *answer;
    if (const StepAnswer answer = clickLock(type, event, cfg))
        return *answer;

    switch (type) {
    case Type::leftMouseDragged:
        if (cfg.snapping.snapToEdges) {
            holdAtScreenEdge(event);
            const platform::TimePoint now = tapNow();
            // Limits how often drags are posted to the main thread; the ones in between still
            // reach the application. The location is read again for the post because
            // holdAtScreenEdge may have moved it.
            if (!lastDragDispatch_ ||
                now - *lastDragDispatch_ > platform::seconds(dragDispatchSeconds)) {
                lastDragDispatch_ = now;
                main([point = event.location()] { WindowSnapper::shared().mouseDragged(point); });
            }
        }
        break;
    case Type::leftMouseUp:
        // Set by a swallowed double click below or by the press that stopped autoscroll.
        if (swallowLeftUp_) {
            swallowLeftUp_ = false;
            return nullptr;
        }
        if (cfg.snapping.snapToEdges)
            main([location] { WindowSnapper::shared().mouseUp(location); });
        break;
    case Type::leftMouseDown:
        if (event.integerField(EventField::mouseEventClickState) == 2) {
            // When there is something to restore, the answer is the work itself, run on the main
            // thread, and both halves of the second click are swallowed. An empty answer leaves an
            // ordinary press.
            if (FilledWindowMemory::Restore restore =
                    FilledWindowMemory::shared().restoreOnDoubleClick(location)) {
                swallowLeftUp_ = true;
                main(std::move(restore));
                return nullptr;
            }
        }
        if (cfg.snapping.snapToEdges)
            main([location] { WindowSnapper::shared().mouseDown(location); });
        break;
    default:
        break;
    }
    return &event;
}

InputEvent* EventTap::rightMouse(Type type, InputEvent& event)
{
    constexpr auto right = std::size_t(platform::mouse_button::right);
    // Tested before PC mode, so the release of a swallowed press is swallowed even if the mode was
    // turned off in between.
    if (type == Type::rightMouseUp && consumedOtherButtons_.test(right)) {
        consumedOtherButtons_.reset(right);
        return nullptr;
    }
    if (type == Type::rightMouseDragged)
        return &event;
    const std::shared_ptr<const AppPrefs> snapshot = PrefsStore::shared().snapshot();
    if (!snapshot->pcMode)
        return &event;
    if (const StepAnswer answer =
            buttonFeatures(type, platform::mouse_button::right, event, *snapshot))
        return *answer;
    return &event;
}

InputEvent* EventTap::otherMouse(Type type, InputEvent& event)
{
    const qint64 button = otherButtonOf(event);
    const std::shared_ptr<const AppPrefs> snapshot = PrefsStore::shared().snapshot();
    const AppPrefs& cfg = *snapshot;

    // Releases are handled before the PC mode test for the same reason: a button taken at its
    // press must be let go wherever it was taken.
    if (type == Type::otherMouseUp) {
        if (rememberedButton(button) && consumedOtherButtons_.test(std::size_t(button))) {
            consumedOtherButtons_.reset(std::size_t(button));
            return nullptr;
        }
        if (const StepAnswer answer = holdButton(type, button, event, cfg))
            return *answer;
        if (const StepAnswer answer = buttonFeatures(type, button, event, cfg))
            return *answer;
        return &event;
    }
    if (!cfg.pcMode)
        return &event;
    const QPointF location = event.location();

    if (button == platform::mouse_button::center && cfg.mouse.middleClickTaskbar &&
        cfg.taskbar.enabled) {
        // The taskbar's frames are in the screen space, from the first screen's bottom.
        const QPointF onScreen(location.x(), desktop_->height() - location.y());
        // With a first screen 900 high, an event at y = 880 lies at 20 from the bottom in the
        // taskbar's space.
        if (TaskbarMiddleClick::shared().handles(onScreen)) {
            consumedOtherButtons_.set(platform::mouse_button::center);
            main([onScreen] { TaskbarMiddleClick::shared().perform(onScreen); });
            return nullptr;
        }
    }
    if (const StepAnswer answer = holdButton(type, button, event, cfg))
        return *answer;
    if (const StepAnswer answer = buttonFeatures(type, button, event, cfg))
        return *answer;
    // From here on come the built-in uses of the middle and side buttons, which a program with a
    // leave-alone rule does not get. The taskbar click above is not subject to that rule.
    if (leftAlone(cfg))
        return &event;

    if (button == platform::mouse_button::center && cfg.pointer.autoscroll &&
        !frontAppKeepsCtrl(cfg) && AutoScroller::shared().wantsToStart(location)) {
        consumedOtherButtons_.set(platform::mouse_button::center);
        SmoothScroller::shared().stop();
        main([location] { AutoScroller::shared().start(location); });
        return nullptr;
    }
    // Buttons are numbered from 0, so 3 and 4 are the fourth and fifth. The mark makes otherMouse
    // swallow the release.
    if ((button == 3 || button == 4) && cfg.mouse.sideButtonsNavigate && !frontAppKeepsCtrl(cfg)) {
        consumedOtherButtons_.set(std::size_t(button));
        // The program's own Back or Forward item, else Command+[ or Command+] typed.
        const MouseActionKind kind = button == 3 ? MouseActionKind::back : MouseActionKind::forward;
        main([kind] { MouseActions::perform(MouseAction{kind, std::nullopt, QString()}); });
        return nullptr;
    }
    return &event;
}

InputEvent* EventTap::otherMouseDragged(InputEvent& event)
{
    if (!heldButton_)
        return &event;
    const double dx = event.doubleField(EventField::mouseEventDeltaX);
    const double dy = event.doubleField(EventField::mouseEventDeltaY);
    main([dx, dy] { HoldButton::shared().moved(dx, dy); });
    const std::shared_ptr<const AppPrefs> snapshot = PrefsStore::shared().snapshot();
    // While scrolling, the drag is swallowed so the application does not act on it too. In the
    // other modes it passes on, though HoldButton has been told of the movement.
    return snapshot->mouse.holdButton.mode == HoldMode::scroll ? nullptr : &event;
}

InputEvent* EventTap::mouseMoved(InputEvent& event)
{
    const std::shared_ptr<const AppPrefs> snapshot = PrefsStore::shared().snapshot();
    const QPointF location = event.location();
    if (snapshot->pcMode && snapshot->snapping.greenButton == GreenButtonStyle::windows)
        GreenButtonLayouts::shared().pointerMoved(location);
    // Fed with or without PC mode, unlike the zoom-button layouts above.
    MenuBarReveal::shared().pointerMoved(location);
    // Click lock holds the left button down: the pointer drags.
    if (lockedDown_) {
        // The system still counts the left button as down, so a plain move would not extend a
        // selection or carry a window. Type and button number are changed together to make a
        // consistent left drag.
        event.setType(Type::leftMouseDragged);
        event.setIntegerField(EventField::mouseEventButtonNumber, platform::mouse_button::left);
    }
    return &event;
}
