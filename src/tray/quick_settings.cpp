/*
 * Holds the state behind the quick-settings flyout and carries out its clicks and slider moves.
 * The constructor takes the first readings, tiles() turns a snapshot from readings() into the
 * grid, and activate() sends a clicked tile's id to a sub-page, a switch or another part of the
 * program. The level setters store the new value, hand it to the device and emit changed() last,
 * so a slot that reads the getters finds them up to date. Service functions may be unset, so each
 * is tested before it is called.
 */
#include "tray/quick_settings.h"

#include "core/action_sink.h"
#include "core/capture_library.h"
#include "core/capture_link.h"
#include "core/log.h"
#include "core/osd.h"
#include "core/system_words.h"
#include "platform/installed_applications.h"
#include "platform/platform.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "tray/flyouts.h"
#include "tray/system_panes.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// A level below this counts as off for the sun and light buttons.
constexpr double levelOff = 0.001;
// The level the buttons turn on to when none was remembered.
constexpr double levelOn = 0.5;

double clampedLevel(double level)
{
    // Every comparison with NaN is false, so std::clamp would hand it back unchanged; it becomes 0
    // here. Otherwise 1.4 gives 1 and -0.2 gives 0.
    return std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
}

// Looks the text up under the "QuickSettings" context. Names that stay the same in every language,
// such as Wi-Fi, do not go through it.
QString quickSettingsText(const char* text)
{
    return QCoreApplication::translate("QuickSettings", text);
}

void openSuiteUrl(const QString& url)
{
    platform::Platform::current().workspace().openUrl(QUrl(url), platform::OpenConfiguration{});
}

} // namespace

QuickSettings::QuickSettings(PrefsStore& store, Services services, QObject* parent)
    : QObject(parent), store_(store), services_(std::move(services))
{
    // The body must read `services_`, as the `services` parameter has already been moved from. A
    // level without a reader stays empty, which is different from a level of 0.
    volume_ = Volume::level();
    muted_ = Volume::isMuted();
    if (services_.brightness.read)
        brightness_ = services_.brightness.read();
    if (services_.keyboardLight.read)
        keyLight_ = services_.keyboardLight.read();
}

QList<QuickSettings::Tile> QuickSettings::tiles(const Readings& r)
{
    // The ids are what activate() compares with, so the two must change together. Tiles that only
    // open something pass false for `isOn` and never look switched on.
    QList<Tile> list;
    list.append({"wifi", QStringLiteral("Wi-Fi"), "wifi", r.wifi, {}});
    list.append(
        {"bt", QStringLiteral("Bluetooth"), "dot.radiowaves.left.and.right", r.bluetooth, {}});
    list.append({"focus", quickSettingsText("Focus"), "moon.fill", r.focus, {}});
    list.append({"display", quickSettingsText("Display"), "sun.max.fill", false, {}});
    list.append({"shot", quickSettingsText("Screenshot"), "scissors", false, {}});
    // Title and symbol follow the recording state while the id stays "rec", so a click takes the
    // same branch in activate() for starting and for stopping.
    if (r.recordingEnabled && r.captureInstalled)
        list.append({"rec", r.recording ? quickSettingsText("Stop") : quickSettingsText("Record"),
                     r.recording ? "stop.fill" : "video.fill", false, {}});
    list.append({"captures", quickSettingsText("Captures"), "photo.on.rectangle", false, {}});
    list.append({"clip", quickSettingsText("Clipboard"), "doc.on.clipboard", false, {}});
    if (r.hasBattery)
        list.append({"awake", quickSettingsText("Stay awake"), "cup.and.heat.waves.fill",
                     r.stayAwake,
                     SystemWords::onMac()
                         ? quickSettingsText("Keeps the Mac awake with the lid closed")
                         : quickSettingsText("Keeps your computer awake with the lid closed")});
    list.append({"dark", quickSettingsText("Dark mode"), "circle.lefthalf.filled", r.dark,
                 SystemWords::onMac()
                     ? quickSettingsText("Switches the Mac between light and dark")
                     : quickSettingsText("Switches your computer between light and dark")});
    list.append({"settings", QStringLiteral("Tavelin"), "gearshape.fill", false, {}});
    return list;
}

QuickSettings::Readings QuickSettings::readings() const
{
    Readings r;
    // Three cases count as off: the function is unset, it answers none, or it answers false.
    const auto on = [](const std::function<std::optional<bool>()>& reading) {
        return reading && reading().value_or(false);
    };
    r.wifi = on(services_.wifiOn);
    r.bluetooth = on(services_.bluetoothOn);
    r.focus = on(services_.focusOn);
    const AppPrefs& config = store_.config();
    r.recordingEnabled = config.recording.enabled;
    // A function in the services replaces the CaptureLink query altogether; the two answers are
    // not combined.
    r.captureInstalled =
        services_.captureInstalled ? services_.captureInstalled() : CaptureLink::installed();
    r.recording = services_.isRecording ? services_.isRecording() : CaptureLink::isRecording();
    r.hasBattery = battery().has_value();
    r.stayAwake = config.stayAwake.on;
    r.dark = on(services_.darkMode);
    return r;
}

void QuickSettings::activate(const QString& id)
{
    if (id == QLatin1String("wifi"))
        setPage(Page::wifi);
    else if (id == QLatin1String("bt"))
        setPage(Page::bluetooth);
    else if (id == QLatin1String("focus"))
        setPage(Page::focus);
    else if (id == QLatin1String("display"))
        setPage(Page::display);
    else if (id == QLatin1String("awake")) {
        // Turns stay-awake on or off through its setting; the stay-awake service follows it.
        const bool on = !store_.config().stayAwake.on;
        // The service is called instead of the store update, not before it, so a refusal there
        // leaves the setting as it was.
        if (services_.setStayAwake)
            services_.setStayAwake(on);
        else
            store_.update([on](AppPrefs& prefs) { prefs.stayAwake.on = on; });
    } else if (id == QLatin1String("dark")) {
        if (services_.toggleDarkMode)
            services_.toggleDarkMode();
    } else {
        // The others lead elsewhere: the flyouts close first.
        Flyouts::shared().dismiss();
        // An id that matches nothing below has still closed the flyouts, and does nothing more.
        if (id == QLatin1String("shot"))
            ActionSink::perform(Action(Action::Kind::screenshotRegion));
        else if (id == QLatin1String("rec"))
            ActionSink::perform(Action(Action::Kind::recorderOrStop));
        else if (id == QLatin1String("captures"))
            CaptureLibrary::shared().show();
        else if (id == QLatin1String("clip"))
            ActionSink::perform(Action(Action::Kind::clipboardHistory));
        else if (id == QLatin1String("settings"))
            // The settings window opens on the page it showed last.
            openSuiteUrl(QStringLiteral("tavelin://settings"));
    }
}

void QuickSettings::setPage(Page page)
{
    // Asking for the page already showing emits nothing and does not read the sound devices again,
    // so the list holds still while that page is open.
    if (page == page_)
        return;
    page_ = page;
    // The devices are read before the signal, so a slot that draws the sound page finds the list
    // filled.
    if (page == Page::sound)
        readSoundPage();
    emit changed();
}

void QuickSettings::readSoundPage()
{
    outputs_ = Volume::outputs();
    // 0 stands for no default output.
    current_ = Volume::defaultOutput().value_or(0);
}

void QuickSettings::publishLevel(double level)
{
    OSD::shared().setLevel(level);
}

void QuickSettings::setVolume(double level)
{
    volume_ = clampedLevel(level);
    Volume::setLevel(volume_);
    // Setting a level can also unmute the device, so the mute state is read back after the write,
    // not before.
    muted_ = Volume::isMuted();
    publishLevel(volume_);
    emit changed();
}

void QuickSettings::toggleMute()
{
    Volume::toggleMute();
    muted_ = Volume::isMuted();
    // The overlay gets the level the device reports after the switch; `volume_` keeps the slider's
    // level.
    publishLevel(Volume::level());
    emit changed();
}

// Shared by the brightness and keyboard-light sliders and their buttons. `field` is one of the two
// optional members and is changed in place.
void QuickSettings::applyLevel(std::optional<double>& field, const Level& level, double value)
{
    // The view takes the level whatever the device answers.
    field = clampedLevel(value);
    // The writer gets the clamped value, so it never sees a level outside 0...1.
    if (level.write)
        level.write(*field);
    emit changed();
}

// With the level at 0.7, a first click remembers 0.7 and applies 0; a second finds 0 and applies
// 0.7 again. Dragging the slider to 0 does not touch `remembered`, so the button then brings back
// the level from its own last switch-off, or 0.5 if there was none. An empty field counts as 0 and
// is therefore turned on.
void QuickSettings::toggleLevel(std::optional<double>& field, std::optional<double>& remembered,
                                const Level& level)
{
    const double now = field.value_or(0);
    double next = 0;
    if (now > levelOff)
        remembered = now;
    else
        next = remembered.value_or(levelOn);
    applyLevel(field, level, next);
}

void QuickSettings::setBrightness(double level)
{
    applyLevel(brightness_, services_.brightness, level);
}

void QuickSettings::setKeyboardLight(double level)
{
    applyLevel(keyLight_, services_.keyboardLight, level);
}

void QuickSettings::toggleBrightness()
{
    toggleLevel(brightness_, brightnessBeforeOff_, services_.brightness);
}

void QuickSettings::toggleKeyboardLight()
{
    toggleLevel(keyLight_, keyLightBeforeOff_, services_.keyboardLight);
}

QString QuickSettings::currentOutputName() const
{
    // The default device can be missing from `outputs_`, which is read only when the sound page
    // opens; the name is then empty.
    for (const Volume::Output& output : outputs_)
        if (output.id == current_)
            return output.name;
    return {};
}

void QuickSettings::chooseOutput(quint32 id)
{
    // A device that went away meanwhile does not become the default: the mark goes where the
    // system says the default is; the list stays as read.
    Volume::setDefaultOutput(id);
    // Each output has its own level and mute state, so both are read again along with the default.
    current_ = Volume::defaultOutput().value_or(0);
    volume_ = Volume::level();
    muted_ = Volume::isMuted();
    emit changed();
}

void QuickSettings::setWindowsMode(bool on)
{
    // Without the service a click only leaves a line in the log.
    if (services_.setWindowsMode)
        services_.setWindowsMode(on);
    else
        Log::info(QStringLiteral("Quick settings: the master switch is not available yet"));
}

bool QuickSettings::paneOpens(const QString& pane)
{
    return SystemPanes::opens(pane);
}

void QuickSettings::pane(const QString& pane)
{
    Flyouts::shared().dismiss();
    SystemPanes::open(pane);
}
