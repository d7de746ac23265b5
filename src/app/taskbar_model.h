#pragma once

#include <QtGlobal>

// The taskbar's buttons; positions count from 0. Until the feature exists, the stand-in logs
// "Taskbar: not available yet" and answers with nothing. Main thread only.
class TaskbarModel {
public:
    TaskbarModel() = default;
    virtual ~TaskbarModel() = default;
    Q_DISABLE_COPY_MOVE(TaskbarModel)

    // The installed instance, else the stand-in.
    static TaskbarModel& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(TaskbarModel* instance);

    virtual void activatePinned(int index);
    virtual void newWindowOfApp(int index);
};
