#pragma once

#include "taskbar/taskbar_app.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QUrl>

#include <optional>

class TaskbarModel;

// Reordering the bar by dragging a button within its group (the pinned entries among
// themselves, the other running ones among themselves), and files and applications dropped on
// a button or on the bar. Coordinates are those of the bar window the buttons stand in; frames
// are the buttons' places in the row (entry id to rectangle) as the bar reports them.
//
// While a drag runs, the other buttons of its group on its bar slide aside by the dragged
// button's width (plus 2) once the pointer passes their centres (strictly), so the gap opens
// where the button will land; the drag state changes (`changed`) only when the pointer crosses
// a centre. A drop reorders the model's entries at once and stores the order: the pinned list,
// or the running order rebuilt from the present entries. One per model; main thread only.
class TaskbarDrag final : public QObject {
    Q_OBJECT
public:
    using Frames = QHash<QString, QRectF>;

    struct State {
        QString appID;
        bool isPinned = false;
        QString panel;
        double fromMidX = 0;
        // The dragged button's width plus 2: how far a passed button slides.
        double width = 0;
        // The pointer where the drag began, later where it last changed the passed buttons.
        double x = 0;
        // The centres of the panel's buttons when the drag began, by entry id.
        QHash<QString, double> mids;
        bool operator==(const State&) const = default;
    };

    // Where a released button lands: before that entry, or at the end of its group (none).
    struct Place {
        std::optional<TaskbarApp> before;
    };

    explicit TaskbarDrag(TaskbarModel& model);

    // The drag of the model's entries, made at the first call (a child of the model).
    static TaskbarDrag& of(TaskbarModel& model);

    const std::optional<State>& state() const { return state_; }
    // Starts a drag of the entry on that panel; nothing when `frames` has no frame for it.
    void beginDrag(const TaskbarApp& app, const QString& panel, double x, const Frames& frames);
    // The pointer moved; publishes the state only when the set of passed buttons changed.
    void dragMoved(double x);
    // Ends a drag that found no place: nothing moves, nothing is stored.
    void cancel();
    // How far the entry's button is drawn aside on that panel.
    double slide(const TaskbarApp& app, const QString& panel) const;
    // Where the dragged entry lands for a release at x: from the centres of the drag's start,
    // else from `liveFrames`. None when no other entry of its group has a frame.
    std::optional<Place> dropPlace(const TaskbarApp& app, double x,
                                   const Frames& liveFrames) const;
    // Moves the entry (all of its application's window entries) before `before`, or to the
    // end of its group, shows the new order at once and stores it.
    void finishDrag(const TaskbarApp& app, const std::optional<TaskbarApp>& before);
    // Stores the application before the target in its group; nothing across groups.
    void move(const QString& appID, const TaskbarApp& target);
    // The running order the entries give: the application ids of the unpinned entries, each
    // once, in order.
    static QStringList runningOrder(const QList<TaskbarApp>& apps);

    // A drop of locations on the entry's button, or on the bar (none): refused (false) when no
    // location is a local file; otherwise dropped applications (desktop entries) are pinned
    // before the target (or at the end of the pinned list), and with a target the other files
    // open with its application.
    bool handleFileDrop(const QList<QUrl>& urls, const std::optional<TaskbarApp>& target);

signals:
    // The drag state was set, replaced or cleared.
    void changed();

private:
    // The ids of the buttons passed with the pointer at p.
    QSet<QString> passed(const State& state, double p) const;
    void setState(std::optional<State> state);

    TaskbarModel& model_;
    std::optional<State> state_;
};
