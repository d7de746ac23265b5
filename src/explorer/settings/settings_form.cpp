/*
 * Lays out labelled rows and ties their controls to values through functions the caller passes in,
 * so no particular setting is known here. A control is filled from read first, connected to write
 * next, and last hands observe a refresh that runs with the control's signals blocked.
 */
#include "explorer/settings/settings_form.h"

#include "brand/brand_switch_style.h"
#include "explorer/sheets/sheet_parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace SettingsForm {

QBoxLayout* makeForm(QWidget* parent)
{
    auto* form = new QVBoxLayout(parent);
    form->setContentsMargins(20, 16, 20, 16);
    form->setSpacing(10);
    return form;
}

void addRow(QBoxLayout* form, QWidget* label, QWidget* control)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Without a label the row is just the stretch and the control, which still sits at the
    // trailing edge.
    if (label)
        row->addWidget(label);
    row->addStretch(1);
    row->addWidget(control);
    form->addLayout(row);
}

QCheckBox* addSwitch(QBoxLayout* form, const QString& text, const char* key,
                     const std::function<bool()>& read, const std::function<void(bool)>& write,
                     const std::function<void(const std::function<void()>&)>& observe)
{
    // Made without a parent: adding it to a layout that is installed on a widget gives it one, and
    // with it an owner.
    auto* control = new QCheckBox;
    control->setObjectName(QLatin1String(key));
    control->setAccessibleName(text);
    BrandSwitchStyle::apply(control);
    auto* label = new QLabel(text);
    label->setBuddy(control);
    addRow(form, label, control);
    // Filled before the connection below is made, so the first value isn't written back as if the
    // user had flipped it.
    control->setChecked(read());
    QObject::connect(control, &QCheckBox::toggled, control, [write](bool on) { write(on); });
    observe([control, read] {
        const QSignalBlocker quiet(control);
        control->setChecked(read());
    });
    return control;
}

QComboBox* addPicker(QBoxLayout* form, const QString& text, const char* key,
                     const QStringList& options, const std::function<int()>& read,
                     const std::function<void(int)>& write,
                     const std::function<void(const std::function<void()>&)>& observe)
{
    auto* control = new QComboBox;
    control->setObjectName(QLatin1String(key));
    control->setAccessibleName(text);
    control->addItems(options);
    auto* label = new QLabel(text);
    label->setBuddy(control);
    addRow(form, label, control);
    control->setCurrentIndex(read());
    QObject::connect(control, &QComboBox::currentIndexChanged, control, [write](int index) {
        // A combo box reports -1 when nothing is selected, which is no case to write.
        if (index >= 0)
            write(index);
    });
    observe([control, read] {
        // Without the blocker, a change made elsewhere would come back through write.
        const QSignalBlocker quiet(control);
        control->setCurrentIndex(read());
    });
    return control;
}

QLabel* addCaption(QBoxLayout* form, const QString& text)
{
    QLabel* caption =
        SheetParts::label(text, nullptr, SheetParts::Tone::secondary, SheetParts::Font::caption);
    caption->setWordWrap(true);
    form->addWidget(caption);
    return caption;
}

} // namespace SettingsForm
