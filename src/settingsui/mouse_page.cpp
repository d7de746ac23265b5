/*
 * Builds the mouse settings page and keeps its rows tied to the stored settings. The constructor
 * makes the cards and gives the binder a read and a write function per setting, while followers
 * adjust what is visible. The chosen mouse, `selected_`, is shared state outside the settings:
 * empty means all mice, otherwise it is the key of a possible profile in `pointer.perMouse`. The
 * wheel, pointer speed and button swap rows go through that choice, reading and writing the
 * mouse's profile where one exists and the shared values otherwise. Choosing another mouse
 * therefore has to refresh the binder, although no setting has changed.
 */
#include "settingsui/mouse_page.h"

#include "brand/brand_fonts.h"
#include "core/system_words.h"
#include "input/mouse_devices.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/mouse_sections.h"
#include "settingsui/prefs_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QSet>
#include <QSpinBox>

#include <array>

namespace {

// The value of a slider row: two fraction digits in the user's locale ("1.00", "1,00").
QString speedText(double value)
{
    return QLocale().toString(value, 'f', 2);
}

// A slider row of the page: the slider 200 wide, its value `valueWidth` wide at the trailing
// edge, in digits of one width.
void shapeSlider(SliderRow* row, int valueWidth = 36)
{
    row->slider()->setFixedWidth(200);
    row->setValueBox(valueWidth);
    row->valueLabel()->setFont(BrandFonts::equalDigits(row->valueLabel()->font()));
}

// The order here pairs with `keyTitles` in the constructor: the loop there takes the title and the
// field at the same index, so moving an entry in one array alone would put a key's title on
// another key's setting.
const std::array<WheelModifierAction WheelModifiers::*, 4> modifierFields{
    &WheelModifiers::shift, &WheelModifiers::control, &WheelModifiers::option,
    &WheelModifiers::command};

} // namespace

// Cards are built from top to bottom, and the follower that decides their visibility is registered
// after the last of them. Functions that depend on the chosen mouse capture `this` and look at
// `selected_` when they run, so one set of rows serves all mice together and a single mouse.
MousePage::MousePage(const PageContext& context, MouseDevices& devices, QWidget* parent)
    : SettingsPage(SettingsPane::pointer, context, parent), devices_(devices)
{
    PrefsBinder& bind = binder();
    // The names of the Mac's own ways, where they are not this system's.
    const bool onMac = SystemWords::onMac();
    const QString natural = onMac ? tr("Mac (natural)") : tr("Natural");

    auto* module =
        new ModuleSwitch(SettingsPane::pointer, tr("Windows-style mouse, scroll wheel and pointer"));
    addSection(module);
    // This switch is `mouse.enabled`. It is a different setting from `pointer.enabled`, which the
    // scroll wheel card below edits and which `showSections()` uses to hide the wheel and trackpad
    // cards.
    bind.bindToggle(
        module->toggle(), [](const AppPrefs& config) { return config.mouse.enabled; },
        [](AppPrefs& config, bool on) { config.mouse.enabled = on; });

    // Scroll wheel
    SectionCard* scroll = addSection(tr("Scroll wheel"));
    scroll->setObjectName(QStringLiteral("scrollWheel"));
    auto* handled = new ToggleRow(tr("Let Tavelin handle the scroll wheel"));
    handled->setObjectName(QStringLiteral("wheelEnabled"));
    scroll->addRow(handled);
    scroll->addCaption(tr("Turn it off if another app already handles your mouse."));
    bind.bindToggle(
        handled->toggle(), [](const AppPrefs& config) { return config.pointer.enabled; },
        [](AppPrefs& config, bool on) { config.pointer.enabled = on; });

    // Mouse: the chooser and the profile switch
    SectionCard* mouse = addSection(tr("Mouse"));
    mouse->setObjectName(QStringLiteral("mouse"));
    // The list starts out empty; `fillMousePicker()` supplies its entries, with the mouse's id as
    // the data of each entry and an empty id for "All mice".
    mousePicker_ = new PickerRow(tr("Settings for"), {});
    mousePicker_->setObjectName(QStringLiteral("mousePicker"));
    mouse->addRow(mousePicker_);
    // `activated` fires for a choice by the user only, so the `setCurrentIndex()` call in
    // `fillMousePicker()` doesn't come back here as a new selection.
    connect(mousePicker_->picker(), &QComboBox::activated, this, [this](int index) {
        selectMouse(mousePicker_->picker()->itemData(index).toString());
    });
    profileSwitch_ = new ToggleRow(tr("Separate settings for this mouse"));
    profileSwitch_->setObjectName(QStringLiteral("profileSwitch"));
    mouse->addRow(profileSwitch_);
    // The caption has no text yet because it depends on whether the chosen mouse has a profile;
    // `showSections()` writes it.
    profileCaption_ = mouse->addCaption({});
    profileCaption_->setObjectName(QStringLiteral("profileCaption"));
    // No separate flag is stored for this switch. It is on exactly when `perMouse` has an entry
    // for the chosen mouse, so writing it means adding or removing that entry.
    bind.bindToggle(
        profileSwitch_->toggle(),
        [this](const AppPrefs& config) { return profile(config) != nullptr; },
        [this](AppPrefs& config, bool on) {
            // With all mice chosen there is no id to keep a profile under. An entry with an empty
            // key would be one that `profile()` refuses to find, yet `knownMice()` would list it
            // as another mouse.
            if (selected_.isEmpty())
                return;
            if (!on) {
                // Removing the entry discards this mouse's own values. From then on `wheel()` and
                // the pointer rows fall back to the shared ones, and switching on again starts
                // from a new copy.
                config.pointer.perMouse.remove(selected_);
                return;
            }
            // A new profile starts from the values all mice share now.
            MouseProfile made;
            // The name is stored in the profile so that `knownMice()` can still list the mouse
            // while it is not connected. This general name stays if the chosen id is not among the
            // known mice.
            made.name = tr("Mouse");
            for (const KnownMouse& known : knownMice())
                if (known.id == selected_) {
                    made.name = known.name;
                    break;
                }
            // Copying the shared values means that switching the profile on changes no value by
            // itself; only later edits make this mouse differ. The swapped buttons come from
            // `config.mouse`, the other two from `config.pointer`.
            made.scroll = config.pointer.mouse;
            made.swapButtons = config.mouse.swapButtons;
            made.pointerSpeed = config.pointer.pointerSpeed;
            config.pointer.perMouse.insert(selected_, made);
        });

    // Mouse wheel: the profile's while the chosen mouse has one
    SectionCard* wheelCard = addSection(tr("Mouse wheel"));
    wheelCard->setObjectName(QStringLiteral("mouseWheel"));
    // The picker's index is cast straight to `WheelDirection` and back, so the order of the texts
    // must match the order of the enum. The same holds for the other `bindIndex` rows on this
    // page.
    auto* direction = new PickerRow(tr("Wheel direction"), {tr("Classic (like Windows)"), natural});
    direction->setObjectName(QStringLiteral("wheelDirection"));
    wheelCard->addRow(direction);
    bind.bindIndex(
        direction->picker(),
        [this](const AppPrefs& config) { return int(wheel(config).wheelDirection); },
        [this](AppPrefs& config, int index) {
            // The change is handed over as a function so that `changeWheel()` alone decides
            // whether it lands in the profile or in the shared values. It runs before
            // `changeWheel()` returns, which is why capturing by reference works here.
            changeWheel(config, [&](DeviceScroll& s) { s.wheelDirection = WheelDirection(index); });
        });
    auto* horizontal = new ToggleRow(tr("Also reverse horizontal scrolling"));
    horizontal->setObjectName(QStringLiteral("horizontalReversed"));
    wheelCard->addRow(horizontal);
    bind.bindToggle(
        horizontal->toggle(),
        [this](const AppPrefs& config) { return wheel(config).horizontalReversed; },
        [this](AppPrefs& config, bool on) {
            changeWheel(config, [&](DeviceScroll& s) { s.horizontalReversed = on; });
        });
    auto* style = new PickerRow(tr("Scrolling"), {tr("Notch by notch"), tr("Smooth"), tr("Fluid"),
                                                  tr("Long glide")});
    style->setObjectName(QStringLiteral("scrollStyle"));
    wheelCard->addRow(style);
    bind.bindIndex(
        style->picker(), [this](const AppPrefs& config) { return int(wheel(config).style); },
        [this](AppPrefs& config, int index) {
            changeWheel(config, [&](DeviceScroll& s) { s.style = ScrollStyle(index); });
        });
    auto* sameDistance = new ToggleRow(tr("Same distance for every notch"));
    sameDistance->setObjectName(QStringLiteral("lineByLine"));
    wheelCard->addRow(sameDistance);
    bind.bindToggle(
        sameDistance->toggle(),
        [this](const AppPrefs& config) { return wheel(config).lineByLineScroll; },
        [this](AppPrefs& config, bool on) {
            changeWheel(config, [&](DeviceScroll& s) { s.lineByLineScroll = on; });
        });
    auto* distance = new PickerRow(tr("Distance per notch"), {tr("In lines"), tr("In pixels")});
    distance->setObjectName(QStringLiteral("distance"));
    wheelCard->addRow(distance);
    bind.bindIndex(
        distance->picker(), [this](const AppPrefs& config) { return int(wheel(config).distance); },
        [this](AppPrefs& config, int index) {
            changeWheel(config, [&](DeviceScroll& s) { s.distance = ScrollDistance(index); });
        });
    // The title is empty because this stepper completes the row above it: "Same distance for every
    // notch" when scrolling notch by notch, "Distance per notch" in the other styles. The follower
    // below picks the case.
    auto* lines = new StepperRow({}, 1, 20, 1, tr("lines per notch"));
    lines->setObjectName(QStringLiteral("linesPerNotch"));
    wheelCard->addRow(lines);
    bind.bindValue(
        lines->stepper(),
        [this](const AppPrefs& config) { return int(wheel(config).linesPerNotch); },
        [this](AppPrefs& config, int value) {
            changeWheel(config, [&](DeviceScroll& s) { s.linesPerNotch = value; });
        });
    auto* pixels = new StepperRow({}, 10, 400, 10, tr("pixels per notch"));
    pixels->setObjectName(QStringLiteral("pixelsPerNotch"));
    wheelCard->addRow(pixels);
    bind.bindValue(
        pixels->stepper(),
        [this](const AppPrefs& config) { return int(wheel(config).pixelsPerNotch); },
        [this](AppPrefs& config, int value) {
            changeWheel(config, [&](DeviceScroll& s) { s.pixelsPerNotch = value; });
        });
    auto* wheelSpeed = new SliderRow(tr("Speed"), 0.25, 4.0, 0.25, speedText);
    wheelSpeed->setObjectName(QStringLiteral("wheelSpeed"));
    shapeSlider(wheelSpeed);
    wheelCard->addRow(wheelSpeed);
    bind.bindValue(
        wheelSpeed, [this](const AppPrefs& config) { return wheel(config).speed; },
        [this](AppPrefs& config, double value) {
            changeWheel(config, [&](DeviceScroll& s) { s.speed = value; });
        });
    auto* speedUp = new ToggleRow(tr("Speed up when the wheel spins fast"));
    speedUp->setObjectName(QStringLiteral("wheelAcceleration"));
    wheelCard->addRow(speedUp);
    bind.bindToggle(
        speedUp->toggle(), [this](const AppPrefs& config) { return wheel(config).acceleration; },
        [this](AppPrefs& config, bool on) {
            changeWheel(config, [&](DeviceScroll& s) { s.acceleration = on; });
        });
    // The widgets are captured as pointer copies because the constructor's local variables are
    // gone by the time the follower runs again. It reads through `wheel()`, so the rows match the
    // chosen mouse's style and not merely the shared one.
    bind.follow([=, this](const AppPrefs& config) {
        const DeviceScroll& shown = wheel(config);
        const bool steps = shown.style == ScrollStyle::steps;
        sameDistance->setVisible(steps);
        distance->setVisible(!steps);
        // The lines stepper serves two modes. Notch by notch with the same distance on shows it
        // even if the stored distance is in pixels; with it off, neither stepper is shown. In the
        // smooth style with the distance in pixels, this row is hidden and the pixels row takes
        // its place.
        lines->setVisible(steps ? shown.lineByLineScroll : shown.distance == ScrollDistance::lines);
        pixels->setVisible(!steps && shown.distance == ScrollDistance::pixels);
    });

    // Mouse pointer
    SectionCard* pointer = addSection(tr("Mouse pointer"));
    pointer->setObjectName(QStringLiteral("mousePointer"));
    auto* curve = new PickerRow(tr("Pointer acceleration"),
                                {onMac ? QStringLiteral("macOS") : tr("As the system sets it"),
                                 tr("Windows (enhanced precision)"),
                                 tr("None (1:1)")});
    curve->setObjectName(QStringLiteral("pointerAcceleration"));
    pointer->addRow(curve);
    // Acceleration is read from and written to the shared settings whichever mouse is chosen. That
    // is why the follower at the end of this card hides the row while a single mouse is selected.
    bind.bindIndex(
        curve->picker(), [](const AppPrefs& config) { return int(config.pointer.acceleration); },
        [](AppPrefs& config, int index) {
            config.pointer.acceleration = MouseSpeedCurve(index);
        });
    // Steps of 0.05 fit the two fraction digits of `speedText`, so neighbouring positions such as
    // 1.05 and 1.10 show different values.
    auto* pointerSpeed = new SliderRow(tr("Pointer speed"), 0.25, 3.0, 0.05, speedText);
    pointerSpeed->setObjectName(QStringLiteral("pointerSpeed"));
    shapeSlider(pointerSpeed);
    pointer->addRow(pointerSpeed);
    // Both functions make the same choice between profile and shared value. If only one of them
    // did, the slider would show one value and change another.
    bind.bindValue(
        pointerSpeed,
        [this](const AppPrefs& config) {
            const MouseProfile* own = profile(config);
            return own ? own->pointerSpeed : config.pointer.pointerSpeed;
        },
        [this](AppPrefs& config, double value) {
            if (MouseProfile* own = profile(config))
                own->pointerSpeed = value;
            else
                config.pointer.pointerSpeed = value;
        });
    auto* leftHanded = new ToggleRow(tr("Left-handed: swap the left and right buttons"));
    leftHanded->setObjectName(QStringLiteral("swapButtons"));
    pointer->addRow(leftHanded);
    // The profile keeps the swap next to its scroll values, but the shared counterpart is in
    // `config.mouse` and not in `config.pointer`, where the shared speed is.
    bind.bindToggle(
        leftHanded->toggle(),
        [this](const AppPrefs& config) {
            const MouseProfile* own = profile(config);
            return own ? own->swapButtons : config.mouse.swapButtons;
        },
        [this](AppPrefs& config, bool on) {
            if (MouseProfile* own = profile(config))
                own->swapButtons = on;
            else
                config.mouse.swapButtons = on;
        });
    pointer->addCaption(
        onMac ? tr("Applied right away to connected mice; the trackpad keeps its Mac behavior.")
              : tr("Applied right away to connected mice; the touchpad keeps its own behavior."));
    // The settings are ignored here because only the selection matters. `selectMouse()` refreshes
    // the binder, and that is what brings this row up to date after a new choice.
    bind.follow([this, curve](const AppPrefs&) { curve->setVisible(selected_.isEmpty()); });

    // Keys + scroll wheel
    SectionCard* keys = addSection(tr("Keys + scroll wheel"));
    keys->setObjectName(QStringLiteral("keysWheel"));
    const QStringList actions{tr("Normal"), tr("Scroll sideways"), tr("Zoom"), tr("Scroll faster"),
                              tr("Scroll slower")};
    const std::array<QString, 4> keyTitles{
        tr("Shift + wheel"), tr("Ctrl + wheel"), onMac ? tr("Option + wheel") : tr("Alt + wheel"),
        onMac ? tr("Win (⌘) + wheel") : tr("Win + wheel")};
    for (std::size_t i = 0; i < modifierFields.size(); ++i) {
        // The member pointer is copied into both functions. A reference to this variable would
        // dangle as soon as the loop moves on, long before the user picks an action.
        const auto field = modifierFields[i];
        auto* picker = new PickerRow(keyTitles[i], actions);
        keys->addRow(picker);
        bind.bindIndex(
            picker->picker(),
            [field](const AppPrefs& config) { return int(config.pointer.modifiers.*field); },
            [field](AppPrefs& config, int index) {
                config.pointer.modifiers.*field = WheelModifierAction(index);
            });
    }
    keys->addCaption(onMac ? tr("Ctrl is left alone in apps excluded from keyboard remapping "
                                "(Terminal, code editors…).")
                           : tr("Ctrl is left alone in apps excluded from keyboard remapping "
                                "(terminals, virtual machines…)."));

    // Middle click
    SectionCard* middle = addSection(tr("Middle click"));
    middle->setObjectName(QStringLiteral("middleClick"));
    auto* autoscroll = new ToggleRow(tr("Autoscroll, like on Windows"));
    autoscroll->setObjectName(QStringLiteral("autoscroll"));
    middle->addRow(autoscroll);
    middle->addCaption(tr("Click the wheel on a page, then move the mouse: the page scrolls "
                          "towards the pointer. Click again or press Esc to stop. Links and tabs "
                          "keep their own middle click."));
    bind.bindToggle(
        autoscroll->toggle(), [](const AppPrefs& config) { return config.pointer.autoscroll; },
        [](AppPrefs& config, bool on) { config.pointer.autoscroll = on; });

    auto* mappings = new ButtonMappingSettings(bind);
    addSection(mappings);
    auto* hold = new HoldButtonSettings(bind);
    addSection(hold);

    // Clicks
    SectionCard* clicks = addSection(tr("Clicks"));
    clicks->setObjectName(QStringLiteral("clicks"));
    auto* side = new ToggleRow(tr("Mouse side buttons: Back / Forward"));
    clicks->addRow(side);
    bind.bindToggle(
        side->toggle(), [](const AppPrefs& config) { return config.mouse.sideButtonsNavigate; },
        [](AppPrefs& config, bool on) { config.mouse.sideButtonsNavigate = on; });
    auto* debounce = new ToggleRow(tr("Ignore accidental double clicks"));
    debounce->setObjectName(QStringLiteral("debounce"));
    clicks->addRow(debounce);
    bind.bindToggle(
        debounce->toggle(), [](const AppPrefs& config) { return config.mouse.debounce; },
        [](AppPrefs& config, bool on) { config.mouse.debounce = on; });
    auto* debounceTime = new StepperRow(tr("Ignore a second press within"), 20, 200, 10, tr("ms"));
    debounceTime->setObjectName(QStringLiteral("debounceMilliseconds"));
    clicks->addRow(debounceTime);
    bind.bindValue(
        debounceTime->stepper(),
        [](const AppPrefs& config) { return int(config.mouse.debounceMilliseconds); },
        [](AppPrefs& config, int value) { config.mouse.debounceMilliseconds = value; });
    QLabel* debounceCaption = clicks->addCaption(tr("For a worn mouse that clicks twice by itself."));
    auto* clickLock = new ToggleRow(tr("ClickLock, like on Windows"));
    clickLock->setObjectName(QStringLiteral("clickLock"));
    clicks->addRow(clickLock);
    bind.bindToggle(
        clickLock->toggle(), [](const AppPrefs& config) { return config.mouse.clickLock; },
        [](AppPrefs& config, bool on) { config.mouse.clickLock = on; });
    // The seconds reuse the two digits of the speed rows, so 1.5 reads "1.50 s" where the decimal
    // sign is a point. The unit is why this row asks for a value box of 52 instead of the default
    // 36.
    auto* holdFor = new SliderRow(tr("Hold for"), 0.5, 2.5, 0.25, [](double value) {
        return tr("%1 s").arg(speedText(value));
    });
    holdFor->setObjectName(QStringLiteral("clickLockSeconds"));
    shapeSlider(holdFor, 52);
    clicks->addRow(holdFor);
    bind.bindValue(
        holdFor, [](const AppPrefs& config) { return config.mouse.clickLockSeconds; },
        [](AppPrefs& config, double value) { config.mouse.clickLockSeconds = value; });
    QLabel* clickLockCaption = clicks->addCaption(
        tr("Hold the main button a moment without moving, then let go: it stays down so you can "
           "drag without holding it. Click again to drop."));
    // The details of debounce and ClickLock are shown only while their own switch is on. Hiding a
    // row leaves its stored value alone, so the earlier time is back when the switch is turned on
    // again.
    bind.follow([=](const AppPrefs& config) {
        debounceTime->setVisible(config.mouse.debounce);
        debounceCaption->setVisible(config.mouse.debounce);
        holdFor->setVisible(config.mouse.clickLock);
        clickLockCaption->setVisible(config.mouse.clickLock);
    });

    // Pointer
    SectionCard* pointerAids = addSection(tr("Pointer"));
    pointerAids->setObjectName(QStringLiteral("pointer"));
    auto* hideTyping = new ToggleRow(tr("Hide the pointer while typing"));
    pointerAids->addRow(hideTyping);
    bind.bindToggle(
        hideTyping->toggle(),
        [](const AppPrefs& config) { return config.mouse.hidePointerWhileTyping; },
        [](AppPrefs& config, bool on) { config.mouse.hidePointerWhileTyping = on; });
    auto* locate = new ToggleRow(tr("Show where the pointer is when I press Ctrl"));
    pointerAids->addRow(locate);
    bind.bindToggle(
        locate->toggle(),
        [](const AppPrefs& config) { return config.mouse.locatePointerWithControl; },
        [](AppPrefs& config, bool on) { config.mouse.locatePointerWithControl = on; });

    auto* rules = new AppMouseRulesSettings(bind);
    addSection(rules);

    // Trackpad (a PC's touchpad)
    SectionCard* trackpad = addSection(onMac ? tr("Trackpad") : tr("Touchpad"));
    trackpad->setObjectName(QStringLiteral("trackpad"));
    auto* trackpadDirection =
        new PickerRow(tr("Wheel direction"), {tr("Windows"), natural});
    trackpad->addRow(trackpadDirection);
    // The trackpad has its own wheel direction in `pointer.trackpad`, so changing it here leaves
    // the mice's direction as it is, shared or in a profile.
    bind.bindIndex(
        trackpadDirection->picker(),
        [](const AppPrefs& config) { return int(config.pointer.trackpad.wheelDirection); },
        [](AppPrefs& config, int index) {
            config.pointer.trackpad.wheelDirection = WheelDirection(index);
        });

    // These cards edit settings that this page doesn't keep per mouse, so `showSections()` hides
    // them while one mouse is chosen. A new card without per-mouse values belongs in this list.
    allMiceOnly_ = {keys, middle, mappings, hold, clicks, pointerAids, rules, trackpad};

    // This comes after all cards are added and `allMiceOnly_` is filled, because `showSections()`
    // looks cards up by name and uses the result without a null check.
    bind.follow([this](const AppPrefs& config) {
        fillMousePicker();
        showSections(config);
    });
    // Only the chooser follows the mice: the sections stay as they are.
    connect(&devices_, &MouseDevices::connectedChanged, this, [this] {
        // Plugging in or removing a mouse is not a change of the settings, so the list is refilled
        // from here. `showSections()` goes along because the card with the chooser is visible only
        // while some mouse is known.
        fillMousePicker();
        showSections(binder().store().config());
    });
}

// Connected mice come first in the order given, followed by profiles whose mouse is not connected.
// An id is listed once and its first name wins: connected a "Desk" and a "Desk 2" with profiles a
// "Old" and b "Travel" give a "Desk", b "Travel".
QList<MousePage::KnownMouse> MousePage::knownMice(const QList<QPair<QString, QString>>& connected,
                                                  const WheelPrefs& prefs)
{
    QList<KnownMouse> known;
    QSet<QString> listed;
    for (const auto& [id, name] : connected) {
        if (listed.contains(id))
            continue;
        listed.insert(id);
        known.append({id, name});
    }
    for (auto it = prefs.perMouse.constBegin(); it != prefs.perMouse.constEnd(); ++it) {
        if (listed.contains(it.key()))
            continue;
        listed.insert(it.key());
        known.append({it.key(), it->name});
    }
    return known;
}

// The profiles are taken from the store's current settings, not from a config that a caller may be
// reading or editing at the time.
QList<MousePage::KnownMouse> MousePage::knownMice() const
{
    QList<QPair<QString, QString>> connected;
    for (const MouseDevices::Device& device : devices_.connected())
        connected.append({device.id, device.name});
    return knownMice(connected, binder().store().config().pointer);
}

void MousePage::selectMouse(const QString& id)
{
    // `activated` also fires when the user picks the entry that is already current; there is
    // nothing to refresh then.
    if (selected_ == id)
        return;
    selected_ = id;
    // The settings are unchanged, but the rows that go through `profile()` now refer to another
    // mouse, so they have to be read again.
    binder().refresh();
}

// Finds a card by the object name given in the constructor, so those names are part of how the
// page works: renaming one there without changing `showSections()` would make this return null.
// The search only reaches cards that are already in the page's widget tree.
SectionCard* MousePage::section(const QString& name) const
{
    return findChild<SectionCard*>(name);
}

// Null means that the shared values apply, either because all mice are chosen or because the
// chosen mouse has no profile. Callers have to handle both cases the same way.
const MouseProfile* MousePage::profile(const AppPrefs& config) const
{
    if (selected_.isEmpty())
        return nullptr;
    const auto found = config.pointer.perMouse.constFind(selected_);
    return found == config.pointer.perMouse.constEnd() ? nullptr : &*found;
}

// The pointer leads into the map of the config passed in, so writing through it edits that config
// in place. It must not be kept after the call or across an insertion or removal in `perMouse`.
MouseProfile* MousePage::profile(AppPrefs& config) const
{
    if (selected_.isEmpty())
        return nullptr;
    const auto found = config.pointer.perMouse.find(selected_);
    return found == config.pointer.perMouse.end() ? nullptr : &*found;
}

// The reference points into the given config, in the profile or in the shared values, and is valid
// only as long as that config is.
const DeviceScroll& MousePage::wheel(const AppPrefs& config) const
{
    const MouseProfile* own = profile(config);
    return own ? own->scroll : config.pointer.mouse;
}

// The writing counterpart of `wheel()`: the change goes to the same place that the row's value was
// read from. Without a profile that is the shared values, which affects all mice that have no
// profile of their own.
void MousePage::changeWheel(AppPrefs& config,
                            const std::function<void(DeviceScroll&)>& change) const
{
    if (MouseProfile* own = profile(config))
        change(own->scroll);
    else if (selected_.isEmpty() || !config.pointer.perMouse.contains(selected_))
        change(config.pointer.mouse);
}

void MousePage::fillMousePicker()
{
    QComboBox* picker = mousePicker_->picker();
    // Clearing, refilling and selecting would otherwise announce index changes that the user
    // didn't make.
    const QSignalBlocker blocker(picker);
    const QList<KnownMouse> known = knownMice();
    QList<KnownMouse> shown;
    // The current entries are read back from the picker, starting at 1 because entry 0 is "All
    // mice" and not a mouse.
    for (int i = 1; i < picker->count(); ++i)
        shown.append({picker->itemData(i).toString(), picker->itemText(i)});
    // The entries are replaced only if the mice differ, so other settings changes leave the list
    // alone. The test for an empty picker covers the first run without any mouse: both lists are
    // empty and equal then, yet "All mice" still has to be added.
    if (picker->count() == 0 || shown != known) {
        picker->clear();
        picker->addItem(tr("All mice"), QString());
        for (const KnownMouse& mouse : known)
            picker->addItem(mouse.name, mouse.id);
    }
    picker->setCurrentIndex(picker->findData(selected_));
}

void MousePage::showSections(const AppPrefs& config)
{
    const bool allMice = selected_.isEmpty();
    const bool own = profile(config) != nullptr;
    // A saved profile counts as a known mouse, so the chooser stays available for it while nothing
    // is connected.
    section(QStringLiteral("mouse"))->setVisible(!knownMice().isEmpty());
    profileSwitch_->setVisible(!allMice);
    profileCaption_->setVisible(!allMice);
    profileCaption_->setText(
        own ? tr("The wheel, pointer speed and left-handed settings below apply to this mouse "
                 "only.")
            : tr("This mouse uses the settings shared by all mice."));
    // A single mouse without a profile gets no wheel card: its edits would go through
    // `changeWheel()` into the shared values while the page shows just that mouse. The pointer
    // card below follows the same rule but doesn't depend on the wheel handling switch.
    section(QStringLiteral("mouseWheel"))
        ->setVisible(config.pointer.enabled && (allMice || own));
    section(QStringLiteral("mousePointer"))->setVisible(allMice || own);
    for (SectionCard* card : allMiceOnly_)
        card->setVisible(allMice);
    // This has to come after the loop. The trackpad card is in `allMiceOnly_` too, so the loop has
    // just shown it for all mice, and this line hides it again when wheel handling is off.
    section(QStringLiteral("trackpad"))->setVisible(allMice && config.pointer.enabled);
}
