#include "settingsui/windows_page.h"

#include "core/system_words.h"
#include "platform/key_codes.h"
#include "settings/app_prefs.h"
#include "settingsui/prefs_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

#include <initializer_list>

namespace key = platform::key_code;

WindowsPage::WindowsPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::windows, context, parent)
{
    PrefsBinder& bind = binder();
    const bool onMac = SystemWords::onMac();
    SettingsPages::addModuleSwitch(*this);

    const auto layoutToggle = [&](SectionCard* card, const QString& name, const QString& title,
                                  bool LayoutPrefs::*field) {
        auto* row = new ToggleRow(title);
        row->setObjectName(name);
        card->addRow(row);
        bind.bindToggle(
            row->toggle(), [field](const AppPrefs& config) { return config.snapping.*field; },
            [field](AppPrefs& config, bool on) { config.snapping.*field = on; });
        return row;
    };
    // Chords another program holds never reach the shell: the rows that turn them on say so.
    const auto chords = [](Mods mods, std::initializer_list<int> codes) {
        QList<HotKey> list;
        for (const int code : codes)
            list << HotKey{code, mods, std::nullopt};
        return list;
    };
    const auto arrows = {key::leftArrow, key::rightArrow, key::upArrow, key::downArrow};
    const auto sideways = {key::leftArrow, key::rightArrow};
    const auto snapHeld = [this, chords](ToggleRow* row, bool LayoutPrefs::*field, Mods mods,
                                         std::initializer_list<int> codes) {
        SettingsPages::followHeldChords(
            *this, *row,
            [field](const AppPrefs& config) {
                return config.snapping.enabled && config.snapping.*field;
            },
            chords(mods, codes));
    };

    // My shortcuts
    SectionCard* mine = addSection(tr("My shortcuts"));
    mine->setObjectName(QStringLiteral("myShortcuts"));
    winArrows_ = new PickerRow(tr("Win+arrows"),
                               {onMac ? tr("Win+←/→ switches desktops, Win+↑ opens Mission "
                                           "Control")
                                      : tr("Win+←/→ switches desktops"),
                                tr("Snaps the window (like Windows 11)")});
    winArrows_->setObjectName(QStringLiteral("winArrows"));
    mine->addRow(winArrows_);
    bind.bindIndex(
        winArrows_->picker(), [](const AppPrefs& config) { return int(config.snapping.winArrows); },
        [](AppPrefs& config, int index) { config.snapping.winArrows = WinArrowMode(index); });
    ToggleRow* ctrlArrows = layoutToggle(mine, QStringLiteral("ctrlArrowSnap"),
                 onMac ? tr("Ctrl(+Fn)+←/→ half screen (same arrow = original size), Ctrl+↑ "
                            "full, Ctrl+↓ original size")
                       : tr("Ctrl+←/→ half screen (same arrow = original size), Ctrl+↑ full, "
                            "Ctrl+↓ original size"),
                 &LayoutPrefs::ctrlArrowSnap);
    snapHeld(ctrlArrows, &LayoutPrefs::ctrlArrowSnap, Mods::ctrl, arrows);
    // The system's own tiling and its shortcuts are the Mac's alone.
    if (onMac)
        layoutToggle(mine, QStringLiteral("nativeTiling"),
                     tr("Native animated macOS tiling (uses your ⌘⌥⇧5 / 6 / F / R shortcuts)"),
                     &LayoutPrefs::nativeTiling);
    ToggleRow* ctrlShift = layoutToggle(mine, QStringLiteral("ctrlShiftMovesDisplay"),
                 tr("Ctrl+Shift+←/→ moves the window to the other display"),
                 &LayoutPrefs::ctrlShiftMovesDisplay);
    snapHeld(ctrlShift, &LayoutPrefs::ctrlShiftMovesDisplay, Mods{Mods::ctrl, Mods::shift},
             sideways);
    ToggleRow* toDesktop = layoutToggle(mine, QStringLiteral("moveToDesktopKeys"),
                 onMac ? tr("⌘+Ctrl+Shift+←/→ (Win+Ctrl+Shift) moves the window to the "
                            "previous/next desktop")
                       : tr("Win+Ctrl+Shift+←/→ moves the window to the previous/next desktop"),
                 &LayoutPrefs::moveToDesktopKeys);
    snapHeld(toDesktop, &LayoutPrefs::moveToDesktopKeys,
             Mods{Mods::win, Mods::ctrl, Mods::shift}, sideways);
    layoutToggle(mine, QStringLiteral("instantDesktopSwitch"),
                 tr("Switch desktops without the slide animation"),
                 &LayoutPrefs::instantDesktopSwitch);
    ToggleRow* thirds = layoutToggle(mine, QStringLiteral("ctrlAltThirds"),
                 tr("Ctrl+Alt+←/→ third of the screen (2nd press: two thirds, 3rd: "
                    "original size), Ctrl+Alt+↑ center third"),
                 &LayoutPrefs::ctrlAltThirds);
    snapHeld(thirds, &LayoutPrefs::ctrlAltThirds, Mods{Mods::ctrl, Mods::alt},
             {key::leftArrow, key::rightArrow, key::upArrow});
    // Two arrows held together are not the shell's elsewhere, and Alt+←/→ moves by word only on
    // the Mac: the caption is the Mac's.
    if (onMac) {
        quarters_ = mine->addCaption(
            tr("Two arrows together give a quarter: Ctrl(+Fn)+↑+→ top right, ↓+→ "
               "bottom right, ↓+← bottom left, ↑+← top left. In a quarter, one "
               "arrow moves it to the next quarter. To jump word by word, use Alt+←/→."));
        quarters_->setObjectName(QStringLiteral("quarterCaption"));
        bind.follow([this](const AppPrefs& config) {
            quarters_->setVisible(config.snapping.ctrlArrowSnap);
        });
    }

    // Snapping
    SectionCard* snapping = addSection(tr("Snapping"));
    snapping->setObjectName(QStringLiteral("snapping"));
    ToggleRow* winArrowSnap = layoutToggle(snapping, QStringLiteral("keyboardSnap"),
                 tr("Win+arrows snap the window (in “Snaps the window” mode)"),
                 &LayoutPrefs::keyboardSnap);
    snapHeld(winArrowSnap, &LayoutPrefs::keyboardSnap, Mods::win, arrows);
    layoutToggle(snapping, QStringLiteral("snapToEdges"),
                 tr("Drag a window against a screen edge to dock it there"),
                 &LayoutPrefs::snapToEdges);
    layoutToggle(snapping, QStringLiteral("snapToCorners"), tr("Corners: snap to quarters"),
                 &LayoutPrefs::snapToCorners);
    layoutToggle(snapping, QStringLiteral("dragToTopFills"),
                 tr("Drag to the top of the screen to maximize"), &LayoutPrefs::dragToTopFills);
    ToggleRow* acrossDisplays = layoutToggle(snapping, QStringLiteral("moveAcrossDisplays"),
                 tr("Win+Shift+arrows moves to the other display"),
                 &LayoutPrefs::moveAcrossDisplays);
    snapHeld(acrossDisplays, &LayoutPrefs::moveAcrossDisplays, Mods{Mods::win, Mods::shift},
             arrows);
    layoutToggle(snapping, QStringLiteral("fillSuggestions"),
                 tr("Snap assist: suggest the other half"), &LayoutPrefs::fillSuggestions);
    // Other programs' window buttons cannot be reached elsewhere: the choice is the Mac's.
    if (onMac) {
        greenButton_ = new SegmentedRow(tr("Green button of the windows"), {tr("Windows"), tr("Mac")});
        greenButton_->setObjectName(QStringLiteral("greenButton"));
        snapping->addRow(greenButton_);
        bind.bindIndex(
            greenButton_, [](const AppPrefs& config) { return int(config.snapping.greenButton); },
            [](AppPrefs& config, int index) {
                config.snapping.greenButton = GreenButtonStyle(index);
            });
        snapping->addCaption(tr("Windows: rest the pointer on it to see six window layouts, like "
                                "Windows 11's maximize button. Mac: macOS's own menu, as "
                                "before."));
    }
    ToggleRow* picker = layoutToggle(snapping, QStringLiteral("layoutPicker"),
                                     tr("Window layouts (Win+Z)"), &LayoutPrefs::layoutPicker);
    snapHeld(picker, &LayoutPrefs::layoutPicker, Mods::win, {key::z});
    // The gap's fraction is dropped in the text: a stored 5.5 reads "5 px".
    gap_ = new SliderRow(tr("Gap between windows"), 0, 24, 2,
                         [](double value) { return tr("%1 px").arg(qint64(value)); });
    gap_->setObjectName(QStringLiteral("gap"));
    gap_->slider()->setFixedWidth(220);
    snapping->addRow(gap_);
    bind.bindValue(
        gap_, [](const AppPrefs& config) { return config.snapping.gap; },
        [](AppPrefs& config, double value) { config.snapping.gap = value; });

    // Alt-Tab
    SectionCard* altTab = addSection(tr("Alt-Tab"));
    altTab->setObjectName(QStringLiteral("altTab"));
    const auto switcherToggle = [&](const QString& name, const QString& title,
                                    bool SwitcherPrefs::*field) {
        auto* row = new ToggleRow(title);
        row->setObjectName(name);
        altTab->addRow(row);
        bind.bindToggle(
            row->toggle(), [field](const AppPrefs& config) { return config.altTab.*field; },
            [field](AppPrefs& config, bool on) { config.altTab.*field = on; });
        return row;
    };
    const auto switcherHeld = [this, chords](ToggleRow* row, bool SwitcherPrefs::*field,
                                             Mods mods) {
        SettingsPages::followHeldChords(
            *this, *row,
            [field](const AppPrefs& config) {
                return config.altTab.enabled && config.altTab.*field;
            },
            chords(mods, {key::tab}));
    };
    switcherHeld(switcherToggle(QStringLiteral("switcherEnabled"),
                                tr("Alt+Tab opens the window switcher"), &SwitcherPrefs::enabled),
                 &SwitcherPrefs::enabled, Mods::alt);
    ToggleRow* winTab = switcherToggle(QStringLiteral("takesOverCmdTab"),
                   onMac ? tr("Cmd+Tab shows all windows (replaces the macOS switcher)")
                         : tr("Win+Tab shows all windows"),
                   &SwitcherPrefs::takesOverCmdTab);
    switcherHeld(winTab, &SwitcherPrefs::takesOverCmdTab, Mods::win);
    ToggleRow* altTabApps = switcherToggle(QStringLiteral("optionTabShowsApps"),
                   onMac ? tr("Option+Tab shows apps (one card per app); the right Option key "
                              "keeps windows")
                         : tr("Left Alt+Tab shows apps (one card per app); the right Alt key "
                              "keeps windows"),
                   &SwitcherPrefs::optionTabShowsApps);
    switcherHeld(altTabApps, &SwitcherPrefs::optionTabShowsApps, Mods::alt);
    switcherToggle(QStringLiteral("doubleTapCyclesApp"),
                   tr("Tap the shortcut twice quickly: the next window of the app you were in"),
                   &SwitcherPrefs::doubleTapCyclesApp);
    switcherToggle(QStringLiteral("showsMinimized"), tr("Show minimized windows too"),
                   &SwitcherPrefs::showsMinimized);
    // Hiding a whole app is the Mac's.
    if (onMac)
        switcherToggle(QStringLiteral("includeHidden"), tr("Include hidden apps"),
                       &SwitcherPrefs::includeHidden);
    switcherToggle(QStringLiteral("thumbnails"), tr("Live thumbnails"), &SwitcherPrefs::thumbnails);
    switcherToggle(QStringLiteral("allDesktops"), tr("Windows from all desktops"),
                   &SwitcherPrefs::allDesktops);
    switcherToggle(QStringLiteral("onlyCurrentDisplay"), tr("Only the display with the mouse pointer"),
                   &SwitcherPrefs::onlyCurrentDisplay);
    altTab->addCaption(tr("In the switcher: Tab / Shift+Tab or arrows to navigate, S to search "
                          "(type the name, Enter opens), W closes the window, M minimizes it, Q "
                          "quits the app, Esc cancels."));
}
