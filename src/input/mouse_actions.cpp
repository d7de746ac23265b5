#include "input/mouse_actions.h"

#include "core/action.h"
#include "core/action_sink.h"
#include "core/osd.h"
#include "input/event_tap.h"
#include "input/front_app.h"
#include "platform/command_runner.h"
#include "platform/input_event.h"
#include "platform/output_volume.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/system_info.h"
#include "platform/workspace.h"
#include "windows/ax.h"

#include <cmath>
#include <optional>

namespace MouseActions {

namespace {

using platform::EventField;
using platform::InputEvent;
using platform::InputEventType;

const QString missionControlApp = QStringLiteral("/System/Applications/Mission Control.app");
const QString appsApp = QStringLiteral("/System/Applications/Apps.app");
const QString launchpadApp = QStringLiteral("/System/Applications/Launchpad.app");

// The media keys' codes in a system-defined event.
enum MediaKey : int {
    brightnessUpKey = 2,
    brightnessDownKey = 3,
    playKey = 16,
    nextKey = 17,
    previousKey = 18,
};
// The system-defined subtype of the media and special keys.
constexpr int mediaKeySubtype = 8;
// The volume moves on a grid of this many steps.
constexpr double volumeSteps = 16;
// The keys back and forward type when the program has no menu item for them: [ and ].
constexpr int leftBracketKey = 33;
constexpr int rightBracketKey = 30;

void postMarked(InputEvent event)
{
    event.setIntegerField(EventField::eventSourceUserData, EventTap::ownEventMarker);
    platform::Platform::current().eventStream().post(event, platform::EventTapLocation::hid);
}

// A press and a release of media key `keyCode`.
void mediaKey(int keyCode)
{
    const std::int64_t key = std::int64_t(keyCode) << 16;
    postMarked(InputEvent::systemDefined({}, 0xa00, mediaKeySubtype, key + 0xa00, -1));
    postMarked(InputEvent::systemDefined({}, 0xb00, mediaKeySubtype, key | 0xb00, -1));
}

void openApp(const QString& path, const QStringList& arguments)
{
    platform::Platform::current().workspace().openApplication(path, arguments);
}

void openLaunchpad()
{
    const platform::Workspace& workspace = platform::Platform::current().workspace();
    if (workspace.hasApplication(appsApp))
        openApp(appsApp, {});
    else if (workspace.hasApplication(launchpadApp))
        openApp(launchpadApp, {});
}

// Presses the front program's menu item for Command+`commandChar`; without one, types it.
void history(const QString& commandChar, int keyCode)
{
    if (const std::optional<qint64> pid = FrontApp::shared().pid();
        pid && AX::pressMenuItem(*pid, commandChar))
        return;
    EventTap::shared().post(keyCode, Mods(Mods::win).rawValue(), 0,
                            platform::EventTapLocation::session);
}

// One step up or down the volume grid from the grid point nearest the level now.
void stepVolume(int steps)
{
    platform::OutputVolume& volume = platform::Platform::current().outputVolume();
    volume.setLevel((std::round(volume.level() * volumeSteps) + steps) / volumeSteps);
    OSD::shared().showVolume();
}

void toggleMute()
{
    platform::Platform::current().outputVolume().toggleMute();
    OSD::shared().showVolume();
}

void typeShortcut(const std::optional<HotKey>& hotKey)
{
    if (!hotKey)
        return;
    EventTap::shared().post(hotKey->currentKeyCode(), hotKey->modifiers.rawValue(), 0,
                            platform::EventTapLocation::session);
}

// Runs the user's command through their login shell, as its argument, in a session of its
// own. The command is the user's own text: it is never logged.
void runShellCommand(const QString& command)
{
    const QString trimmed = command.trimmed();
    if (trimmed.isEmpty())
        return;
    const platform::Platform& platform = platform::Platform::current();
    platform.commands().launch(platform.systemInfo().loginShell(),
                               {QStringLiteral("-lc"), trimmed});
}

// The program's action that carries out `kind`, for the kinds that are one.
std::optional<Action::Kind> programAction(MouseActionKind kind)
{
    using Kind = MouseActionKind;
    switch (kind) {
    case Kind::missionControl:
        return Action::missionControl;
    case Kind::showDesktop:
        return Action::showDesktop;
    case Kind::desktopLeft:
        return Action::desktopLeft;
    case Kind::desktopRight:
        return Action::desktopRight;
    case Kind::startMenu:
        return Action::launcherToggle;
    case Kind::screenshot:
        return Action::screenshotRegion;
    case Kind::clipboardHistory:
        return Action::clipboardHistory;
    case Kind::closeWindow:
        return Action::closeWindow;
    case Kind::lockScreen:
        return Action::lockScreen;
    default:
        return std::nullopt;
    }
}

} // namespace

bool hasFeature(MouseActionKind kind)
{
    const std::optional<Action::Kind> action = programAction(kind);
    return !action || Action::hasFeature(*action);
}

void perform(const MouseAction& action)
{
    if (const std::optional<Action::Kind> kind = programAction(action.kind))
        return ActionSink::perform(*kind);
    using Kind = MouseActionKind;
    switch (action.kind) {
    case Kind::nothing:
        return;
    case Kind::appWindows:
        return openApp(missionControlApp, {QStringLiteral("2")});
    case Kind::launchpad:
        return openLaunchpad();
    case Kind::back:
        return history(QStringLiteral("["), leftBracketKey);
    case Kind::forward:
        return history(QStringLiteral("]"), rightBracketKey);
    case Kind::middleClick:
        return postClick(platform::mouse_button::center);
    case Kind::volumeUp:
        return stepVolume(1);
    case Kind::volumeDown:
        return stepVolume(-1);
    case Kind::mute:
        return toggleMute();
    case Kind::playPause:
        return mediaKey(playKey);
    case Kind::nextTrack:
        return mediaKey(nextKey);
    case Kind::previousTrack:
        return mediaKey(previousKey);
    case Kind::brightnessUp:
        return mediaKey(brightnessUpKey);
    case Kind::brightnessDown:
        return mediaKey(brightnessDownKey);
    case Kind::keyboardShortcut:
        return typeShortcut(action.hotKey);
    case Kind::shellCommand:
        return runShellCommand(action.command);
    case Kind::missionControl:
    case Kind::showDesktop:
    case Kind::desktopLeft:
    case Kind::desktopRight:
    case Kind::startMenu:
    case Kind::screenshot:
    case Kind::clipboardHistory:
    case Kind::closeWindow:
    case Kind::lockScreen:
        return; // the program's actions, above
    }
}

void postClick(int button)
{
    const QPointF location = platform::Platform::current().pointer().location();
    InputEventType down = InputEventType::otherMouseDown;
    InputEventType up = InputEventType::otherMouseUp;
    if (button == platform::mouse_button::left) {
        down = InputEventType::leftMouseDown;
        up = InputEventType::leftMouseUp;
    } else if (button == platform::mouse_button::right) {
        down = InputEventType::rightMouseDown;
        up = InputEventType::rightMouseUp;
    }
    postMarked(InputEvent::mouse(nullptr, down, location, button));
    postMarked(InputEvent::mouse(nullptr, up, location, button));
}

} // namespace MouseActions
