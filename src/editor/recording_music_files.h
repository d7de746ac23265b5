#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The background music's files: which picked files are taken, their length, and their copy
// into a project package. Off the main thread; the editor applies the result on it.
namespace RecordingMusicFiles {

// Why a music file can't be used.
enum class Problem { unreadable, tooLong, missing, damaged };
// The problem's sentence for the user.
QString text(Problem problem);
// The problem's name for the log.
QString name(Problem problem);

// The extensions of the accepted kinds, by kind: MP3, MPEG-4 audio, WAV, AIFF.
QStringList extensions();
// Whether the file's name ends in the extension of an accepted kind (any case).
bool isAudio(const QString& path);
// The file's length in seconds, read through its container (libavformat): `unreadable` when it
// does not open, has no sound track or no finite length above 0.
std::variant<double, Problem> length(const QString& path);

struct Added {
    QString file; // the copy's name in the package
    double length = 0;
};
// Copies a picked file into `package` as "music-" + 8 lower-case hex characters + "." + its
// extension in lower case, created anew (never replacing a file), once it is taken: an
// accepted kind, readable and at most `longest` seconds long. Nothing stays in the package
// when it fails.
std::variant<Added, Problem> add(const QString& path, const QString& package, double longest = 10800);

} // namespace RecordingMusicFiles
