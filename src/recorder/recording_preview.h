#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

// The floating card that shows a saved video: its picture and a title, with the video's actions
// (open, show in the file manager, copy). The recorder asks for it; the program's window layer
// presents it. Main thread.
struct RecordingPreview {
    QString path;
    // None when no picture could be made: the card shows without one.
    std::optional<QImage> thumbnail;
    QString title;
    // The display to show on; none for the main one.
    std::optional<quint32> display;
    bool offersEdit = false;

    // Sets what shows a card (none: no card can be shown).
    static void setPresenter(std::function<void(const RecordingPreview&)> presenter);
    // Shows `preview`; false when nothing presents cards.
    static bool show(const RecordingPreview& preview);
};
