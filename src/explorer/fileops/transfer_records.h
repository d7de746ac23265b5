#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// What the transfers under way are, in a small journal in the explorer's folder of Application
// Support, so that a start after a run that ended before its transfers did (killed, ended by a
// signal, the machine gone) says which of them were not finished. A transfer is noted when it is
// queued and dropped once its end was shown to the user, or was the user's own doing; each left
// is said once, by the next start. Any thread; the journal's path is given, so that no call
// needs the platform.
namespace TransferRecords {

constexpr int journalLimit = 64;

struct Record {
    QUuid id;
    bool move = false;
    int count = 0;       // how many items it takes
    QString firstItem;   // the first of them
    QString destination; // the folder they go into
    QDateTime queued;    // when it was asked for
    friend bool operator==(const Record&, const Record&) = default;
};

// Where the journal is (<Application Support>/Tavelin/explorer-transfers-under-way). Needs the
// platform.
QString journalPath();
// Adds the record to the journal at `journal` (the newest `journalLimit` stay), or drops the one
// with that id: 0 or the system's error number.
int note(const QString& journal, const Record& record);
int forget(const QString& journal, const QUuid& id);
// The records in the journal at `journal`, oldest first.
QList<Record> noted(const QString& journal);
// The records of the journal at `journal` that runs before this one left, oldest first, taken
// out of it (those of this process's transfers stay).
QList<Record> takeUnfinished(const QString& journal);

} // namespace TransferRecords
