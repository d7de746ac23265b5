/*
 * Leaves the shared instance to Seam<TaskbarModel>; the base actions ignore the position given and
 * only call seamNotAvailable.
 */
#include "app/taskbar_model.h"

#include "core/seam.h"

TaskbarModel& TaskbarModel::shared()
{
    return Seam<TaskbarModel>::current();
}

void TaskbarModel::install(TaskbarModel* instance)
{
    Seam<TaskbarModel>::install(instance);
}

void TaskbarModel::activatePinned(int)
{
    seamNotAvailable("Taskbar");
}

void TaskbarModel::newWindowOfApp(int)
{
    seamNotAvailable("Taskbar");
}
