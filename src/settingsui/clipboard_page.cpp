#include "settingsui/clipboard_page.h"

#include "core/system_words.h"
#include "settings/app_prefs.h"
#include "settingsui/prefs_binding.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

ClipboardPage::ClipboardPage(const PageContext& context, QWidget* parent)
    : SettingsPage(SettingsPane::clipboard, context, parent)
{
    module_ = new ModuleSwitch(SettingsPane::clipboard, SettingsPages::moduleCaption(pane()));
    addSection(module_);
    QCheckBox* toggle = module_->toggle();
    // Shows the flag; turning on writes it, turning off only asks.
    binder().follow([toggle](const AppPrefs& config) {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(config.clipboard.enabled);
    });
    connect(toggle, &QCheckBox::toggled, this, [this, toggle](bool on) {
        if (on) {
            binder().write([](AppPrefs& config) { config.clipboard.enabled = true; });
            return;
        }
        {
            const QSignalBlocker blocker(toggle);
            toggle->setChecked(true);
        }
        askTurnOff();
    });
}

QMessageBox* ClipboardPage::confirmOff() const
{
    return findChild<QMessageBox*>(QStringLiteral("confirmOff"));
}

void ClipboardPage::askTurnOff()
{
    if (confirmOff())
        return;
    const QString title = tr("Turn off clipboard history?");
    auto* ask = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, this);
    ask->setTextFormat(Qt::PlainText);
    ask->setInformativeText(SystemWords::onMac()
                                ? tr("Everything it kept, pinned items too, is deleted from this "
                                     "Mac.")
                                : tr("Everything it kept, pinned items too, is deleted from this "
                                     "computer."));
    ask->setObjectName(QStringLiteral("confirmOff"));
    ask->setAttribute(Qt::WA_DeleteOnClose);
    // Answered: it is no longer the open question, though it is deleted only later.
    connect(ask, &QMessageBox::finished, ask, [ask] { ask->setObjectName(QString()); });
    QPushButton* off = ask->addButton(tr("Turn Off and Delete"), QMessageBox::DestructiveRole);
    off->setObjectName(QStringLiteral("turnOff"));
    QPushButton* cancel = ask->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    ask->setDefaultButton(cancel);
    connect(off, &QPushButton::clicked, this,
            [this] { binder().write([](AppPrefs& config) { config.clipboard.enabled = false; }); });
    ask->open();
}
