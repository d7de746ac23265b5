#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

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

signals:
    // The current layout became another one (emitted on the thread that changed it).
    void currentLayoutChanged();
};

} // namespace platform
