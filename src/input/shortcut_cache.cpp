/*
 * Keeps the last shortcut table behind an atomic shared pointer and rebuilds it when the settings,
 * key layout, recording state or capture availability differ. tableFor() returns the stored table
 * if it still fits, else has make() build one. make() groups the entries by key code, so that
 * find() compares only the few that share the pressed key's code. A published table is const, and
 * a caller's shared pointer keeps it alive after a newer one replaces it.
 */
#include "input/shortcut_cache.h"

#include "core/app_role.h"
#include "core/capture_link.h"
#include "input/event_tap.h"
#include "settings/app_prefs.h"
#include "settings/key_layout.h"

std::optional<Action> ShortcutCache::Table::find(int code, Mods mods, bool builtOnly) const
{
    if (code >= 0 && std::size_t(code) < modsOf.size()) {
        // A quick refusal before walking the entries; the exact comparison below still decides.
        if (!mayHave(code, mods))
            return std::nullopt;
        // A code's entries lie between its start and the next code's: starts 3 and 5 mean
        // byCode[3] and byCode[4].
        const std::size_t end = byCodeStart[std::size_t(code) + 1];
        for (std::size_t i = byCodeStart[std::size_t(code)]; i < end; ++i) {
            const Entry& entry = entries[byCode[i]];
            if (entry.mods == mods && (!builtOnly || Action::hasFeature(entry.action.kind())))
                return entry.action;
        }
        return std::nullopt;
    }
    // Codes outside the index, negative ones included, are found by scanning all entries.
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

bool ShortcutCache::fits(const Table& table, const AppPrefs& cfg, bool recordingLive)
{
    // Comparing addresses is enough because the table shares ownership of its settings: while it
    // lives, no other settings can take that address.
    return table.settings.get() == &cfg && table.layoutGeneration == KeyLayout::generation() &&
           table.recordingLive == recordingLive && table.captureAvailable == captureAvailable();
}

std::shared_ptr<const ShortcutCache::Table>
ShortcutCache::tableFor(const AppPrefs& cfg, const std::shared_ptr<const AppPrefs>* snapshot,
                        bool recordingLive)
{
    std::shared_ptr<const Table> table = current_.load(std::memory_order_acquire);
    if (table && fits(*table, cfg, recordingLive))
        return table;
    // Only a snapshot that owns cfg is stored. Otherwise the table has null settings, which would
    // fit no later call, so it serves this caller alone.
    const bool keep = snapshot && snapshot->get() == &cfg;
    table = make(cfg, keep ? *snapshot : nullptr, recordingLive, captureAvailable());
    if (keep)
        current_.store(table, std::memory_order_release);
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
        // One bit for each modifier combination: a raw value of 5 sets bit 5, which is 32. The
        // mask keeps the shift within 16 bits.
        if (code >= 0 && std::size_t(code) < table->modsOf.size())
            table->modsOf[std::size_t(code)] |=
                std::uint16_t(1u << (hotKey.modifiers.rawValue() & 0xF));
    }
    // Counts each code's entries, turns the counts into starts, then places the entries in
    // table order.
    for (const Entry& entry : table->entries) {
        // Counted one slot higher, so the running sum leaves each start in place: two entries for
        // code 0 and one for code 1 give 0, 2, 1, then 0, 2, 3.
        if (entry.code >= 0 && std::size_t(entry.code) < table->modsOf.size())
            ++table->byCodeStart[std::size_t(entry.code) + 1];
    }
    for (std::size_t c = 1; c < table->byCodeStart.size(); ++c)
        table->byCodeStart[c] += table->byCodeStart[c - 1];
    table->byCode.resize(table->byCodeStart.back());
    // How many entries each code has received so far. Filling in table order lets the earlier of
    // two equal shortcuts win in find().
    std::array<std::uint32_t, 256> placed{};
    for (std::uint32_t i = 0; i < table->entries.size(); ++i) {
        const int code = table->entries[i].code;
        if (code >= 0 && std::size_t(code) < table->modsOf.size())
            table->byCode[table->byCodeStart[std::size_t(code)] + placed[std::size_t(code)]++] = i;
    }
    return table;
}
