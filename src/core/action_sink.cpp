#include "core/action_sink.h"

#include "core/seam.h"

void ActionSink::perform(const Action& action)
{
    Seam<ActionSink>::current().carryOut(action);
}

void ActionSink::install(ActionSink* sink)
{
    Seam<ActionSink>::install(sink);
}

void ActionSink::carryOut(const Action&)
{
    seamNotAvailable("Actions");
}
