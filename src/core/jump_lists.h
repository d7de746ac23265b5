#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>

// The taskbar's jump lists, as far as the layers below the taskbar touch them: when each
// program's recent files were last fetched. The taskbar fills the table; the window events
// empty it when a window comes or goes, so that every program's recent files are fetched anew
// on the next request. `fetchedAt` is read and written only while holding `lock`.
class JumpLists final {
public:
    JumpLists() = default;
    Q_DISABLE_COPY_MOVE(JumpLists)

    // The program's one instance.
    static JumpLists& shared();

    std::mutex lock;
    // Per program key, the time of its last recent-files fetch.
    QHash<QString, QDateTime> fetchedAt;

    // Empties the fetch times under the lock. Any thread.
    void forgetFetchTimes();
};
