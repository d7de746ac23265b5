#pragma once

#include "recorder/recording_pointer_tracks.h"
#include "platform/unique_fd.h"
#include "recorder/recording_project.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>

// The file rules of a project package, a folder "<name>.tavelincapture" holding "project.json"
// and the files it names. Every name read from a project, pointer or key file is a relative path
// of plain components inside the package (no "/" at its start, no "." or "..", no component
// starting with a dot, no NUL), and is opened one component at a time without following a link,
// so nothing it names can lead out of the package. Writes replace a file at once (written
// aside, flushed, renamed, the folder flushed) and hold the package's lock.
namespace RecordingPackage {

inline constexpr const char* extension = "tavelincapture";
inline constexpr const char* projectFile = "project.json";
inline constexpr const char* thumbnailFile = "thumbnail.jpg";
// The longer side of the thumbnail, at most.
inline constexpr int thumbnailSide = 640;

// Whether `name` is a relative path of plain components (at most `components` of them).
bool isSafeName(const QString& name, int components = 1);

// The first of "<base>.tavelincapture", "<base> 2.tavelincapture"... in `folder` that nothing
// holds. Creates nothing: a folder is claimed by `claim`.
QString uniqueURL(const QString& folder, const QString& base);
// Moves the package folder `from` into `folder` under the first free name of `uniqueURL`'s
// order, never replacing anything (a name taken meanwhile moves on to the next). The path it
// got, or none with the reason in `error`.
std::optional<QString> claim(const QString& from, const QString& folder, const QString& base,
                             QString* error);

// One writer per package at a time: holds an exclusive `flock` on the package folder for its
// lifetime (waiting for another holder, in this process or another, to let go).
class Lock final {
public:
    explicit Lock(const QString& package);
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool isHeld() const { return fd_.get() >= 0; }

private:
    platform::UniqueFd fd_; // closing it lets go of the lock
};

// Opens the file `name` inside `package` for reading without following links; -1 (errno set)
// for an unsafe name, a link, or anything that is not a regular file. From then on every
// `platform::openPlainFile` of a path in the package opens it beneath the package in the same
// way (see `platform::openBeneathOnly`).
int openMember(const QString& package, const QString& name);
// The size of the member `name`, opened as `openMember` opens it (so that from then on the
// package's files are opened beneath it); none (errno set) when it cannot be opened.
std::optional<qint64> memberSize(const QString& package, const QString& name);
// What kept the member `name` from opening, `code` the errno `openMember` or `readMember` left:
// "“<name>” is a link", "… is not a regular file", "… is not a name inside the package", or the
// system's words.
QString whyNotOpened(const QString& name, int code);
// The bytes of the member, or none.
std::optional<QByteArray> readMember(const QString& package, const QString& name,
                                     qint64 largest = 64 << 20);
// Whether `name` is a temporary file of the kind `writeMember` makes beside the member
// `member` of the same folder while writing it (".<member>.<12 hex digits>.partial").
bool isPartialOf(const QString& name, const QString& member);
// Writes the member (mode `mode`) at once; the package lock is the caller's. False with the
// reason in `error`; the old file is then unchanged.
bool writeMember(const QString& package, const QString& name, const QByteArray& bytes, int mode,
                 QString* error);
// Makes the folder `name` (one component) inside the package, mode 0700; an existing folder
// that is not a link is fine.
bool makeFolder(const QString& package, const QString& name, QString* error);

// Writes "project.json" (compact, sorted keys) under the package's lock. False with the reason
// (a number that is not finite, a file error), the old file unchanged.
bool write(const RecordingProject& project, const QString& package, QString* error);
// The same for a caller that holds the package's lock (taking it again would wait for itself).
bool writeHeld(const RecordingProject& project, const QString& package, QString* error);
// The package's project decoded over a default project; none when it is missing, unreadable,
// does not decode or names a file that is not a plain name inside the package, with the reason
// in `why` (may be null), naming the file and the key at fault.
std::optional<RecordingProject> read(const QString& package, QString* why = nullptr);

// "thumbnail.jpg": the video's first picture turned upright, its longer side at most 640
// pixels (never enlarged), JPEG at quality 80. Gives up silently.
void writeThumbnail(const QString& video, const QString& package);
// The same; `held`: the caller holds the package's lock.
void writeThumbnail(const QString& video, const QString& package, bool held);
// The bytes of such a thumbnail of `video`, made without writing it; none (the reason logged)
// when the video has no picture.
std::optional<QByteArray> thumbnailOf(const QString& video);
// Writes thumbnail bytes made by `thumbnailOf` as "thumbnail.jpg"; `held` as above.
void writeThumbnailBytes(const QByteArray& bytes, const QString& package, bool held);

// The cursor pictures the track names, by id (a later entry of an id wins); a picture that is
// missing, unreadable, linked or named outside the package is left out.
std::map<qint64, QImage> cursorImages(const RecordingPointerTrack& track, const QString& package);

// Bytes the file or folder takes on the disk: allocated blocks of every regular file at any
// depth, hidden ones included; links count nothing; 0 for a missing path.
qint64 size(const QString& path);

} // namespace RecordingPackage
