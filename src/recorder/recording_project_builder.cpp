#include "recorder/recording_project_builder.h"

#include "core/log.h"
#include "media/fragmented_movie.h"
#include "media/movie_facts.h"
#include "platform/file_system.h"
#include "recorder/recording_join.h"
#include "recorder/recording_package.h"
#include "recorder/recording_piece.h"
#include "recorder/recording_pointer_log.h"
#include "recorder/recording_pointer_tracks.h"
#include "recorder/recording_project.h"
#include "recorder/recording_saver.h"
#include "recorder/recording_take_folder.h"
#include "recorder/recording_zoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <cmath>
#include <future>

namespace {

RecordingProjectBuilder::Result buildFailed(RecordingError error, const QString& why)
{
    Log::error(QStringLiteral("Recording: the project was not built: ") + why);
    RecordingProjectBuilder::Result result;
    result.error = error;
    result.why = why;
    return result;
}

// A regular file, not a link.
bool isPlainTakeFile(const QString& path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && info.isFile();
}

// The camera bubble of a take that recorded the camera without noting its style.
QJsonObject defaultCameraStyle()
{
    return QJsonObject{{"shown", true},        {"position", "free"},
                       {"shape", "circle"},    {"size", 0.2},
                       {"centreX", 0.15},      {"centreY", 0.8},
                       {"corner", 0.22},       {"shadow", 0},
                       {"border", false},      {"borderWidth", 3},
                       {"borderColour", QJsonObject{{"red", 1}, {"green", 1}, {"blue", 1}, {"alpha", 1}}},
                       {"mirror", false},      {"effect", "none"},
                       {"shrinkDuringZooms", true}};
}

RecordingTimeline timelineOf(const RecordingManifest& manifest)
{
    RecordingTimeline timeline;
    for (const RecordingManifest::TimelinePart& part : manifest.timeline)
        timeline.parts.push_back({part.start, part.end, part.outputStart});
    return timeline;
}

// The zoom track with zooms around the pointer's presses over the whole recording.
QJsonObject clickZooms(QJsonObject track, const RecordingPointerTrack& pointer, double duration,
                       double defaultZoom)
{
    std::vector<double> presses;
    for (const RecordingPointerTrack::Click& click : pointer.clicks)
        if (click.down)
            presses.push_back(click.t);
    const RecordingZoomEdits::Found found = RecordingZoomEdits::find(
        presses, {{0, duration}}, {}, duration, RecordingZoomEdits::amount(defaultZoom));
    QJsonArray zooms;
    for (const RecordingZoom& zoom : found.zooms)
        zooms.append(zoom.toJson());
    track.insert("zooms", zooms);
    return track;
}

// What the project needs to know of the package's movie.
struct MovieShape {
    qint64 width = 0;
    qint64 height = 0;
    int soundTracks = 0;
};

// The shape of the movie the join wrote this time, as the join tells it (reading the file's
// headers again would read each of its fragments); none when it was joined before.
std::optional<MovieShape> shapeOf(const RecordingJoin::Outcome& joined)
{
    if (joined.wasJoined || joined.width <= 0 || joined.height <= 0)
        return std::nullopt;
    return MovieShape{joined.width, joined.height, joined.soundTracks};
}

// The project of a joined take, with "keys.json", "pointer.json" and the cursor pictures
// written into the package. `known` is the movie's shape when the join just told it.
std::optional<RecordingProject> describeTake(const QString& takeFolder, const QString& package,
                                         const RecordingManifest& manifest, double length,
                                         std::optional<MovieShape> known, const RecordingPrefs& prefs,
                                         std::optional<RecordingError>* error, QString* why)
{
    if (!known) {
        const QString movie = QDir(package).filePath(QLatin1String(RecordingProjectBuilder::screenMovie));
        const std::optional<media::MovieFacts> facts = media::movieFacts(movie, why);
        if (!facts) {
            *error = RecordingError::noVideo;
            return std::nullopt;
        }
        known = MovieShape{std::llround(double(facts->width)), std::llround(double(facts->height)),
                           facts->soundTracks};
    }
    const MovieShape* facts = &*known;
    RecordingProject project;
    project.version = 1;
    project.created = manifest.created;
    project.kind = manifest.kind;
    project.source = manifest.source;
    project.width = facts->width;
    project.height = facts->height;
    project.scale = manifest.scale.value_or(2);
    project.fps = manifest.fps.value_or(60);
    project.duration = std::max(length, 1.0 / double(std::max<qint64>(project.fps, 1)));
    project.tracks.push_back({RecordingProject::Track::Kind::screen,
                              QLatin1String(RecordingProjectBuilder::screenMovie), 0, 0, {}});
    // The join writes each of the take's sounds as a track of the movie, in the order noted. A
    // movie joined before with them mixed into one track has that one track.
    const QStringList sounds = manifest.joinedSounds.value_or(QStringList());
    const auto kindOf = [](const QString& sound) {
        return sound == QLatin1String("microphone") ? RecordingProject::Track::Kind::microphone
                                                    : RecordingProject::Track::Kind::sound;
    };
    if (!sounds.isEmpty() && facts->soundTracks >= sounds.size()) {
        for (qsizetype i = 0; i < sounds.size(); ++i)
            project.tracks.push_back({kindOf(sounds[i]), QLatin1String(RecordingProjectBuilder::screenMovie),
                                      qint64(i), 0, {}});
    } else if (!sounds.isEmpty() && facts->soundTracks > 0) {
        project.tracks.push_back({sounds.size() == 1 ? kindOf(sounds.front()) : RecordingProject::Track::Kind::sound,
                                  QLatin1String(RecordingProjectBuilder::screenMovie), 0, 0, {}});
    }
    const bool pointerApart = manifest.pointerTrack.value_or(false);
    const bool showCursor = manifest.showCursor.value_or(true);
    project.pointerInVideo = manifest.kind == RecordingKind::camera || (!pointerApart && showCursor);
    project.edits.insert("showPointer", showCursor);
    if (prefs.voiceCleanup && sounds.contains(QStringLiteral("microphone"))) {
        QJsonObject audio = project.edits.value("audio").toObject();
        audio.insert("cleanup", true);
        project.edits.insert("audio", audio);
    }

    const bool keys = manifest.keys.value_or(false);
    if (!pointerApart && !keys)
        return project;
    std::vector<RecordingPointerEntry> entries = RecordingPointerEntry::read(takeFolder);
    // A take logged before positions were video pixels holds points: at the display's scale.
    if (!RecordingPointerEntry::inPixels(entries))
        RecordingPointerEntry::pointsToPixels(entries, project.scale);
    const RecordingPointerMapping::Tracks tracks =
        RecordingPointerMapping::tracks(entries, timelineOf(manifest), project.duration);
    // What was typed stays the user's: the pointer and key files are theirs alone.
    if (keys) {
        if (!RecordingPackage::writeMember(package, QStringLiteral("keys.json"), tracks.keys.encode(), 0600, why)) {
            *error = RecordingError::writerFailed;
            return std::nullopt;
        }
        project.keysFile = QStringLiteral("keys.json");
    }
    if (!pointerApart)
        return project;
    if (!RecordingPackage::makeFolder(package, QStringLiteral("cursors"), why)) {
        *error = RecordingError::writerFailed;
        return std::nullopt;
    }
    const RecordingPointerTrack& pointer = tracks.pointer;
    // A picture that cannot be copied is skipped; its cursor stays named, and the painter,
    // finding no picture, draws without it.
    for (const RecordingPointerTrack::Cursor& cursor : pointer.cursors) {
        QFile picture(QDir(takeFolder).filePath(QStringLiteral("cursor-%1.png").arg(cursor.id)));
        if (!isPlainTakeFile(picture.fileName()) || picture.size() > (16 << 20) || !picture.open(QIODevice::ReadOnly))
            continue;
        QString ignored;
        RecordingPackage::writeMember(package, cursor.file, picture.readAll(), 0600, &ignored);
    }
    if (!RecordingPackage::writeMember(package, QStringLiteral("pointer.json"), pointer.encode(), 0600, why)) {
        *error = RecordingError::writerFailed;
        return std::nullopt;
    }
    project.pointerFile = QStringLiteral("pointer.json");
    if (prefs.autoZoom)
        project.edits.insert("zoom", clickZooms(project.edits.value("zoom").toObject(), pointer, project.duration,
                                                prefs.defaultZoom));
    return project;
}

} // namespace

namespace RecordingProjectBuilder {

RecordingJoin::Options joinOptions()
{
    RecordingJoin::Options join;
    join.quickTime = true;
    join.mixed = false;
    return join;
}

bool placedUnnoted(const QString& takeFolder, const RecordingManifest& manifest)
{
    if (manifest.state != RecordingManifest::State::joined || manifest.savedTo)
        return false;
    const QDir folder(takeFolder);
    const auto there = [&](const char* name) {
        const QFileInfo info(folder.filePath(QLatin1String(name)));
        return info.exists() || info.isSymLink();
    };
    return folder.exists() && !there(workingPackage) && !there(RecordingJoin::joinedFileName);
}

Result build(const QString& takeFolder, const RecordingPrefs& prefs, const Options& options)
{
    const auto tell = [&](Stage stage) {
        if (options.stage)
            options.stage(stage);
    };
    QString error;
    std::unique_ptr<RecordingTakeFolder> take = RecordingTakeFolder::open(takeFolder, &error);
    if (!take)
        return buildFailed(RecordingError::writerFailed, error);
    const QDir folder(take->path());
    const QString package = folder.filePath(QLatin1String(workingPackage));
    const QString screen = QDir(package).filePath(QLatin1String(screenMovie));
    const QString camera = QDir(package).filePath(QLatin1String(cameraMovie));
    RecordingManifest manifest = take->manifest();

    if (manifest.state == RecordingManifest::State::saved || placedUnnoted(take->path(), manifest)) {
        // Placed by an earlier build cut off before its note or while the folder was removed.
        take->updateManifest([](RecordingManifest& m) { m.state = RecordingManifest::State::saved; });
        take->remove();
        Result result;
        result.placedBefore = true;
        return result;
    }

    const std::optional<RecordingProject> finished =
        manifest.state == RecordingManifest::State::joined ? RecordingPackage::read(package) : std::nullopt;
    if (!finished || !finished->isComplete()) {
        double length = 0;
        std::optional<MovieShape> shape;
        // The thumbnail, made while the pieces are joined and the project described rather than
        // after them.
        std::future<void> thumbnail;
        // The package's movies are read as its own plain files, beneath it: one that is a link,
        // or is swapped for one meanwhile, is not followed out of it.
        if (manifest.joinedSounds && RecordingPackage::memberSize(package, QLatin1String(screenMovie))) {
            if (manifest.length) {
                length = *manifest.length;
            } else {
                const std::optional<media::MovieFacts> facts = media::movieFacts(screen, &error);
                if (!facts)
                    return buildFailed(RecordingError::writerFailed, error);
                length = facts->duration;
            }
        } else {
            tell(Stage::joining);
            // A join that finished before the build was cut off is not done again.
            const bool joined = manifest.state == RecordingManifest::State::joined &&
                                QFileInfo::exists(folder.filePath(QLatin1String(RecordingJoin::joinedFileName)));
            if (!joined)
                take->updateManifest([](RecordingManifest& m) { m.state = RecordingManifest::State::saving; });
            QDir(package).removeRecursively();
            if (!QDir().mkpath(package) || !QFile::setPermissions(package, QFile::ReadOwner | QFile::WriteOwner |
                                                                               QFile::ExeOwner))
                return buildFailed(RecordingError::writerFailed,
                                   QStringLiteral("the folder “%1” cannot be made").arg(package));
            // The movie begins with the first picture piece's pictures as they are: its first
            // picture is the thumbnail's, read from a file a sixth of the movie's.
            const std::vector<RecordingPiece> pictures = RecordingPiece::all(take->path())[RecordingTakeTrack::video];
            if (!pictures.empty() && manifest.state != RecordingManifest::State::joined && !manifest.joinedPartial)
                thumbnail = std::async(std::launch::async, [first = pictures.front().path, package] {
                    RecordingPackage::writeThumbnail(first, package);
                });
            RecordingJoin::Options join = joinOptions();
            join.fragmentFault = options.fragmentFault;
            const qint64 need = RecordingSpace::size(take->path()) + RecordingSaver::spaceMargin;
            const std::optional<qint64> available =
                options.freeSpace ? options.freeSpace(take->path()) : RecordingSpace::free(take->path());
            if (available && *available < need) {
                join.lowSpace = true;
                Log::info(QStringLiteral("Recording: little free space, pieces deleted as they are joined"));
            }
            RecordingJoin::Outcome outcome;
            {
                const RecordingJoinGate::Slot slot(RecordingJoinGate::shared());
                outcome = RecordingJoin::join(*take, join);
            }
            if (outcome.error)
                return buildFailed(*outcome.error, outcome.why);
            // The joined movie moves into the package; the manifest already names its sounds.
            if (platform::renameReplacing(outcome.path, screen) != 0 ||
                !media::syncFileAndFolder(screen))
                return buildFailed(RecordingError::writerFailed,
                                   QStringLiteral("the joined movie cannot be moved into “%1”").arg(package));
            length = outcome.length;
            shape = shapeOf(outcome);
        }
        manifest = take->manifest();
        // A thumbnail not made from the first piece beside the join is made from the movie.
        if (!thumbnail.valid())
            thumbnail = std::async(std::launch::async, [screen, package] {
                RecordingPackage::writeThumbnail(screen, package);
            });

        tell(Stage::cameraJoin);
        std::optional<double> cameraStart;
        const std::optional<media::MovieFacts> cameraFacts =
            manifest.joinedCamera && RecordingPackage::memberSize(package, QLatin1String(cameraMovie))
                ? media::movieFacts(camera, nullptr)
                : std::nullopt;
        if (cameraFacts && std::isfinite(cameraFacts->duration) && cameraFacts->duration > 0) {
            cameraStart = manifest.joinedCamera;
        } else {
            // The low-space decision again, without a second log line.
            const qint64 need = RecordingSpace::size(take->path()) + RecordingSaver::spaceMargin;
            const std::optional<qint64> available =
                options.freeSpace ? options.freeSpace(take->path()) : RecordingSpace::free(take->path());
            RecordingJoin::CameraOutcome joined;
            {
                const RecordingJoinGate::Slot slot(RecordingJoinGate::shared());
                joined = RecordingJoin::joinCamera(take->path(), camera, length, available && *available < need);
            }
            if (joined.error) {
                Log::error(QStringLiteral("Recording: the camera's track couldn't be joined: ") + joined.why);
            } else if (joined.start) {
                cameraStart = joined.start;
                take->updateManifest([&](RecordingManifest& m) { m.joinedCamera = joined.start; });
            }
        }

        tell(Stage::writingPackage);
        std::optional<RecordingError> failure;
        std::optional<RecordingProject> project =
            describeTake(take->path(), package, take->manifest(), length, shape, prefs, &failure, &error);
        if (!project)
            return buildFailed(failure.value_or(RecordingError::writerFailed), error);
        if (cameraStart)
            project->tracks.push_back({RecordingProject::Track::Kind::camera, QLatin1String(cameraMovie), 0,
                                       *cameraStart, {}});
        if (cameraStart || manifest.kind == RecordingKind::camera)
            project->edits.insert("camera", manifest.camera.value_or(defaultCameraStyle()));
        if (options.newLook)
            options.newLook->applyTo(*project, package, RecordingLookApply::Parts::all);
        thumbnail.wait();
        // A piece deleted under the thumbnail (a join short of space) leaves it to the movie.
        if (!QFileInfo::exists(QDir(package).filePath(QLatin1String(RecordingPackage::thumbnailFile))))
            RecordingPackage::writeThumbnail(screen, package);
        if (!RecordingPackage::write(*project, package, &error))
            return buildFailed(RecordingError::writerFailed, error);
        if (!take->updateManifest([](RecordingManifest& m) { m.state = RecordingManifest::State::joined; }))
            return buildFailed(RecordingError::writerFailed, QStringLiteral("the take's manifest cannot be written"));
        manifest = take->manifest();
    }

    tell(Stage::placing);
    const QString destination =
        options.destination.isEmpty() ? RecordingFolders::destination(prefs) : options.destination;
    if (!QDir().mkpath(destination))
        return buildFailed(RecordingError::writerFailed,
                           QStringLiteral("the folder “%1” cannot be made").arg(destination));
    const QString base =
        RecordingName::fileName(prefs.fileNameTemplate, manifest.source, manifest.kind, manifest.created);
    std::optional<QString> placed;
    {
        const RecordingPackage::Lock lock(package);
        placed = RecordingPackage::claim(package, destination, base, &error);
    }
    if (!placed)
        return buildFailed(RecordingError::writerFailed, error);
    // Noted before the folder goes: a removal cut short does not build the take twice.
    take->updateManifest([](RecordingManifest& m) { m.state = RecordingManifest::State::saved; });
    Result result;
    result.path = *placed;
    result.removed = RecordingTakeFolder::removeInBackground(take->path(), options.removing);
    return result;
}

} // namespace RecordingProjectBuilder
