#include "settingsui/settings_pages.h"

#include "core/system_words.h"
#include "input/event_tap.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/home_page.h"
#include "settingsui/mouse_page.h"
#include "input/mouse_devices.h"
#include "settingsui/prefs_binding.h"

#include <QCheckBox>
#include <QCoreApplication>

SettingsPage::SettingsPage(SettingsPane pane, const PageContext& context, QWidget* parent)
    : SettingsForm(parent), pane_(pane), context_(context),
      binder_(new PrefsBinder(*context.store, this))
{
    setObjectName(SettingsPanes::rawValue(pane));
}

namespace {

const char* const pagesContext = "SettingsPages";

QString pageText(const char* text)
{
    return QCoreApplication::translate(pagesContext, text);
}

// The line under a page's master switch.
QString moduleCaption(SettingsPane pane)
{
    switch (pane) {
    case SettingsPane::keyboard:
        return QCoreApplication::translate("SettingsPages",
                                           "PC-style keys: Ctrl shortcuts, Home/End, Alt menus");
    case SettingsPane::winKeys:
        return QCoreApplication::translate("SettingsPages", "Enable Windows key shortcuts (Cmd)");
    case SettingsPane::windows:
        return QCoreApplication::translate("SettingsPages",
                                           "Snap windows and switch between them with Alt-Tab");
    case SettingsPane::layouts:
        return QCoreApplication::translate("SettingsPages", "Remember where windows go");
    case SettingsPane::taskbar:
        return QCoreApplication::translate("SettingsPages", "Show the taskbar");
    case SettingsPane::launcher:
        return QCoreApplication::translate("SettingsPages", "Enable the Start menu");
    case SettingsPane::clipboard:
        return QCoreApplication::translate("SettingsPages", "Clipboard history");
    case SettingsPane::capture:
        return QCoreApplication::translate("SettingsPages", "Screenshots and their editor");
    case SettingsPane::recording:
        return QCoreApplication::translate("SettingsPages", "Screen recording and video editing");
    case SettingsPane::pointer:
        return QCoreApplication::translate("SettingsPages",
                                           "Windows-style mouse, scroll wheel and pointer");
    case SettingsPane::finder:
        return SystemWords::onMac()
                   ? QCoreApplication::translate("SettingsPages",
                                                 "PC-style file handling in the Finder")
                   : QCoreApplication::translate("SettingsPages",
                                                 "PC-style file handling in the file manager");
    case SettingsPane::home:
    case SettingsPane::about:
        break;
    }
    return {};
}

// A page that, for now, holds its master switch and, on the keyboard pages, the shortcuts
// another program holds.
SettingsPage* makeModulePage(SettingsPane pane, const PageContext& context, QWidget* parent)
{
    auto* page = new SettingsPage(pane, context, parent);
    // Turning the clipboard history off deletes it, so its switch waits for the page that asks
    // first; its sidebar entry still follows the flag.
    if (SettingsPanes::hasMasterFlag(pane) && pane != SettingsPane::clipboard) {
        std::optional<QString> detail;
        if (pane == SettingsPane::layouts)
            detail = pageText("Tavelin keeps one arrangement of your windows for each set of "
                              "screens, and can put them back when you plug a screen in or out.");
        auto* module = new ModuleSwitch(pane, moduleCaption(pane), detail);
        page->addSection(module);
        page->binder().bindToggle(
            module->toggle(),
            [pane](const AppPrefs& config) { return SettingsPanes::masterFlag(pane, config); },
            [pane](AppPrefs& config, bool on) { SettingsPanes::setMasterFlag(pane, config, on); });
        if (pane == SettingsPane::keyboard) {
            page->binder().follow([module](const AppPrefs& config) {
                if (config.keyboard.enabled)
                    module->setDetail(std::nullopt);
                else
                    module->setDetail(
                        (SystemWords::onMac()
                             ? QCoreApplication::translate(
                                   "SettingsPages",
                                   "The keyboard works as on a Mac. %1 still turns Tavelin on "
                                   "or off.")
                             : QCoreApplication::translate(
                                   "SettingsPages",
                                   "The keyboard works as usual. %1 still turns Tavelin on or "
                                   "off."))
                            .arg(config.keyboard.masterToggleKey.label()));
            });
        }
    }
    // Read again each time the page is made: the grabs follow the settings.
    if (pane == SettingsPane::keyboard || pane == SettingsPane::winKeys) {
        const QStringList lines = SettingsPages::unavailableLines();
        SectionCard* card = page->addSection();
        QLabel* label = SettingsStyle::plainLabel(lines.join(QLatin1Char('\n')));
        label->setObjectName(QStringLiteral("unavailableShortcuts"));
        label->setWordWrap(true);
        card->addRow(label);
        card->setVisible(!lines.isEmpty());
        label->setVisible(!lines.isEmpty());
    }
    return page;
}

} // namespace

namespace SettingsPages {

SettingsPage* make(SettingsPane pane, const PageContext& context, QWidget* parent)
{
    if (pane == SettingsPane::home)
        return new HomePage(context, parent);
    if (pane == SettingsPane::pointer)
        return new MousePage(context, MouseDevices::shared(), parent);
    return makeModulePage(pane, context, parent);
}

QStringList unavailableLines()
{
    QStringList lines;
    for (const HotKey& shortcut : EventTap::unavailableShortcuts())
        lines << QCoreApplication::translate(
                     "SettingsPages", "%1: not available (another program uses this shortcut)")
                     .arg(shortcut.label());
    return lines;
}

} // namespace SettingsPages
