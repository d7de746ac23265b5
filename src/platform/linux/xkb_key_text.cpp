/*
 * Answers what a key types from keymaps that libxkbcommon compiles, behind one process-wide cache.
 * A question enters at text(), which turns the Mac key code into an X key code and looks for a
 * kept answer; failing that, keymapOf() finds or compiles the keymap and translate() reads the key
 * on a fresh state. Failures are kept like answers, so a layout that can't be compiled is tried
 * once. The helpers take no lock themselves: text() holds the cache's mutex around them.
 */
#include "platform/linux/xkb_key_text.h"

#include "platform/linux/x11_key_table.h"

#include <QHash>

#include <memory>
#include <mutex>
#include <xkbcommon/xkbcommon.h>

namespace platform::xkb_key_text {

namespace {

// The spacing characters of the dead keys that European layouts carry.
std::optional<char32_t> deadKeyCharacter(xkb_keysym_t symbol)
{
    // Dead keys have no UTF-8 text in xkbcommon, so translate() asks here first; one that isn't
    // listed falls through to the UTF-8 step and ends as no answer.
    switch (symbol) {
    case XKB_KEY_dead_grave:
        return U'`';
    case XKB_KEY_dead_acute:
        return U'\u00B4';
    case XKB_KEY_dead_circumflex:
        return U'^';
    case XKB_KEY_dead_tilde:
        return U'~';
    case XKB_KEY_dead_macron:
        return U'\u00AF';
    case XKB_KEY_dead_breve:
        return U'\u02D8';
    case XKB_KEY_dead_abovedot:
        return U'\u02D9';
    case XKB_KEY_dead_diaeresis:
        return U'\u00A8';
    case XKB_KEY_dead_abovering:
        return U'\u02DA';
    case XKB_KEY_dead_doubleacute:
        return U'\u02DD';
    case XKB_KEY_dead_caron:
        return U'\u02C7';
    case XKB_KEY_dead_cedilla:
        return U'\u00B8';
    case XKB_KEY_dead_ogonek:
        return U'\u02DB';
    default:
        return std::nullopt;
    }
}

// Owns one reference to the keymap; null stands for a layout that didn't compile. It is held
// through a shared_ptr because copying the struct itself would release the same reference twice.
struct Keymap {
    xkb_keymap* keymap = nullptr;
    ~Keymap()
    {
        if (keymap)
            xkb_keymap_unref(keymap);
    }
};

struct Cache {
    std::mutex mutex;
    xkb_context* context = nullptr;
    QHash<QString, std::shared_ptr<Keymap>> keymaps;
    // A stored nullopt means "types nothing" and is an answer; only a missing entry sends text()
    // to the keymap.
    QHash<QString, std::optional<QString>> answers;
};

Cache& cache()
{
    static Cache* shared = new Cache; // left to the process's end: threads may still ask
    return *shared;
}

xkb_keymap* keymapOf(Cache& cache, const QString& layout, const QString& variant)
{
    const QString key = layout + QLatin1Char('(') + variant + QLatin1Char(')');
    if (const auto found = cache.keymaps.constFind(key); found != cache.keymaps.cend())
        return (*found)->keymap;
    auto made = std::make_shared<Keymap>();
    if (!cache.context) {
        cache.context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        // A layout the rules lack is answered with none; the compiler need not say so.
        if (cache.context)
            xkb_context_set_log_level(cache.context, XKB_LOG_LEVEL_CRITICAL);
    }
    if (cache.context) {
        // These named byte arrays must outlive the compile call, because the names structure only
        // points into them.
        const QByteArray layoutName = layout.toUtf8();
        const QByteArray variantName = variant.toUtf8();
        xkb_rule_names names{};
        names.model = "pc105";
        names.layout = layoutName.constData();
        names.variant = variantName.constData();
        made->keymap = xkb_keymap_new_from_names(cache.context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    // Inserted even when the keymap is null. Entries are never removed, so the raw pointer
    // returned stays valid.
    cache.keymaps.insert(key, made);
    return made->keymap;
}

std::optional<QString> translate(xkb_keymap* keymap, xkb_keycode_t key, bool shift, bool levelThree)
{
    std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state(xkb_state_new(keymap), &xkb_state_unref);
    if (!state)
        return std::nullopt;
    // One bit for each modifier held: Shift at index 0 and Mod5 at index 7 together give 0x81.
    xkb_mod_mask_t held = 0;
    if (shift)
        if (const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, XKB_MOD_NAME_SHIFT);
            index != XKB_MOD_INVALID)
            held |= xkb_mod_mask_t(1) << index;
    // The third level's modifier is the one ISO_Level3_Shift sets: Mod5 on every layout the
    // rules build.
    if (levelThree)
        if (const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, "Mod5"); index != XKB_MOD_INVALID)
            held |= xkb_mod_mask_t(1) << index;
    // Only the held modifiers are set; latches, locks and layout stay 0, so the keymap's first
    // layout is read.
    xkb_state_update_mask(state.get(), held, 0, 0, 0, 0, 0);
    // A key without a third level types its first with AltGr: that is no character of AltGr's.
    if (levelThree && xkb_state_key_get_level(state.get(), key, 0) < 2)
        return std::nullopt;
    // Also NoSymbol when the key gives several symbols at once.
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(state.get(), key);
    if (symbol == XKB_KEY_NoSymbol)
        return std::nullopt;
    if (const std::optional<char32_t> dead = deadKeyCharacter(symbol))
        return QString::fromUcs4(&*dead, 1);
    char utf8[16] = {};
    const int length = xkb_state_key_get_utf8(state.get(), key, utf8, sizeof utf8);
    // The length excludes the terminating zero and is the size needed, so 16 or more means the
    // text was cut short.
    if (length <= 0 || length >= int(sizeof utf8))
        return std::nullopt;
    // Control characters are no text: Return (U+000D), Escape (U+001B) and Delete (U+007F) give
    // none, while the space (U+0020) and the no-break space (U+00A0) pass.
    const QString text = QString::fromUtf8(utf8, length);
    for (const QChar unit : text)
        if (unit.unicode() < 0x20 || (unit.unicode() >= 0x7F && unit.unicode() < 0xA0))
            return std::nullopt;
    return text;
}

} // namespace

std::optional<QString> text(const QString& layout, const QString& variant, int macKeyCode, bool shift, bool levelThree)
{
    const std::optional<std::uint8_t> key = x11_key_table::xKeyCode(macKeyCode);
    if (!key || layout.isEmpty())
        return std::nullopt;
    // The whole question as one string: key 12 on fr(azerty) with Shift alone is
    // "fr(azerty):12:10".
    const QString asked = QStringLiteral("%1(%2):%3:%4%5")
                              .arg(layout, variant)
                              .arg(macKeyCode)
                              .arg(shift ? 1 : 0)
                              .arg(levelThree ? 1 : 0);
    Cache& shared = cache();
    // Held while compiling too, so two threads that ask for the same new layout don't both build
    // it.
    const std::lock_guard lock(shared.mutex);
    if (const auto found = shared.answers.constFind(asked); found != shared.answers.cend())
        return *found;
    xkb_keymap* keymap = keymapOf(shared, layout, variant);
    const std::optional<QString> answer = keymap ? translate(keymap, *key, shift, levelThree) : std::nullopt;
    shared.answers.insert(asked, answer);
    return answer;
}

} // namespace platform::xkb_key_text
