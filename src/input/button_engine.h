#pragma once

#include "platform/scheduler.h"
#include "settings/mouse_button_prefs.h"

#include <QList>
#include <QtGlobal>

#include <optional>

// Tells a click, a double click and a long press of one mapped button apart and carries out
// the matching mapping's action (MouseActions). Presses that no mapping takes are given back
// as synthetic clicks of the same button at the pointer. The event tap swallows the button's
// presses and hands them here on the main thread. Timers run on the platform's scheduler; the
// wait for a second click is the pointer's double-click interval. Main thread only.
//
// | mappings              | single click                | double click           | held 0.5 s     |
// | click                 | click action on the press   | click action per press | click on press |
// | double click          | a click after the interval  | double-click action    | click after    |
// | long press            | a click on release          | two clicks             | long action    |
// | click + double        | click action after interval | double-click action    | click after    |
// | click + long          | click action on release     | click action per press | long action    |
// | all three             | click action after interval | double-click action    | long action    |
class ButtonEngine {
public:
    // How long a press must be held to be a long one.
    static constexpr double longPressSeconds = 0.5;

    ButtonEngine() = default;
    virtual ~ButtonEngine();
    Q_DISABLE_COPY_MOVE(ButtonEngine)

    // The installed instance, else the program's own.
    static ButtonEngine& shared();
    // Installs `instance` (nullptr: the program's own again); the caller keeps it.
    static void install(ButtonEngine* instance);

    // A mapped button went down with `mappings` (never empty: those for the button and the
    // modifiers held).
    virtual void down(qint64 button, const QList<ButtonMapping>& mappings);
    // The release of a button whose press came here.
    virtual void up(qint64 button);

private:
    struct Pending {
        qint64 button = 0;
        QList<ButtonMapping> mappings;
        // An action was carried out for this press already: its release does nothing.
        bool longFired = false;
        int clicks = 1;
        // Which press this is, so that a timer of an earlier press never acts on it.
        quint64 serial = 0;
    };

    // Ends the pending press: its click mapping, else its clicks given back.
    void finishPending();
    void stopLongTimer();
    void stopDoubleTimer();

    std::optional<Pending> pending_;
    quint64 presses_ = 0;
    platform::TimerId longTimer_ = platform::TimerId::none;
    platform::TimerId doubleTimer_ = platform::TimerId::none;
};
