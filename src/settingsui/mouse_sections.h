#pragma once

#include "settings/mouse_button_prefs.h"
#include "settingsui/app_lists.h"
#include "settingsui/prefs_binding.h"
#include "settingsui/settings_form.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class HotKeyRow;
class QBoxLayout;
class PickerRow;
class PrefsStore;
class QLineEdit;
class QPushButton;

// The labels of mouse buttons and of the actions a button or a swipe can have.
namespace MouseLabels {
struct Button {
    int number = 0;
    QString label;
};
// The buttons a mapping can name, the middle button first and left and right last; built once,
// in the interface language of that moment.
const QList<Button>& buttons();
// The position of `number` in buttons(), -1 when it has none.
int buttonIndex(qint64 number);
// The label of an action kind, translated on each call (the screenshot tool keeps its name).
QString action(MouseActionKind kind);
} // namespace MouseLabels

// The editor of one mouse action: the kind, and the shortcut or the command that kind needs.
// It writes only through its setter; the command is stored exactly as typed and never run here.
class MouseActionEditor final : public QWidget {
    Q_OBJECT
public:
    MouseActionEditor(const QString& title, PrefsBinder& binder,
                      PrefsBinder::Getter<MouseAction> get, PrefsBinder::Setter<MouseAction> set,
                      QWidget* parent = nullptr);

    PickerRow* kindPicker() const { return kind_; }
    HotKeyRow* shortcutRow() const { return shortcut_; }
    QLineEdit* commandField() const { return command_; }

private:
    PickerRow* kind_ = nullptr;
    HotKeyRow* shortcut_ = nullptr;
    QWidget* commandRow_ = nullptr;
    QLineEdit* command_ = nullptr;
};

// A list of rows drawn from the settings tree, made again (with bindings of their own) when the
// identifiers of its entries change.
class SettingsListRows : public QWidget {
    Q_OBJECT
public:
    using Build = std::function<void(PrefsBinder& binder, QBoxLayout* rows, const QString& id)>;

    SettingsListRows(PrefsBinder& page, PrefsBinder::Getter<QStringList> ids, Build build,
                     QWidget* parent = nullptr);

    int rowCount() const;
    // The row of entry `index`, in list order.
    QWidget* row(int index) const;
    // A button under the entries, on a line of its own at the leading edge (the list's "Add…").
    QPushButton* addButtonLine(const QString& text, const QString& objectName);

private:
    void rebuild(const QStringList& ids);

    PrefsStore& store_;
    Build build_;
    QPointer<QWidget> rows_;
};

// The section "Button actions": one row per mapping, each a button, the keys held, the kind of
// press and the action.
class ButtonMappingSettings final : public SectionCard {
    Q_OBJECT
public:
    explicit ButtonMappingSettings(PrefsBinder& page, QWidget* parent = nullptr);

    SettingsListRows* rows() const { return rows_; }
    QPushButton* addButton() const { return add_; }

private:
    SettingsListRows* rows_ = nullptr;
    QPushButton* add_ = nullptr;
};

// The section "Hold a button": what holding one button and moving the mouse does.
class HoldButtonSettings final : public SectionCard {
    Q_OBJECT
public:
    explicit HoldButtonSettings(PrefsBinder& page, QWidget* parent = nullptr);

    PickerRow* modePicker() const { return mode_; }
    PickerRow* buttonPicker() const { return button_; }
    const QList<MouseActionEditor*>& swipeEditors() const { return swipes_; }

private:
    PickerRow* mode_ = nullptr;
    PickerRow* button_ = nullptr;
    QList<MouseActionEditor*> swipes_;
};

// The section "Apps with their own settings": applications the mouse features leave alone or
// scroll at their own speed.
class AppMouseRulesSettings final : public SectionCard {
    Q_OBJECT
public:
    explicit AppMouseRulesSettings(PrefsBinder& page, QWidget* parent = nullptr);

    SettingsListRows* rows() const { return rows_; }
    QPushButton* addButton() const { return add_; }

private:
    SettingsListRows* rows_ = nullptr;
    QPushButton* add_ = nullptr;
};
