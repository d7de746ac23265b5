#pragma once

#include "platform/accessibility.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class SerialQueue;
} // namespace platform

// One Focus mode as Control Centre lists it.
struct FocusMode {
    QString id; // without the "focus-mode-activity-" prefix
    QString name;
    bool on = false;

    // The symbol drawn for it, by the first word of its id that names one.
    QString symbol() const;
    bool operator==(const FocusMode&) const = default;
};

// Reads and switches the Focus modes the way a person would, through Control Centre's
// accessibility tree: it opens Control Centre from its menu-bar item, opens the Focus tile's
// list, reads the modes, presses one when asked and closes Control Centre again. It blocks its
// thread with short waits while Control Centre reacts. Any thread but the main one.
class ControlCentreFocus final {
public:
    using Wait = std::function<void(std::chrono::milliseconds)>;

    // One mode's element in Control Centre.
    struct Entry {
        platform::AXElement element;
        QString id;
        QString name;
        bool on = false;
    };
    // What one run gives: the modes, or none with the line that says why (empty when Control
    // Centre does not run).
    struct Result {
        std::optional<QList<FocusMode>> modes;
        QString logLine;
        // Time spent waiting on Control Centre.
        std::chrono::milliseconds waited{0};
    };

    static constexpr int searchDepth = 25;

    // `wait` lets Control Centre react (a sleep on the real desktop).
    explicit ControlCentreFocus(Wait wait);

    // Runs the driver against Control Centre's process (none: it does not run), pressing the
    // mode with that id when one is given.
    Result run(std::optional<qint64> controlCentre, const std::optional<QString>& pressing);

    // The tree as read through the accessibility interface; missing or mistyped values read
    // as empty.
    static QList<platform::AXElement> kids(const platform::AXElement& element);
    static QString identifier(const platform::AXElement& element);
    static QStringList actions(const platform::AXElement& element);
    // The first element at or below `element` (at `depth`) that passes `test`, searching down
    // to depth 25.
    static std::optional<platform::AXElement>
    find(const platform::AXElement& element, int depth,
         const std::function<bool(const platform::AXElement&)>& test);
    // The mode entries of all of the program's windows, in pre-order, each id once.
    static QList<Entry> modes(const platform::AXElement& application);

private:
    void pause(std::chrono::milliseconds time, Result& result);

    Wait wait_;
};

// The Focus modes for the quick settings' Focus page and tile: the list last read from Control
// Centre, whether a read or a press runs, and the text shown after a failed read. The driver
// runs on the "Tavelin.Focus" queue; at most one read or press runs, calls meanwhile are
// dropped. Main thread.
class FocusModel final : public QObject {
    Q_OBJECT
public:
    // `runningControlCentre` finds Control Centre's process; `holdOpen` keeps the flyout open
    // while Control Centre takes the screen; `wait` as the driver's.
    FocusModel(std::function<std::optional<qint64>()> runningControlCentre,
               std::function<void(bool)> holdOpen, ControlCentreFocus::Wait wait,
               QObject* parent = nullptr);
    ~FocusModel() override;

    const QList<FocusMode>& modes() const { return modes_; }
    bool loading() const { return loading_; }
    const std::optional<QString>& message() const { return message_; }
    bool anyOn() const;
    // Control Centre runs, so the tile and the page have something to drive.
    bool isAvailable() const;

    // Reads the modes again.
    void refresh();
    // Presses the mode in Control Centre and reads the list back.
    void toggle(const FocusMode& mode);

    // The process of Control Centre among the workspace's running programs.
    static std::optional<qint64> findControlCentre();
    // Waits on the calling thread.
    static void sleep(std::chrono::milliseconds time);

signals:
    void changed();

private:
    void start(std::optional<QString> pressing, bool reportFailure);

    std::function<std::optional<qint64>()> runningControlCentre_;
    std::function<void(bool)> holdOpen_;
    ControlCentreFocus::Wait wait_;
    QList<FocusMode> modes_;
    bool loading_ = false;
    std::optional<QString> message_;
    std::unique_ptr<platform::SerialQueue> queue_;
};
