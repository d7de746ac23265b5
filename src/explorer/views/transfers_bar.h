#pragma once

#include "explorer/window/transfer_entry.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class ElidedText;
class HoverButton;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TransferJob;
class WindowState;

namespace transfers_bar_detail {
class StatusMark;
} // namespace transfers_bar_detail

// The live line of a queued, scanning or running job: its title, its state (waiting,
// calculating, or progress with the details text), pause or resume while it runs, and
// cancel. Fixed widths keep the lines of different jobs aligned. Main thread only.
class TransferJobLine final : public QWidget {
    Q_OBJECT

public:
    explicit TransferJobLine(std::shared_ptr<TransferJob> job, QWidget* parent = nullptr);

    // "12 MB of 40 MB · 3 MB/s · 9s left": the copied and total sizes, then "Paused" or the
    // speed when above 0, then the time left when it is known.
    static QString details(const TransferJob& job);
    static QString details(qint64 copiedBytes, qint64 totalBytes, bool paused,
                           double bytesPerSecond, std::optional<double> secondsLeft);
    // The remaining time, abbreviated: hours and minutes from an hour on, minutes and seconds
    // from a minute on, else seconds; never below one second ("1h 5m", "2m 3s", "1s").
    static QString timeLeft(double seconds);

    const std::shared_ptr<TransferJob>& job() const { return job_; }
    // What the state area reads: "Waiting in queue", "Calculating…" or the details text.
    QString stateText() const;
    bool showsProgress() const;
    // The progress bar's tint: orange while paused.
    QColor progressTint() const;
    bool showsPauseButton() const;
    HoverButton* pauseButton() const { return pause_; }
    HoverButton* cancelButton() const { return cancel_; }

private:
    void refresh();

    std::shared_ptr<TransferJob> job_;
    ElidedText* title_ = nullptr;
    QWidget* queued_ = nullptr;
    QWidget* scanning_ = nullptr;
    QWidget* running_ = nullptr;
    QLabel* queuedText_ = nullptr;
    QLabel* scanningText_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* details_ = nullptr;
    HoverButton* pause_ = nullptr;
    QWidget* pauseSpace_ = nullptr;
    HoverButton* cancel_ = nullptr;
};

// The line of one entry of a window's transfers: the live job line while its job is active,
// else a summary (status mark, title, time requested, failure message, total size).
class TransferLine final : public QWidget {
    Q_OBJECT

public:
    explicit TransferLine(const TransferEntry& entry, QWidget* parent = nullptr);

    void setEntry(const TransferEntry& entry);
    const TransferEntry& entry() const { return entry_; }

    // The summary shows instead of the job line.
    bool showsSummary() const;
    TransferJobLine* jobLine() const { return jobLine_; }
    // The summary's status mark: a symbol name, or "spinner" while running without a job.
    QString mark() const;
    QColor markColor() const;
    QString timeText() const;
    // The failure message (empty unless failed) and its colour.
    QString messageText() const;
    QColor messageColor() const;
    // The total size of a finished job; empty when none is shown.
    QString sizeText() const;

    // The time of day an entry was requested, in the user's locale.
    static QString timeOfDay(const QDateTime& date);

private:
    void refresh();

    TransferEntry entry_;
    TransferJobLine* jobLine_ = nullptr;
    QWidget* summary_ = nullptr;
    transfers_bar_detail::StatusMark* mark_ = nullptr;
    ElidedText* title_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* size_ = nullptr;
};

// The strip at the foot of an explorer window that reports its copies and moves: a headline
// line with the entry that matters most, and, while the setting showTransfers is on, a list of
// the window's other entries under it. It keeps no state of its own: it follows the window's
// transfers, their jobs and the settings. Main thread only.
class TransfersBar final : public QWidget {
    Q_OBJECT

public:
    explicit TransfersBar(WindowState& state, QWidget* parent = nullptr);

    // The headline entry, from a list newest first: the oldest entry whose job is running or
    // scanning, else the newest whose job is active, else the newest; none for an empty list.
    static const TransferEntry* headline(const QList<TransferEntry>& entries);

    std::optional<QUuid> headlineEntry() const;
    // The line in the headline, none when it reads "Nothing copied or moved yet".
    TransferLine* headlineLine() const;
    QString emptyText() const;
    bool showsClear() const;
    bool showsList() const;
    // The entries of the expanded list, in order.
    QList<QUuid> listedEntries() const;
    TransferLine* line(const QUuid& entry) const;
    QPushButton* clearButton() const { return clear_; }
    HoverButton* chevronButton() const { return chevron_; }

private:
    void refresh();

    QPointer<WindowState> state_;
    QLabel* empty_ = nullptr;
    QWidget* headlineSlot_ = nullptr;
    QPushButton* clear_ = nullptr;
    HoverButton* chevron_ = nullptr;
    QFrame* listDivider_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QHash<QUuid, QPointer<TransferLine>> lines_;
    QPointer<TransferLine> headline_;
    QList<QUuid> listed_;
};
