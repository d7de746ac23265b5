#pragma once

#include "recorder/recording_piece.h"

#include <QString>

// Where the writers put a piece: the path of the piece file of `track` with `index` starting at
// `startSeconds` of output time; and who learns that a piece is finished and on the disk. The
// take folder answers both.
class RecordingPiecePaths {
public:
    virtual ~RecordingPiecePaths() = default;
    virtual QString folder() const = 0;
    virtual QString piecePath(RecordingTakeTrack track, int index, double startSeconds) const = 0;
    // Called on a writer's finishing thread once the piece at `path` is finished and flushed.
    virtual void pieceFinished(const QString& path) { Q_UNUSED(path) }
};

// Pieces named as the take folder names them (RecordingPiece::fileName) in a plain folder.
class FolderPiecePaths final : public RecordingPiecePaths {
public:
    explicit FolderPiecePaths(QString folder) : folder_(std::move(folder)) {}
    QString folder() const override { return folder_; }
    QString piecePath(RecordingTakeTrack track, int index, double startSeconds) const override;

private:
    QString folder_;
};
