#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class TransferJob;

// The small window that stays while the explorer, quitting, still has a transfer to end: at
// the `finishing` stage the transfer goes on to its end and the window follows its progress,
// with a way to stop it and quit; at the `takingBack` stage a cancelled transfer takes back
// what it made (how far that has come is not known), with a way to quit at once (what is not
// taken back yet is removed at the next start). Closing it does what its button does. Main
// thread only.
class QuitProgressWindow final : public QWidget {
    Q_OBJECT

public:
    enum class Stage { finishing, takingBack };

    QuitProgressWindow(const TransferJob& job, Stage stage, std::function<void()> quitNow,
                       QWidget* parent = nullptr);

    // The transfer whose progress the window shows (the finishing stage).
    void follow(const TransferJob& job);
    // The transfers ended, some of them failing: each line names one; the button (and closing)
    // now calls `done`.
    void showFailures(const QStringList& failures, std::function<void()> done);

    QString messageText() const;
    QPushButton* quitNowButton() const { return quitNow_; }
    QProgressBar* progressBar() const { return bar_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showProgress();

    Stage stage_;
    std::function<void()> quitNowAction_;
    QPointer<const TransferJob> job_;
    QLabel* message_ = nullptr;
    QLabel* note_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* quitNow_ = nullptr;
};
