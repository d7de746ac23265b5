#include "utilities/stay_awake_controller.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "core/shell.h"
#include "core/system_words.h"
#include "platform/bundle.h"
#include "platform/command_runner.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/power_sources.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

StayAwakeController*& installedStayAwakeController()
{
    static StayAwakeController* controller = nullptr;
    return controller;
}

const QString stayAwakeUserFlag = QStringLiteral("--user");

bool stayAwakeHasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// Creates `folder` and its missing parents, the new ones readable by the user alone. False
// when it is not a folder afterwards.
bool ensureStayAwakeFolder(const QString& folder)
{
    QStringList missing;
    for (QString at = QDir::cleanPath(folder); !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    for (const QString& path : missing) {
        if (!QDir().mkdir(path))
            break;
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner);
    }
    const QFileInfo info(folder);
    return info.isDir() && !info.isSymLink();
}

// Writes `bytes` to `path` atomically (a new file that replaces the old one, never through a
// link there), readable by the user alone. Nothing on success, else the reason.
std::optional<QString> writeStayAwakeFile(const QString& path, const QByteArray& bytes)
{
    if (!ensureStayAwakeFolder(QFileInfo(path).path()))
        return QFileInfo(path).path() + QStringLiteral(" is not a folder");
    // A link in the file's place is replaced, never followed.
    if (QFileInfo(path).isSymLink())
        QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    return std::nullopt;
}

// The bytes of a regular file (not a link), or nothing.
std::optional<QByteArray> readStayAwakeFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

QString StayAwakeController::systemctl()
{
    return QStringLiteral("/usr/bin/systemctl");
}

StayAwakeController::StayAwakeController(PrefsStore& store, AppRole::Value role, Places places,
                                         QObject* parent)
    : QObject(parent), store_(store), role_(role), places_(std::move(places))
{}

StayAwakeController::~StayAwakeController()
{
    if (timer_ != platform::TimerId::none) {
        if (platform::Platform* platform = platform::Platform::currentIfInstalled())
            platform->scheduler().cancel(timer_);
    }
}

StayAwakeController& StayAwakeController::shared()
{
    if (StayAwakeController* controller = installedStayAwakeController())
        return *controller;
    static StayAwakeController* own = [] {
        const platform::Platform& platform = platform::Platform::current();
        Places places;
        places.requestFolder = QFileInfo(StayAwake::requestPath(platform.folders())).path();
        places.configurationFolder = platform.folders().path(platform::Folder::configuration);
        const QString shell = platform.bundle().executablePath();
        places.daemon = QFileInfo(shell).absolutePath() + QStringLiteral("/tavelin-stayawake");
        return new StayAwakeController(PrefsStore::shared(), AppRole::current(), std::move(places));
    }();
    return *own;
}

StayAwakeController* StayAwakeController::install(StayAwakeController* controller)
{
    StayAwakeController* previous = installedStayAwakeController();
    installedStayAwakeController() = controller;
    return previous;
}

QString StayAwakeController::unitName()
{
    return StayAwake::label() + QStringLiteral(".service");
}

QString StayAwakeController::requestPath() const
{
    return places_.requestFolder + QStringLiteral("/stay-awake.json");
}

QString StayAwakeController::unitPath() const
{
    return places_.configurationFolder + QStringLiteral("/systemd/user/") + unitName();
}

QString StayAwakeController::autostartPath() const
{
    return places_.configurationFolder + QStringLiteral("/autostart/") + StayAwake::label() +
           QStringLiteral(".desktop");
}

std::optional<QByteArray> StayAwakeController::unitFile(const QString& daemon)
{
    if (!QDir::isAbsolutePath(daemon) || stayAwakeHasControlCharacter(daemon))
        return std::nullopt;
    // One quoted word: the quotes and backslashes escaped, specifiers and variables doubled.
    QString word;
    for (const QChar c : daemon) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            word += QLatin1Char('\\');
        else if (c == QLatin1Char('%') || c == QLatin1Char('$'))
            word += c;
        word += c;
    }
    const QString text = QStringLiteral("[Unit]\n"
                                        "Description=Tavelin stay-awake daemon\n"
                                        "\n"
                                        "[Service]\n"
                                        "ExecStart=\"%1\"\n"
                                        "Restart=on-failure\n"
                                        "\n"
                                        "[Install]\n"
                                        "WantedBy=default.target\n")
                             .arg(word);
    return text.toUtf8();
}

std::optional<QByteArray> StayAwakeController::autostartEntry(const QString& daemon)
{
    if (!QDir::isAbsolutePath(daemon) || stayAwakeHasControlCharacter(daemon))
        return std::nullopt;
    // A quoted argument (its reserved characters escaped), then the value's own escaping of
    // backslashes, and field codes doubled.
    QString quoted;
    for (const QChar c : daemon) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    QString value;
    for (const QChar c : quoted) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%'))
            value += c;
        value += c;
    }
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Tavelin stay-awake daemon\n"
                                        "Exec=\"%1\"\n"
                                        "NoDisplay=true\n"
                                        "Terminal=false\n")
                             .arg(value);
    return text.toUtf8();
}

bool StayAwakeController::helperInstalled() const
{
    const QFileInfo daemon(places_.daemon);
    if (!daemon.isFile() || !daemon.isExecutable())
        return false;
    const std::optional<QByteArray> unit = unitFile(places_.daemon);
    if (unit && readStayAwakeFile(unitPath()) == unit) {
        // Enabled: default.target wants it, through a link to this very file.
        const QFileInfo wants(places_.configurationFolder +
                              QStringLiteral("/systemd/user/default.target.wants/") + unitName());
        if (wants.exists() &&
            wants.canonicalFilePath() == QFileInfo(unitPath()).canonicalFilePath())
            return true;
    }
    const std::optional<QByteArray> entry = autostartEntry(places_.daemon);
    return entry && readStayAwakeFile(autostartPath()) == entry;
}

void StayAwakeController::apply()
{
    if (role_ == AppRole::capture)
        return;
    startWatching();
    const StayAwakePrefs prefs = store_.config().stayAwake;
    if (prefs.on && !helperInstalled())
        install();
    write({prefs.on, StayAwake::clampedCutoff(prefs.cutoff),
           qint32(QCoreApplication::applicationPid())});
    checkBattery();
}

void StayAwakeController::write(const StayAwake::Request& request)
{
    if (written_ == request)
        return;
    if (const std::optional<QString> failure =
            writeStayAwakeFile(requestPath(), StayAwake::encode(request))) {
        Log::error(QStringLiteral("Stay awake: can't write the request: ") + *failure);
        return;
    }
    written_ = request;
}

void StayAwakeController::startWatching()
{
    if (watching_)
        return;
    watching_ = true;
    platform::Platform& platform = platform::Platform::current();
    connect(&platform.powerSources(), &platform::PowerSources::changed, this,
            &StayAwakeController::checkBattery);
    timer_ = platform.scheduler().every(batteryCheckInterval, [this] { checkBattery(); });
}

std::optional<StayAwake::Power> StayAwakeController::power() const
{
    return StayAwake::currentPower(platform::Platform::current().powerSources());
}

qint64 StayAwakeController::cutoff() const
{
    return StayAwake::clampedCutoff(store_.config().stayAwake.cutoff);
}

void StayAwakeController::turnOff()
{
    if (store_.config().stayAwake.on)
        store_.update([](AppPrefs& prefs) { prefs.stayAwake.on = false; });
}

void StayAwakeController::checkBattery()
{
    if (!store_.config().stayAwake.on)
        return;
    const std::optional<StayAwake::Power> now = power();
    if (!now || !now->onBattery || cutoff() < now->percent)
        return;
    turnOff();
    CaptureToast::shared().show(
        (SystemWords::onMac() ? tr("Battery at %1 %: the Mac can sleep again")
                              : tr("Battery at %1 %: your computer can sleep again"))
            .arg(now->percent));
}

void StayAwakeController::set(bool on)
{
    if (on) {
        const std::optional<StayAwake::Power> now = power();
        if (now && now->onBattery && cutoff() >= now->percent) {
            CaptureToast::shared().show(
                (SystemWords::onMac() ? tr("Battery at %1 %: plug the Mac in to keep it awake")
                                      : tr("Battery at %1 %: plug your computer in to keep it "
                                           "awake"))
                    .arg(now->percent));
            return;
        }
    }
    store_.update([on](AppPrefs& prefs) { prefs.stayAwake.on = on; });
    const bool mac = SystemWords::onMac();
    CaptureToast::shared().show(
        on ? (mac ? tr("The Mac stays awake with the lid closed")
                  : tr("Your computer stays awake with the lid closed"))
           : (mac ? tr("The Mac sleeps again when the lid closes")
                  : tr("Your computer sleeps again when the lid closes")));
}

void StayAwakeController::install()
{
    if (installing_)
        return;
    const QFileInfo daemon(places_.daemon);
    if (!daemon.isFile() || !daemon.isExecutable()) {
        Log::error(QStringLiteral("Stay awake: no daemon beside the shell at ") + places_.daemon);
        turnOff();
        return;
    }
    const std::optional<QByteArray> unit = unitFile(places_.daemon);
    if (!unit) {
        Log::error(QStringLiteral("Stay awake: the daemon's path can't be named in a unit: ") +
                   places_.daemon);
        turnOff();
        return;
    }
    // A unit that started something else may still be running it: it is restarted once enabled.
    const std::optional<QByteArray> before = readStayAwakeFile(unitPath());
    const bool replaced = before && *before != *unit;
    if (const std::optional<QString> failure = writeStayAwakeFile(unitPath(), *unit)) {
        Log::error(QStringLiteral("Stay awake: can't write the service unit: ") + *failure);
        turnOff();
        return;
    }
    installing_ = true;
    Shell::runAsync(systemctl(), {stayAwakeUserFlag, QStringLiteral("daemon-reload")}, this,
                    [this, replaced](int status) {
                        if (status != 0) {
                            // No user service manager answers: the desktop starts the daemon.
                            QFile::remove(unitPath());
                            installWithoutServiceManager();
                            return;
                        }
                        enableUnit(replaced);
                    });
}

void StayAwakeController::enableUnit(bool replaced)
{
    Shell::runAsync(
        systemctl(),
        {stayAwakeUserFlag, QStringLiteral("enable"), QStringLiteral("--now"), unitName()}, this,
        [this, replaced](int status) {
            if (status != 0) {
                QFile::remove(unitPath());
                installFailed(tr("the service manager refused the stay-awake service"));
            } else if (replaced) {
                restartUnit();
            } else {
                installed();
            }
        });
}

void StayAwakeController::restartUnit()
{
    Shell::runAsync(systemctl(), {stayAwakeUserFlag, QStringLiteral("restart"), unitName()}, this,
                    [this](int status) {
                        if (status != 0) {
                            QFile::remove(unitPath());
                            installFailed(
                                tr("the service manager can't restart the stay-awake service"));
                            return;
                        }
                        installed();
                    });
}

void StayAwakeController::installed()
{
    installing_ = false;
    Log::info(QStringLiteral("Stay awake: daemon installed as a user service"));
}

void StayAwakeController::installWithoutServiceManager()
{
    const std::optional<QByteArray> entry = autostartEntry(places_.daemon);
    if (!entry) {
        installFailed(tr("no service manager runs"));
        return;
    }
    if (const std::optional<QString> failure = writeStayAwakeFile(autostartPath(), *entry)) {
        Log::error(QStringLiteral("Stay awake: can't write the autostart entry: ") + *failure);
        installFailed(tr("no service manager runs and the autostart entry can't be written"));
        return;
    }
    if (!platform::Platform::current().commands().launch(places_.daemon, {})) {
        QFile::remove(autostartPath());
        installFailed(tr("the stay-awake daemon can't be started"));
        return;
    }
    installing_ = false;
    Log::info(QStringLiteral("Stay awake: daemon started, and at every login"));
}

void StayAwakeController::installFailed(const QString& reason)
{
    installing_ = false;
    Log::error(QStringLiteral("Stay awake: not turned on: ") + reason);
    turnOff();
    CaptureToast::shared().show(tr("Not turned on: %1").arg(reason));
}

void StayAwakeController::removeHelper()
{
    Shell::runAsync(
        systemctl(),
        {stayAwakeUserFlag, QStringLiteral("disable"), QStringLiteral("--now"), unitName()}, this,
        [this](int) {
            // Whatever the manager said, the files go: without them nothing starts the daemon.
            const QString wants = places_.configurationFolder +
                                  QStringLiteral("/systemd/user/default.target.wants/") +
                                  unitName();
            if (QFileInfo(wants).isSymLink())
                QFile::remove(wants);
            for (const QString& path : {unitPath(), autostartPath()}) {
                if (QFileInfo(path).exists() || QFileInfo(path).isSymLink())
                    QFile::remove(path);
            }
            if (QFileInfo(unitPath()).exists() || QFileInfo(autostartPath()).exists()) {
                Log::error(QStringLiteral("Stay awake: can't remove the daemon's files"));
                emit helperChanged();
                return;
            }
            // The manager forgets the unit before anyone is told it is gone.
            Shell::runAsync(systemctl(), {stayAwakeUserFlag, QStringLiteral("daemon-reload")}, this,
                            [this](int) {
                                turnOff();
                                emit helperChanged();
                            });
        });
}
