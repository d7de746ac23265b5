#pragma once

#include "platform/keyboard_layouts.h"

#include <QHash>

#include <mutex>

namespace platform {

// Keyboard layouts from the built-in tables (keyboard_tables.h), with one current layout that
// can be changed at any time from any thread. The simulated desktop uses it with the layout
// its tests choose; the Linux backend uses it with the layout that fits the user's locale,
// since the machine's own keyboard layout is not asked for. Its layout identifiers are also its
// input sources' identifiers: the enabled sources are the given layout alone until a test
// enables others, and selecting one makes it the current layout.
class FixedKeyboardLayouts final : public KeyboardLayouts {
public:
    // `layout`: an identifier of keyboard_tables, or empty for no layout at all.
    explicit FixedKeyboardLayouts(QString layout);

    QString currentLayout() const override;
    QStringList characterTable() const override;
    // What a test said the key types with those modifiers on that layout; none otherwise.
    std::optional<QString> keyText(int keyCode, bool shift, bool option, const QString& layout) const override;
    QList<InputSource> enabledSources() const override;
    std::optional<InputSource> selectedSource() const override;
    bool selectSource(const QString& id) override;

    // An unknown identifier is a layout whose keys type nothing. Tells the observers when the
    // layout is another one.
    void setCurrentLayout(const QString& layout);
    // The sources the user enabled, in order; the current layout stays what it is.
    void setEnabledSources(const QList<InputSource>& sources);
    // The tables hold what keys type alone: what one types with Shift or Option is told here.
    void setKeyText(const QString& layout, int keyCode, bool shift, bool option, const QString& text);

    // The source of a built-in layout as the system names it ("com.apple.keylayout.French":
    // "French", "fr"); an unknown identifier is its own name, without a language.
    static InputSource sourceOf(const QString& layout);

private:
    mutable std::mutex mutex_;
    QString layout_;
    QList<InputSource> sources_;
    QHash<QString, QString> keyTexts_;
};

} // namespace platform
