#pragma once

#include "platform/serial_queue.h"

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QObject>
#include <QString>

#include <deque>
#include <mutex>
#include <optional>

namespace platform {

// Puts whole files in place, each atomically, on a thread of its own: the thread that asks
// never waits on the disk. Writes reach the disk in the order asked, except that a write still
// waiting when a newer one for the same file arrives is dropped, so the newest contents always
// win and an older state never lands over a newer one. Destroying the writer (or `flush`)
// writes everything asked so far before it returns. Each write's outcome is told, in the order
// written, through `written` or `failed` on the thread the writer lives in.
class FileWriter final : public QObject {
    Q_OBJECT
public:
    struct Modes {
        // Given to the file when not empty.
        QFileDevice::Permissions file;
        // Given to the file's folder when the writer has to make it, and not empty.
        QFileDevice::Permissions folder;
    };

    explicit FileWriter(const QString& label, QObject* parent = nullptr);
    ~FileWriter() override;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Queues `bytes` to become the whole of the file at `path` and returns at once. The
    // file's folder is made when missing.
    void write(const QString& path, QByteArray bytes, Modes modes = {});
    // The contents asked for `path` that may not be on the disk yet; none once written.
    std::optional<QByteArray> pending(const QString& path) const;
    // Waits until everything asked so far is on the disk, then tells the outcomes.
    void flush();
    // Flushes every writer of the process (telling the outcomes of those living on the calling
    // thread): for a reader of the files, such as a test.
    static void flushAll();

signals:
    void written(const QString& path);
    void failed(const QString& path, const QString& error);

private:
    struct Job {
        QString path;
        QByteArray bytes;
        Modes modes;
    };
    struct Outcome {
        QString path;
        std::optional<QString> error;
    };
    void writeNext();
    static std::optional<QString> put(const Job& job);
    void tellOutcomes();

    mutable std::mutex mutex_;
    std::deque<Job> waiting_;
    std::optional<Job> writing_;
    QList<Outcome> outcomes_;
    SerialQueue queue_;
};

} // namespace platform
