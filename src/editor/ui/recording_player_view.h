#pragma once

#include "editor/recording_preview.h"

#include <QPointer>
#include <QWidget>

#include <optional>

// The preview: the player's newest picture, whole and centred (letterboxed), drawn on the main
// thread with one blit per paint, redrawn at each new picture and at once when the view is
// resized. Without a player or a picture it shows the window's background, with the preview's
// problem when there is one; over a picture the problem stands on a band at the bottom.
class RecordingPlayerView final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingPlayerView(RecordingPreviewPlayer* player = nullptr,
                                 QWidget* parent = nullptr);

    RecordingPreviewPlayer* player() const { return player_.data(); }
    // Shows `player`'s pictures from now on; the same player changes nothing.
    void setPlayer(RecordingPreviewPlayer* player);
    void setProblem(const std::optional<QString>& problem);
    // Where the picture is drawn in the view: `picture`'s shape fitted into the view, centred.
    QRectF pictureRect(QSize picture) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<RecordingPreviewPlayer> player_;
    QMetaObject::Connection shown_;
    std::optional<QString> problem_;
};
