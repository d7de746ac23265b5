#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

// The rows of the settings window's forms: a text on the leading side and its control on the
// trailing side, or a caption under the row it explains. Each control is named after the
// setting's key, so that it can be found. Main thread only.
namespace SettingsForm {

// A column of grouped rows in `parent`.
QBoxLayout* makeForm(QWidget* parent);
// A switch row. The switch shows `read()` now and again on every `changed`; flipping it calls
// `write` (showing a change never writes back).
QCheckBox* addSwitch(QBoxLayout* form, const QString& text, const char* key,
                     const std::function<bool()>& read, const std::function<void(bool)>& write,
                     const std::function<void(const std::function<void()>&)>& observe);
// A picker row of `options` (texts in the order of the cases); the picker shows the case
// `read()` gives and calls `write` with the index chosen.
QComboBox* addPicker(QBoxLayout* form, const QString& text, const char* key,
                     const QStringList& options, const std::function<int()>& read,
                     const std::function<void(int)>& write,
                     const std::function<void(const std::function<void()>&)>& observe);
// A small caption in the secondary colour, wrapped.
QLabel* addCaption(QBoxLayout* form, const QString& text);
// A row of a text and any control.
void addRow(QBoxLayout* form, QWidget* label, QWidget* control);

} // namespace SettingsForm
