#include "support/x11_session.h"

#include "platform/linux/x11_windows.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <xcb/xcb.h>

namespace testing_support {

X11Session::X11Session() = default;

X11Session::~X11Session()
{
    stop();
}

void X11Session::start(QSize screen, const QStringList& serverOptions, ManagerKeys managerKeys)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty()) {
        skipReason_ = "Xvfb is not installed";
        return;
    }
    if (openbox.isEmpty()) {
        error_ = "openbox is not installed (scripts/lib/setup.sh installs it)";
        return;
    }
    // A loaded machine may be slow to bring both up: a second try before giving up.
    for (attempt_ = 0; attempt_ < 2; ++attempt_) {
        stop();
        skipReason_.clear();
        error_.clear();
        if (!startServer(xvfb, screen, serverOptions))
            continue;
        if (startManager(openbox, managerKeys))
            return;
    }
}

bool X11Session::startServer(const QString& xvfb, QSize screen, const QStringList& serverOptions)
{
    server_ = std::make_unique<QProcess>();
    // A display of its own, away from those of tests running beside it; -displayfd tells when
    // the server is ready; -noreset keeps it from starting over (and refusing connections
    // meanwhile) whenever its last client leaves.
    const QString number0 =
        QStringLiteral(":%1").arg(200 + (QCoreApplication::applicationPid() * 7 + attempt_) % 5000);
    server_->start(xvfb,
                   QStringList{number0, QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                               QStringLiteral("-noreset")} +
                       serverOptions);
    QByteArray number;
    const bool started = waitUntil(
        [&] {
            number += server_->readAllStandardOutput();
            return number.contains('\n') || server_->state() == QProcess::NotRunning;
        },
        std::chrono::seconds(30));
    if (!started || !number.contains('\n')) {
        skipReason_ = "Xvfb could not start: " + server_->readAllStandardError().toStdString();
        return false;
    }
    display_ = ":" + number.trimmed();
    // Clients may still be turned away for a moment: wait until one gets in.
    const bool open = waitUntil(
        [&] {
            xcb_connection_t* probe = xcb_connect(display_.constData(), nullptr);
            const bool in = !xcb_connection_has_error(probe);
            xcb_disconnect(probe);
            return in || server_->state() == QProcess::NotRunning;
        },
        std::chrono::seconds(30));
    if (!open || server_->state() == QProcess::NotRunning) {
        skipReason_ = "Xvfb could not start: " + server_->readAllStandardError().toStdString();
        return false;
    }
    return true;
}

bool X11Session::startManager(const QString& openbox, ManagerKeys managerKeys)
{
    manager_ = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
    manager_->setProcessEnvironment(environment);
    // The manager's own key bindings (Alt+Tab among them) are left out unless asked for, so
    // that the shell's grabs never race the manager's for the same chords.
    QStringList arguments{QStringLiteral("--sm-disable")};
    QFile systemConfig(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    managerConfig_ = std::make_unique<QTemporaryDir>();
    if (managerKeys == ManagerKeys::system) {
        if (systemConfig.exists())
            arguments << QStringLiteral("--config-file") << systemConfig.fileName();
    } else if (managerConfig_->isValid() && systemConfig.open(QIODevice::ReadOnly)) {
        QString config = QString::fromUtf8(systemConfig.readAll());
        config.replace(QRegularExpression(QStringLiteral("<keyboard>.*</keyboard>"),
                                          QRegularExpression::DotMatchesEverythingOption),
                       QStringLiteral("<keyboard></keyboard>"));
        QFile file(managerConfig_->filePath(QStringLiteral("rc.xml")));
        if (file.open(QIODevice::WriteOnly) && file.write(config.toUtf8()) > 0) {
            file.close();
            arguments << QStringLiteral("--config-file") << file.fileName();
        }
    }
    // Under load the manager is sometimes turned away at once: it may try again.
    for (int start = 0; start < 5; ++start) {
        manager_->start(openbox, arguments);
        const bool managed = waitUntil(
            [&] {
                return platform::X11Windows(display_).isAvailable() ||
                       manager_->state() == QProcess::NotRunning;
            },
            std::chrono::seconds(30));
        if (managed && manager_->state() != QProcess::NotRunning &&
            (managerKeys == ManagerKeys::none || managerHoldsItsKeys()))
            return true;
        if (manager_->state() != QProcess::NotRunning)
            break;
    }
    error_ = "openbox did not take the display " + display_.toStdString() +
             (manager_->state() == QProcess::NotRunning
                  ? " (it ended with status " + std::to_string(manager_->exitCode()) + ")"
                  : " in 30 s") +
             ": " + manager_->readAllStandardError().toStdString() +
             manager_->readAllStandardOutput().toStdString();
    return false;
}

bool X11Session::managerHoldsItsKeys() const
{
    // The manager takes its key bindings a moment after the display: Alt+Tab (X key 23 with
    // Mod1) is its own once another client can no longer grab it.
    return waitUntil(
        [&] {
            xcb_connection_t* probe = xcb_connect(display_.constData(), nullptr);
            if (xcb_connection_has_error(probe)) {
                xcb_disconnect(probe);
                return false;
            }
            const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;
            xcb_generic_error_t* error = xcb_request_check(
                probe, xcb_grab_key_checked(probe, 1, root, XCB_MOD_MASK_1, 23,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            const bool held = error != nullptr;
            std::free(error);
            xcb_disconnect(probe);
            return held;
        },
        std::chrono::seconds(30));
}

void X11Session::stop()
{
    for (std::unique_ptr<QProcess>* process : {&manager_, &server_}) {
        if (!*process)
            continue;
        (*process)->terminate();
        if (!(*process)->waitForFinished(5000)) {
            (*process)->kill();
            (*process)->waitForFinished(5000);
        }
        process->reset();
    }
}

std::unique_ptr<X11Session>& X11SessionTest::running()
{
    static std::unique_ptr<X11Session> session;
    return session;
}

void X11SessionTest::startSession(QSize screen, const QStringList& serverOptions,
                                  X11Session::ManagerKeys managerKeys)
{
    running() = std::make_unique<X11Session>();
    running()->start(screen, serverOptions, managerKeys);
}

void X11SessionTest::TearDownTestSuite()
{
    running().reset();
}

X11Session& X11SessionTest::session()
{
    return *running();
}

void X11SessionTest::SetUp()
{
    if (!session().skipReason().empty())
        GTEST_SKIP() << session().skipReason();
    ASSERT_TRUE(session().error().empty()) << session().error();
}

} // namespace testing_support
