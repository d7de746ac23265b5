#include "recorder/recording_join.h"

#include "core/log.h"
#include "media/fragmented_movie.h"
#include "media/movie_join.h"
#include "platform/file_system.h"
#include "recorder/recording_take_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <set>

// ---- gate

RecordingJoinGate& RecordingJoinGate::shared()
{
    static RecordingJoinGate gate(4);
    return gate;
}

void RecordingJoinGate::enter()
{
    std::unique_lock lock(lock_);
    if (inside_ < limit_ && waiting_.empty()) {
        ++inside_;
        return;
    }
    const qint64 ticket = nextTicket_++;
    waiting_.push_back(ticket);
    admitted_.wait(lock, [&] {
        return std::find(let_in_.begin(), let_in_.end(), ticket) != let_in_.end();
    });
    let_in_.erase(std::find(let_in_.begin(), let_in_.end(), ticket));
}

void RecordingJoinGate::leave()
{
    {
        std::lock_guard lock(lock_);
        if (waiting_.empty()) {
            inside_ = std::max(0, inside_ - 1);
            return;
        }
        let_in_.push_back(waiting_.front());
        waiting_.pop_front();
    }
    admitted_.notify_all();
}

int RecordingJoinGate::inside() const
{
    std::lock_guard lock(lock_);
    return inside_;
}

int RecordingJoinGate::waiting() const
{
    std::lock_guard lock(lock_);
    return int(waiting_.size());
}

// ---- join

namespace RecordingJoin {

namespace {

bool isVideoTrack(RecordingTakeTrack track)
{
    return track == RecordingTakeTrack::video || track == RecordingTakeTrack::camera;
}

// Only a name the join itself gives is taken from the manifest: nothing outside the take folder
// is ever read or deleted on its word.
bool isPartialName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^joining-[0-9]{1,9}\\.mp4$"));
    return pattern.match(name).hasMatch();
}

int partialNumber(const QString& name)
{
    return name.mid(8, name.size() - 12).toInt();
}

} // namespace

LoadedTake load(const QString& folder)
{
    LoadedTake take;
    for (const auto& [track, pieces] : RecordingPiece::all(folder)) {
        for (const RecordingPiece& piece : pieces) {
            const std::optional<double> duration =
                media::pieceDuration(piece.path, isVideoTrack(track));
            if (!duration || !std::isfinite(*duration) || *duration <= 0) {
                Log::info(QStringLiteral("Recording piece not readable, left out: ") +
                          QFileInfo(piece.path).fileName());
                continue;
            }
            take[track].push_back({piece, *duration});
        }
    }
    return take;
}

double length(const LoadedTake& take, std::optional<double> noted)
{
    double end = 0;
    for (const auto& [track, pieces] : take)
        for (const Loaded& loaded : pieces)
            end = std::max(end, loaded.end());
    if (noted && *noted > 0 && std::isfinite(*noted))
        return *noted;
    return end;
}

Outcome join(RecordingTakeFolder& take, const Options& options)
{
    Outcome outcome;
    const QDir folder(take.path());
    const QString joinedPath = folder.filePath(QLatin1String(joinedFileName));
    RecordingManifest manifest = take.manifest();
    if (manifest.state == RecordingManifest::State::joined && QFileInfo::exists(joinedPath)) {
        outcome.wasJoined = true;
        outcome.path = joinedPath;
        outcome.soundOnly = !media::pieceDuration(joinedPath, true);
        outcome.length = manifest.length.value_or(0);
        outcome.sounds = manifest.joinedSounds.value_or(QStringList());
        return outcome;
    }

    // What an earlier join cut off left: its output up to `upTo`, and the pieces it holds.
    std::optional<QString> partial;
    double upTo = 0;
    if (manifest.joinedPartial && isPartialName(*manifest.joinedPartial) && manifest.joinedUpTo &&
        QFileInfo::exists(folder.filePath(*manifest.joinedPartial))) {
        partial = folder.filePath(*manifest.joinedPartial);
        upTo = std::max(0.0, *manifest.joinedUpTo);
    }
    const QStringList held = partial ? manifest.joinedPieces.value_or(QStringList()) : QStringList();

    // Each piece is read once, by the join itself, which learns the pieces' ends as it goes.
    std::map<RecordingTakeTrack, std::vector<RecordingPiece>> listed =
        RecordingPiece::all(take.path());
    // Pieces the partial output holds are gone or about to go; a deletion cut short by the
    // program's end left them here.
    for (auto& [track, pieces] : listed) {
        std::erase_if(pieces, [&](const RecordingPiece& piece) {
            if (!held.contains(QFileInfo(piece.path).fileName()))
                return false;
            QFile::remove(piece.path);
            return true;
        });
    }
    std::vector<RecordingPiece> video = listed[RecordingTakeTrack::video];
    // Without the screen's pictures, the camera's stand in for them.
    if (video.empty() && !partial && options.withoutScreen)
        video = listed[RecordingTakeTrack::camera];
    const bool anySound = !listed[RecordingTakeTrack::sound].empty() ||
                          !listed[RecordingTakeTrack::microphone].empty();
    if (video.empty() && !partial && !(options.withoutScreen && anySound)) {
        outcome.error = RecordingError::noVideo;
        outcome.why = QStringLiteral("the take holds no readable picture piece");
        return outcome;
    }
    const RecordingManifest::State before = manifest.state;
    take.updateManifest([](RecordingManifest& m) { m.state = RecordingManifest::State::saving; });

    // A file of an earlier join that no piece depends on is left over from a crash.
    const int number = partial ? partialNumber(QFileInfo(*partial).fileName()) + 1 : 1;
    for (const QString& name : folder.entryList({QStringLiteral("joining-*.mp4")}, QDir::Files))
        if (!partial || folder.filePath(name) != *partial)
            QFile::remove(folder.filePath(name));
    const QString outputName = QStringLiteral("joining-%1.mp4").arg(number);
    const QString output = folder.filePath(outputName);

    media::JoinRequest request;
    request.output = output;
    request.quickTime = options.quickTime;
    request.mixed = options.mixed;
    // The noted length; else the pieces' end.
    request.noted = manifest.length.value_or(0);
    if (!std::isfinite(request.noted))
        request.noted = 0;
    // A take cut off before it was closed has no length: its movie ends with its last picture.
    request.picturesEnd = true;
    request.slack = std::numeric_limits<double>::infinity();
    // The sound tracks of the output: those with pieces left and those the partial output holds
    // pieces of, which it has as tracks of its own in this order when they are not mixed.
    std::vector<RecordingTakeTrack> soundTracks;
    for (const RecordingTakeTrack track :
         {RecordingTakeTrack::sound, RecordingTakeTrack::microphone}) {
        const bool inPartial = std::any_of(held.begin(), held.end(), [&](const QString& name) {
            return name.startsWith(rawValue(track) + QLatin1Char('-'));
        });
        if (!listed[track].empty() || inPartial)
            soundTracks.push_back(track);
    }
    // The partial output's pictures run up to the first picture piece left (pieces begin with a
    // key frame); its sound up to where it was written, the sound pieces left from there on.
    if (partial) {
        const double firstLeft = video.empty() ? upTo : double(video.front().startNanos) / 1e9;
        request.video.push_back({*partial, 0, firstLeft});
        if (options.mixed)
            request.sounds.push_back({{*partial, 0, upTo}});
    }
    for (const RecordingPiece& piece : video)
        request.video.push_back({piece.path, double(piece.startNanos) / 1e9});
    for (size_t k = 0; k < soundTracks.size(); ++k) {
        std::vector<media::JoinPiece> pieces;
        if (partial && !options.mixed)
            pieces.push_back({*partial, 0, upTo, 0, int(k)});
        for (const RecordingPiece& piece : listed[soundTracks[k]])
            pieces.push_back({piece.path, double(piece.startNanos) / 1e9,
                              std::numeric_limits<double>::infinity(), upTo});
        request.sounds.push_back(std::move(pieces));
    }
    request.pieceCutShort = [](const QString& path) {
        Log::info(QStringLiteral("Recording piece read up to an error: ") + QFileInfo(path).fileName());
    };
    request.fragmentFault = options.fragmentFault;
    request.soundOnly = options.withoutScreen;

    // The sound tracks found: those of the partial output and those with a piece not found
    // unreadable.
    std::set<RecordingTakeTrack> soundFound;
    for (const QString& name : held)
        for (const RecordingTakeTrack track :
             {RecordingTakeTrack::sound, RecordingTakeTrack::microphone})
            if (name.startsWith(rawValue(track) + QLatin1Char('-')))
                soundFound.insert(track);
    // The pieces of the take read to their end, with the output time they end at.
    std::map<QString, double> readPieces;
    std::map<QString, RecordingTakeTrack> trackOf;
    for (const auto& [track, pieces] : listed)
        for (const RecordingPiece& piece : pieces)
            trackOf[piece.path] = track;
    std::set<QString> unreadable;
    request.pieceRead = [&](const QString& path, std::optional<double> end) {
        if (!trackOf.count(path))
            return; // the partial output
        if (!end) {
            Log::info(QStringLiteral("Recording piece not readable, left out: ") +
                      QFileInfo(path).fileName());
            unreadable.insert(path);
            return;
        }
        readPieces[path] = *end;
    };

    std::vector<RecordingPiece> remaining = video;
    for (const RecordingTakeTrack track :
         {RecordingTakeTrack::sound, RecordingTakeTrack::microphone})
        remaining.insert(remaining.end(), listed[track].begin(), listed[track].end());
    // Whether the manifest names this join's output as the partial one.
    bool outputHeld = false;
    QStringList heldNow = held;
    if (options.lowSpace) {
        // Everything before `next` is in the output on the disk: the pieces read to their end
        // there can go, and so can an earlier partial output that this one now covers.
        request.written = [&](double next) {
            const auto covered = [&](const RecordingPiece& piece) {
                const auto read = readPieces.find(piece.path);
                return read != readPieces.end() && read->second <= next;
            };
            QStringList going;
            for (const RecordingPiece& piece : remaining)
                if (covered(piece))
                    going << QFileInfo(piece.path).fileName();
            if ((partial && next < upTo) || (going.isEmpty() && !partial))
                return true;
            const QStringList nowHeld = heldNow + going;
            const bool noted = take.updateManifest([&](RecordingManifest& m) {
                m.joinedPartial = outputName;
                m.joinedUpTo = next;
                m.joinedPieces = nowHeld;
            });
            if (!noted)
                return true; // nothing is deleted for an output the manifest does not name
            outputHeld = true;
            if (partial) {
                QFile::remove(*partial);
                partial.reset();
            }
            for (const RecordingPiece& piece : remaining)
                if (covered(piece))
                    QFile::remove(piece.path);
            std::erase_if(remaining, covered);
            heldNow = nowHeld;
            return true;
        };
    }

    media::JoinResult result = media::joinMovie(request);
    // Sound alone that could not be read either is nothing to keep.
    if (result.ok && result.pictures == 0 && result.soundFrames == 0) {
        result.ok = false;
        result.noVideo = true;
        result.error = QStringLiteral("no picture or sound piece can be read");
    }
    if (!result.ok) {
        outcome.error = result.noVideo ? RecordingError::noVideo : RecordingError::writerFailed;
        outcome.why = result.error;
        Log::error(QStringLiteral("Recording not joined: ") + result.error);
        // An output that pieces depend on stays; any other is of no use.
        if (!outputHeld)
            QFile::remove(output);
        // A take without a readable picture is left as it was.
        const RecordingManifest::State after =
            result.noVideo && !outputHeld ? before : RecordingManifest::State::stopped;
        take.updateManifest([&](RecordingManifest& m) { m.state = after; });
        return outcome;
    }
    // The name inside the take folder is the join's own: a file left there by a join that was
    // cut off before the manifest said `joined` is replaced.
    if (platform::renameReplacing(output, joinedPath) != 0 ||
        !media::syncFileAndFolder(joinedPath)) {
        outcome.error = RecordingError::writerFailed;
        outcome.why = QStringLiteral("the joined file could not be given its name");
        return outcome;
    }
    QStringList sounds;
    for (const RecordingTakeTrack track : soundTracks) {
        for (const RecordingPiece& piece : listed[track])
            if (!unreadable.count(piece.path))
                soundFound.insert(track);
        // Unmixed, every track is in the file, in this order, also one whose pieces held no
        // sound (it is silent then).
        if (soundFound.count(track) || (!options.mixed && result.soundTracks > 0))
            sounds << rawValue(track);
    }
    take.updateManifest([&](RecordingManifest& m) {
        m.state = RecordingManifest::State::joined;
        m.length = result.length;
        m.joinedSounds = sounds;
        m.joinedPartial.reset();
        m.joinedUpTo.reset();
        m.joinedPieces.reset();
    });
    outcome.path = joinedPath;
    outcome.length = result.length;
    outcome.sounds = sounds;
    outcome.soundFrames = result.soundFrames;
    outcome.soundOnly = result.pictures == 0;
    outcome.width = result.width;
    outcome.height = result.height;
    outcome.soundTracks = result.soundTracks;
    return outcome;
}

CameraOutcome joinCamera(const QString& folder, const QString& output, double length,
                         bool deleteAsYouGo)
{
    CameraOutcome outcome;
    std::map<RecordingTakeTrack, std::vector<RecordingPiece>> listed = RecordingPiece::all(folder);
    std::vector<RecordingPiece>& pieces = listed[RecordingTakeTrack::camera];
    // The camera file begins with the first piece that holds a picture.
    while (!pieces.empty() && !media::pieceDuration(pieces.front().path, true)) {
        Log::info(QStringLiteral("Recording piece not readable, left out: ") +
                  QFileInfo(pieces.front().path).fileName());
        pieces.erase(pieces.begin());
    }
    if (pieces.empty())
        return outcome;
    // Each piece after it is read once, by the join, which settles the camera's end as it reads
    // them.
    const double start = double(pieces.front().startNanos) / 1e9;
    const double bound = std::isfinite(length) ? length - start : 0;
    if (std::isfinite(length) && !(bound > 0.001))
        return outcome;

    QFile::remove(output);
    media::JoinRequest request;
    request.output = output;
    request.quickTime = true;
    request.noted = bound;
    request.slack = 0;
    for (const RecordingPiece& piece : pieces)
        request.video.push_back({piece.path, double(piece.startNanos) / 1e9 - start});
    std::map<QString, double> readPieces;
    request.pieceRead = [&](const QString& path, std::optional<double> end) {
        if (end)
            readPieces[path] = *end;
        else
            Log::info(QStringLiteral("Recording piece not readable, left out: ") +
                      QFileInfo(path).fileName());
    };
    bool someGone = false;
    if (deleteAsYouGo) {
        request.written = [&](double written) {
            // Everything of the pieces read to an end by `written` is in the output on the disk.
            std::erase_if(pieces, [&](const RecordingPiece& piece) {
                const auto read = readPieces.find(piece.path);
                if (read == readPieces.end() || read->second > written)
                    return false;
                QFile::remove(piece.path);
                someGone = true;
                return true;
            });
            return true;
        };
    }
    media::JoinResult result = media::joinMovie(request);
    // Sound alone that could not be read either is nothing to keep.
    if (result.ok && result.pictures == 0 && result.soundFrames == 0) {
        result.ok = false;
        result.noVideo = true;
        result.error = QStringLiteral("no picture or sound piece can be read");
    }
    if (!result.ok) {
        // An output that holds a deleted piece stays; any other is of no use.
        if (!someGone)
            QFile::remove(output);
        if (result.noVideo)
            return outcome;
        outcome.error = RecordingError::writerFailed;
        outcome.why = result.error;
        Log::error(QStringLiteral("Recording camera not joined: ") + result.error);
        return outcome;
    }
    if (result.length <= 0.001 && !someGone) {
        QFile::remove(output);
        return outcome;
    }
    outcome.start = start;
    outcome.length = result.length;
    return outcome;
}

} // namespace RecordingJoin
