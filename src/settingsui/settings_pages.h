#pragma once

#include "settings/hot_key.h"
#include "settingsui/settings_actions.h"
#include "settingsui/settings_form.h"
#include "settingsui/settings_pane.h"

#include <QList>
#include <QStringList>

#include <chrono>
#include <functional>

class AccessWatcher;
struct AppPrefs;
class PrefsBinder;
class PrefsStore;

// What every page is made with.
struct PageContext {
    PrefsStore* store = nullptr;
    AccessWatcher* permissions = nullptr;
    SettingsActions actions;
};

// One page of the settings window, made anew each time the page is shown, with the binder of
// its controls.
class SettingsPage : public SettingsForm {
    Q_OBJECT
public:
    SettingsPage(SettingsPane pane, const PageContext& context, QWidget* parent = nullptr);

    SettingsPane pane() const { return pane_; }
    PrefsBinder& binder() const { return *binder_; }
    const PageContext& context() const { return context_; }

private:
    SettingsPane pane_;
    PageContext context_;
    PrefsBinder* binder_ = nullptr;
};

namespace SettingsPages {
// The page of `pane`.
SettingsPage* make(SettingsPane pane, const PageContext& context, QWidget* parent = nullptr);
// One line per shortcut the shell could not take, for the pages that list shortcuts.
QStringList unavailableLines();
// One line per shortcut of `held`.
QStringList unavailableLines(const QList<HotKey>& held);
// The line under a page's master switch saying what its feature does.
QString moduleCaption(SettingsPane pane);
// Puts the page's master switch at its head, bound to the page's master flag.
ModuleSwitch* addModuleSwitch(SettingsPage& page,
                              const std::optional<QString>& detail = std::nullopt);
// A section listing the shortcuts other programs hold, read now; hidden when there are none.
// Its label, which `showUnavailable` fills again.
QLabel* addUnavailableSection(SettingsPage& page);
// Lists `held` in a section made by addUnavailableSection, hiding it when that is empty.
void showUnavailable(QLabel* label, const QList<HotKey>& held);
// Runs `changed` with the shortcuts other programs hold each time they change while `page`
// lives: another program may take one or let go of it at any time, so they are read again every
// `heldLookInterval`.
void followHeldShortcuts(QWidget& page, std::function<void(const QList<HotKey>&)> changed);
inline constexpr std::chrono::seconds heldLookInterval{2};
// Whether `shortcut` is one of `held`, the shortcuts other programs hold.
bool isHeld(const HotKey& shortcut, const QList<HotKey>& held);
// What a shortcut's row says while another program holds the shortcut.
QString heldReason();
// What the toggle of a lone Win tap says while another program takes the Win key itself.
QString heldWinReason();
// How to give the Win key back to the shell, where its window manager is one the shell knows to
// take it (icewm); nothing elsewhere.
std::optional<QString> freeingWinHint();
// A caption of `card` with freeingWinHint(), shown while `held` says that something on the page
// is held by the window manager.
QLabel* addFreeingWinHint(SectionCard& card);
void showFreeingWinHint(QLabel* hint, bool held);
// Follows the chords `row` turns on while `page` lives: while `on` holds for the settings and
// another program holds some of `chords`, the row names them in the Keyboard page's words, and
// shows "Off" in the switch's place when it holds them all.
void followHeldChords(SettingsPage& page, ToggleRow& row,
                      std::function<bool(const AppPrefs&)> on, QList<HotKey> chords);
// Asks `title` (with `message` under it unless empty) in a question over `page` named `name`,
// with a destructive button named `actName` that runs `act`, and "Cancel" as the default;
// nothing while a question of that name is open.
void askDestructive(QWidget& page, const QString& name, const QString& title,
                    const QString& message, const QString& actText, const QString& actName,
                    std::function<void()> act);
} // namespace SettingsPages
