#pragma once

#include "core/action.h"
#include "settings/mods.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct AppPrefs;

// The global shortcuts worked out for one settings snapshot, one build of the key layout and
// one state of the recorder, so that a key-down finds its action without building the table
// or asking the key layout. A snapshot is never changed once published, so the snapshot
// itself (kept alive by the table) names the settings' generation. Any thread: the current
// table is swapped and read atomically, without a lock; a reader that keeps its own copy
// (the tap's thread) checks it with `fits` and asks again only when it no longer fits.
class ShortcutCache {
public:
    // One shortcut with its key as the layout placed it when the table was made.
    struct Entry {
        int code = 0;
        Mods mods;
        Action action;
    };
    struct Table {
        // The snapshot the table was made from; none for settings that are no snapshot.
        std::shared_ptr<const AppPrefs> settings;
        std::uint64_t layoutGeneration = 0;
        bool recordingLive = false;
        bool captureAvailable = false;
        // The keys that type "1" to "9" in the layout (the ANSI digit keys where none does).
        std::array<int, 9> digitCodes{};
        // In the order of the shortcut table: the first match wins.
        std::vector<Entry> entries;
        // For each key code below 256, the modifier sets (bit n: Mods of raw value n) some entry
        // has with it, so that most presses look no further.
        std::array<std::uint16_t, 256> modsOf{};
        // The entries of each key code below 256 in table order: those of code c are
        // byCode[byCodeStart[c]] up to byCode[byCodeStart[c + 1]], so that a press looks only
        // at its own key's entries.
        std::array<std::uint32_t, 257> byCodeStart{};
        std::vector<std::uint32_t> byCode;

        // The action of the first entry with that key and exactly those modifiers; with
        // `builtOnly`, of the first whose feature is built (Action::hasFeature), so that a
        // stand-in never hides a working action on the same chord.
        std::optional<Action> find(int code, Mods mods, bool builtOnly = false) const;
        // False when no entry has that key with exactly those modifiers; true also for a key
        // code of 256 or more, which only the lookup answers.
        bool mayHave(int code, Mods mods) const
        {
            if (code < 0 || std::size_t(code) >= modsOf.size())
                return true;
            return (modsOf[std::size_t(code)] >> (mods.rawValue() & 0xF) & 1) != 0;
        }
    };

    // The table for `cfg`: the kept one when it was made from that very object and still
    // fits the layout and the flags; otherwise a new one, which is kept when `cfg` is the
    // object `snapshot` holds.
    std::shared_ptr<const Table> tableFor(const AppPrefs& cfg,
                                          const std::shared_ptr<const AppPrefs>* snapshot,
                                          bool recordingLive);
    // Whether `table` is the one tableFor would give for `cfg` now: made from that very object,
    // for the current key layout and the same flags.
    static bool fits(const Table& table, const AppPrefs& cfg, bool recordingLive);
    // Whether the recorder's start shortcuts apply: in the capture role, or when the capture
    // program is installed.
    static bool captureAvailable();

private:
    static std::shared_ptr<const Table> make(const AppPrefs& cfg,
                                             std::shared_ptr<const AppPrefs> settings,
                                             bool recordingLive, bool captureAvailable);

    std::atomic<std::shared_ptr<const Table>> current_;
};
