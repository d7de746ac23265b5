#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class TransferJob;

// The small window that stays while the explorer, quitting with no window of its own left,
// lets a cancelled transfer take back what it made: what is going on, a bar that runs until
// it ends, and a way to quit at once (what is not taken back yet is removed at the next
// start). Closing it quits at once too. Main thread only.
class QuitProgressWindow final : public QWidget {
    Q_OBJECT

public:
    QuitProgressWindow(const TransferJob& job, std::function<void()> quitNow,
                       QWidget* parent = nullptr);

    QString messageText() const;
    QPushButton* quitNowButton() const { return quitNow_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> quitNowAction_;
    QLabel* message_ = nullptr;
    QPushButton* quitNow_ = nullptr;
};
