#pragma once

#include "settings/enum_names.h"
#include "settings/recording_prefs.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <utility>
#include <vector>

// Lenient reading of stored JSON: the stored object laid over the encoded default value, so a
// key missing at any depth of nested objects takes the default's value, and then decoded
// strictly. Arrays are replaced whole; a null or a value of another JSON type stays and makes
// the strict decoding fail.
namespace RecordingJSON {
QJsonObject merge(const QJsonObject& base, const QJsonObject& overlay);
} // namespace RecordingJSON

// The document of one recording project, "project.json" in its package: what was recorded and
// how large it is, the media tracks in the package, the pointer and key files, the edits and
// the export settings remembered for it. The edits and the export memory are kept as the JSON
// objects their owners store; only their outer shape is checked here.
struct RecordingProject {
    struct Track {
        enum class Kind { screen, sound, microphone, camera, audio };

        Kind kind = Kind::screen;
        // A file name inside the package.
        QString file;
        // Which of the file's tracks of the kind's media type, from 0.
        qint64 index = 0;
        // Seconds on the recording's time line.
        double start = 0;
        // The video's preferred transform a, b, c, d, tx, ty; left out for the identity.
        std::optional<std::vector<double>> transform;

        // The transform when it holds six finite numbers other than the identity.
        std::optional<std::array<double, 6>> affineTransform() const;

        bool operator==(const Track&) const = default;
    };

    qint64 version = 1;
    QDateTime created = QDateTime::currentDateTimeUtc();
    RecordingKind kind = RecordingKind::screen;
    QString source;
    qint64 width = 0;
    qint64 height = 0;
    double scale = 2;
    qint64 fps = 60;
    double duration = 0;
    std::vector<Track> tracks;
    std::optional<QString> pointerFile;
    bool pointerInVideo = true;
    std::optional<QString> keysFile;
    QJsonObject edits = defaultEdits();
    QJsonObject exportMemory = defaultExport();

    bool operator==(const RecordingProject&) const = default;

    // The largest "project.json" read: far more edits than a recording is given, while a reading
    // of the file takes some twenty times its size.
    static constexpr qint64 largestFile = qint64(16) << 20;

    static QJsonObject defaultEdits();
    static QJsonObject defaultExport();

    std::optional<Track> screen() const;
    std::optional<Track> camera() const;
    // The sound, microphone and audio tracks in stored order.
    std::vector<Track> sounds() const;
    // A screen track, 1 to 32,768 pixels a side and a finite duration in (0, 10,000,000) s.
    bool isComplete() const;
    // What keeps it from being complete, naming the key at fault; none when it is complete.
    std::optional<QString> incompleteness() const;

    // Every key, `pointerFile` and `keysFile` only when present. Nothing when a number is not
    // finite (JSON has no such numbers).
    std::optional<QJsonObject> toJson() const;
    // Strict: every key but `pointerFile` and `keysFile` required with its type; unknown keys
    // ignored. On a failure `why` (may be null) names the first key at fault, by its path in
    // the file ("tracks[1].kind").
    static std::optional<RecordingProject> fromJson(const QJsonObject& object, QString* why = nullptr);
    // The stored bytes decoded over `base` (RecordingJSON::merge); nothing on any failure, with
    // the reason in `why` (may be null).
    static std::optional<RecordingProject> decode(const QByteArray& bytes,
                                                  const RecordingProject& base, QString* why = nullptr);
    // The same over a default project made now.
    static std::optional<RecordingProject> decode(const QByteArray& bytes, QString* why = nullptr);
    // The compact form with sorted keys, as the package stores it; nothing when a number is not
    // finite.
    std::optional<QByteArray> encode() const;

private:
    // What `toJson` gives, its numbers unchecked.
    QJsonObject everyKey() const;
};
template <> struct EnumNames<RecordingProject::Track::Kind> {
    static constexpr std::array table{
        std::pair{RecordingProject::Track::Kind::screen, "screen"},
        std::pair{RecordingProject::Track::Kind::sound, "sound"},
        std::pair{RecordingProject::Track::Kind::microphone, "microphone"},
        std::pair{RecordingProject::Track::Kind::camera, "camera"},
        std::pair{RecordingProject::Track::Kind::audio, "audio"},
    };
};
