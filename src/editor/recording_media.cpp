#include "editor/recording_media.h"

#include "recorder/recording_package.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// The track's file as a path, once it is known to be a plain file inside the package.
std::optional<QString> mediaMemberPath(const QString& package, const QString& name, QString* error)
{
    const int fd = RecordingPackage::openMember(package, name);
    if (fd < 0) {
        *error = QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    ::close(fd);
    return QDir(package).filePath(name);
}

} // namespace

std::optional<RecordingMedia> RecordingMedia::load(const RecordingProject& project,
                                                   const QString& package, QString* error)
{
    QString why;
    RecordingMedia media;
    const std::optional<RecordingProject::Track> screen = project.screen();
    if (!screen) {
        *error = QStringLiteral("no screen track");
        return std::nullopt;
    }
    for (const RecordingProject::Track& track : project.tracks) {
        const std::optional<QString> path = mediaMemberPath(package, track.file, &why);
        if (!path) {
            *error = why;
            return std::nullopt;
        }
        if (track.kind == RecordingProject::Track::Kind::screen ||
            track.kind == RecordingProject::Track::Kind::camera) {
            const std::optional<media::MovieFacts> facts = media::movieFacts(*path, &why);
            if (!facts) {
                *error = why;
                return std::nullopt;
            }
            if (track.kind == RecordingProject::Track::Kind::camera)
                media.hasCamera = true;
            else if (track.file == screen->file && track.index == screen->index)
                media.screen = *facts;
        } else {
            media.sounds.push_back(track.kind);
        }
    }
    // The pointer and the key presses only add to the editor: a file of theirs that is gone or
    // damaged leaves them out.
    if (project.pointerFile)
        if (const std::optional<QByteArray> bytes = RecordingPackage::readMember(package, *project.pointerFile))
            media.pointer = RecordingPointerTrack::decode(*bytes);
    if (project.keysFile)
        if (const std::optional<QByteArray> bytes = RecordingPackage::readMember(package, *project.keysFile))
            media.keys = RecordingKeysTrack::decode(*bytes);
    media.length = media.screen.duration > 0 ? media.screen.duration : project.duration;
    return media;
}
