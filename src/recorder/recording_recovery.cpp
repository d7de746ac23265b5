#include "recorder/recording_recovery.h"

#include "core/log.h"
#include "media/movie_facts.h"
#include "platform/background_work.h"
#include "platform/scheduler.h"
#include "recorder/recording_deadline.h"
#include "recorder/recording_join.h"
#include "recorder/recording_library.h"
#include "recorder/recording_manifest.h"
#include "recorder/recording_package.h"
#include "recorder/recording_piece.h"
#include "recorder/recording_project.h"
#include "recorder/recording_project_builder.h"
#include "recorder/recording_take_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace RecordingRecovery {

namespace {

bool& offeredFlag()
{
    static bool flag = false;
    return flag;
}

// From the launch offer's scheduling to the end of an offer's tests.
bool& testingFlag()
{
    static bool flag = false;
    return flag;
}

// The take folders of the question shown now, until it is answered.
QSet<QString>& askedAbout()
{
    static QSet<QString> folders;
    return folders;
}

// The threads of the recovery's file work, which the end of the application's loop waits for:
// they post to the application, log and use this file's statics. Main thread.
QThreadPool* recoveryPool(QCoreApplication* application)
{
    static QPointer<QThreadPool> pool;
    if (!pool || pool->parent() != application) {
        pool = new QThreadPool(application);
        pool->setMaxThreadCount(8);
        QObject::connect(application, &QCoreApplication::aboutToQuit, pool, [pool = pool.data()] {
            pool->waitForDone();
        });
    }
    return pool;
}

// Runs `work` on a thread of its own, then `then` on the main thread.
void recoveryOffMain(std::function<void()> work, std::function<void()> then)
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application) {
        // Nothing to give `then` to.
        platform::BackgroundWork::start(QStringLiteral("Tavelin.Recording.Recovery"), std::move(work));
        return;
    }
    recoveryPool(application)->start([work = std::move(work), then = std::move(then), application]() mutable {
        work();
        QMetaObject::invokeMethod(application, std::move(then), Qt::QueuedConnection);
    });
}

bool holdsData(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink() && info.size() > 0;
}

// The folders of the takes being made or saved now, as the recorder tells them.
QSet<QString> inUseNow(const std::function<QStringList()>& active)
{
    QSet<QString> inUse;
    if (active)
        for (const QString& path : active())
            inUse.insert(RecordingLibrary::standardised(path));
    return inUse;
}

// The state of one offer while its takes are tested one after another.
struct Round {
    Services services;
    QStringList folders;
    int next = 0;
    QStringList offered;
    std::function<void()> tested;
};

// The takes chosen for recovery, saved one after another.
struct SavingInTurn {
    Services services;
    QStringList folders;
};

// Saves the take at `index`, and the next once that save has ended. Only the save under way
// holds the rest: one whose end is never told (the program quitting meanwhile) frees them.
void saveInTurn(const std::shared_ptr<const SavingInTurn>& saving, int index)
{
    if (index >= saving->folders.size() || !saving->services.save)
        return;
    saving->services.save(saving->folders[index], [saving, index] { saveInTurn(saving, index + 1); });
}

void ask(const Services& services, const QStringList& folders)
{
    const auto asked = std::make_shared<RecordingQuestion>(
        RecordingRecovery::question(int(folders.size())), [services, folders](bool recover) {
            for (const QString& folder : folders)
                askedAbout().remove(folder);
            Log::info(QStringLiteral("Recording recovery: ") +
                      (recover ? QStringLiteral("recover") : QStringLiteral("delete")));
            if (!recover) {
                removeUnlessActive(folders, services.active);
                return;
            }
            // One after another, each save once the previous one has ended.
            saveInTurn(std::make_shared<const SavingInTurn>(SavingInTurn{services, folders}), 0);
        });
    asked->other = otherButton();
    if (const RecordingQuestion::Panel& panel = RecordingQuestion::panel(); panel.show) {
        for (const QString& folder : folders)
            askedAbout().insert(folder);
        panel.show(asked);
    } else {
        Log::info(QStringLiteral("Recording recovery: no window to ask in"));
    }
}

void testNext(const std::shared_ptr<Round>& round)
{
    // A take begun since the folders were listed is no leftover: never tested nor offered.
    const QSet<QString> inUse = inUseNow(round->services.active);
    if (round->next >= round->folders.size()) {
        testingFlag() = false;
        QStringList offered;
        for (const QString& folder : std::as_const(round->offered))
            if (!inUse.contains(RecordingLibrary::standardised(folder)))
                offered << folder;
        Log::info(QStringLiteral("Recording recovery: %1 interrupted recording(s) to offer")
                      .arg(offered.size()));
        if (!offered.isEmpty())
            ask(round->services, offered);
        if (round->tested)
            round->tested();
        return;
    }
    const QString folder = round->folders[round->next++];
    if (inUse.contains(RecordingLibrary::standardised(folder))) {
        testNext(round);
        return;
    }
    std::function<bool(const QString&)> test =
        round->services.test ? round->services.test : std::function<bool(const QString&)>(canRecover);
    check(*round->services.scheduler, folder, round->services.limit, std::move(test),
          [round, folder](Outcome outcome) {
              if (outcome != Outcome::notRecoverable) {
                  round->offered << folder;
                  testNext(round);
                  return;
              }
              removeUnlessActive({folder}, round->services.active, [round] { testNext(round); });
          });
}

} // namespace

bool offered()
{
    return offeredFlag();
}

void offerAfterLaunch(Services services)
{
    if (offeredFlag() || !services.scheduler)
        return;
    offeredFlag() = true;
    testingFlag() = true;
    platform::Scheduler& scheduler = *services.scheduler;
    scheduler.after(platform::seconds(delaySeconds),
                    [services = std::move(services)] { offer(services); });
}

void offer(const Services& services, std::function<void()> tested)
{
    testingFlag() = true;
    auto round = std::make_shared<Round>();
    round->services = services;
    round->tested = std::move(tested);
    QStringList active = services.active ? services.active() : QStringList();
    active += askedAbout().values();
    const QString folder = services.folder;
    recoveryOffMain([round, folder, active] { round->folders = leftovers(folder, active); },
                    [round] { testNext(round); });
}

void offerAtRelaunch(const Services& services, std::function<void()> tested)
{
    if (!offeredFlag() || testingFlag()) {
        if (tested)
            tested();
        return;
    }
    offer(services, std::move(tested));
}

QStringList leftovers(const QString& folder, const QStringList& active)
{
    QSet<QString> inUse;
    for (const QString& path : active)
        inUse.insert(RecordingLibrary::standardised(path));
    QStringList found;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& entry : entries)
        if (entry.isDir() && !entry.isSymLink() &&
            !inUse.contains(RecordingLibrary::standardised(entry.filePath())))
            found << entry.filePath();
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return QFileInfo(a).fileName() < QFileInfo(b).fileName();
    });
    return found;
}

void check(platform::Scheduler& scheduler, const QString& folder, double within,
           std::function<bool(const QString&)> test, std::function<void(Outcome)> done)
{
    RecordingDeadline::run<bool>(
        scheduler, within, [test = std::move(test), folder] { return test(folder); },
        [done = std::move(done)](std::optional<bool> answer) {
            done(!answer ? Outcome::noAnswer
                         : *answer ? Outcome::recoverable : Outcome::notRecoverable);
        });
}

bool canRecover(const QString& folder)
{
    const QDir take(folder);
    QString unread;
    const std::optional<RecordingManifest> manifest = RecordingTakeFolder::readManifest(folder, &unread);
    if (manifest && (manifest->state == RecordingManifest::State::saved ||
                     RecordingProjectBuilder::placedUnnoted(folder, *manifest)))
        return false;
    const QString package = take.filePath(QStringLiteral("project.tavelincapture"));
    const QString joined = take.filePath(QLatin1String(RecordingJoin::joinedFileName));
    // What is read of the package is read as its own plain files, beneath it: a member that is
    // a link, or is swapped for one meanwhile, is refused rather than followed out of it.
    const auto refused = [&package](int code, const QString& why) {
        if (code != ENOENT)
            Log::error(QStringLiteral("Recording recovery: %1 in “%2”").arg(why, package));
    };
    if (manifest && manifest->state == RecordingManifest::State::joined) {
        if (QFileInfo::exists(joined))
            return true;
        errno = 0;
        QString why;
        const std::optional<RecordingProject> project = RecordingPackage::read(package, &why);
        if (project && project->isComplete())
            return true;
        if (!project)
            refused(errno, why);
    }
    const QString screenName = QLatin1String(RecordingProjectBuilder::screenMovie);
    const QString screen = QDir(package).filePath(screenName);
    errno = 0;
    const std::optional<qint64> screenSize = RecordingPackage::memberSize(package, screenName);
    if (const int code = errno; !screenSize)
        refused(code, RecordingPackage::whyNotOpened(screenName, code));
    if (manifest && manifest->joinedSounds && screenSize) {
        QString ignored;
        if (media::movieFacts(screen, &ignored))
            return true;
    }
    if (RecordingJoin::load(folder).count(RecordingTakeTrack::video))
        return true;
    // Anything recorded is worth the question: sound or camera pieces, a piece this build
    // cannot read, a join cut off part-way.
    for (const auto& [track, pieces] : RecordingPiece::all(folder))
        for (const RecordingPiece& piece : pieces)
            if (holdsData(piece.path))
                return true;
    if (holdsData(joined) || screenSize.value_or(0) > 0)
        return true;
    if (manifest && manifest->joinedPartial &&
        RecordingPackage::isSafeName(*manifest->joinedPartial) &&
        holdsData(take.filePath(*manifest->joinedPartial)))
        return true;
    return false;
}

RecordingQuestion::Text question(int count)
{
    RecordingQuestion::Text text;
    text.message = count == 1
                       ? QCoreApplication::translate("RecordingRecovery", "A recording was interrupted")
                       : QCoreApplication::translate("RecordingRecovery", "%1 recordings were interrupted")
                             .arg(count);
    text.detail = QCoreApplication::translate(
        "RecordingRecovery", "Tavelin can rebuild the video from what was saved before it stopped.");
    text.button = QCoreApplication::translate("RecordingRecovery", "Recover");
    return text;
}

QString otherButton()
{
    return QCoreApplication::translate("RecordingRecovery", "Delete");
}

void removeUnlessActive(const QStringList& folders, const std::function<QStringList()>& active,
                        std::function<void()> done)
{
    const QSet<QString> inUse = inUseNow(active);
    QStringList removed;
    for (const QString& folder : folders)
        if (!inUse.contains(RecordingLibrary::standardised(folder)))
            removed << folder;
    recoveryOffMain(
        [removed] {
            for (const QString& folder : removed)
                QDir(folder).removeRecursively();
        },
        [done = std::move(done)] {
            if (done)
                done();
        });
}

} // namespace RecordingRecovery
