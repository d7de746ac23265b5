/*
 * Runs a repeating check that finds the process holding secure entry, passes it to the episode and
 * acts on the answer by opening the warning panel, or by closing it and showing a toast. The
 * panel's buttons feed back into the same object: "Later" writes the snooze time into the episode,
 * and a restart ends the application, then polls until that run is gone before opening it again.
 * Opening a panel first closes the previous one, and starting a restart poll first cancels the one
 * before.
 */
#include "input/secure_input_watch.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "input/secure_input_alert_view.h"
#include "platform/platform.h"
#include "platform/pointer.h"
#include "platform/secure_input.h"
#include "settings/prefs_store.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantList>
#include <QVariantMap>

#include <limits>

namespace {

// The type is tested too, because QVariant would also convert a non-zero number or a non-empty
// string such as "yes" to true.
bool isBooleanTrue(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// A process id as the registry gives it: a whole number that fits 32 bits.
std::optional<qint64> processIdOf(const QVariant& value)
{
    bool read = false;
    qint64 number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        number = value.toLongLong(&read);
        break;
    case QMetaType::ULongLong:
        // Compared while still unsigned: a value above the signed 64-bit range could turn negative
        // in the cast below.
        read = value.toULongLong() <= quint64(std::numeric_limits<qint32>::max());
        number = qint64(value.toULongLong());
        break;
    case QMetaType::Double: {
        const double real = value.toDouble();
        // The range is tested before the cast, since converting a double that does not fit is
        // undefined. The last test refuses fractions: 512.5 becomes 512, which differs. NaN fails
        // the comparisons.
        read = real >= std::numeric_limits<qint32>::min() &&
               real <= std::numeric_limits<qint32>::max() && real == double(qint64(real));
        number = read ? qint64(real) : 0;
        break;
    }
    default:
        return std::nullopt;
    }
    if (!read || number < std::numeric_limits<qint32>::min() ||
        number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return number;
}

// The same run of the same program: a process id that came back for another program, or for a
// later run of it, is not.
bool sameProcess(const platform::RunningApplication& a, const platform::RunningApplication& b)
{
    return a.processId == b.processId && a.bundleIdentifier == b.bundleIdentifier &&
           a.launchDate == b.launchDate;
}

QString nameForLog(const std::optional<platform::RunningApplication>& application, qint64 processId)
{
    if (application && !application->name.isEmpty())
        return application->name;
    return QStringLiteral("pid %1").arg(processId);
}

// The screen under the pointer, else the primary one, else the first.
QScreen* screenUnderPointer()
{
    const QPointF pointer = platform::Platform::current().pointer().location();
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        // QRectF counts its edges as inside, so a pointer on an edge shared by two screens belongs
        // to the one listed first.
        if (QRectF(screen->geometry()).contains(pointer))
            return screen;
    }
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary;
    return screens.isEmpty() ? nullptr : screens.first();
}

} // namespace

SecureInputWatch::~SecureInputWatch()
{
    // The platform may already be uninstalled here. While it exists, both timers must be
    // cancelled, as their callbacks use this object.
    if (platform::Platform* installed = platform::Platform::currentIfInstalled()) {
        installed->scheduler().cancel(timer_);
        installed->scheduler().cancel(restartWatch_);
    }
    delete panel_.data();
}

SecureInputWatch& SecureInputWatch::shared()
{
    // Never destroyed: it watches until the process ends.
    static auto* own = new SecureInputWatch;
    return *own;
}

void SecureInputWatch::start()
{
    // The timer id doubles as the started flag, so a second call cannot add a second timer.
    if (timer_ != platform::TimerId::none ||
        !platform::Platform::current().secureInput().exists())
        return;
    timer_ = platform::Platform::current().scheduler().every(checkInterval, [this] { check(); });
}

std::optional<qint64> SecureInputWatch::holder()
{
    const platform::SecureInput& secureInput = platform::Platform::current().secureInput();
    if (!secureInput.enabled())
        return std::nullopt;
    const QVariant users = secureInput.consoleUsers();
    if (users.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const QVariantList sessions = users.toList();
    // The whole list is checked before any entry is used: one entry of another type means no
    // holder, even when it comes after the console session.
    for (const QVariant& entry : sessions) {
        if (entry.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
    }
    for (const QVariant& entry : sessions) {
        const QVariantMap session = entry.toMap();
        // The first session on the console decides alone; every path below this test returns.
        if (!isBooleanTrue(session.value(QStringLiteral("kCGSSessionOnConsoleKey"))))
            continue;
        if (isBooleanTrue(session.value(QStringLiteral("CGSSessionScreenIsLocked"))))
            return std::nullopt;
        const std::optional<qint64> process =
            processIdOf(session.value(QStringLiteral("kCGSSessionSecureInputPID")));
        if (process && *process > 0)
            return process;
        return std::nullopt;
    }
    return std::nullopt;
}

void SecureInputWatch::check()
{
    if (!PrefsStore::shared().config().pcMode) {
        // Clearing the episode also clears warned, so no toast follows, and a holder still there
        // when pcMode returns waits its full time again.
        episode_.reset();
        closePanel();
        return;
    }
    platform::Platform& platform = platform::Platform::current();
    const std::optional<qint64> current = holder();
    // The front program matters only beside a holder.
    bool holderIsFront = false;
    if (current) {
        const std::optional<platform::RunningApplication> front =
            platform.workspace().frontmostApplication();
        holderIsFront = front && front->processId == *current;
    }
    // The time comes from the scheduler's clock, the same one that sets snoozedUntil, so the two
    // can be compared.
    switch (episode_.check(current, holderIsFront, platform.scheduler().clock().now())) {
    case SecureInputEpisode::Action::released:
        closePanel();
        CaptureToast::shared().show(tr("Your keyboard is free again: Tavelin's shortcuts work."));
        break;
    case SecureInputEpisode::Action::warn:
        // current has a value here: the episode answers warn only after it has got past its test
        // for a missing holder.
        warn(*current);
        break;
    case SecureInputEpisode::Action::none:
        break;
    }
}

void SecureInputWatch::warn(qint64 processId)
{
    const std::optional<platform::RunningApplication> found = application(processId);
    // The fallback advice to lock and unlock, kept unless the holder passes the test below.
    SecureInputAlert alert{QStringLiteral("macOS"), false};
    // Forgets the application of an earlier warning, so restart() cannot match against it when
    // this warning offers no restart.
    warnedApplication_.reset();
    // A restart is offered only for a regular application with a path to open it from again, and
    // not for this program itself.
    if (found && found->activationPolicy == platform::ActivationPolicy::regular &&
        !found->executablePath.isEmpty() && processId != QCoreApplication::applicationPid()) {
        alert.canRestart = true;
        alert.appName = found->name.isEmpty() ? tr("An app") : found->name;
        warnedApplication_ = found;
    }
    Log::info(QStringLiteral("Secure keyboard mode held by ") + nameForLog(found, processId) +
              QStringLiteral(": warning shown"));
    show(alert, processId);
}

void SecureInputWatch::show(const SecureInputAlert& alert, qint64 processId)
{
    closePanel();
    auto* view = new SecureInputAlertView(
        alert, [this, processId] { restart(processId); },
        [this] {
            // warned stays set, so the episode keeps silent until this time: "Later" at 100 s
            // holds it until 700 s. If the same process still holds secure entry then, its wait is
            // long over and the next check warns again.
            episode_.snoozedUntil = platform::Platform::current().scheduler().clock().now() +
                                    SecureInputEpisode::snooze;
            closePanel();
        });
    view->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus);
    // Together with the flag that refuses focus, this leaves the keyboard with the program the
    // user is working in.
    view->setAttribute(Qt::WA_ShowWithoutActivating);
    // If the window is closed by other means, it deletes itself and panel_, a QPointer, becomes
    // null.
    view->setAttribute(Qt::WA_DeleteOnClose);
    const QSize size = view->sizeHint();
    view->resize(size);
    if (QScreen* screen = screenUnderPointer()) {
        // On a 1440 by 900 screen at the origin the centre is (719, 449), so the 440-wide card
        // starts at x = 499.
        const QPoint centre = screen->geometry().center();
        view->move(centre.x() - size.width() / 2, centre.y() - size.height() / 2);
    }
    view->show();
    panel_ = view;
}

void SecureInputWatch::restart(qint64 processId)
{
    // Runs inside the panel's own click handler; the panel is only hidden now and deleted later,
    // so the handler's captures last through this call.
    closePanel();
    // Looked up again because the application may have quit while the warning was up; then there
    // is nothing to end.
    const std::optional<platform::RunningApplication> found = application(processId);
    if (!found || found->executablePath.isEmpty())
        return;
    // The process id may have come back for another process since the warning: only the
    // application the warning named is ended.
    if (!warnedApplication_ || !sameProcess(*found, *warnedApplication_))
        return;
    const platform::RunningApplication target = *found;
    Log::info(QStringLiteral("Restarting ") + nameForLog(found, processId) +
              QStringLiteral(" to free the keyboard"));
    platform::Platform& platform = platform::Platform::current();
    platform.workspace().terminate(processId);

    stopRestartWatch();
    restartWatch_ = platform.scheduler().every(
        restartPoll, [this, target, waited = platform::Duration()]() mutable {
            // Counts ticks, not clock time: at 0.5 s each, the 120th tick reaches the 60 s limit.
            waited += restartPoll;
            const std::optional<platform::RunningApplication> now = application(target.processId);
            if (!now || !sameProcess(*now, target)) {
                stopRestartWatch();
                platform::Platform::current().workspace().openApplication(target.executablePath,
                                                                          {});
                return;
            }
            // An application that stays open, perhaps asking about unsaved work, is left alone:
            // the polling ends and nothing is opened.
            if (waited >= restartGiveUp)
                stopRestartWatch();
        });
}

void SecureInputWatch::closePanel()
{
    if (!panel_)
        return;
    QWidget* shown = panel_;
    // Cleared first, so panel() reports none from here on, although the widget lives until the
    // event loop deletes it.
    panel_ = nullptr;
    shown->hide();
    // Later: the panel may be closed from one of its own buttons.
    shown->deleteLater();
}

void SecureInputWatch::stopRestartWatch()
{
    if (restartWatch_ == platform::TimerId::none)
        return;
    platform::Platform::current().scheduler().cancel(restartWatch_);
    // Without this, waitingForRestart() would stay true after the poll was cancelled.
    restartWatch_ = platform::TimerId::none;
}

std::optional<platform::RunningApplication> SecureInputWatch::application(qint64 processId)
{
    const QList<platform::RunningApplication> running =
        platform::Platform::current().workspace().runningApplications();
    for (const platform::RunningApplication& application : running) {
        if (application.processId == processId)
            return application;
    }
    return std::nullopt;
}
