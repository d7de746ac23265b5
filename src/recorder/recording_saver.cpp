#include "recorder/recording_saver.h"

#include "core/graphemes.h"
#include "core/log.h"
#include "media/fragmented_movie.h"
#include "media/gif_maker.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/suite.h"
#include "platform/volumes.h"
#include "recorder/recording_join.h"
#include "recorder/recording_take_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace RecordingName {

QString kindLabel(RecordingKind kind)
{
    switch (kind) {
    case RecordingKind::screen:
        return QCoreApplication::translate("RecordingName", "Screen");
    case RecordingKind::window:
        return QCoreApplication::translate("RecordingName", "Window");
    case RecordingKind::area:
        return QCoreApplication::translate("RecordingName", "Area");
    case RecordingKind::camera:
        return QCoreApplication::translate("RecordingName", "Camera");
    }
    return {};
}

QString render(const QString& nameTemplate, const QString& source, RecordingKind kind,
               const QDateTime& date)
{
    const QDateTime local = date.toLocalTime();
    const QLocale posix = QLocale::c();
    QString text = nameTemplate;
    text.replace(QStringLiteral("{source}"), source);
    text.replace(QStringLiteral("{kind}"), kindLabel(kind));
    text.replace(QStringLiteral("{date}"), posix.toString(local, QStringLiteral("yyyy-MM-dd")));
    text.replace(QStringLiteral("{time}"), posix.toString(local, QStringLiteral("HH.mm.ss")));
    return text;
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedBlanks(QString text)
{
    qsizetype first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    qsizetype last = text.size();
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

} // namespace

QString cleaned(const QString& rendered)
{
    QString text = rendered;
    text.replace(QLatin1Char('/'), QLatin1Char('-'));
    text.replace(QLatin1Char(':'), QLatin1Char('.'));
    QString kept;
    for (const char32_t scalar : text.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        if (category != QChar::Other_Control && category != QChar::Other_Format)
            kept += QString::fromUcs4(&scalar, 1);
    }
    text = trimmedBlanks(kept);
    while (text.startsWith(QLatin1Char('.')))
        text.remove(0, 1);
    if (graphemeCount(text) > 200) {
        // 200 characters as the user sees them: a letter with its accents, a flag or a pair
        // of surrogates is never split.
        text = trimmedBlanks(graphemeLeft(text, 200));
    }
    return text;
}

QString fileName(const QString& nameTemplate, const QString& source, RecordingKind kind,
                 const QDateTime& date)
{
    const QString name = cleaned(render(nameTemplate, source, kind, date));
    if (!name.isEmpty())
        return name;
    const QString standard = RecordingPrefs::defaultFileNameTemplate();
    if (nameTemplate != standard)
        return fileName(standard, source, kind, date);
    return QCoreApplication::translate("RecordingName", "Recording");
}

std::optional<QString> moveIntoPlace(const QString& from, const QString& folder,
                                     const QString& base, const QString& extension,
                                     QString* error,
                                     const std::function<bool(const QString& target)>& claiming)
{
    const QDir into(folder);
    // On another volume the file is copied under a hidden name first and then named like a
    // moved one.
    QString source = from;
    bool copied = false;
    for (int number = 1;; ++number) {
        const QString name = number == 1 ? base + QLatin1Char('.') + extension
                                         : QStringLiteral("%1 %2.%3").arg(base).arg(number).arg(extension);
        const QString target = into.filePath(name);
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            continue;
        if (claiming && !claiming(target)) {
            if (copied)
                QFile::remove(source);
            if (error)
                *error = QStringLiteral("the name “%1” could not be noted").arg(name);
            return std::nullopt;
        }
        const int failed = platform::renameNoReplace(source, target);
        if (failed == 0) {
            if (copied)
                QFile::remove(from);
            media::syncFileAndFolder(target);
            return target;
        }
        if (failed == EEXIST)
            continue;
        if (failed == EXDEV && !copied) {
            const QString hidden =
                into.filePath(QStringLiteral(".") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                              QStringLiteral(".partial"));
            if (!QFile::copy(from, hidden) || !media::syncFileAndFolder(hidden)) {
                QFile::remove(hidden);
                if (error)
                    *error = QStringLiteral("the movie could not be copied into “%1”").arg(folder);
                return std::nullopt;
            }
            source = hidden;
            copied = true;
            --number;
            continue;
        }
        if (copied)
            QFile::remove(source);
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(failed));
        return std::nullopt;
    }
}

} // namespace RecordingName

namespace RecordingSpace {

std::optional<qint64> free(const QString& path)
{
    QString at = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo::exists(at) && at != QLatin1String("/"))
        at = QFileInfo(at).absolutePath();
    platform::Platform* installed = platform::Platform::currentIfInstalled();
    if (!installed)
        return std::nullopt;
    return installed->volumes().availableCapacity(at);
}

qint64 size(const QString& folder)
{
    qint64 total = 0;
    for (const QFileInfo& item :
         QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (item.isFile())
            total += item.size();
    return total;
}

} // namespace RecordingSpace

namespace RecordingFolders {

QString destination(const RecordingPrefs& prefs)
{
    for (QString candidate : {prefs.folder, RecordingPrefs::defaultFolder()}) {
        if (candidate == QLatin1String("~") || candidate.startsWith(QLatin1String("~/")))
            candidate = QDir::homePath() + candidate.mid(1);
        if (QDir().mkpath(candidate) && QFileInfo(candidate).isWritable())
            return QDir(candidate).absolutePath();
        Log::error(QStringLiteral("Recording folder not usable, trying the default one"));
    }
    // Last the user's own temporary folder, private to them; the shared one only where no
    // desktop is installed or that folder cannot be made.
    if (platform::Platform* installed = platform::Platform::currentIfInstalled()) {
        const QString own = installed->folders().ensure(platform::Folder::temporary);
        if (!own.isEmpty())
            return own;
    }
    return QDir::tempPath();
}

} // namespace RecordingFolders

namespace RecordingQuickMark {

QByteArray attributeName()
{
    return "user." + platform::Suite::prefix().toUtf8() + ".capture.quick-recording";
}

void mark(const QString& path)
{
    if (const int failed = platform::setExtendedAttribute(path, attributeName(), value))
        Log::error(QStringLiteral("Recording: the quick video wasn't marked (%1)").arg(failed));
}

} // namespace RecordingQuickMark

namespace RecordingSaver {

namespace {

RecordingManifest fallbackManifest(const QString& folder, const RecordingPrefs& prefs)
{
    QDateTime created = QFileInfo(folder).birthTime();
    if (!created.isValid())
        created = QDateTime::currentDateTimeUtc();
    RecordingManifest manifest;
    manifest.state = RecordingManifest::State::recording;
    manifest.created = created;
    manifest.kind = RecordingKind::screen;
    manifest.source = QCoreApplication::translate("RecordingName", "Recording");
    manifest.format = RecordingFormat::mp4;
    manifest.gifMaxWidth = prefs.gifMaxWidth;
    return manifest;
}

Result failed(RecordingError error, const QString& why)
{
    Result result;
    result.error = error;
    result.why = why;
    return result;
}

QString gifPartialPath(const RecordingTakeFolder& take, const QString& destination)
{
    // Named after the take, so a conversion cut short is written over by the next one.
    return QDir(destination).filePath(
        QStringLiteral(".%1.gif.partial").arg(QFileInfo(take.path()).fileName()));
}

bool sameContent(const QString& one, const QString& other)
{
    QFile a(one);
    QFile b(other);
    if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 block = 1 << 20;
    while (!a.atEnd()) {
        const QByteArray left = a.read(block);
        if (left.isEmpty() || left != b.read(block))
            return false;
    }
    return true;
}

// The file that an earlier save of the take moved into place before it was cut off, when the
// manifest names one and it is there. A move copied across volumes whose source was not yet
// removed is recognised by its content, and the source removed; a file of another origin at
// the noted name is not taken.
std::optional<QString> placedBefore(const RecordingTakeFolder& take, const RecordingManifest& manifest)
{
    using State = RecordingManifest::State;
    if (!manifest.savedTo || (manifest.state != State::joined && manifest.state != State::saved))
        return std::nullopt;
    const QFileInfo target(*manifest.savedTo);
    // A take without pictures was saved as its sound, whatever the format asked for.
    const bool sound = target.suffix() == QLatin1String(soundExtension);
    const bool gif = manifest.format == RecordingFormat::gif && !sound;
    if (!target.isAbsolute() || (!sound && target.suffix() != QLatin1String(gif ? "gif" : "mp4")) ||
        target.isSymLink() || !target.isFile())
        return std::nullopt;
    const QString source = gif ? gifPartialPath(take, target.absolutePath())
                               : QDir(take.path()).filePath(QLatin1String(RecordingJoin::joinedFileName));
    if (QFileInfo::exists(source)) {
        if (!sameContent(source, target.absoluteFilePath()))
            return std::nullopt;
        QFile::remove(source);
    }
    return target.absoluteFilePath();
}

// The camera pieces of a take whose movie holds the screen's pictures are kept beside that
// movie as "<name> camera.mov": nothing draws them into the pictures. Returns the camera movie,
// an empty path when the take has no camera to keep, or none when it could not be kept.
std::optional<QString> keepCamera(RecordingTakeFolder& take, const QString& placed)
{
    if (!RecordingPiece::all(take.path()).count(RecordingTakeTrack::camera))
        return QString();
    const QString joined = QDir(take.path()).filePath(QStringLiteral("camera.mov"));
    const RecordingManifest manifest = take.manifest();
    RecordingJoin::CameraOutcome camera;
    {
        const RecordingJoinGate::Slot slot(RecordingJoinGate::shared());
        camera = RecordingJoin::joinCamera(take.path(), joined, manifest.length.value_or(
                                               std::numeric_limits<double>::infinity()));
    }
    if (camera.error) {
        Log::error(QStringLiteral("Recording: the camera couldn't be kept: ") + camera.why);
        return std::nullopt;
    }
    if (!camera.start)
        return QString(); // nothing of the camera can be read
    QString error;
    const QFileInfo movie(placed);
    const std::optional<QString> kept = RecordingName::moveIntoPlace(
        joined, movie.absolutePath(), movie.completeBaseName() + QStringLiteral(" camera"), QStringLiteral("mov"),
        &error);
    if (!kept)
        Log::error(QStringLiteral("Recording: the camera couldn't be kept: ") + error);
    return kept;
}

// Notes the take saved and removes its folder, once the camera it holds is kept too (unless the
// movie's pictures are the camera's).
Result finish(RecordingTakeFolder& take, const QString& placed, bool cameraInMovie = false)
{
    Result result;
    result.path = placed;
    const std::optional<QString> camera = cameraInMovie ? QString() : keepCamera(take, placed);
    // A camera that no file holds yet keeps its take for the next save.
    if (!camera)
        return result;
    result.camera = *camera;
    // Noted before the folder goes: a folder whose removal is cut short is not saved twice.
    take.updateManifest([](RecordingManifest& m) { m.state = RecordingManifest::State::saved; });
    take.remove();
    return result;
}

} // namespace

Result save(const QString& takeFolder, const RecordingPrefs& prefs, const Options& options)
{
    QString error;
    std::unique_ptr<RecordingTakeFolder> take = RecordingTakeFolder::open(takeFolder, &error);
    if (!take) {
        if (!RecordingTakeFolder::writeManifest(fallbackManifest(takeFolder, prefs), takeFolder, &error))
            return failed(RecordingError::writerFailed, error);
        take = RecordingTakeFolder::open(takeFolder, &error);
        if (!take)
            return failed(RecordingError::writerFailed, error);
    }
    const RecordingManifest manifest = take->manifest();
    if (const std::optional<QString> before = placedBefore(*take, manifest)) {
        if (manifest.format != RecordingFormat::gif)
            RecordingQuickMark::mark(*before);
        return finish(*take, *before);
    }

    RecordingJoin::Options join;
    join.fragmentFault = options.fragmentFault;
    // What was recorded is kept, also when the screen's pictures are missing.
    join.withoutScreen = true;
    const qint64 need = RecordingSpace::size(take->path()) + spaceMargin;
    const std::optional<qint64> available =
        options.freeSpace ? options.freeSpace(take->path()) : RecordingSpace::free(take->path());
    if (available && *available < need) {
        join.lowSpace = true;
        Log::info(QStringLiteral("Recording: little free space, pieces deleted as they are joined"));
    }
    // Without the screen's pictures the camera's are the movie's (a take joined before keeps
    // its camera all the same: a second copy rather than none).
    const bool withoutScreen =
        !RecordingPiece::all(take->path()).count(RecordingTakeTrack::video) &&
        !manifest.joinedPartial;
    RecordingJoin::Outcome joined;
    {
        const RecordingJoinGate::Slot slot(RecordingJoinGate::shared());
        joined = RecordingJoin::join(*take, join);
    }
    if (joined.error)
        return failed(*joined.error, joined.why);

    const QString destination =
        options.destination.isEmpty() ? RecordingFolders::destination(prefs) : options.destination;
    if (!QDir().mkpath(destination))
        return failed(RecordingError::writerFailed,
                      QStringLiteral("the folder “%1” cannot be made").arg(destination));
    const QString base = RecordingName::fileName(prefs.fileNameTemplate, manifest.source,
                                                 manifest.kind, manifest.created);
    // Each name is noted before the file takes it.
    const std::function<bool(const QString&)> claim = [&](const QString& target) {
        return take->updateManifest([&](RecordingManifest& m) { m.savedTo = target; });
    };
    std::optional<QString> placed;
    if (joined.soundOnly) {
        placed = RecordingName::moveIntoPlace(joined.path, destination, base,
                                              QLatin1String(soundExtension), &error, claim);
        if (!placed)
            return failed(RecordingError::writerFailed, error);
    } else if (manifest.format == RecordingFormat::gif) {
        const QString partial = gifPartialPath(*take, destination);
        const std::function<bool(qint64)> going = [&](qint64 frame) {
            if (options.gifFrame)
                options.gifFrame(frame);
            return true;
        };
        const media::GifResult gif =
            media::makeGif(joined.path, partial, int(std::clamp<qint64>(manifest.gifMaxWidth, 1, 1 << 20)),
                           gifFps, going);
        if (gif.frames < 1 || !media::syncFileAndFolder(partial)) {
            QFile::remove(partial);
            return failed(RecordingError::writerFailed, gif.error);
        }
        placed = RecordingName::moveIntoPlace(partial, destination, base, QStringLiteral("gif"), &error,
                                              claim);
        if (!placed) {
            QFile::remove(partial);
            return failed(RecordingError::writerFailed, error);
        }
    } else {
        placed = RecordingName::moveIntoPlace(joined.path, destination, base, QStringLiteral("mp4"),
                                              &error, claim);
        if (!placed)
            return failed(RecordingError::writerFailed, error);
        RecordingQuickMark::mark(*placed);
    }
    if (options.placed && !options.placed(*placed))
        return failed(RecordingError::writerFailed, QStringLiteral("the save was stopped"));
    return finish(*take, *placed, withoutScreen && !joined.wasJoined && !joined.soundOnly);
}

} // namespace RecordingSaver
