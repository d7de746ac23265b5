#include "input/shortcut_cache.h"

#include "core/app_role.h"
#include "core/capture_link.h"
#include "input/event_tap.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"

std::optional<Action> ShortcutCache::Table::find(int code, Mods mods, bool builtOnly) const
{
    if (code >= 0 && std::size_t(code) < codes.size() && !codes.test(std::size_t(code)))
        return std::nullopt;
    for (const Entry& entry : entries) {
        if (entry.code == code && entry.mods == mods &&
            (!builtOnly || Action::hasFeature(entry.action.kind())))
            return entry.action;
    }
    return std::nullopt;
}

bool ShortcutCache::captureAvailable()
{
    return AppRole::current() == AppRole::capture || CaptureLink::installed();
}

std::shared_ptr<const ShortcutCache::Table>
ShortcutCache::tableFor(const AppPrefs& cfg, const std::shared_ptr<const AppPrefs>* snapshot,
                        bool recordingLive)
{
    const std::uint64_t layout = KeyLayout::generation();
    const bool capture = captureAvailable();
    std::shared_ptr<const Table> table;
    {
        std::lock_guard guard(lock_);
        table = current_;
    }
    if (table && table->settings.get() == &cfg && table->layoutGeneration == layout &&
        table->recordingLive == recordingLive && table->captureAvailable == capture)
        return table;
    const bool keep = snapshot && snapshot->get() == &cfg;
    table = make(cfg, keep ? *snapshot : nullptr, recordingLive, capture);
    if (keep) {
        std::lock_guard guard(lock_);
        current_ = table;
    }
    return table;
}

std::shared_ptr<const ShortcutCache::Table>
ShortcutCache::make(const AppPrefs& cfg, std::shared_ptr<const AppPrefs> settings,
                    bool recordingLive, bool captureAvailable)
{
    auto table = std::make_shared<Table>();
    // Read first: a layout rebuilt while the table is made leaves the table out of date.
    table->layoutGeneration = KeyLayout::generation();
    table->settings = std::move(settings);
    table->recordingLive = recordingLive;
    table->captureAvailable = captureAvailable;
    static constexpr int ansiDigits[] = {18, 19, 20, 21, 23, 22, 26, 28, 25};
    for (int digit = 0; digit < 9; ++digit)
        table->digitCodes[digit] = KeyLayout::code(QString::number(digit + 1), ansiDigits[digit]);
    const std::vector<EventTap::Shortcut> shortcuts =
        EventTap::shortcutTable(cfg, recordingLive, captureAvailable);
    table->entries.reserve(shortcuts.size());
    for (const auto& [hotKey, action] : shortcuts) {
        const int code = hotKey.currentKeyCode();
        table->entries.push_back(Entry{code, hotKey.modifiers, action});
        if (code >= 0 && std::size_t(code) < table->codes.size())
            table->codes.set(std::size_t(code));
    }
    return table;
}
