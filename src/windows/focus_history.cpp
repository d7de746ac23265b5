#include "windows/focus_history.h"

FocusHistory::~FocusHistory() = default;

FocusHistory& FocusHistory::shared()
{
    static FocusHistory instance;
    return instance;
}

void FocusHistory::start() {}

void FocusHistory::use(quint32 windowID)
{
    order_.removeAll(windowID);
    order_.prepend(windowID);
    if (order_.size() > limit)
        order_.resize(limit);
}

void FocusHistory::noteSoon() {}

void FocusHistory::noteFront() {}
