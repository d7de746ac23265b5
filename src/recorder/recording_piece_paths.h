#pragma once

#include <QString>

#include <memory>
#include <optional>

// The tracks of a take, in their stored order; the name is the JSON form and the prefix of the
// track's piece files.
enum class RecordingTrack { video, sound, microphone, camera };

QString recordingTrackName(RecordingTrack track);

// Where the writers put a piece: the path of the piece file of `track` with `index` starting at
// `startSeconds` of output time. The take folder answers it.
class RecordingPiecePaths {
public:
    virtual ~RecordingPiecePaths() = default;
    virtual QString folder() const = 0;
    virtual QString piecePath(RecordingTrack track, int index, double startSeconds) const = 0;
};

// Pieces named track-index-start.mov in one folder: the index with at least five digits, the
// start in nanoseconds (a negative start as 0, rounded half away from zero).
class FolderPiecePaths final : public RecordingPiecePaths {
public:
    explicit FolderPiecePaths(QString folder) : folder_(std::move(folder)) {}
    QString folder() const override { return folder_; }
    QString piecePath(RecordingTrack track, int index, double startSeconds) const override;

    static QString fileName(RecordingTrack track, int index, double startSeconds);

private:
    QString folder_;
};
