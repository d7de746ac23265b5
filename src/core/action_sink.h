#pragma once

#include "core/action.h"

#include <QtGlobal>

// The road of an Action from a lower layer (the event tap, mouse actions) up to the program's one
// dispatcher, which lives above them. The application installs the dispatcher at start-up; until
// then, and in programs without it, an action is logged as not available. Main thread only.
class ActionSink {
public:
    ActionSink() = default;
    virtual ~ActionSink() = default;
    Q_DISABLE_COPY_MOVE(ActionSink)

    // Carries the action out through the installed sink.
    static void perform(const Action& action);
    // Installs `sink` (nullptr: the stand-in again); the caller keeps it.
    static void install(ActionSink* sink);

protected:
    // The stand-in logs "Actions: not available yet".
    virtual void carryOut(const Action& action);
};
