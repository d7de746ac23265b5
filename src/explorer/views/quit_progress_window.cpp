/*
 * Builds one small window of a message, a progress bar, a note and a single button. The stage
 * given at construction picks the texts and decides whether the bar can measure progress. follow()
 * ties the window to a job, whose signals then lead to showProgress(). showFailures() cuts that
 * tie and turns the same widgets into a report. The button and the closing of the window share one
 * stored action, which showFailures() replaces.
 */
#include "explorer/views/quit_progress_window.h"

#include "explorer/fileops/transfer_job.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

QuitProgressWindow::QuitProgressWindow(const TransferJob& job, Stage stage,
                                       std::function<void()> quitNow, QWidget* parent)
    : QWidget(parent, Qt::Window), stage_(stage), quitNowAction_(std::move(quitNow))
{
    setObjectName(QStringLiteral("quitProgress"));
    // Its closing is no quit of its own: it only ever shows while the explorer quits.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(stage == Stage::finishing ? tr("Finishing a Transfer")
                                             : tr("Stopping a Transfer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    layout->addWidget(message_);

    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    layout->addWidget(bar_);

    note_ = new QLabel(stage == Stage::finishing
                           ? tr("Stopping it takes back what it copied so far.")
                           : tr("Quitting now leaves the rest under hidden names; the next "
                                "start removes it."),
                       this);
    note_->setWordWrap(true);
    note_->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(note_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    quitNow_ = new QPushButton(stage == Stage::finishing ? tr("Stop and Quit") : tr("Quit Now"),
                               this);
    // The action is looked up at click time, so after showFailures() has swapped it this same
    // connection runs the new one. Calling an empty std::function would throw, hence the test.
    connect(quitNow_, &QPushButton::clicked, this, [this] {
        if (quitNowAction_)
            quitNowAction_();
    });
    buttons->addWidget(quitNow_);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    follow(job);
}

void QuitProgressWindow::follow(const TransferJob& job)
{
    // Connecting to the same job again would make each of its signals run showProgress() twice.
    if (job_ == &job)
        return;
    if (job_)
        disconnect(job_, nullptr, this, nullptr);
    job_ = &job;
    if (stage_ == Stage::finishing) {
        message_->setText(tr("%1 goes on; Tavelin Explorer quits once it is done.")
                              .arg(job.title()));
        // The loop compiles only because the three signals share one member pointer type. Their
        // values are not needed, as showProgress() reads the job afresh.
        for (const auto signal : {&TransferJob::copiedBytesChanged, &TransferJob::totalBytesChanged,
                                  &TransferJob::phaseChanged})
            connect(&job, signal, this, &QuitProgressWindow::showProgress);
    } else {
        message_->setText(tr("“%1” was cancelled. Tavelin Explorer is taking back what it "
                             "copied so far and quits when that is done.")
                              .arg(job.title()));
    }
    showProgress();
}

void QuitProgressWindow::showProgress()
{
    // A bar that only says the work is under way while its extent is not known.
    if (stage_ == Stage::takingBack || !job_ || job_->totalBytes() <= 0) {
        // Equal bounds of 0 are Qt's way to ask for a busy bar without a percentage.
        bar_->setRange(0, 0);
        return;
    }
    bar_->setRange(0, 1000);
    // The cast cuts off decimals: a fraction of 0.25 gives 250, and 0.9996 gives 999, so the bar
    // is full only at 1.
    bar_->setValue(int(job_->fraction() * 1000));
}

void QuitProgressWindow::showFailures(const QStringList& failures, std::function<void()> done)
{
    // From here on the job's progress can no longer reach the hidden bar.
    if (job_)
        disconnect(job_, nullptr, this, nullptr);
    job_ = nullptr;
    setWindowTitle(failures.size() == 1 ? tr("A Transfer Failed") : tr("Transfers Failed"));
    message_->setText(failures.join(QLatin1Char('\n')));
    bar_->hide();
    note_->hide();
    quitNow_->setText(tr("Quit"));
    quitNowAction_ = std::move(done);
}

QString QuitProgressWindow::messageText() const
{
    return message_->text();
}

void QuitProgressWindow::closeEvent(QCloseEvent* event)
{
    if (quitNowAction_)
        quitNowAction_();
    QWidget::closeEvent(event);
}
