/*
 * Builds the settings page of a pane and supplies pieces the pages share: the master switch, the
 * notes on shortcuts held by another program, and the question before a destructive act. make()
 * picks the page class and falls back to a generic page. The notes read the held shortcuts from
 * EventTap; a watch owned by a widget then polls that list and passes a changed one to a callback,
 * which rewrites the label or row.
 */
#include "settingsui/settings_pages.h"

#include "core/system_words.h"
#include "input/event_tap.h"
#include "input/mouse_devices.h"
#include "platform/event_stream.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/about_page.h"
#include "settingsui/capture_app_page.h"
#include "settingsui/clipboard_page.h"
#include "settingsui/finder_page.h"
#include "settingsui/home_page.h"
#include "settingsui/keyboard_page.h"
#include "settingsui/layouts_page.h"
#include "settingsui/mouse_page.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/snap_page.h"
#include "settingsui/start_page.h"
#include "settingsui/taskbar_page.h"
#include "settingsui/win_keys_page.h"
#include "settingsui/windows_page.h"
#include "utilities/updater.h"
#include "windows/layout_store.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <memory>

// Dereferences context.store, so a page cannot be made without a store. The object name is the
// pane's raw value, by which a page can be found among its parent's children.
SettingsPage::SettingsPage(SettingsPane pane, const PageContext& context, QWidget* parent)
    : SettingsForm(parent), pane_(pane), context_(context),
      binder_(new PrefsBinder(*context.store, this))
{
    setObjectName(SettingsPanes::rawValue(pane));
}

namespace {

// A page that, for now, holds its master switch.
SettingsPage* makeModulePage(SettingsPane pane, const PageContext& context, QWidget* parent)
{
    auto* page = new SettingsPage(pane, context, parent);
    // Without a master flag there is nothing for a switch to read or write, so such a page stays
    // without a section here.
    if (SettingsPanes::hasMasterFlag(pane))
        SettingsPages::addModuleSwitch(*page);
    return page;
}

} // namespace

namespace SettingsPages {

SettingsPage* make(SettingsPane pane, const PageContext& context, QWidget* parent)
{
    if (pane == SettingsPane::home)
        return new HomePage(context, parent);
    switch (pane) {
    case SettingsPane::keyboard:
        return new KeyboardPage(context, parent);
    case SettingsPane::winKeys:
        return new WinKeysPage(context, parent);
    case SettingsPane::windows:
        return new WindowsPage(context, parent);
    case SettingsPane::layouts:
        return new LayoutsPage(context, LayoutStore::shared(), parent);
    case SettingsPane::launcher:
        return new StartPage(context, parent);
    case SettingsPane::clipboard:
        return new ClipboardPage(context, parent);
    case SettingsPane::finder:
        return new FinderPage(context, parent);
    case SettingsPane::taskbar:
        return new TaskbarPage(context, parent);
    case SettingsPane::pointer:
        return new MousePage(context, MouseDevices::shared(), parent);
    case SettingsPane::capture:
        return new SnapPage(context, parent);
    case SettingsPane::recording:
        return new CaptureAppPage(context, parent);
    case SettingsPane::about:
        return new AboutPage(context, Updater::shared(), parent);
    // A pane without a case still gets a page, the generic one built below.
    default:
        break;
    }
    return makeModulePage(pane, context, parent);
}

QString moduleCaption(SettingsPane pane)
{
    // There is no default case, so a compiler that checks enum switches can point out a pane added
    // without a caption. Home and about are listed for that reason and get an empty string.
    switch (pane) {
    case SettingsPane::keyboard:
        return QCoreApplication::translate("SettingsPages",
                                           "PC-style keys: Ctrl shortcuts, Home/End, Alt menus");
    case SettingsPane::winKeys:
        return SystemWords::onMac()
                   ? QCoreApplication::translate("SettingsPages",
                                                 "Enable Windows key shortcuts (Cmd)")
                   : QCoreApplication::translate("SettingsPages", "Enable Windows key shortcuts");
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

ModuleSwitch* addModuleSwitch(SettingsPage& page, const std::optional<QString>& detail)
{
    const SettingsPane pane = page.pane();
    auto* module = new ModuleSwitch(pane, moduleCaption(pane), detail);
    page.addSection(module);
    // Both functions capture the pane by value and work on the AppPrefs handed to them, so they
    // hold no reference to the page or the switch.
    page.binder().bindToggle(
        module->toggle(),
        [pane](const AppPrefs& config) { return SettingsPanes::masterFlag(pane, config); },
        [pane](AppPrefs& config, bool on) { SettingsPanes::setMasterFlag(pane, config, on); });
    return module;
}

QLabel* addUnavailableSection(SettingsPage& page)
{
    SectionCard* card = page.addSection();
    QLabel* label = SettingsStyle::plainLabel(QString());
    label->setObjectName(QStringLiteral("unavailableShortcuts"));
    label->setWordWrap(true);
    // The label goes into the card before it is filled: showUnavailable finds the card through the
    // label's parents, and a widget made visible without a parent would open as a window of its
    // own.
    card->addRow(label);
    // Read again each time the page is made (the grabs follow the settings), and while it
    // shows.
    showUnavailable(label, EventTap::unavailableShortcuts());
    // The callback keeps the bare label pointer, so the label has to live as long as the page that
    // owns the watch.
    followHeldShortcuts(page, [label](const QList<HotKey>& held) { showUnavailable(label, held); });
    return label;
}

void showUnavailable(QLabel* label, const QList<HotKey>& held)
{
    const QStringList lines = unavailableLines(held);
    label->setText(lines.join(QLatin1Char('\n')));
    label->setVisible(!lines.isEmpty());
    // Hides the whole card with the label, or an empty panel would remain. The card need not be
    // the direct parent, so the walk goes up to the nearest one; outside a card only the label
    // itself changes.
    for (QWidget* above = label->parentWidget(); above; above = above->parentWidget()) {
        if (auto* card = qobject_cast<SectionCard*>(above)) {
            card->setVisible(!lines.isEmpty());
            break;
        }
    }
}

namespace {

// Reads the held shortcuts on the platform's clock while its page lives, and says when they
// changed. The page may go after the platform (deleted later): its timer ends itself at the
// first tick without it.
class HeldShortcutsWatch final : public QObject {
public:
    // The first list is stored without calling `changed`, so whoever starts a watch shows the
    // present state itself.
    HeldShortcutsWatch(QWidget& page, std::function<void(const QList<HotKey>&)> changed)
        : QObject(&page), changed_(std::move(changed)), held_(EventTap::unavailableShortcuts())
    {
        platform::Scheduler& scheduler = platform::Platform::current().scheduler();
        // The callback needs its own timer's id to cancel it, but the id exists only once every()
        // has returned. Both sides therefore share one heap value, filled in after the callback
        // was made.
        auto timer = std::make_shared<platform::TimerId>(platform::TimerId::none);
        *timer = scheduler.every(
            heldLookInterval, [self = QPointer<HeldShortcutsWatch>(this), &scheduler, timer] {
                // The QPointer turns null when the watch is destroyed with its page. Cancelling
                // here, and not in a destructor, means the scheduler is touched only from a tick
                // it runs itself.
                if (!self) {
                    scheduler.cancel(*timer);
                    return;
                }
                self->look();
            });
    }
    Q_DISABLE_COPY_MOVE(HeldShortcutsWatch)

private:
    void look()
    {
        QList<HotKey> held = EventTap::unavailableShortcuts();
        // Lists compare element by element, so the same shortcuts in another order count as a
        // change.
        if (held == held_)
            return;
        // Stored before the call, since the callback receives a reference to this member; one that
        // needs the list later has to copy it.
        held_ = std::move(held);
        changed_(held_);
    }

    std::function<void(const QList<HotKey>&)> changed_;
    QList<HotKey> held_;
};

} // namespace

// The watch belongs to `page` and goes with it, so nothing is returned to keep. Each call starts a
// watch with its own timer.
void followHeldShortcuts(QWidget& page, std::function<void(const QList<HotKey>&)> changed)
{
    new HeldShortcutsWatch(page, std::move(changed));
}

bool isHeld(const HotKey& shortcut, const QList<HotKey>& held)
{
    // The shortcut is matched by its current key code, the held entries by their stored one.
    // Modifiers must be equal: a held Ctrl+K does not make Ctrl+Shift+K held.
    const int code = shortcut.currentKeyCode();
    return std::any_of(held.begin(), held.end(), [&](const HotKey& each) {
        return each.keyCode == code && each.modifiers == shortcut.modifiers;
    });
}

QString heldReason()
{
    return QCoreApplication::translate("SettingsPages",
                                       "Another program uses this shortcut. Pick another one.");
}

QString heldWinReason()
{
    return QCoreApplication::translate(
        "SettingsPages", "Another program uses the Win key too: it opens its own menu as well.");
}

std::optional<QString> freeingWinHint()
{
    const QString manager = platform::Platform::current().eventStream().windowManagerName();
    // Only the start of the name counts, in any case: "IceWM" and "icewm-session" both match,
    // while an empty name gives no hint.
    if (!manager.startsWith(QLatin1String("icewm"), Qt::CaseInsensitive))
        return std::nullopt;
    return QCoreApplication::translate("SettingsPages",
                                       "To give the Win key to Tavelin alone, add Win95Keys=0 to "
                                       "~/.icewm/preferences and restart icewm.");
}

// The caption starts empty and hidden; showFreeingWinHint decides later whether it appears.
QLabel* addFreeingWinHint(SectionCard& card)
{
    QLabel* hint = card.addCaption(QString());
    hint->setObjectName(QStringLiteral("freeingWinHint"));
    hint->hide();
    return hint;
}

void showFreeingWinHint(QLabel* hint, bool held)
{
    // The window manager is asked only when the key is held. In the other cases the text is
    // emptied too, so no old hint stays behind the hidden label.
    const std::optional<QString> text = held ? freeingWinHint() : std::nullopt;
    hint->setText(text.value_or(QString()));
    hint->setVisible(text.has_value());
}

// Keeps the row's reason in step with two sources, the settings and the held shortcuts, through
// one shared `judge`. It holds the row by reference, so the row must live as long as the binder
// may call it. The chords are fixed at the time of the call.
void followHeldChords(SettingsPage& page, ToggleRow& row,
                      std::function<bool(const AppPrefs&)> on, QList<HotKey> chords)
{
    const auto judge = [&row, on = std::move(on), chords = std::move(chords)](
                           const AppPrefs& config, const QList<HotKey>& held) {
        QList<HotKey> taken;
        // With the feature switched off nothing counts as taken, so the row shows no reason.
        if (on(config))
            for (const HotKey& chord : chords)
                if (isHeld(chord, held))
                    taken << chord;
        const QStringList lines = unavailableLines(taken);
        // With two chords and one held, the row shows one line and keeps its switch; with both
        // held, 2 == 2 puts "Off" in its place. The check for an empty list matters when `chords`
        // is empty, where 0 == 0 would read as off.
        row.setOffReason(lines.isEmpty() ? std::nullopt
                                         : std::optional(lines.join(QLatin1Char('\n'))),
                         !taken.isEmpty() && taken.size() == chords.size());
    };
    page.binder().follow(
        [judge](const AppPrefs& config) { judge(config, EventTap::unavailableShortcuts()); });
    // The watch hangs on the row, not the page, so it ends with the row it writes to. It reports
    // only the held list, so the settings are read from the store at that moment.
    followHeldShortcuts(row, [&page, judge](const QList<HotKey>& held) {
        judge(page.binder().store().config(), held);
    });
}

QStringList unavailableLines()
{
    return unavailableLines(EventTap::unavailableShortcuts());
}

// Gives one line for each entry in the order of `held`; an empty list gives no lines, which
// callers take as the sign to hide their note.
QStringList unavailableLines(const QList<HotKey>& held)
{
    QStringList lines;
    for (const HotKey& shortcut : held)
        lines << QCoreApplication::translate(
                     "SettingsPages", "%1: not available (another program uses this shortcut)")
                     .arg(shortcut.label());
    return lines;
}

void askDestructive(QWidget& page, const QString& name, const QString& title,
                    const QString& message, const QString& actText, const QString& actName,
                    std::function<void()> act)
{
    // The name identifies the question: while one with this name is open under the page, a second
    // request is dropped along with its `act`.
    if (page.findChild<QMessageBox*>(name))
        return;
    // The program's own icon, as an alert carries it, and no warning sign.
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, title, QMessageBox::NoButton, &page);
    if (!QApplication::windowIcon().isNull())
        box->setIconPixmap(QApplication::windowIcon().pixmap(64));
    // Characters such as < in the title are shown as they are, not read as markup.
    box->setTextFormat(Qt::PlainText);
    if (!message.isEmpty())
        box->setInformativeText(message);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Answered: it is no longer the open question, though it is deleted only later.
    QObject::connect(box, &QMessageBox::finished, box, [box] { box->setObjectName(QString()); });
    QPushButton* destructive = box->addButton(actText, QMessageBox::DestructiveRole);
    destructive->setObjectName(actName);
    QPushButton* cancel = box->addButton(
        QCoreApplication::translate("SettingsPages", "Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    // Enter on the freshly opened box cancels, so the destructive act takes a deliberate choice.
    box->setDefaultButton(cancel);
    // With the page as the context object, `act` is not called once the page is gone. Cancel needs
    // no handler, as closing the box is all it does.
    QObject::connect(destructive, &QPushButton::clicked, &page, std::move(act));
    // Returns at once, without waiting for the answer, so whatever depends on the answer belongs
    // in `act`.
    box->open();
}

} // namespace SettingsPages
