#include "recorder/recording_join.h"

#include "core/log.h"
#include "media/fragmented_movie.h"
#include "media/movie_join.h"
#include "recorder/recording_take_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

bool isVideoTrack(RecordingTrack track)
{
    return track == RecordingTrack::video || track == RecordingTrack::camera;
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

std::vector<media::JoinPiece> joinPieces(const std::vector<Loaded>& pieces)
{
    std::vector<media::JoinPiece> result;
    for (const Loaded& loaded : pieces)
        result.push_back({loaded.piece.path, loaded.start()});
    return result;
}

} // namespace

LoadedTake load(const QString& folder, const std::set<RecordingTrack>& tracks)
{
    LoadedTake take;
    for (const auto& [track, pieces] : RecordingPiece::all(folder)) {
        if (!tracks.empty() && !tracks.count(track))
            continue;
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
        return std::min(*noted, end + 1.0);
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

    LoadedTake loaded = load(take.path());
    // Pieces the partial output holds are gone or about to go; a deletion cut short by the
    // program's end left them here.
    for (auto& [track, pieces] : loaded) {
        std::erase_if(pieces, [&](const Loaded& l) {
            if (!held.contains(QFileInfo(l.piece.path).fileName()))
                return false;
            QFile::remove(l.piece.path);
            return true;
        });
    }
    std::erase_if(loaded, [](const auto& entry) { return entry.second.empty(); });

    const bool hasVideo = loaded.count(RecordingTrack::video) || partial;
    if (!hasVideo) {
        outcome.error = RecordingError::noVideo;
        outcome.why = QStringLiteral("the take holds no readable picture piece");
        return outcome;
    }
    double end = length(loaded, manifest.length);
    if (partial) {
        double piecesEnd = upTo;
        for (const auto& [track, pieces] : loaded)
            for (const Loaded& l : pieces)
                piecesEnd = std::max(piecesEnd, l.end());
        end = manifest.length && *manifest.length > 0 ? std::min(*manifest.length, piecesEnd + 1.0)
                                                      : piecesEnd;
    }
    QStringList sounds;
    for (const RecordingTrack track : {RecordingTrack::sound, RecordingTrack::microphone})
        if (loaded.count(track))
            sounds << rawValue(track);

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
    request.length = end;
    // The partial output's pictures run up to the first picture piece left (pieces begin with a
    // key frame); its sound up to where it was written, the sound pieces left from there on.
    if (partial) {
        const auto& video = loaded[RecordingTrack::video];
        request.video.push_back({*partial, 0, video.empty() ? upTo : video.front().start()});
        request.sounds.push_back({{*partial, 0, upTo}});
    }
    for (const media::JoinPiece& piece : joinPieces(loaded[RecordingTrack::video]))
        request.video.push_back(piece);
    for (const RecordingTrack track : {RecordingTrack::sound, RecordingTrack::microphone})
        if (loaded.count(track)) {
            std::vector<media::JoinPiece> pieces = joinPieces(loaded[track]);
            for (media::JoinPiece& piece : pieces)
                piece.from = upTo;
            request.sounds.push_back(std::move(pieces));
        }
    request.fragmentFault = options.fragmentFault;

    std::vector<Loaded> remaining;
    for (const RecordingTrack track :
         {RecordingTrack::video, RecordingTrack::sound, RecordingTrack::microphone})
        if (loaded.count(track))
            remaining.insert(remaining.end(), loaded[track].begin(), loaded[track].end());
    // Whether the manifest names this join's output as the partial one.
    bool outputHeld = false;
    QStringList heldNow = held;
    if (options.lowSpace) {
        request.written = [&](double written) {
            // Everything before `next` is in the output on the disk: the pieces that end
            // there can go, and so can an earlier partial output that this one now covers.
            const double next = std::min(written, end);
            QStringList going;
            for (const Loaded& l : remaining)
                if (l.end() <= next)
                    going << QFileInfo(l.piece.path).fileName();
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
            for (const Loaded& l : remaining)
                if (l.end() <= next)
                    QFile::remove(l.piece.path);
            std::erase_if(remaining, [&](const Loaded& l) { return l.end() <= next; });
            heldNow = nowHeld;
            return true;
        };
    }

    const media::JoinResult result = media::joinMovie(request);
    if (!result.ok) {
        outcome.error = result.noVideo ? RecordingError::noVideo : RecordingError::writerFailed;
        outcome.why = result.error;
        Log::error(QStringLiteral("Recording not joined: ") + result.error);
        // An output that pieces depend on stays; any other is of no use.
        if (!outputHeld)
            QFile::remove(output);
        take.updateManifest([](RecordingManifest& m) { m.state = RecordingManifest::State::stopped; });
        return outcome;
    }
    // The name inside the take folder is the join's own: a file left there by a join that was
    // cut off before the manifest said `joined` is replaced.
    if (std::rename(QFile::encodeName(output).constData(),
                    QFile::encodeName(joinedPath).constData()) != 0 ||
        !media::syncFileAndFolder(joinedPath)) {
        outcome.error = RecordingError::writerFailed;
        outcome.why = QStringLiteral("the joined file could not be given its name");
        return outcome;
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
    return outcome;
}

CameraOutcome joinCamera(const QString& folder, const QString& output, double length,
                         bool deleteAsYouGo)
{
    CameraOutcome outcome;
    LoadedTake loaded = load(folder, {RecordingTrack::camera});
    const auto found = loaded.find(RecordingTrack::camera);
    if (found == loaded.end())
        return outcome;
    std::vector<Loaded>& pieces = found->second;
    const double start = pieces.front().start();
    double end = start;
    for (const Loaded& l : pieces)
        end = std::max(end, l.end());
    if (std::isfinite(length))
        end = std::min(end, length);
    if (!(end - start > 0.001))
        return outcome;

    QFile::remove(output);
    media::JoinRequest request;
    request.output = output;
    request.quickTime = true;
    request.length = end - start;
    for (const Loaded& l : pieces)
        request.video.push_back({l.piece.path, l.start() - start});
    bool someGone = false;
    if (deleteAsYouGo) {
        request.written = [&](double written) {
            // Everything of the pieces that end by `written` is in the output on the disk.
            std::erase_if(pieces, [&](const Loaded& l) {
                if (l.end() - start > written)
                    return false;
                QFile::remove(l.piece.path);
                someGone = true;
                return true;
            });
            return true;
        };
    }
    const media::JoinResult result = media::joinMovie(request);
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
    outcome.start = start;
    outcome.length = result.length;
    return outcome;
}

} // namespace RecordingJoin
