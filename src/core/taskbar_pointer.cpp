/*
 * Pairs the seam's current instance with one process-wide flag, which stays as it is when another
 * instance is installed.
 */
#include "core/taskbar_pointer.h"

#include "core/seam.h"

#include <atomic>

namespace {

std::atomic<bool>& heardFlag()
{
    static std::atomic<bool> heard{false};
    return heard;
}

} // namespace

TaskbarPointer& TaskbarPointer::shared()
{
    return Seam<TaskbarPointer>::current();
}

void TaskbarPointer::install(TaskbarPointer* instance)
{
    Seam<TaskbarPointer>::install(instance);
}

bool TaskbarPointer::movesHeard()
{
    return heardFlag().load(std::memory_order_acquire);
}

void TaskbarPointer::setMovesHeard(bool heard)
{
    // Repeating a value notifies nobody; on a change, movesHeard() already gives the new value
    // when the instance is told.
    if (heardFlag().exchange(heard, std::memory_order_acq_rel) != heard)
        shared().movesHeardChanged();
}

void TaskbarPointer::pointerMoved(QPointF) {}

void TaskbarPointer::movesHeardChanged() {}
