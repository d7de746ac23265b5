#pragma once

#include "platform/scheduler.h"
#include "recorder/recording_catalog.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// A window of the window picker as the peek and the focus step are handed it.
struct RecordingPeekItem {
    // "capture-<window number>".
    QString id;
    quint32 windowID = 0;
    qint32 pid = 0;
    // The window's title, else its application's name.
    QString title;
    QString appName;
    QString bundleID;
    // The picker's icon, else the desktop's generic application icon.
    QImage icon;
    QImage thumbnail;
    QRectF bounds;
    bool operator==(const RecordingPeekItem&) const = default;
};

// While the user browses the window picker, resting the pointer on a window's tile shows that
// window at full size in its place (the peek), leaving the tile hides it again; clicking another
// program's window brings it forward, takes the set-up panel off the screen and, 0.3 s later,
// makes it the recording target. This program's own windows are never peeked nor focused: a
// click hands them to the choice at once, which refuses them. Main thread.
class RecordingWindowPickerPeek {
public:
    struct Peek {
        std::function<void(const RecordingPeekItem&)> began;
        std::function<void(const RecordingPeekItem&)> ended;
        std::function<void()> hide;
    };
    struct Services {
        Peek peek;
        // Brings the window forward (and remembers its program for the panel's focus).
        std::function<void(const RecordingPeekItem&)> focus;
        // Takes the set-up panel off the screen without resetting it.
        std::function<void()> hidePicker;
        // Makes the window the recording target.
        std::function<void(const RecordingWindowChoice&)> choose;
        // Peeking is allowed now (the recorder is idle).
        std::function<bool()> allowed;
        // What is on screen changed: a peek came or went, the picker went. The camera bubble
        // decides again whether it shows.
        std::function<void()> screenChanged;
        platform::Scheduler* scheduler = nullptr;
        qint64 ownPID = 0;
        QString ownBundleID;
    };

    static constexpr platform::Duration chooseDelay = std::chrono::milliseconds(300);

    explicit RecordingWindowPickerPeek(Services services);
    Q_DISABLE_COPY_MOVE(RecordingWindowPickerPeek)

    // The installed peek, else one that peeks nothing and only chooses (made on first use).
    static RecordingWindowPickerPeek& shared();
    static void install(RecordingWindowPickerPeek* peek);

    void pick(const RecordingWindowChoice& choice, const QImage& icon, const QImage& thumbnail);
    void hover(const RecordingWindowChoice& choice, bool inside, const QImage& icon,
               const QImage& thumbnail);
    // Takes down any peek now.
    void hideAll();
    std::optional<quint32> shown() const { return shown_; }

    static RecordingPeekItem item(const RecordingWindowChoice& choice, const QImage& icon,
                                  const QImage& thumbnail);
    bool isOwn(const RecordingWindowChoice& choice) const;

private:
    void screenChanged() const;

    Services services_;
    std::optional<quint32> shown_;
    std::optional<RecordingPeekItem> item_;
};
