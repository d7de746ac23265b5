#pragma once

#include "settings/enum_names.h"
#include "settings/recording_prefs.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// The content of a take's `session.json`: what is recorded and which stretches of time the take
// covers. A compact JSON object whose keys are the field names; optional fields are left out
// when absent, never written as null; dates are seconds since 1 January 2001 UTC.
struct RecordingManifest {
    enum class State { recording, stopped, saving, joined, saved };

    // One stretch of recording on the take's time line, in seconds of host time; `end` is
    // missing while the stretch is still being recorded. `outputStart` is where it begins in
    // the output, the pauses before it left out.
    struct TimelinePart {
        double start = 0;
        std::optional<double> end;
        double outputStart = 0;

        bool operator==(const TimelinePart&) const = default;
    };

    qint64 version = 1;
    State state = State::recording;
    QDateTime created;
    RecordingKind kind = RecordingKind::screen;
    // The name of the recorded source.
    QString source;
    RecordingFormat format = RecordingFormat::mp4;
    qint64 gifMaxWidth = 960;
    std::vector<TimelinePart> timeline;
    // Seconds of recorded output, once the take is closed.
    std::optional<double> length;
    std::optional<RecordingStyle> style;
    std::optional<bool> pointerTrack;
    std::optional<bool> keys;
    std::optional<bool> showCursor;
    // Pixels per point of the recorded display.
    std::optional<double> scale;
    std::optional<qint64> fps;
    std::optional<QStringList> joinedSounds;
    // The camera style, kept as it was written.
    std::optional<QJsonObject> camera;
    std::optional<double> joinedCamera;
    // The file names of the pieces whose writing has finished and reached the disk, in the
    // order they finished.
    std::optional<QStringList> pieces;
    // A join cut off part-way (a full disk): the file in the take folder holding the output up
    // to `joinedUpTo` seconds, and the pieces it holds, which are gone from the folder. The
    // next join continues from it.
    std::optional<QString> joinedPartial;
    std::optional<double> joinedUpTo;
    std::optional<QStringList> joinedPieces;
    // The absolute path a saved movie is given, noted before it is moved there, so a save cut
    // off after the move finds it instead of saving the take a second time.
    std::optional<QString> savedTo;

    bool operator==(const RecordingManifest&) const = default;

    // A new take's manifest: "recording", created at `created`, with the format, the largest
    // GIF width and the pointer choice of `prefs`, and no time line yet.
    static RecordingManifest starting(const RecordingPrefs& prefs, RecordingKind kind,
                                      const QString& source, const QDateTime& created);

    QByteArray encode() const;
    // Reads a manifest strictly: the eight keys `version`, `state`, `created`, `kind`,
    // `source`, `format`, `gifMaxWidth` and `timeline` must be there with their types, an
    // optional key that is there must have its type (null counts as absent), and keys of no
    // meaning here are ignored. Nothing, with the reason in `error`, when it does not decode.
    static std::optional<RecordingManifest> decode(const QByteArray& bytes, QString* error);
};
template <> struct EnumNames<RecordingManifest::State> {
    static constexpr std::array table{
        std::pair{RecordingManifest::State::recording, "recording"},
        std::pair{RecordingManifest::State::stopped, "stopped"},
        std::pair{RecordingManifest::State::saving, "saving"},
        std::pair{RecordingManifest::State::joined, "joined"},
        std::pair{RecordingManifest::State::saved, "saved"},
    };
};
