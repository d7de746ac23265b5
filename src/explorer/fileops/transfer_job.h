#pragma once

#include "explorer/fileops/file_pair.h"
#include "explorer/fileops/transfer_control.h"
#include "platform/clock.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

// One copy or move of items into a folder, as the transfer queue runs it and the transfers
// bar shows it. Main thread only; the copying thread sees only its control().
class TransferJob final : public QObject {
    Q_OBJECT

public:
    class Phase final {
    public:
        enum Value { queued, scanning, running, done, cancelled, failed };

        Phase(Value value = queued) : value_(value) {}
        static Phase failedWith(QString message);

        Value value() const { return value_; }
        // The failure's sentence; empty for the other phases.
        const QString& message() const { return message_; }
        friend bool operator==(const Phase&, const Phase&) = default;

    private:
        Value value_;
        QString message_;
    };

    TransferJob(QString title, QStringList sources, QString destination, bool move);

    const QUuid& id() const { return id_; }
    const QString& title() const { return title_; }
    const QStringList& sources() const { return sources_; }
    const QString& destination() const { return destination_; }
    bool move() const { return move_; }
    TransferControl& control() const { return *control_; }
    // For the copying thread, which may outlive the job.
    std::shared_ptr<TransferControl> sharedControl() const { return control_; }

    const Phase& phase() const { return phase_; }
    bool isPaused() const { return paused_; }
    qint64 totalBytes() const { return totalBytes_; }
    qint64 copiedBytes() const { return copiedBytes_; }
    const QString& currentFile() const { return currentFile_; }
    // Smoothed; 0 before the first measurement, while paused and after the end.
    double bytesPerSecond() const { return bytesPerSecond_; }
    // The new places of the items, in order.
    const QStringList& results() const { return results_; }
    // Each item placed and its new place; also those a failed or cancelled job placed before
    // it ended, so that they can be taken back.
    const QList<FilePair>& pairs() const { return pairs_; }

    bool isActive() const;
    double fraction() const;
    std::optional<double> secondsLeft() const;

    // Called once, on the main thread, when the job has ended.
    std::function<void(TransferJob&)> onFinish;

    void togglePause();
    void cancel();

    // Takes the progress from the control block and works out the speed: the queue calls it
    // every 0.3 seconds while the job runs.
    void poll();

    // The queue's own steps.
    void setPhase(const Phase& phase);
    void setTotalBytes(qint64 bytes);
    void setPlaced(const QList<FilePair>& pairs);
    void finish(const Phase& phase);

signals:
    void phaseChanged();
    void pausedChanged();
    void totalBytesChanged();
    void copiedBytesChanged();
    void currentFileChanged();
    void bytesPerSecondChanged();
    void resultsChanged();
    // After onFinish, for the queue.
    void finished();

private:
    void setCopiedBytes(qint64 bytes);
    void setBytesPerSecond(double speed);

    struct Sample {
        platform::TimePoint at;
        qint64 bytes = 0;
    };

    const QUuid id_;
    const QString title_;
    const QStringList sources_;
    const QString destination_;
    const bool move_;
    const std::shared_ptr<TransferControl> control_;

    Phase phase_;
    bool paused_ = false;
    qint64 totalBytes_ = 0;
    qint64 copiedBytes_ = 0;
    QString currentFile_;
    double bytesPerSecond_ = 0;
    QStringList results_;
    QList<FilePair> pairs_;
    std::optional<Sample> lastSample_;
};
