#pragma once

#include "platform/keyboard_layouts.h"

#include <QByteArray>

#include <memory>
#include <mutex>
#include <utility>

namespace platform {

// The X keyboard's layouts: the layout of its group in force, named by the layouts the XKB
// rules list ("us,fr"), followed through the keyboard extension's events on the main thread
// (a group switch, or new layouts set by the desktop). The layouts with built-in tables
// (keyboard_tables) are known by their XKB names "us", "fr" and "de"; any other X layout gets
// the US ANSI table, the fallback of every shortcut. Without an X display, or without the
// keyboard extension, it stays on the layout it was given. Any thread, except that events are
// read on the main thread.
//
// Its input sources are the layouts and variants of the rules ("us", "fr(azerty)"), in their
// order, named by libxkbregistry ("French (AZERTY)", language "fr"; a layout the registry does
// not know is named by its XKB name); the selected one is the group in force, and selecting
// one locks its group.
class XkbKeyboardLayouts final : public KeyboardLayouts {
public:
    // `display`: the X display to follow (empty: $DISPLAY); `fallback`: a keyboard_tables
    // identifier used when there is no X keyboard to follow.
    XkbKeyboardLayouts(const QByteArray& display, QString fallback);
    ~XkbKeyboardLayouts() override;

    QString currentLayout() const override;
    QStringList characterTable() const override;
    // Through the keymap XKB compiles: for the current layout the group in force's own layout
    // and variant, for the tables' identifiers "us", "fr" and "de", for an XKB name ("fr(azerty)")
    // that layout. Option is the third level (AltGr).
    std::optional<QString> keyText(int keyCode, bool shift, bool option, const QString& layout) const override;
    // From the X key code the event carries (its native scan code under X11), through the same
    // table as the event stream's, so that a recorded key is the key the tap sees; Qt's key
    // where the event carries none.
    std::optional<WindowKeyPress> windowKeyPress(const QKeyEvent& event) const override;
    QList<InputSource> enabledSources() const override;
    std::optional<InputSource> selectedSource() const override;
    bool selectSource(const QString& id) override;

    // Whether the X keyboard is followed.
    bool isFollowing() const;
    // The keyboard_tables identifier of an XKB layout name, US ANSI for a name without a
    // built-in table.
    static QString forXkbName(const QString& name);
    // The input source of an XKB layout and variant (an empty variant: the layout's own), named
    // by the registry of XKB layouts, read once.
    static InputSource sourceOf(const QString& layout, const QString& variant);

private:
    struct Connection;
    // Handles the events that came; `queuedOnly`: only those already read from the socket.
    void readEvents(bool queuedOnly = false);
    void refresh();

    std::unique_ptr<Connection> x_;
    mutable std::mutex mutex_;
    QString layout_;
    // The enabled layouts and variants, named through the registry only when asked for, so a
    // program that never lists them never reads it.
    QList<std::pair<QString, QString>> sources_;
    int group_ = 0;
};

} // namespace platform
