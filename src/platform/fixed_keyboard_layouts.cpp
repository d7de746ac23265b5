#include "platform/fixed_keyboard_layouts.h"

#include "platform/keyboard_tables.h"

namespace platform {

FixedKeyboardLayouts::FixedKeyboardLayouts(QString layout) : layout_(std::move(layout)) {}

QString FixedKeyboardLayouts::currentLayout() const
{
    std::lock_guard lock(mutex_);
    return layout_;
}

QStringList FixedKeyboardLayouts::characterTable() const
{
    const QString layout = currentLayout();
    if (layout.isEmpty())
        return {};
    QStringList table = keyboard_tables::table(layout);
    if (table.isEmpty())
        table = QStringList(keyCount);
    return table;
}

void FixedKeyboardLayouts::setCurrentLayout(const QString& layout)
{
    {
        std::lock_guard lock(mutex_);
        if (layout_ == layout)
            return;
        layout_ = layout;
    }
    emit currentLayoutChanged();
}

} // namespace platform
