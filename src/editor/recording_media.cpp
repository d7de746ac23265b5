#include "editor/recording_media.h"

#include "core/log.h"
#include "media/track_decoder.h"
#include "platform/background_work.h"
#include "platform/unique_fd.h"
#include "recorder/recording_package.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

// The track's file as a path, once it is known to be a plain file inside the package. Every
// later opening of a file of the package by its path (the decoders', the mixer's, the export's)
// is made beneath the package (see `RecordingPackage::openMember`), so a member swapped for a
// link meanwhile is refused as well.
std::optional<QString> mediaMemberPath(const QString& package, const QString& name, QString* error)
{
    const platform::UniqueFd fd(RecordingPackage::openMember(package, name));
    if (fd.get() < 0) {
        *error = RecordingPackage::whyNotOpened(name, errno);
        return std::nullopt;
    }
    return QDir(package).filePath(name);
}

// The stored turn of the screen made into one that turns its frames upright in a space whose
// y axis points up, the turned frame starting at the origin.
QTransform uprightTurn(const std::array<double, 6>& t, double w, double h)
{
    const QTransform stored(t[0], t[1], t[2], t[3], t[4], t[5]);
    const QRectF frame(0, 0, w, h);
    const double turnedHeight = stored.mapRect(frame).height();
    auto flip = [](double y0) { return QTransform(1, 0, 0, -1, 0, y0); };
    // QTransform applies the left factor first.
    const QTransform m = flip(h) * stored * flip(turnedHeight);
    const QRectF bounds = m.mapRect(frame);
    return m * QTransform::fromTranslate(-bounds.left(), -bounds.top());
}

} // namespace

std::optional<RecordingMedia> RecordingMedia::load(const RecordingProject& project,
                                                   const QString& package, QString* error)
{
    QString why;
    RecordingMedia media;
    media.project = project;
    media.package = package;
    const std::optional<RecordingProject::Track> screen = project.screen();
    if (!screen) {
        *error = QStringLiteral("no screen track");
        return std::nullopt;
    }
    const std::optional<QString> screenPath = mediaMemberPath(package, screen->file, &why);
    if (!screenPath) {
        *error = why;
        return std::nullopt;
    }
    const std::optional<media::MovieFacts> facts = media::movieFacts(*screenPath, &why);
    if (!facts) {
        *error = why;
        return std::nullopt;
    }
    media.screen = *facts;
    media.screenPath = *screenPath;
    media.screenIndex = int(screen->index);
    if (screen->index != 0) {
        media::TrackDecoder probe(*screenPath, AVMEDIA_TYPE_VIDEO, int(screen->index));
        if (screen->index < 0 || !probe.isOpen()) {
            *error = QStringLiteral("%1: no such picture track").arg(screen->file);
            return std::nullopt;
        }
    }
    const double asset = facts->duration;
    media.length = std::isnan(project.duration) ? asset : std::min(project.duration, asset);
    if (!std::isfinite(media.length) || media.length <= 0) {
        *error = QStringLiteral("%1: the movie has no length").arg(screen->file);
        return std::nullopt;
    }
    // Half a second short is more than a last picture's length: the movie was cut off.
    if (std::isfinite(project.duration) && asset < project.duration - 0.5) {
        media.damage = Damage{screen->file, asset, project.duration};
        Log::error(QStringLiteral("Editor: “%1” ends at %2 s of %3 s")
                       .arg(screen->file)
                       .arg(asset, 0, 'f', 2)
                       .arg(project.duration, 0, 'f', 2));
    }

    using Kind = RecordingProject::Track::Kind;
    for (const RecordingProject::Track& track : project.tracks) {
        if (track.kind != Kind::sound && track.kind != Kind::microphone && track.kind != Kind::audio)
            continue;
        const std::optional<QString> path = mediaMemberPath(package, track.file, &why);
        if (!path) {
            *error = why;
            return std::nullopt;
        }
        double length = 0;
        if (*path == *screenPath) {
            // A sound of the screen's own file: its length was read with the screen's facts, in
            // the same opening of the file.
            if (track.index >= 0 && track.index < qint64(facts->soundLengths.size()))
                length = facts->soundLengths[size_t(track.index)];
        } else {
            media::TrackDecoder probe(*path, AVMEDIA_TYPE_AUDIO, int(std::max<qint64>(track.index, 0)));
            if (probe.state() == media::TrackDecoder::State::damaged && !probe.stream()) {
                // A file that cannot be opened fails the load; one without that track leaves it out.
                media::MovieReader reader(*path);
                if (!reader.isOpen()) {
                    *error = reader.error();
                    return std::nullopt;
                }
                continue;
            }
            length = probe.duration();
        }
        if (track.index < 0 || !(length > 0) || !std::isfinite(length))
            continue;
        Sound sound;
        sound.path = *path;
        sound.index = int(track.index);
        sound.start = track.start >= 0 ? track.start : 0;
        sound.length = length;
        sound.kind = track.kind;
        media.sounds.push_back(sound);
    }

    if (const std::optional<RecordingProject::Track> camera = project.camera(); camera && std::isfinite(camera->start)) {
        const std::optional<QString> path = mediaMemberPath(package, camera->file, &why);
        std::optional<media::MovieFacts> cameraFacts;
        if (path)
            cameraFacts = media::movieFacts(*path, &why);
        if (!cameraFacts || !(cameraFacts->duration > 0) || !std::isfinite(cameraFacts->duration)) {
            Log::error(QStringLiteral("Editor: the camera's track can't be read: ") +
                       (cameraFacts ? QStringLiteral("“%1” has no length").arg(camera->file) : why));
        } else {
            media.camera = Camera{*path, camera->start, cameraFacts->duration};
            media.hasCamera = true;
        }
    }

    // The pointer and the key presses only add to the editor: a file of theirs that is gone or
    // damaged leaves them out.
    if (!project.pointerInVideo && project.pointerFile) {
        // No larger than what a recording of the movie's length makes.
        const qint64 largest = RecordingPointerTrack::largestFileFor(media.length);
        errno = 0;
        if (const std::optional<QByteArray> bytes =
                RecordingPackage::readMember(package, *project.pointerFile, largest)) {
            media.pointer = RecordingPointerTrack::decode(*bytes, project.scale);
            if (media.pointer)
                media.cursors = RecordingPackage::cursorImages(*media.pointer, package);
        } else if (errno == EFBIG) {
            Log::error(QStringLiteral("Editor: “%1” is larger than the %2 KB a recording of %3 s makes: the "
                                      "pointer's moves and clicks are left out")
                           .arg(*project.pointerFile)
                           .arg(largest >> 10)
                           .arg(media.length, 0, 'f', 1));
        }
    }
    if (project.keysFile) {
        errno = 0;
        if (const std::optional<QByteArray> bytes =
                RecordingPackage::readMember(package, *project.keysFile, RecordingKeysTrack::largestFile))
            media.keys = RecordingKeysTrack::decode(*bytes);
        else if (errno == EFBIG)
            Log::error(QStringLiteral("Editor: “%1” is larger than %2 MB: its key presses are left out")
                           .arg(*project.keysFile)
                           .arg(RecordingKeysTrack::largestFile >> 20));
    }
    // Only quarter turns and flips are applied: any other matrix would make a frame of any size.
    if (const std::optional<std::array<double, 6>> stored = screen->affineTransform()) {
        if (const std::optional<std::array<double, 6>> turn = media::quarterTurn(*stored)) {
            media.orientation = uprightTurn(*turn, facts->width, facts->height);
        } else {
            static std::atomic<bool> told = false;
            if (!told.exchange(true))
                Log::info(QStringLiteral("Editor: the screen's turn is no quarter turn or flip and is not applied"));
        }
    }
    return media;
}

double RecordingMedia::holdRate() const
{
    return std::clamp(double(project.fps), 10.0, 240.0);
}

RecordingMedia::Music RecordingMedia::read(const RecordingMusic& music, const QString& package)
{
    Music result;
    const std::optional<QString> name = music.packageFile();
    if (!name) {
        result.problem = Music::Problem::missing;
        return result;
    }
    // Opened as the package's other members are: a link or anything but a plain file inside
    // the package is no file of it.
    QString why;
    const std::optional<QString> path = mediaMemberPath(package, *name, &why);
    if (!path) {
        Log::error(QStringLiteral("Editor: the Audio track's file is missing: ") + why);
        result.problem = Music::Problem::missing;
        return result;
    }
    result.path = *path;
    media::TrackDecoder probe(result.path, AVMEDIA_TYPE_AUDIO, 0, 0, nullptr,
                                    media::TrackDecoder::Threading::slices, media::Container::soundFile);
    if (!probe.isOpen() || !(probe.duration() > 0) || !std::isfinite(probe.duration())) {
        Log::error(QStringLiteral("Editor: the Audio track's file can't be read"));
        result.problem = Music::Problem::damaged;
        return result;
    }
    result.duration = probe.duration();
    return result;
}

void RecordingMedia::prepare(const RecordingAudioMix& mix) const
{
    if (!mix.music)
        return;
    if (!music(mix.music->file)) {
        Music read = RecordingMedia::read(*mix.music, package);
        std::lock_guard guard(caches_->soundLock);
        caches_->musics[mix.music->file] = std::move(read);
    }
    if (mix.music->ducking)
        speech();
}

std::optional<RecordingMedia::Music> RecordingMedia::music(const QString& file) const
{
    std::lock_guard guard(caches_->soundLock);
    const auto it = caches_->musics.find(file);
    if (it == caches_->musics.end())
        return std::nullopt;
    return it->second;
}

std::function<void()> RecordingMedia::onMusicBroken(const QString& file) const
{
    const std::weak_ptr<Caches> weak = caches_;
    return [weak, file] {
        const std::shared_ptr<Caches> caches = weak.lock();
        if (!caches)
            return;
        std::lock_guard guard(caches->soundLock);
        Music& music = caches->musics[file];
        if (music.problem != Music::Problem::damaged)
            Log::error(QStringLiteral("Editor: the Audio track's file can't be read"));
        music.problem = Music::Problem::damaged;
    };
}

std::optional<RecordingSpeechMap> RecordingMedia::speechMap() const
{
    std::lock_guard guard(caches_->soundLock);
    return caches_->speechMap;
}

std::optional<RecordingSpeechMap> RecordingMedia::speech() const
{
    const auto microphone = std::find_if(sounds.begin(), sounds.end(), [](const Sound& sound) {
        return sound.kind == RecordingProject::Track::Kind::microphone;
    });
    if (microphone == sounds.end())
        return std::nullopt;
    std::shared_future<std::optional<RecordingSpeechMap>> task;
    {
        std::lock_guard guard(caches_->soundLock);
        if (!caches_->speechRead) {
            const std::weak_ptr<Caches> weak = caches_;
            const Sound sound = *microphone;
            auto promise = std::make_shared<std::promise<std::optional<RecordingSpeechMap>>>();
            caches_->speechRead = promise->get_future().share();
            platform::BackgroundWork::start(QStringLiteral("Tavelin.Editor.Speech"), [weak, sound, promise] {
                QString why;
                bool cancelled = false;
                // The read stops between chunks once every copy of the media has gone.
                std::optional<RecordingSpeechMap> map = RecordingSpeechMap::read(
                    sound.path, sound.index, sound.start, sound.length, [&weak] { return weak.expired(); }, &why,
                    &cancelled);
                if (!map && !cancelled)
                    Log::error(QStringLiteral("Editor: the microphone's speech couldn't be read: ") + why);
                if (const std::shared_ptr<Caches> caches = weak.lock()) {
                    std::lock_guard guard(caches->soundLock);
                    caches->speechMap = map;
                }
                promise->set_value(map);
            });
        }
        task = *caches_->speechRead;
    }
    return task.get();
}

std::shared_ptr<const RecordingPointerMotion>
RecordingMedia::motion(const std::optional<RecordingPointerStyle::Spring>& spring) const
{
    if (!pointer)
        return nullptr;
    {
        std::lock_guard guard(caches_->motionLock);
        for (const auto& [made, motion] : caches_->motions)
            if (made == spring)
                return motion;
    }
    // Made outside the lock: two callers that miss at once may both make one; both are kept.
    auto made = std::make_shared<const RecordingPointerMotion>(*pointer, spring);
    std::lock_guard guard(caches_->motionLock);
    caches_->motions.insert(caches_->motions.begin(), {spring, made});
    if (caches_->motions.size() > motionsKept)
        caches_->motions.resize(motionsKept);
    return made;
}
