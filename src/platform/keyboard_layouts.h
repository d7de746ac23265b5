#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace platform {

// A key press that one of this program's own windows received, as the Mac names it.
struct WindowKeyPress {
    int keyCode = 0;         // where the key sits (key_codes.h)
    std::uint64_t flags = 0; // the modifiers held (event_flags of input_event.h)
    bool operator==(const WindowKeyPress&) const = default;
};

// One keyboard input source the user can select.
struct InputSource {
    QString id;       // the system's identifier of the source
    QString name;     // its name as the user knows it; the identifier when it has none
    QString language; // the first language it types ("fr"); empty when it names none
    bool operator==(const InputSource&) const = default;
};

// The keyboard layouts of the machine (the keyboard input source): which one is current and
// what its keys type. Key codes are the Mac's virtual key codes (the ANSI numbering: A = 0,
// S = 1, ... Q = 12, W = 13). Any thread.
class KeyboardLayouts : public QObject {
    Q_OBJECT
public:
    static constexpr int keyCount = 128;

    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(KeyboardLayouts)

    // Identifier of the current layout ("com.apple.keylayout.US"...); empty when there is none.
    virtual QString currentLayout() const = 0;
    // What each key code from 0 to 127 types with no modifier held, indexed by key code; an
    // empty string for a key that types nothing (or a dead key). Empty when there is no layout.
    virtual QStringList characterTable() const = 0;
    // What the key `keyCode` (0…127) types on `layout`, an identifier as currentLayout gives
    // them, with Shift and Option held as given (on a PC keyboard Option's characters are
    // AltGr's) and Caps Lock off; a dead key its own spacing character. None when the backend
    // can't tell, as by default, or the key types nothing printable: callers then fall back on
    // the plain characters of the tables.
    virtual std::optional<QString> keyText(int keyCode, bool shift, bool option, const QString& layout) const;

    // The key press a key event of one of this program's windows stands for: the key code of
    // the key and the modifier flags held (Meta is Command, Alt is Option). None for a modifier
    // key alone, which the Mac reports as a change of flags and not as a key press, and for a
    // key without a code. Read from Qt's key: a named key by its fixed code, one with the
    // numeric-pad modifier on the keypad, a character on the key that types it in the current
    // layout (the main block only), else where the US ANSI layout has it, shifted or not.
    // Backends that know the window system's own number of the key read that instead.
    virtual std::optional<WindowKeyPress> windowKeyPress(const QKeyEvent& event) const;

    // The enabled input sources the user can select, in the system's order.
    virtual QList<InputSource> enabledSources() const = 0;
    // The selected input source; none when there is none.
    virtual std::optional<InputSource> selectedSource() const = 0;
    // Selects the enabled source `id`; false, changing nothing, when none has that identifier.
    virtual bool selectSource(const QString& id) = 0;

protected:
    // The event flags of the modifiers Qt saw held during a key event.
    static std::uint64_t modifierFlags(const QKeyEvent& event);

signals:
    // The current layout became another one (emitted on the thread that changed it).
    void currentLayoutChanged();
    // The enabled sources or the selected one changed (emitted on the thread that changed it).
    void inputSourcesChanged();
};

} // namespace platform
