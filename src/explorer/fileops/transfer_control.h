#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>

// What the main thread and the copying threads of one transfer share, every field under one
// lock: the user's pause and cancel, and how far the copy has come.
class TransferControl {
public:
    struct Progress {
        qint64 bytes = 0;    // finished files plus the part of the current one
        QString currentFile; // name of the file being copied; empty at first
    };

    TransferControl() = default;
    TransferControl(const TransferControl&) = delete;
    TransferControl& operator=(const TransferControl&) = delete;

    // Main thread.
    void setPaused(bool paused);
    // Never undone; also ends a pause.
    void cancel();
    // Cancels, and has a cancelled copy give up taking back what it made: what is left stays
    // under its hidden name, for the next start to remove. Never undone.
    void abandon();
    bool isPaused() const;
    bool isCancelled() const;
    bool isAbandoned() const;
    Progress progress() const;
    // Whether a copying thread is held by the pause right now.
    bool isWaiting() const;

    // Copying threads. Each waits while the job is paused and answers whether to go on (false
    // once cancelled).
    bool proceed();
    bool startFile(const QString& name);
    bool advanceFile(qint64 currentBytes);
    bool finishFile(qint64 size);
    // Threads beside the copying thread: a whole file of `size` bytes copied. It is named as
    // the current file only while no file is part copied.
    bool finishHandedFile(const QString& name, qint64 size);

private:
    bool proceedLocked(std::unique_lock<std::mutex>& lock);

    mutable std::mutex lock_;
    std::condition_variable resumed_;
    bool paused_ = false;
    bool cancelled_ = false;
    bool abandoned_ = false;
    int waiting_ = 0; // copying threads held by the pause
    qint64 finishedBytes_ = 0;
    qint64 currentBytes_ = 0;
    QString currentFile_;
};
