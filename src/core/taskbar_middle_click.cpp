#include "core/taskbar_middle_click.h"

#include "core/seam.h"

TaskbarMiddleClick& TaskbarMiddleClick::shared()
{
    return Seam<TaskbarMiddleClick>::current();
}

void TaskbarMiddleClick::install(TaskbarMiddleClick* instance)
{
    Seam<TaskbarMiddleClick>::install(instance);
}

bool TaskbarMiddleClick::handles(QPointF)
{
    return false;
}

void TaskbarMiddleClick::perform(QPointF)
{
    seamNotAvailable("Taskbar middle click");
}
