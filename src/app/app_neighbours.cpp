#include "app/app_neighbours.h"

#include "app/onboarding_controller.h"
#include "core/capture_key_channel.h"
#include "core/capture_link.h"
#include "core/log.h"
#include "core/recording_key_feed.h"
#include "input/event_tap.h"
#include "input/finder_reveal.h"
#include "input/finder_tweaks.h"
#include "input/mouse_devices.h"
#include "input/pointer_acceleration.h"
#include "input/secure_input_watch.h"
#include "settings/key_layout.h"
#include "settings/prefs_store.h"
#include "taskbar/dock_tweaks.h"
#include "taskbar/ui/taskbar_controller.h"
#include "windows/focus_history.h"
#include "windows/layout_auto_restore.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <limits>

namespace {

// Returns a reference to the pointer itself, so that install() can assign through it.
AppNeighbours*& installed()
{
    static AppNeighbours* neighbours = nullptr;
    return neighbours;
}

} // namespace

AppNeighbours::~AppNeighbours() = default;

AppNeighbours& AppNeighbours::current()
{
    // Built on the first call even when another object is installed, and kept until the program
    // exits.
    static AppNeighbours standIn;
    AppNeighbours* neighbours = installed();
    return neighbours ? *neighbours : standIn;
}

// Takes no ownership: the caller keeps `neighbours` alive while it is installed, and can pass the
// returned pointer back in to restore the former state.
AppNeighbours* AppNeighbours::install(AppNeighbours* neighbours)
{
    AppNeighbours* previous = installed();
    installed() = neighbours;
    return previous;
}

void AppNeighbours::captureLinkListen()
{
    CaptureLink::listen();
}
void AppNeighbours::captureKeyChannelServe()
{
    // The recorder's own shortcuts never reach a recording's keys.
    RecordingKeyFeed::shared().setRecordingControl([](std::int64_t code, std::uint64_t flags) {
        return EventTap::shared().isRecordingShortcut(code, flags);
    });
    // A press carries what its key types with no modifier in the current layout.
    RecordingKeyFeed::shared().setKeyCharacters([](std::int64_t code) {
        // The code is 64 bits wide but the lookup takes an int, so a code outside the range gives
        // an empty text instead of being narrowed to some other key's code.
        return code >= 0 && code <= std::numeric_limits<int>::max()
                   ? KeyLayout::characters(int(code)).value_or(QString())
                   : QString();
    });
    CaptureKeyChannel::serve();
}

void AppNeighbours::secureInputWatchStart()
{
    SecureInputWatch::shared().start();
}
void AppNeighbours::mouseDevicesStart()
{
    MouseDevices::shared().start();
}
void AppNeighbours::keyLayoutRebuild() {}
void AppNeighbours::finderTweaksApply()
{
    FinderTweaks::shared().apply();
}
void AppNeighbours::pointerAccelerationApply()
{
    PointerAccelerationController::shared().apply();
}
void AppNeighbours::pointerAccelerationRestore()
{
    PointerAccelerationController::shared().restore();
}
void AppNeighbours::finderRevealShow(const QString& path)
{
    FinderReveal::show(path);
}

void AppNeighbours::focusHistoryStart()
{
    FocusHistory::shared().start();
}
void AppNeighbours::layoutAutoRestoreStart()
{
    LayoutAutoRestore::shared().start();
}

void AppNeighbours::taskbarControllerApply()
{
    TaskbarController::shared().apply();
}
void AppNeighbours::dockTweaksSetHidden(bool hidden)
{
    DockTweaks::setHidden(hidden);
}


void AppNeighbours::onboardingShow()
{
    OnboardingController::shared().show();
}

int AppNeighbours::runAlert(const Alert& alert)
{
    QMessageBox box(QMessageBox::Warning, QString(), alert.message);
    box.setInformativeText(alert.informativeText);
    QList<QPushButton*> buttons;
    for (const QString& title : alert.buttons)
        buttons.append(box.addButton(title, QMessageBox::AcceptRole));
    if (!buttons.isEmpty())
        box.setDefaultButton(buttons.first());
    QApplication::setActiveWindow(&box);
    // Logged before exec(), which does not return until the dialog is closed.
    Log::info(QStringLiteral("Alert shown: ") + alert.message);
    box.exec();
    // The list was filled in the order of `alert.buttons`, so a position in it is the index to
    // return. A dialog closed without one of these buttons gives -1, which becomes 0, the default
    // button.
    const int chosen = buttons.indexOf(static_cast<QPushButton*>(box.clickedButton()));
    return chosen < 0 ? 0 : chosen;
}
