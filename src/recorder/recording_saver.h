#pragma once

#include "recorder/recording_error.h"
#include "settings/recording_prefs.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <limits>
#include <optional>

// The names of recordings: the user's template filled in and cleaned for a file name, and the
// name claimed in a folder without ever replacing what is there.
namespace RecordingName {

QString kindLabel(RecordingKind kind);
// "{source}", "{kind}", "{date}" (yyyy-MM-dd) and "{time}" (HH.mm.ss, local time) replaced in
// that order, literally.
QString render(const QString& nameTemplate, const QString& source, RecordingKind kind,
               const QDateTime& date);
// A name made fit for a file: "/" as "-", ":" as ".", control and format characters removed,
// blanks (spaces, tabs and the other space separators) trimmed, leading dots removed, at most
// 200 characters as the user sees them. It may come out empty.
QString cleaned(const QString& name);
// The rendered name cleaned; never empty (the default template, then "Recording").
QString fileName(const QString& nameTemplate, const QString& source, RecordingKind kind,
                 const QDateTime& date);
// Moves the file at `from` into `folder` as "<base>.<extension>", or "<base> 2.<extension>",
// "<base> 3.<extension>"... when a file or folder holds the name, never replacing anything. A
// file on another volume is copied beside its new name under a hidden name first, and takes
// the name only once it is complete on the disk. `claiming`, when set, is told each name just
// before the file is given it, and stops the move by answering false. Returns the path it got,
// or none with the reason in `error` (the file then stays where it was).
std::optional<QString> moveIntoPlace(const QString& from, const QString& folder,
                                     const QString& base, const QString& extension,
                                     QString* error,
                                     const std::function<bool(const QString& target)>& claiming = {});

} // namespace RecordingName

// Keeps a double press of the record command from starting and stopping a recording at once: a
// press passes only when at least `settleSeconds` have gone by since the last press that passed.
// The recorder holds one and asks it at each press of its record-toggle command (main thread).
struct RecordingPressGate {
    double settleSeconds = 0.5;
    // Host-clock seconds of the last press that passed.
    double last = -std::numeric_limits<double>::infinity();

    // Whether a press at `now` (host-clock seconds) passes; one that passes is remembered.
    bool pass(double now)
    {
        if (!(now - last >= settleSeconds))
            return false;
        last = now;
        return true;
    }
};

namespace RecordingSpace {
// The free bytes of the volume that holds, or would hold, `path`; none when not known.
std::optional<qint64> free(const QString& path);
// The sizes of the files directly in `folder` added up (0 when it cannot be listed).
qint64 size(const QString& folder);
} // namespace RecordingSpace

namespace RecordingFolders {
// The chosen recordings folder, else the default one, else the temporary folder: the first
// that can be made and written to.
QString destination(const RecordingPrefs& prefs);
} // namespace RecordingFolders

namespace RecordingQuickMark {
// The extended attribute a quick recording's movie carries, and its one byte.
QByteArray attributeName();
inline const QByteArray value = QByteArray(1, '\x01');
// Marks the file; a file system without user attributes is logged, never an error.
void mark(const QString& path);
} // namespace RecordingQuickMark

// Saves a finished quick recording: joins its take folder (RecordingJoin), moves the movie into
// the recordings folder under a name of its own and marks it, or makes a looping GIF of it (12
// frames a second, at most `gifMaxWidth` wide) under a hidden name there and names it only once
// it is complete; then notes the take `saved` and removes its folder. A take without the
// screen's pictures is saved from the camera's, and one without any picture that holds sound as
// that sound alone, an MPEG-4 audio file; the camera of a take that has the screen's pictures is
// kept beside its movie as "<name> camera.mov", and the take stays when it cannot be. Every
// step can be taken
// again: a save cut off anywhere is finished by the next save of the same folder, and a take
// folder is only removed once its movie is in place. The name a movie is given is noted in the
// manifest before it is moved there, so a save cut off after the move finds the movie in place
// and never saves it twice.
namespace RecordingSaver {

// Bytes kept free beyond the take's own size before a join runs in the normal way.
inline constexpr qint64 spaceMargin = 200'000'000;
// The extension of a take saved as its sound alone, when none of its pictures can be read.
inline constexpr const char* soundExtension = "m4a";
inline constexpr double gifFps = 12;

struct Options {
    // Where the movie goes; empty for the recordings folder of the settings.
    QString destination;
    // The free space of a path (RecordingSpace::free unless set).
    std::function<std::optional<qint64>(const QString&)> freeSpace;
    // For tests: the join's writer fault (RecordingJoin::Options::fragmentFault), and a call
    // before each GIF frame.
    std::function<int(int fragment)> fragmentFault;
    std::function<void(qint64 frame)> gifFrame;
    // For tests: a call once the file is in place, before the take is noted saved; false stops
    // the save there as if it were cut off.
    std::function<bool(const QString& path)> placed;
};

struct Result {
    QString path;
    std::optional<RecordingError> error;
    QString why;
    // The camera's movie kept beside the movie of a take that recorded the screen and the
    // camera, as "<name> camera.mov"; empty when there is none.
    QString camera;
};

Result save(const QString& takeFolder, const RecordingPrefs& prefs, const Options& options = {});

} // namespace RecordingSaver
