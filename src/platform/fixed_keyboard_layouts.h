#pragma once

#include "platform/keyboard_layouts.h"

#include <mutex>

namespace platform {

// Keyboard layouts from the built-in tables (keyboard_tables.h), with one current layout that
// can be changed at any time from any thread. The simulated desktop uses it with the layout
// its tests choose; the Linux backend uses it with the layout that fits the user's locale,
// since the machine's own keyboard layout is not asked for.
class FixedKeyboardLayouts final : public KeyboardLayouts {
public:
    // `layout`: an identifier of keyboard_tables, or empty for no layout at all.
    explicit FixedKeyboardLayouts(QString layout);

    QString currentLayout() const override;
    QStringList characterTable() const override;

    // An unknown identifier is a layout whose keys type nothing. Tells the observers when the
    // layout is another one.
    void setCurrentLayout(const QString& layout);

private:
    mutable std::mutex mutex_;
    QString layout_;
};

} // namespace platform
