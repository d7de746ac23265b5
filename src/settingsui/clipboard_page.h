#pragma once

#include "settingsui/settings_pages.h"

class HotKeyRow;
class ModuleSwitch;
class QMessageBox;
class QPushButton;
class StepperRow;

// The Clipboard page: the history's switch, its shortcut, how many entries it keeps, whether it
// keeps pictures and skips passwords, what protects it, and emptying it. Its master switch turns
// the history on at once; turning it off deletes everything the history kept, pinned entries
// too, so the switch first asks, and stays on unless the user confirms. Emptying the history
// (pinned entries stay) asks too, and goes through the clipboard controller. Main thread.
class ClipboardPage final : public SettingsPage {
    Q_OBJECT
public:
    explicit ClipboardPage(const PageContext& context, QWidget* parent = nullptr);

    ModuleSwitch* moduleSwitch() const { return module_; }
    HotKeyRow* hotKeyRow() const { return hotKey_; }
    StepperRow* maxItems() const { return maxItems_; }
    // The line saying how the history is kept.
    QLabel* privacyNote() const { return privacy_; }
    QPushButton* clearButton() const { return clear_; }
    // The question before turning the history off, while it is shown.
    QMessageBox* confirmOff() const;
    // The question before emptying the history, while it is shown.
    QMessageBox* confirmClear() const;

private:
    // A question named `name` with a destructive button (named `actName`) and "Cancel"; the
    // destructive one runs `act`.
    void ask(const QString& name, const QString& title, const QString& message,
             const QString& actText, const QString& actName, std::function<void()> act);

    ModuleSwitch* module_ = nullptr;
    HotKeyRow* hotKey_ = nullptr;
    StepperRow* maxItems_ = nullptr;
    QLabel* privacy_ = nullptr;
    QPushButton* clear_ = nullptr;
};
