#include "recorder/recording_project_import.h"

#include "core/log.h"
#include "media/movie_facts.h"
#include "platform/file_copy.h"
#include "platform/file_system.h"
#include "platform/platform.h"
#include "platform/unique_fd.h"
#include "recorder/recording_package.h"
#include "recorder/recording_saver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <cmath>
#include <cerrno>
#include <cstring>
#include <future>
#include <mutex>
#include <vector>

namespace {

RecordingProjectImport::Result importFailed(RecordingError error, const QString& why)
{
    RecordingProjectImport::Result result;
    result.error = error;
    result.why = why;
    return result;
}

// A regular file inside the package, not a link.
bool isPackageFile(const QString& package, const QString& name)
{
    if (!RecordingPackage::isSafeName(name))
        return false;
    const std::optional<platform::ItemFacts> facts = platform::itemFacts(QDir(package).filePath(name), false);
    return facts && facts->isPlainFile;
}

// Copies the bytes of `from` into the new file `to` and waits until they and its name are on
// the disk, so that a package named afterwards never holds a movie that a crash cut short.
// Through `copier` (the fastest way the volumes allow, what is written handed to the disk as
// the copy goes, so that the sync at the end has little left to wait for) or, without one,
// through a large buffer; false (the partial file removed) on any failure.
bool copyMovie(const QString& from, const QString& to, platform::FileCopy* copier,
               const std::function<bool()>& stopped)
{
    const auto goOn = [&stopped] { return !stopped || !stopped(); };
    platform::UniqueFd source(platform::openPlainFile(from));
    if (source.get() < 0)
        return false;
    platform::UniqueFd target(platform::makeFile(to, 0644));
    if (target.get() < 0)
        return false;
    const qint64 size = platform::sizeOfFile(source.get());
    bool ok = size >= 0;
    if (ok && copier) {
        constexpr qint64 writeBackStep = qint64(8) << 20;
        qint64 handedOver = 0;
        ok = copier->copyData(source.get(), target.get(), size, false,
                              [&](qint64 copied) {
                                  if (!goOn())
                                      return false;
                                  if (copied - handedOver >= writeBackStep) {
                                      copier->startWriteBack(target.get());
                                      handedOver = copied;
                                  }
                                  return true;
                              }) == 0 &&
             copier->syncData(target.get()) == 0;
    } else if (ok) {
        QByteArray buffer(qsizetype(4) << 20, Qt::Uninitialized);
        while ((ok = goOn())) {
            const qint64 got = platform::readSome(source.get(), buffer.data(), buffer.size());
            if (got <= 0) {
                ok = got == 0;
                break;
            }
            if (!(ok = platform::writeAll(target.get(), QByteArray::fromRawData(buffer.constData(), got)) == 0))
                break;
        }
        ok = ok && platform::syncDataToDisk(target.get()) == 0;
    }
    ok = target.close() == 0 && ok;
    source.reset();
    // Its name in the folder too.
    if (ok) {
        const platform::UniqueFd folder(platform::openItem(QFileInfo(to).absolutePath(), true));
        ok = folder.get() >= 0 && platform::syncToDisk(folder.get()) == 0;
    }
    if (!ok)
        platform::removeFile(QFile::encodeName(to));
    return ok;
}

// What tells that a file was changed: its length and its change times.
struct FileStamp {
    qint64 size = -1;
    qint64 modified = 0;
    qint64 changed = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path)
{
    const std::optional<platform::ItemFacts> facts = platform::itemFacts(path, true);
    if (!facts)
        return {};
    return {facts->size, facts->modifiedNanoseconds, facts->changedNanoseconds};
}

QDateTime createdOf(const QString& path)
{
    const QFileInfo info(path);
    QDateTime date = info.birthTime();
    if (!date.isValid())
        date = info.lastModified();
    return date.isValid() ? date.toUTC() : QDateTime::currentDateTimeUtc();
}

} // namespace

namespace RecordingProjectImport {

const QStringList& extensions()
{
    static const QStringList list{QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("m4v")};
    return list;
}

std::optional<RecordingProject> describe(const QString& file, const QString& name, Result* failure)
{
    QString why;
    const std::optional<media::MovieFacts> facts = media::movieFacts(file, &why);
    if (!facts || !std::isfinite(facts->duration) || facts->duration <= 0) {
        if (failure)
            *failure = importFailed(RecordingError::noVideo,
                                    facts ? QStringLiteral("The movie “%1” has no duration").arg(file) : why);
        return std::nullopt;
    }
    // A header claiming far more time than the samples run (a day of a movie of one second)
    // would make a project of nothing but its end.
    if (facts->filled > 0 && facts->duration > 2 * facts->filled + 10) {
        if (failure)
            *failure = importFailed(
                RecordingError::noVideo,
                QStringLiteral("The movie “%1” cannot be used: it claims to last %2 s, but its pictures and sounds "
                               "end at %3 s")
                    .arg(file)
                    .arg(facts->duration, 0, 'f', 0)
                    .arg(facts->filled, 0, 'f', 1));
        return std::nullopt;
    }
    RecordingProject project;
    project.width = std::max<qint64>(2, std::llround(facts->displayWidth()));
    project.height = std::max<qint64>(2, std::llround(facts->displayHeight()));
    project.scale = 1;
    project.fps = std::isfinite(facts->frameRate) && facts->frameRate >= 1
                      ? std::min<qint64>(120, std::llround(facts->frameRate))
                      : 30;
    project.duration = facts->duration;
    RecordingProject::Track screen{RecordingProject::Track::Kind::screen, name, 0, 0, {}};
    if (facts->hasTransform())
        screen.transform = std::vector<double>(facts->transform.begin(), facts->transform.end());
    project.tracks.push_back(screen);
    for (int i = 0; i < facts->soundTracks; ++i)
        project.tracks.push_back({RecordingProject::Track::Kind::audio, name, i, 0, {}});
    project.pointerInVideo = true;
    // What the editor would not open is no project.
    if (const std::optional<QString> incomplete = project.incompleteness()) {
        if (failure)
            *failure = importFailed(
                RecordingError::noVideo,
                QCoreApplication::translate("RecordingProjectImport", "The movie “%1” makes no project the editor opens: %2")
                    .arg(file, *incomplete));
        return std::nullopt;
    }
    return project;
}

namespace {

std::mutex& runningImportsLock()
{
    static std::mutex lock;
    return lock;
}

QSet<QString>& runningImports()
{
    static QSet<QString> running;
    return running;
}

// The working package of an import under way, for the time of the import.
class RunningImport final {
public:
    explicit RunningImport(QString working) : working_(QDir::cleanPath(std::move(working)))
    {
        const std::lock_guard guard(runningImportsLock());
        runningImports().insert(working_);
    }
    ~RunningImport()
    {
        const std::lock_guard guard(runningImportsLock());
        runningImports().remove(working_);
    }
    RunningImport(const RunningImport&) = delete;
    RunningImport& operator=(const RunningImport&) = delete;

private:
    QString working_;
};

} // namespace

bool isRunning(const QString& working)
{
    const std::lock_guard guard(runningImportsLock());
    return runningImports().contains(QDir::cleanPath(working));
}

Result importVideo(const QString& video, const RecordingPrefs& prefs, const ImportOptions& options)
{
    const QFileInfo source(video);
    const QString extension = source.suffix().toLower();
    if (!extensions().contains(extension))
        return importFailed(RecordingError::noVideo,
                            QStringLiteral("“%1” is not an MP4, MOV or M4V movie").arg(video));
    const QString name = QStringLiteral("video.") + extension;
    // The facts first: a file that cannot become a project leaves nothing behind.
    Result failure;
    std::optional<RecordingProject> project = describe(video, name, &failure);
    if (!project)
        return failure;

    const QString destination =
        options.destination.isEmpty() ? RecordingFolders::destination(prefs) : options.destination;
    if (!QDir().mkpath(destination))
        return importFailed(RecordingError::writerFailed,
                            QStringLiteral("the folder “%1” cannot be made").arg(destination));
    const QString working = QDir(destination).filePath(
        QStringLiteral(".%1.%2")
            .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                 QLatin1String(RecordingPackage::extension)));
    // Private to the user, as the recorder's own packages are.
    if (!QDir().mkdir(working, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return importFailed(RecordingError::writerFailed,
                            QStringLiteral("the folder “%1” cannot be made").arg(working));
    const RunningImport running(working);
    const RecordingPackage::Lock lock(working);
    const auto fail = [&](RecordingError error, const QString& why) {
        QDir(working).removeRecursively();
        Log::error(QStringLiteral("Recording: the movie was not imported: ") + why);
        return importFailed(error, why);
    };
    const auto isStopped = [&options] { return options.stopped && options.stopped(); };
    const QString stoppedWhy = QStringLiteral("the import of “%1” was stopped").arg(video);
    const QString copy = QDir(working).filePath(name);
    platform::FileCopy* copier = options.fileCopy;
    if (!copier && platform::Platform::isInstalled())
        copier = &platform::Platform::current().fileCopy();
    // The project and the thumbnail are written from the source before its copy ends, their
    // syncs not waiting behind the movie's; the copy is described once it is on the disk, and
    // the project written again should it differ (the source changed meanwhile), the thumbnail
    // then made again from the copy. (The thumbnail is made here when no thread can be started.)
    const FileStamp sourceBefore = stampOf(video);
    std::future<void> thumbnail =
        std::async(std::launch::async | std::launch::deferred, [video, working, held = lock.isHeld()] {
            if (const std::optional<QByteArray> bytes = RecordingPackage::thumbnailOf(video))
                RecordingPackage::writeThumbnailBytes(*bytes, working, held);
        });
    project->created = createdOf(video);
    project->source = source.completeBaseName();
    if (options.newLook)
        options.newLook->applyTo(*project, working, RecordingLookApply::Parts::canvasAndCaptions);
    QString error;
    const auto writeProject = [&] {
        return lock.isHeld() ? RecordingPackage::writeHeld(*project, working, &error)
                             : RecordingPackage::write(*project, working, &error);
    };
    if (!writeProject()) {
        thumbnail.wait();
        return fail(RecordingError::writerFailed, error);
    }
    const bool copied = !isStopped() && copyMovie(video, copy, copier, options.stopped);
    thumbnail.wait();
    if (isStopped())
        return fail(RecordingError::stopped, stoppedWhy);
    if (!copied)
        return fail(RecordingError::writerFailed,
                    QStringLiteral("“%1” cannot be copied into “%2”").arg(video, working));
    std::optional<RecordingProject> described = describe(copy, name, &failure);
    if (!described)
        return fail(*failure.error, failure.why);
    described->created = project->created;
    described->source = project->source;
    described->edits = project->edits;
    if (*described != *project) {
        project = std::move(described);
        if (!writeProject())
            return fail(RecordingError::writerFailed, error);
    }
    if (stampOf(video) != sourceBefore) {
        QFile::remove(QDir(working).filePath(QLatin1String(RecordingPackage::thumbnailFile)));
        RecordingPackage::writeThumbnail(copy, working, lock.isHeld());
    }
    const QString base = RecordingName::fileName(QStringLiteral("{source}"), project->source,
                                                 RecordingKind::screen, project->created);
    if (isStopped())
        return fail(RecordingError::stopped, stoppedWhy);
    const std::optional<QString> placed = RecordingPackage::claim(working, destination, base, &error);
    if (!placed)
        return fail(RecordingError::writerFailed, error);
    Result result;
    result.path = *placed;
    return result;
}

Result repair(const QString& package, const EditsCheck& opens)
{
    // Only the package's own folder and files are read: a package that is a link is not opened.
    if (const std::optional<platform::ItemFacts> facts = platform::itemFacts(QDir::cleanPath(package), false);
        facts && facts->isSymlink) {
        Result failure = importFailed(RecordingError::noVideo,
                                      QStringLiteral("the package “%1” is a link, not the package's own folder")
                                          .arg(package));
        failure.linked = true;
        return failure;
    }
    // The movie checked here is read again by its path: never through a link put in its place.
    platform::openBeneathOnly(package);
    QString video;
    QString linkedMovie;
    // Links to nothing listed too (`System`), so that a movie that is one is named.
    QStringList names = QDir(package).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    std::sort(names.begin(), names.end());
    // "recording.mov" first, then the others by name.
    if (names.removeOne(QStringLiteral("recording.mov")))
        names.prepend(QStringLiteral("recording.mov"));
    for (const QString& name : names) {
        if (!extensions().contains(QFileInfo(name).suffix().toLower()))
            continue;
        if (isPackageFile(package, name)) {
            video = name;
            break;
        }
        if (const std::optional<platform::ItemFacts> facts = platform::itemFacts(QDir(package).filePath(name), false);
            linkedMovie.isEmpty() && facts && facts->isSymlink)
            linkedMovie = name;
    }
    if (video.isEmpty() && !linkedMovie.isEmpty()) {
        Result failure = importFailed(
            RecordingError::noVideo,
            QStringLiteral("the package “%1” holds no movie of its own: “%2” is a link, which is not followed")
                .arg(package, linkedMovie));
        failure.linked = true;
        return failure;
    }
    if (video.isEmpty())
        return importFailed(RecordingError::noVideo,
                            QStringLiteral("the package “%1” holds no movie").arg(package));
    Result failure;
    std::optional<RecordingProject> project = describe(QDir(package).filePath(video), video, &failure);
    if (!project)
        return failure;
    project->created = createdOf(package);
    project->source = QFileInfo(package).completeBaseName();
    if (video == QLatin1String("recording.mov")) {
        const std::vector<RecordingProject::Track> sounds = project->sounds();
        if (sounds.size() == 2) {
            for (RecordingProject::Track& track : project->tracks)
                if (track.kind == RecordingProject::Track::Kind::audio)
                    track.kind = track.index == 0 ? RecordingProject::Track::Kind::sound
                                                  : RecordingProject::Track::Kind::microphone;
        }
        project->scale = 2;
        if (isPackageFile(package, QStringLiteral("camera.mov")))
            project->tracks.push_back({RecordingProject::Track::Kind::camera, QStringLiteral("camera.mov"), 0, 0, {}});
    }
    if (isPackageFile(package, QStringLiteral("pointer.json"))) {
        project->pointerFile = QStringLiteral("pointer.json");
        project->pointerInVideo = false;
    }
    if (isPackageFile(package, QStringLiteral("keys.json")))
        project->keysFile = QStringLiteral("keys.json");
    QString error;
    std::optional<QString> keptAs;
    {
        const RecordingPackage::Lock lock(package);
        if (!lock.isHeld())
            return importFailed(RecordingError::writerFailed,
                                QStringLiteral("the package “%1” cannot be opened").arg(package));
        // A save that came first (the editor's) is kept rather than replaced by the defaults.
        const std::optional<RecordingProject> saved = RecordingPackage::read(package);
        const bool replace = !(saved && saved->isComplete() && (!opens || opens(*saved, nullptr)));
        // The damaged file may still hold the user's edits: it is kept, never replaced.
        const QString damaged = QDir(package).filePath(QLatin1String(RecordingPackage::projectFile));
        if (replace && platform::itemFacts(damaged, false)) {
            for (int number = 1; !keptAs && number < 1000; ++number) {
                const QString name = QStringLiteral("project.damaged-%1.json").arg(number);
                const int code = platform::renameNoReplace(damaged, QDir(package).filePath(name));
                if (code == 0)
                    keptAs = name;
                else if (code != EEXIST)
                    return importFailed(RecordingError::writerFailed,
                                        QStringLiteral("the damaged project of “%1” cannot be kept: %2")
                                            .arg(package, QString::fromLocal8Bit(std::strerror(code))));
            }
            if (!keptAs)
                return importFailed(RecordingError::writerFailed,
                                    QStringLiteral("the damaged project of “%1” cannot be kept: no free name")
                                        .arg(package));
            Log::info(QStringLiteral("Recording: the damaged project was kept as ") + *keptAs);
        }
        if (replace && !RecordingPackage::writeHeld(*project, package, &error))
            return importFailed(RecordingError::writerFailed, error);
    }
    if (!isPackageFile(package, QLatin1String(RecordingPackage::thumbnailFile)))
        RecordingPackage::writeThumbnail(QDir(package).filePath(video), package);
    Result repaired;
    repaired.keptAs = keptAs;
    return repaired;
}

} // namespace RecordingProjectImport
