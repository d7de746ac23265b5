#include "explorer/views/quit_progress_window.h"

#include "explorer/fileops/transfer_job.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

QuitProgressWindow::QuitProgressWindow(const TransferJob& job, std::function<void()> quitNow,
                                       QWidget* parent)
    : QWidget(parent, Qt::Window), quitNowAction_(std::move(quitNow))
{
    setObjectName(QStringLiteral("quitProgress"));
    // Its closing is no quit of its own: it only ever shows while the explorer quits.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(tr("Stopping a Transfer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->setText(tr("“%1” was cancelled. Tavelin Explorer is taking back what it copied so "
                         "far and quits when that is done.")
                          .arg(job.title()));
    layout->addWidget(message_);

    // How far the taking back has come is not known: the bar only says it is under way.
    auto* bar = new QProgressBar(this);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    layout->addWidget(bar);

    auto* note = new QLabel(tr("Quitting now leaves the rest under hidden names; the next start "
                               "removes it."),
                            this);
    note->setWordWrap(true);
    note->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(note);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    quitNow_ = new QPushButton(tr("Quit Now"), this);
    connect(quitNow_, &QPushButton::clicked, this, [this] {
        if (quitNowAction_)
            quitNowAction_();
    });
    buttons->addWidget(quitNow_);
    layout->addLayout(buttons);
    setMinimumWidth(420);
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
