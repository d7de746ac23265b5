#pragma once

#include "recorder/recording_manifest.h"
#include "recorder/recording_piece.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A take's folder on disk, "Recordings in progress/<UUID>" (private to the user): its manifest,
// `session.json`, and the pieces of its tracks. The manifest is written atomically and
// durably (temporary file, flush, rename, flush of the folder), so a reader, another process or
// a power cut sees the old manifest or the new one, never a part of either; a piece is flushed
// to disk before the manifest names it. Any thread: the manifest is changed and written under
// the folder's own lock.
class RecordingTakeFolder final {
public:
    // "Recordings in progress" in the program's support folder.
    static QString inProgressFolder();

    // Makes a new take folder named by a fresh UUID in `parent` (made with the folders above it
    // when missing) and writes `manifest` into it. Nothing, with the reason in `error`, when
    // the folder or its manifest cannot be made; a folder made here is removed again then.
    static std::unique_ptr<RecordingTakeFolder>
    create(const QString& parent, const RecordingManifest& manifest, QString* error);
    // The same in two halves, so that the waits on the disk can happen off the main thread:
    // `reserve` only names the folder (a fresh UUID in `parent`), touching nothing on disk;
    // `make` then makes it and writes its manifest, on any thread, once (later calls answer
    // as the first did).
    static std::unique_ptr<RecordingTakeFolder> reserve(const QString& parent,
                                                        const RecordingManifest& manifest);
    bool make(QString* error = nullptr);
    // Removes from the take folders in `parent` the temporary files the take writer leaves
    // when it is cut off: a manifest's temporary copy and a piece opened ahead, by their exact
    // names, and only those last changed before `before`. A new take sweeps them, with the
    // time this program started. Returns how many went.
    static int sweepLeftovers(const QString& parent, const QDateTime& before);
    static QDateTime programStart();
    // Opens an existing take folder through its manifest, read strictly. Nothing, with a
    // reason naming the file, when it cannot be read or does not decode.
    static std::unique_ptr<RecordingTakeFolder> open(const QString& folder, QString* error);

    // Reads `session.json` in `folder` strictly, as the stored files are read (never through a
    // link, a regular file only, never waiting on a FIFO, at most `largestManifest` bytes); the
    // error names the file and says why.
    static constexpr qint64 largestManifest = 1 << 20;
    static std::optional<RecordingManifest> readManifest(const QString& folder, QString* error);
    // Writes `manifest` into `folder` as `session.json` (mode 0600) atomically and durably.
    // On failure the file keeps its previous content, no temporary file is left, "Recording
    // manifest not written: " and the reason are logged, and the answer is false.
    static bool writeManifest(const RecordingManifest& manifest, const QString& folder,
                              QString* error = nullptr);

    Q_DISABLE_COPY_MOVE(RecordingTakeFolder)
    ~RecordingTakeFolder() = default;

    const QString& path() const { return path_; }
    // The manifest as last changed.
    RecordingManifest manifest() const;
    // Changes the manifest and writes it; false (logged) when the write failed, the change kept
    // in memory for the next write.
    bool updateManifest(const std::function<void(RecordingManifest&)>& change);

    // Where a track's piece with that index, starting `startSeconds` into the output, is
    // written.
    QString piecePath(RecordingTakeTrack track, qint64 index, double startSeconds) const;
    // Records a piece whose writer has finished it: flushes the file and the folder to disk,
    // then names it in the manifest's finished pieces and writes the manifest. False, with the
    // reason in `error`, when the path names no piece of this folder or the flush failed (the
    // manifest is then left as it was).
    bool pieceFinished(const QString& piecePath, QString* error = nullptr);
    // The pieces in the folder, by track (RecordingPiece::all).
    std::map<RecordingTakeTrack, std::vector<RecordingPiece>> pieces() const;

    // Deletes the folder with everything in it, the manifest last: a removal cut short anywhere
    // leaves the manifest as it was, and one that cannot delete everything else keeps it. Links
    // are deleted, never followed; errors are otherwise ignored. `deleting` (tests) is told each
    // name, relative to the folder, before it is deleted.
    void remove(const std::function<void(const QString& name)>& deleting = {});
    // The same on a thread of its own; the future is ready once the removal has ended. Used once
    // the manifest says the take is saved, so that nobody waits for its pieces to go.
    static std::shared_future<void> removeInBackground(
        const QString& folder, std::function<void(const QString& name)> deleting = {});

private:
    RecordingTakeFolder(QString path, RecordingManifest manifest);

    const QString path_;
    mutable std::mutex lock_;
    RecordingManifest manifest_;
    // Whether `make` has run, and what it answered (guarded by lock_).
    std::optional<QString> made_;
};
