/*
 * Builds the clipboard history's settings around the store: followers copy its values into the
 * controls, and the controls write back through the binder. Two actions destroy data, turning the
 * history off and emptying it, and both go through ask(), which hands its action to the
 * destructive button. Turning off ends in a settings write, while emptying calls the clipboard
 * controller and changes no setting. The question boxes are found again by the object names given
 * to ask().
 */
#include "settingsui/clipboard_page.h"

#include "clipboard/ui/clipboard_controller.h"
#include "core/system_words.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/prefs_binding.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

ClipboardPage::ClipboardPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::clipboard, context, parent)
{
    const bool onMac = SystemWords::onMac();
    PrefsBinder& bind = binder();
    module_ = new ModuleSwitch(SettingsPane::clipboard, SettingsPages::moduleCaption(pane()));
    addSection(module_);
    QCheckBox* toggle = module_->toggle();
    // Shows the flag; turning on writes it, turning off only asks.
    bind.follow([toggle](const AppPrefs& config) {
        // Without the blocker, showing a stored "off" would emit toggled(false) and bring up the
        // question below with nobody having clicked.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(config.clipboard.enabled);
    });
    connect(toggle, &QCheckBox::toggled, this, [this, toggle, onMac](bool on) {
        if (on) {
            binder().write([](AppPrefs& config) { config.clipboard.enabled = true; });
            return;
        }
        {
            // The click has already unchecked the box. It is put back before asking, so it reads
            // "on" while the question stands and after a cancel; the blocker keeps this from
            // writing `enabled` again.
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(true);
        }
        ask(QStringLiteral("confirmOff"), tr("Turn off clipboard history?"),
            onMac ? tr("Everything it kept, pinned items too, is deleted from this Mac.")
                  : tr("Everything it kept, pinned items too, is deleted from this computer."),
            tr("Turn Off and Delete"), QStringLiteral("turnOff"), [this] {
                // The box is not touched here: the follower above unchecks it from the written
                // setting.
                binder().write([](AppPrefs& config) { config.clipboard.enabled = false; });
            });
    });

    // Nothing here depends on the switch: with the history off every row still works.
    SectionCard* history = addSection();
    history->setObjectName(QStringLiteral("history"));
    hotKey_ = new HotKeyRow(tr("Open history"), context.store->config().clipboard.hotKey);
    hotKey_->setObjectName(QStringLiteral("hotKey"));
    history->addRow(hotKey_);
    bind.bindHotKey(
        hotKey_, [](const AppPrefs& config) { return config.clipboard.hotKey; },
        [](AppPrefs& config, const HotKey& hotKey) { config.clipboard.hotKey = hotKey; });

    // The title starts empty because the follower below fills it in with the count.
    maxItems_ = new StepperRow(QString(), 10, 500, 10);
    maxItems_->setObjectName(QStringLiteral("maxItems"));
    history->addRow(maxItems_);
    bind.bindValue(
        maxItems_->stepper(), [](const AppPrefs& config) { return int(config.clipboard.maxItems); },
        [](AppPrefs& config, int count) { config.clipboard.maxItems = count; });
    // The label says the stored number, even one the stepper cannot stand at.
    bind.follow([this](const AppPrefs& config) {
        maxItems_->titleLabel()->setText(tr("Keep %1 items").arg(config.clipboard.maxItems));
    });

    // `field` selects which bool of the clipboard settings a row stands for. The inner lambdas
    // copy it because they outlive this call, while the helper itself borrows the constructor's
    // locals and must not be kept beyond it.
    const auto historyToggle = [&](const QString& name, const QString& title,
                                   bool ClipHistoryPrefs::*field) {
        auto* row = new ToggleRow(title);
        row->setObjectName(name);
        history->addRow(row);
        bind.bindToggle(
            row->toggle(), [field](const AppPrefs& config) { return config.clipboard.*field; },
            [field](AppPrefs& config, bool on) { config.clipboard.*field = on; });
    };
    historyToggle(QStringLiteral("keepImages"), tr("Keep images too"),
                  &ClipHistoryPrefs::keepImages);
    historyToggle(QStringLiteral("ignoreConcealed"), tr("Ignore passwords (password managers)"),
                  &ClipHistoryPrefs::ignoreConcealed);
    // The store seals the history with a local key that only this user may read.
    privacy_ = history->addCaption(
        onMac ? tr("History is encrypted on this Mac (protected local key). Nothing is sent "
                   "anywhere else.")
              : tr("History is encrypted on this computer (protected local key). Nothing is "
                   "sent anywhere else."));
    privacy_->setObjectName(QStringLiteral("privacyNote"));

    clear_ = SettingsStyle::destructiveButton(tr("Clear history…"));
    clear_->setObjectName(QStringLiteral("clearHistory"));
    connect(clear_, &QPushButton::clicked, this, [this] {
        ask(QStringLiteral("confirmClear"), tr("Empty the clipboard history?"),
            tr("Pinned items are kept."), tr("Clear"), QStringLiteral("clear"),
            [] { ClipboardController::shared().clearUnpinned(); });
    });
    history->addRow(SettingsStyle::buttonLine({clear_}));
}

// Searches this page's children, so it gives null when no such box exists. The name must stay the
// same as the one the switch's handler passes to ask().
QMessageBox* ClipboardPage::confirmOff() const
{
    return findChild<QMessageBox*>(QStringLiteral("confirmOff"));
}

QMessageBox* ClipboardPage::confirmClear() const
{
    return findChild<QMessageBox*>(QStringLiteral("confirmClear"));
}

// The single way to both questions. `act` is moved along and runs after this call's caller may
// have returned, so it may capture the page but no locals by reference.
void ClipboardPage::ask(const QString& name, const QString& title, const QString& message,
                        const QString& actText, const QString& actName, std::function<void()> act)
{
    SettingsPages::askDestructive(*this, name, title, message, actText, actName, std::move(act));
}
