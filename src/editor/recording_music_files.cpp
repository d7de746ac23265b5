/*
 * Vets a picked sound file and copies an accepted one into a project package under a fresh name.
 * The checks in add run from cheap to costly: the suffix, then a decoder's reading of the
 * duration, then the limit, and the package is touched only once all of them and the opening of
 * the source have passed. Answers travel as either a value or a problem, which is then worded once
 * for the user and once for the log. Calls share no state.
 */
#include "editor/recording_music_files.h"

#include "core/log.h"
#include "media/track_decoder.h"
#include "platform/file_system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cmath>

namespace RecordingMusicFiles {

QString text(Problem problem)
{
    switch (problem) {
    case Problem::unreadable:
        return QCoreApplication::translate("RecordingMusicFiles",
                                           "This file can't be used: choose an MP3, M4A, WAV or AIFF file.");
    case Problem::tooLong:
        // The 3 hours are fixed in the sentence and match the default limit of add, 10800 s /
        // 3600, so changing that default means rewording this.
        return QCoreApplication::translate("RecordingMusicFiles", "This audio file is too long: 3 hours at most.");
    case Problem::missing:
        return QCoreApplication::translate("RecordingMusicFiles", "The audio file is missing from the project.");
    case Problem::damaged:
        // Leaves the switch for the sentence below, which a value outside the enumerators would
        // get too.
        break;
    }
    return QCoreApplication::translate("RecordingMusicFiles",
                                       "The audio file can't be read any more: replace it, or delete the track.");
}

QString name(Problem problem)
{
    switch (problem) {
    case Problem::unreadable:
        return QStringLiteral("unreadable");
    case Problem::tooLong:
        return QStringLiteral("tooLong");
    case Problem::missing:
        return QStringLiteral("missing");
    case Problem::damaged:
        break;
    }
    return QStringLiteral("damaged");
}

QStringList extensions()
{
    return {QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("m4b"), QStringLiteral("wav"),
            QStringLiteral("wave"), QStringLiteral("aif"), QStringLiteral("aiff"), QStringLiteral("aifc")};
}

bool isAudio(const QString& path)
{
    // Only what follows the last dot counts: "take.2.MP3" gives "mp3". Lower case is needed
    // because the list holds lower-case entries.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return !suffix.isEmpty() && extensions().contains(suffix);
}

std::variant<double, Problem> length(const QString& path)
{
    const media::TrackDecoder probe(path, AVMEDIA_TYPE_AUDIO, 0, 0, nullptr,
                                    media::TrackDecoder::Threading::slices, media::Container::soundFile);
    const double seconds = probe.duration();
    // The duration counts only when the decoder opened; zero, negative and non-finite values are
    // refused with it.
    if (!probe.isOpen() || !std::isfinite(seconds) || !(seconds > 0))
        return Problem::unreadable;
    return seconds;
}

std::variant<Added, Problem> add(const QString& path, const QString& package, double longest)
{
    if (!isAudio(path))
        return Problem::unreadable;
    const std::variant<double, Problem> probed = length(path);
    if (const Problem* problem = std::get_if<Problem>(&probed))
        return *problem;
    const double seconds = std::get<double>(probed);
    // A file of exactly the limit is still taken.
    if (seconds > longest)
        return Problem::tooLong;
    QFile source;
    int code = 0;
    if (!platform::openPlainFile(source, path, &code)) {
        Log::error(QStringLiteral("Editor: the audio file couldn't be copied: ") + platform::plainFileError(code));
        return Problem::unreadable;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A name of 8 random characters may be taken already: another is drawn, never replacing.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString file = QStringLiteral("music-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower() +
                             QLatin1Char('.') + suffix;
        QFile copy(QDir(package).filePath(file));
        // NewOnly makes the open itself fail on an existing file, so no check beforehand is needed
        // and nothing is overwritten.
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A taken name leads to another draw; any other failure, such as a folder that can't
            // be written, would only repeat. Nothing has been read yet, so the source is still at
            // its start for the next try.
            if (copy.exists())
                continue;
            Log::error(QStringLiteral("Editor: the audio file couldn't be copied: ") + copy.errorString());
            return Problem::unreadable;
        }
        QString failure;
        while (failure.isEmpty() && !source.atEnd()) {
            // Blocks of 1 MiB keep a long file from being held in memory whole.
            const QByteArray block = source.read(1 << 20);
            // An empty block before the end is a read error; without this test the loop would
            // never finish.
            if (block.isEmpty() && !source.atEnd())
                failure = source.errorString();
            else if (copy.write(block) != block.size())
                failure = copy.errorString();
        }
        // Writes are buffered, so a full disk may show only here.
        if (failure.isEmpty() && !copy.flush())
            failure = copy.errorString();
        if (!failure.isEmpty()) {
            // Deletes the partial copy, whose error text is already kept in failure.
            copy.remove();
            Log::error(QStringLiteral("Editor: the audio file couldn't be copied: ") + failure);
            return Problem::unreadable;
        }
        return Added{file, seconds};
    }
    Log::error(QStringLiteral("Editor: the audio file couldn't be copied: no free name in the package"));
    return Problem::unreadable;
}

} // namespace RecordingMusicFiles
