/*
 * Plays the desktop's workspace in memory: openings go into lists that can be read back, and their
 * results come from scripted flags and tables. Running programs are kept in `running_`, which
 * `addRunning` and `removeRunning` change before they emit their signals. When windows are
 * attached, activation, hiding and quitting also act on them; without them `front_` alone tells
 * which program is in front. The mutexes are held just long enough to copy or change what they
 * guard, and are let go before a scripted wait or a launch runs.
 */
#include "platform/sim/sim_workspace.h"

#include "platform/bundle.h"
#include "platform/sim/sim_windows.h"

#include <QMimeDatabase>
#include <QPainter>

#include <algorithm>

namespace platform {

// The URL is recorded whatever the result. When its scheme has a handler that is not running, the
// handler is launched with the URL as its one argument, and the result is that launch's.
bool SimWorkspace::openUrl(const QUrl& url, const OpenConfiguration& configuration)
{
    {
        // One lock covers both appends, so entry i of one list belongs to entry i of the other.
        // The scope must end before `launchApplication`, which takes this non-recursive mutex
        // again and would deadlock.
        const std::lock_guard guard(recordsMutex_);
        openedUrls_.append(url);
        openConfigurations_.append(configuration);
    }
    if (const auto handler = handlerForScheme(url.scheme())) {
        const bool running = std::any_of(running_.begin(), running_.end(), [&](const auto& app) {
            return app.bundleIdentifier == *handler;
        });
        if (!running)
            return launchApplication(*handler, {url.toString()});
    }
    return launchesSucceed_;
}

bool SimWorkspace::openFile(const QString& path)
{
    const std::lock_guard guard(recordsMutex_);
    openedFiles_.append(path);
    return launchesSucceed_;
}

QList<QUrl> SimWorkspace::openedUrls() const
{
    const std::lock_guard guard(recordsMutex_);
    return openedUrls_;
}

QList<OpenConfiguration> SimWorkspace::openConfigurations() const
{
    const std::lock_guard guard(recordsMutex_);
    return openConfigurations_;
}

QStringList SimWorkspace::openedFiles() const
{
    const std::lock_guard guard(recordsMutex_);
    return openedFiles_;
}

QList<SimWorkspace::Launch> SimWorkspace::launches() const
{
    const std::lock_guard guard(recordsMutex_);
    return launches_;
}

// The limit is not measured: time passes only in the scripted wait. A failed opening returns
// before the wait, so it gives `failed` even when the opener is scripted never to end.
Workspace::Opening SimWorkspace::openAndWait(const QUrl& url, Duration)
{
    OpenerRun run;
    std::function<void(const QUrl&)> wait;
    {
        // The script is copied out so that the wait runs unlocked; `setOpenerRun` can be called
        // meanwhile and counts from the next opening.
        const std::lock_guard guard(openerMutex_);
        run = openerRun_;
        wait = openerWait_;
    }
    if (run == OpenerRun::cannotStart)
        return Opening::failed;
    if (!(url.isLocalFile() ? openFile(url.toLocalFile()) : openUrl(url)))
        return Opening::failed;
    if (wait)
        wait(url);
    return run == OpenerRun::neverEnds ? Opening::late : Opening::opened;
}

void SimWorkspace::setOpenerRun(OpenerRun run, std::function<void(const QUrl& url)> wait)
{
    const std::lock_guard guard(openerMutex_);
    openerRun_ = run;
    openerWait_ = std::move(wait);
}

Workspace::Reveal SimWorkspace::showItem(const QString& path)
{
    std::function<void(const QString&)> wait;
    {
        const std::lock_guard guard(revealMutex_);
        wait = revealWait_;
    }
    // Called without the lock, so a reveal held here does not block `revealed` or the setters.
    if (wait)
        wait(path);
    const std::lock_guard guard(revealMutex_);
    revealed_.append(path);
    // Read after the wait, so a change made during it counts. Late wins over failed, and the item
    // is recorded in all three cases.
    if (revealsLate_)
        return Reveal::late;
    return launchesSucceed_ ? Reveal::shown : Reveal::failed;
}

void SimWorkspace::setRevealsTimeOut(bool late)
{
    const std::lock_guard guard(revealMutex_);
    revealsLate_ = late;
}

void SimWorkspace::setRevealWait(std::function<void(const QString& path)> wait)
{
    const std::lock_guard guard(revealMutex_);
    revealWait_ = std::move(wait);
}

QStringList SimWorkspace::revealed() const
{
    const std::lock_guard guard(revealMutex_);
    return revealed_;
}

QList<ApplicationChoice> SimWorkspace::applicationsToOpen(const QString& path) const
{
    return applications_.value(path);
}

QList<ApplicationChoice> SimWorkspace::applicationsForType(const QString& mimeType) const
{
    return typeApplications_.value(mimeType);
}

bool SimWorkspace::openFileWith(const QString& path, const QString& applicationIdentifier)
{
    static const QMimeDatabase types;
    QList<ApplicationChoice> choices = applications_.value(path);
    // MatchExtension judges by the file name alone, so the file need not exist. A name of unknown
    // type yields Qt's default type, application/octet-stream, and the choices scripted for that.
    choices += typeApplications_.value(types.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name());
    const bool known = std::any_of(choices.begin(), choices.end(), [&](const ApplicationChoice& c) {
        return c.identifier == applicationIdentifier;
    });
    if (!known)
        return false;
    // An application that is not among the choices leaves no record; a known one is recorded even
    // when launches are set to fail.
    filesOpenedWith_.append({path, applicationIdentifier});
    return launchesSucceed_;
}

bool SimWorkspace::openFilesWithApplication(const QStringList& paths,
                                            const QString& bundleIdentifier)
{
    if (!applicationLabel(bundleIdentifier))
        return false;
    filesOpenedWithApplication_.append({paths, bundleIdentifier});
    return launchesSucceed_;
}

bool SimWorkspace::openTerminal(const QString& folder)
{
    terminalFolders_.append(folder);
    return true;
}

bool SimWorkspace::launchApplication(const QString& bundleIdentifier, const QStringList& arguments)
{
    {
        // Recorded before any check, so failed launches appear in `launches` too.
        const std::lock_guard guard(recordsMutex_);
        launches_.append({bundleIdentifier, arguments});
    }
    if (!launchesSucceed_)
        return false;
    const QString program = Bundle::programNameForIdentifier(bundleIdentifier);
    // An identifier that gives no program name fails here, before a process id is used up.
    if (program.isEmpty())
        return false;
    const Bundle bundle = Bundle::forProgramName(program);
    // Ids count up from 1000: the first successful launch gets 1000, the next 1001. Launching the
    // same program twice adds two entries.
    addRunning({nextProcessId_++, bundle.identifier(), bundle.name(), program});
    return true;
}

bool SimWorkspace::hasApplication(const QString& path) const
{
    return installed_.contains(path);
}

bool SimWorkspace::openApplication(const QString& path, const QStringList& arguments)
{
    if (!hasApplication(path))
        return false;
    openedApplications_.append({path, arguments});
    return true;
}

QImage SimWorkspace::applicationIcon(qint64 processId) const
{
    if (!windows_)
        return {};
    const std::optional<SimApplication> application = windows_->application(processId);
    return application ? application->icon : QImage();
}

std::optional<ApplicationLabel> SimWorkspace::applicationLabel(
    const QString& bundleIdentifier) const
{
    // A scripted label wins over a running program's; among several running with the identifier,
    // the first in the list gives name and icon.
    const auto scripted = labels_.constFind(bundleIdentifier);
    if (scripted != labels_.cend())
        return *scripted;
    for (const RunningApplication& application : running_) {
        if (application.bundleIdentifier == bundleIdentifier)
            return ApplicationLabel{application.name, applicationIcon(application.processId)};
    }
    return std::nullopt;
}

void SimWorkspace::setInstalledApplication(const QString& bundleIdentifier,
                                           std::optional<ApplicationLabel> label)
{
    if (label)
        labels_.insert(bundleIdentifier, std::move(*label));
    else
        labels_.remove(bundleIdentifier);
}

QStringList SimWorkspace::fileIconNames(const QString& path) const
{
    std::lock_guard guard(iconNamesMutex_);
    return iconNames_.value(path);
}

void SimWorkspace::setFileIconNames(const QString& path, QStringList names)
{
    std::lock_guard guard(iconNamesMutex_);
    iconNames_.insert(path, std::move(names));
}

QImage SimWorkspace::genericApplicationIcon() const
{
    static const QImage icon = [] {
        QImage drawn(64, 64, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x8E, 0x8E, 0x93));
        // Leaves 4 clear pixels on each side: 4 + 56 + 4 = 64.
        painter.drawRoundedRect(QRectF(4, 4, 56, 56), 12, 12);
        return drawn;
    }();
    return icon;
}

void SimWorkspace::addRunning(const RunningApplication& application)
{
    // Appended before the signal, so a slot already finds the program in the list.
    running_.append(application);
    emit applicationLaunched(application);
}

void SimWorkspace::removeRunning(qint64 processId)
{
    for (qsizetype i = 0; i < running_.size(); ++i) {
        if (running_[i].processId == processId) {
            // Taken out by value, since the signal needs it after it has left the list. Returning
            // right after the signal keeps the loop from going on over a list that a slot may have
            // changed.
            const RunningApplication gone = running_.takeAt(i);
            emit applicationTerminated(gone);
            return;
        }
    }
}

namespace {

// Returns a copy, which stays valid when the list changes while the caller emits signals.
std::optional<RunningApplication> find(const QList<RunningApplication>& running, qint64 pid)
{
    for (const RunningApplication& application : running) {
        if (application.processId == pid)
            return application;
    }
    return std::nullopt;
}

} // namespace

std::optional<RunningApplication> SimWorkspace::frontmostApplication() const
{
    if (windows_) {
        // A front window whose program is not in the list gives nothing; `front_` is asked only
        // when the windows name no front program.
        if (const std::optional<qint64> pid = windows_->frontPid())
            return find(running_, *pid);
    }
    return front_ ? find(running_, *front_) : std::nullopt;
}

bool SimWorkspace::activate(qint64 processId)
{
    if (!find(running_, processId))
        return false;
    if (isHidden(processId))
        unhide(processId);
    if (windows_) {
        // Raises just the first window in the order that is neither minimized nor on a space out
        // of sight.
        for (const quint32 number : windows_->order()) {
            const std::optional<SimWindow> window = windows_->window(number);
            if (window && window->pid == processId && !window->minimized &&
                windows_->isSpaceShown(window->space)) {
                windows_->bringToFront(number); // notes the activation
                return true;
            }
        }
    }
    // Reached without windows or when none qualifies: the program still becomes the front one.
    noteActivated(processId);
    return true;
}

bool SimWorkspace::activateAllWindows(qint64 processId)
{
    if (!find(running_, processId))
        return false;
    if (isHidden(processId))
        unhide(processId);
    if (windows_) {
        // Back to front, so that the program's windows keep their order in front of the others.
        const QList<quint32> order = windows_->order();
        // For example, with A1, B1, A2 from front to back, activating A raises A2 and then A1,
        // which gives A1, A2, B1. Walking the local `order` keeps the loop steady while raising
        // changes the stacking.
        for (auto number = order.crbegin(); number != order.crend(); ++number) {
            const std::optional<SimWindow> window = windows_->window(*number);
            if (window && window->pid == processId && !window->minimized &&
                windows_->isSpaceShown(window->space))
                windows_->bringToFront(*number);
        }
    }
    // Does nothing when raising a window has noted the program already, since `noteActivated`
    // ignores a repeat.
    noteActivated(processId);
    return true;
}

bool SimWorkspace::hide(qint64 processId)
{
    const std::optional<RunningApplication> application = find(running_, processId);
    if (!application)
        return false;
    // Hiding a hidden program succeeds without a second signal. The id is added first, so
    // `isHidden` is true by the time slots run.
    if (!hidden_.contains(processId)) {
        hidden_.append(processId);
        if (windows_)
            windows_->hideApplication(processId, true);
        emit applicationHidden(*application);
    }
    return true;
}

bool SimWorkspace::unhide(qint64 processId)
{
    const std::optional<RunningApplication> application = find(running_, processId);
    if (!application)
        return false;
    // The count removed tells whether it was hidden; a visible program gives true with no signal.
    if (hidden_.removeAll(processId) > 0) {
        if (windows_)
            windows_->hideApplication(processId, false);
        emit applicationUnhidden(*application);
    }
    return true;
}

bool SimWorkspace::isHidden(qint64 processId) const
{
    return hidden_.contains(processId);
}

bool SimWorkspace::terminate(qint64 processId)
{
    if (!find(running_, processId))
        return false;
    terminations_.append(processId);
    if (windows_)
        windows_->removeApplication(processId); // leaves the list too
    else
        removeRunning(processId);
    return true;
}

void SimWorkspace::noteActivated(qint64 processId)
{
    // An empty `front_` equals no id, so the first activation always passes.
    if (front_ == processId)
        return;
    // Set even for an id that is not in the list, but the signal is emitted only for a listed
    // program.
    front_ = processId;
    if (const std::optional<RunningApplication> application = find(running_, processId))
        emit applicationActivated(*application);
}

} // namespace platform
