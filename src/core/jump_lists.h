#pragma once

#include <QtGlobal>

// The taskbar's jump lists, as far as the layers below the taskbar touch them: the window
// events ask them to forget when each program's recent files were fetched, so that every
// program's recent files are fetched anew on the next request. The taskbar installs its jump
// lists here; until it does, the stand-in has nothing to forget.
class JumpListFetchTimes {
public:
    JumpListFetchTimes() = default;
    virtual ~JumpListFetchTimes() = default;
    Q_DISABLE_COPY_MOVE(JumpListFetchTimes)

    // The installed instance, else the stand-in.
    static JumpListFetchTimes& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(JumpListFetchTimes* instance);

    // Any thread.
    virtual void forgetFetchTimes() {}
};
