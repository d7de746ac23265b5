#pragma once

#include "core/action.h"

// Where the layers below the application hand the program's commands to its one dispatcher
// (Actions, in the application layer), which installs itself here at start-up. Until it does,
// the stand-in logs "Actions: not available yet". Main thread only.
class ActionSink {
public:
    ActionSink() = default;
    virtual ~ActionSink() = default;
    ActionSink(const ActionSink&) = delete;
    ActionSink& operator=(const ActionSink&) = delete;

    // Carries `action` out through the installed dispatcher.
    static void perform(const Action& action);
    // Installs `sink` (nullptr: the stand-in again); the caller keeps it.
    static void install(ActionSink* sink);

protected:
    virtual void carryOut(const Action& action);
};
