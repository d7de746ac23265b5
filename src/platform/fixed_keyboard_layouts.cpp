/*
 * Answers keyboard queries from the built-in tables and from a small state: the current layout,
 * the enabled sources and the key texts told by setKeyText. One mutex guards all three, and
 * readers get copies. Changes are stored under the lock and signalled after it is released, so a
 * directly connected slot can query the object again without deadlock.
 */
#include "platform/fixed_keyboard_layouts.h"

#include "platform/keyboard_tables.h"

#include <algorithm>

namespace platform {

FixedKeyboardLayouts::FixedKeyboardLayouts(QString layout) : layout_(std::move(layout))
{
    // Reads the member, as the parameter has been moved from. With no layout the source list stays
    // empty.
    if (!layout_.isEmpty())
        sources_ = {sourceOf(layout_)};
}

namespace {

QString keyTextKey(const QString& layout, int keyCode, bool shift, bool option)
{
    // Setter and getter must build the same key: key code 12 with Shift alone on
    // "com.apple.keylayout.French" gives "com.apple.keylayout.French:12:10".
    return QStringLiteral("%1:%2:%3%4").arg(layout).arg(keyCode).arg(shift ? 1 : 0).arg(option ? 1 : 0);
}

} // namespace

std::optional<QString> FixedKeyboardLayouts::keyText(int keyCode, bool shift, bool option, const QString& layout) const
{
    std::lock_guard lock(mutex_);
    const auto found = keyTexts_.constFind(keyTextKey(layout, keyCode, shift, option));
    // None means nothing was told for this combination; a text stored as empty comes back as an
    // empty string instead.
    if (found == keyTexts_.cend())
        return std::nullopt;
    return *found;
}

void FixedKeyboardLayouts::setKeyText(const QString& layout, int keyCode, bool shift, bool option, const QString& text)
{
    std::lock_guard lock(mutex_);
    keyTexts_.insert(keyTextKey(layout, keyCode, shift, option), text);
}

InputSource FixedKeyboardLayouts::sourceOf(const QString& layout)
{
    if (layout == QLatin1String(keyboard_tables::usAnsi))
        return {layout, QStringLiteral("U.S."), QStringLiteral("en")};
    if (layout == QLatin1String(keyboard_tables::french))
        return {layout, QStringLiteral("French"), QStringLiteral("fr")};
    if (layout == QLatin1String(keyboard_tables::german))
        return {layout, QStringLiteral("German"), QStringLiteral("de")};
    return {layout, layout, QString()};
}

QList<InputSource> FixedKeyboardLayouts::enabledSources() const
{
    std::lock_guard lock(mutex_);
    return sources_;
}

std::optional<InputSource> FixedKeyboardLayouts::selectedSource() const
{
    std::lock_guard lock(mutex_);
    if (layout_.isEmpty())
        return std::nullopt;
    // The enabled entry comes first because its name or language may differ from what sourceOf
    // gives. A current layout that isn't enabled still gets a source below.
    for (const InputSource& source : sources_)
        if (source.id == layout_)
            return source;
    return sourceOf(layout_);
}

bool FixedKeyboardLayouts::selectSource(const QString& id)
{
    {
        // The lock ends with this block because setCurrentLayout takes the same non-recursive
        // mutex. Selecting the source already current returns true without a signal.
        std::lock_guard lock(mutex_);
        if (std::none_of(sources_.begin(), sources_.end(),
                         [&](const InputSource& source) { return source.id == id; }))
            return false;
    }
    setCurrentLayout(id);
    return true;
}

void FixedKeyboardLayouts::setEnabledSources(const QList<InputSource>& sources)
{
    {
        std::lock_guard lock(mutex_);
        // The same sources in another order count as a change.
        if (sources_ == sources)
            return;
        sources_ = sources;
    }
    emit inputSourcesChanged();
}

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
    // An unknown layout gives keyCount empty strings, which keeps it apart from the empty list
    // returned for no layout.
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
    // The selected source follows the current layout, so its observers are told too, though the
    // enabled list is unchanged.
    emit inputSourcesChanged();
}

} // namespace platform
