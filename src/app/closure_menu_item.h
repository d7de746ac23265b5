#pragma once

#include <QAction>

#include <functional>

// A menu item that runs a function of the program's own when chosen.
class ClosureMenuItem final : public QAction {
    Q_OBJECT
public:
    ClosureMenuItem(const QString& title, const QKeySequence& key, std::function<void()> run,
                    QObject* parent = nullptr);

    const std::function<void()>& run() const { return run_; }

private:
    void fire();

    std::function<void()> run_;
};
