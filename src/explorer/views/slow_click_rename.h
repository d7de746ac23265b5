#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class WindowState;

// A rename started by a second, slow click on the name of the only selected item: it begins
// once the double-click interval plus 0.1 s has passed, unless a left or right click, a drag, a
// key or the wheel comes first (a double click opens the item instead). Main thread only.
class SlowClickRename final : public QObject {
    Q_OBJECT

public:
    SlowClickRename(WindowState& state, std::function<void(const QString&)> beginRename,
                    QObject* parent = nullptr);
    ~SlowClickRename() override;

    // Cancels an earlier pending rename, then waits to rename `url`; nothing while a rename is
    // under way or the active pane shows the inside of an archive.
    void schedule(const QString& url);
    void cancel();
    bool isPending() const { return timer_.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire();

    QPointer<WindowState> state_;
    std::function<void(const QString&)> beginRename_;
    QTimer timer_;
    QString url_;
    bool watching_ = false;
};
