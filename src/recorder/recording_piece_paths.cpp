/*
 * Joins the folder and the name from RecordingPiece::fileName, creating nothing on disk.
 */
#include "recorder/recording_piece_paths.h"

#include <QDir>

QString FolderPiecePaths::piecePath(RecordingTakeTrack track, int index, double startSeconds) const
{
    return QDir(folder_).filePath(RecordingPiece::fileName(track, index, startSeconds));
}
