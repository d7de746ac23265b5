/*
 * Keeps the journal as one text line per transfer and changes it by reading the whole file,
 * editing the list and writing it back, all under one lock. note also remembers each id in a set
 * held in memory, and forget takes it out again. takeUnfinished uses that set to tell this
 * process's transfers, which stay, from those left by a run before it, which it removes and
 * returns.
 */
#include "explorer/fileops/transfer_records.h"

#include "explorer/fileops/journal_file.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/platform.h"

#include <QSet>

#include <mutex>
#include <optional>

namespace TransferRecords {

namespace {

// Both live as long as the process: the queue that writes the journal may be the application's
// own, destroyed at exit after statics made later than it, with its writes still to run.
std::mutex& journalLock()
{
    static auto* lock = new std::mutex;
    return *lock;
}

// The transfers this process noted: under way, never left by an earlier run.
QSet<QUuid>& ofThisRun()
{
    // Touched only with journalLock held.
    static auto* ids = new QSet<QUuid>;
    return *ids;
}

// "<id> <c or m> <count> <queued, ms since the epoch> <destination> <first item>", the paths'
// bytes percent-encoded.
QByteArray line(const Record& record)
{
    // Encoding turns a space into %20 and a line break into %0A, so a path can break neither the
    // fields nor the line.
    const auto encoded = [](const QString& path) {
        return platform::encodePath(path).toPercentEncoding("/");
    };
    return record.id.toByteArray(QUuid::WithoutBraces) + ' ' + (record.move ? 'm' : 'c') + ' ' +
           QByteArray::number(record.count) + ' ' +
           QByteArray::number(record.queued.toMSecsSinceEpoch()) + ' ' +
           encoded(record.destination) + ' ' + encoded(record.firstItem);
}

std::optional<Record> parse(const QByteArray& text)
{
    const QList<QByteArray> fields = text.split(' ');
    if (fields.size() != 6 || (fields[1] != "c" && fields[1] != "m"))
        return std::nullopt;
    bool counted = false, dated = false;
    // The line has the destination before the first item, the struct the other way round, hence
    // field 5 before field 4.
    Record record{QUuid::fromString(QLatin1String(fields[0])),
                  fields[1] == "m",
                  fields[2].toInt(&counted),
                  platform::decodePath(QByteArray::fromPercentEncoding(fields[5])),
                  platform::decodePath(QByteArray::fromPercentEncoding(fields[4])),
                  QDateTime::fromMSecsSinceEpoch(fields[3].toLongLong(&dated))};
    if (record.id.isNull() || !counted || record.count < 1 || !dated ||
        record.destination.isEmpty() || record.firstItem.isEmpty())
        return std::nullopt;
    return record;
}

QList<Record> readJournal(const QString& journal)
{
    QList<Record> records;
    for (const QByteArray& each : JournalFile::read(journal)) {
        if (const std::optional<Record> record = parse(each))
            records.append(*record);
    }
    return records;
}

int writeJournal(const QString& journal, QList<Record> records)
{
    // The oldest come first: of 66 records the first 2 go.
    if (records.size() > journalLimit)
        records = records.mid(records.size() - journalLimit);
    QList<QByteArray> lines;
    for (const Record& record : records)
        lines.append(line(record));
    return JournalFile::write(journal, lines);
}

} // namespace

QString journalPath()
{
    return platform::Platform::current().folders().path(platform::Folder::applicationSupport) +
           QStringLiteral("/Tavelin/explorer-transfers-under-way");
}

int note(const QString& journal, const Record& record)
{
    // Held from the read to the write, or two threads could each write back a list without the
    // other's change.
    const std::lock_guard guard(journalLock());
    ofThisRun().insert(record.id);
    QList<Record> records = readJournal(journal);
    // A record noted again replaces the old one and moves to the end.
    records.removeIf([&](const Record& each) { return each.id == record.id; });
    records.append(record);
    return writeJournal(journal, records);
}

int forget(const QString& journal, const QUuid& id)
{
    const std::lock_guard guard(journalLock());
    ofThisRun().remove(id);
    QList<Record> records = readJournal(journal);
    // With nothing to drop, as when the limit already pushed the record out, the file is not
    // written.
    if (records.removeIf([&](const Record& each) { return each.id == id; }) == 0)
        return 0;
    return writeJournal(journal, records);
}

QList<Record> noted(const QString& journal)
{
    const std::lock_guard guard(journalLock());
    return readJournal(journal);
}

QList<Record> takeUnfinished(const QString& journal)
{
    const std::lock_guard guard(journalLock());
    QList<Record> kept, taken;
    // Not read through noted, which would lock the same mutex again and could hang. With 5 lines,
    // 1 of them this run's, kept holds 1 and the file is rewritten; when every line is kept it is
    // left alone.
    const QList<Record> records = readJournal(journal);
    for (const Record& record : records)
        (ofThisRun().contains(record.id) ? kept : taken).append(record);
    // A line that is no record goes too.
    if (kept.size() != JournalFile::read(journal).size())
        writeJournal(journal, kept);
    return taken;
}

} // namespace TransferRecords
