// The shell and the capture program together on a real X server and a session bus of the test's
// own: the recording commands typed as shell URLs go through the shell's capture link to the
// capture program, which starts, records the whole screen with its control bar standing over
// it, pauses and resumes (as its own status menu says) and saves; the shell's status menu, read
// over the bus as a desktop's tray reads it, then lists the new recording first under "Recent
// recordings".
#include "../platform/private_bus.h"
#include "media/movie_reader.h"
#include "platform/linux/status_notifier_icons.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"
#include "x11_takes.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <sys/types.h>
#include <utility>
#include <xcb/xcb.h>

namespace {

using namespace std::chrono_literals;
using platform::StatusNotifierIcons;

constexpr QRgb shellTestGreen = 0xff20c040;

// A menu text as shown, without its access letters.
QString shownText(QString label)
{
    label.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    label.remove(QLatin1Char('&'));
    label.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return label;
}

const platform::StatusMenuEntry* entryTitled(const QList<platform::StatusMenuEntry>& entries,
                                             const QString& title)
{
    for (const platform::StatusMenuEntry& entry : entries)
        if (shownText(entry.label) == title)
            return &entry;
    return nullptr;
}

// Whether the capture program's videos show the shell's panels ("showsTavelin").
class X11ShellRecordingTest : public testing_support::X11SessionTest,
                              public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (bus_.address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon to run a private session bus";
        ASSERT_TRUE(home_.isValid());
        environment_ = testing_support::programEnvironment(home_.path(), session());
        environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_.address());
        connection_ = std::make_unique<QDBusConnection>(bus_.connect());
        ASSERT_TRUE(connection_->isConnected());
        // Both roles keep their recordings in the home's default folder; the capture program
        // records without sound or countdown and leaves the saved movie alone.
        const QString support = home_.path() + "/.local/share/Ostrevin";
        ASSERT_TRUE(QDir().mkpath(support));
        QFile settings(support + "/capture-config.json");
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral(R"({"screenRecording": {"askWithoutMicrophone": false,
            "countdown": 0, "sounds": false, "systemAudio": false, "microphone": false,
            "style": "quick", "format": "mp4", "afterQuick": "nothing", "afterEdit": "nothing",
            "fps": 30, "editFps": 30, "showsTavelin": %1}})")
                           .arg(GetParam() ? "true" : "false")
                           .toUtf8());
        // The user's videos folder, as the desktop names it.
        ASSERT_TRUE(QDir().mkpath(home_.path() + "/.config"));
        QFile userDirs(home_.path() + "/.config/user-dirs.dirs");
        ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
        userDirs.write("XDG_VIDEOS_DIR=\"$HOME/Films\"\n");
        // The shell past its welcome, which would otherwise open over the screen.
        QFile shellSettings(support + "/config.json");
        ASSERT_TRUE(shellSettings.open(QIODevice::WriteOnly));
        shellSettings.write(R"({"welcomeDone": true})");
    }

    void TearDown() override
    {
        // The capture program was started by the shell and runs on without windows: ended by
        // its id, found as the process of this test's home that is not the shell.
        for (const qint64 capture : programsOfThisHome())
            if (capture != shell_.processId())
                ::kill(pid_t(capture), SIGTERM);
        if (shell_.state() != QProcess::NotRunning) {
            shell_.terminate();
            if (!shell_.waitForFinished(30000))
                shell_.kill();
            shell_.waitForFinished(30000);
        }
        testing_support::waitUntil([this] { return programsOfThisHome().isEmpty(); }, 30s);
        connection_.reset();
    }

    // The ids of the processes of this user that run with this test's home.
    QList<qint64> programsOfThisHome() const { return testing_support::programsWithHome(home_.path()); }

    QString moviesFolder() const { return home_.path() + "/Films/Tavelin Capture"; }
    QString inProgress() const
    {
        return home_.path() + "/.local/share/Ostrevin/Recordings in progress";
    }
    static QString shellProgram() { return testing_support::buildPath(u"bin/tavelin"); }

    // Hands one URL to the running shell, as a later launch does.
    void tellShell(const QString& url)
    {
        QProcess launch;
        launch.setProcessEnvironment(environment_);
        launch.setProcessChannelMode(QProcess::MergedChannels);
        launch.start(shellProgram(), {url});
        ASSERT_TRUE(launch.waitForFinished(60000)) << url.toStdString();
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAll().toStdString();
    }

    std::optional<qint64> pidOf(const QString& service) const
    {
        const QDBusReply<uint> pid = connection_->interface()->servicePid(service);
        return pid.isValid() ? std::optional<qint64>(pid.value()) : std::nullopt;
    }

    // The status items registered on the bus, by the id of the process that shows them.
    QHash<qint64, std::pair<QString, QString>> statusItems() const
    {
        QHash<qint64, std::pair<QString, QString>> items;
        QDBusInterface watcher(StatusNotifierIcons::watcherService,
                               StatusNotifierIcons::watcherPath,
                               StatusNotifierIcons::watcherInterface, *connection_);
        const QStringList registered =
            watcher.property("RegisteredStatusNotifierItems").toStringList();
        for (const QString& address : registered) {
            const auto item = StatusNotifierIcons::itemAddress(address, {});
            if (!item)
                continue;
            if (const std::optional<qint64> pid = pidOf(item->first))
                items.insert(*pid, *item);
        }
        return items;
    }

    std::optional<qint64> capturePid() const
    {
        if (!connection_)
            return std::nullopt;
        const auto items = statusItems();
        for (auto item = items.cbegin(); item != items.cend(); ++item)
            if (item.key() != shell_.processId())
                return item.key();
        return std::nullopt;
    }

    // The lines of a process's status menu, opened as a tray opens it; none while it shows no
    // item.
    QList<platform::StatusMenuEntry> statusMenu(qint64 pid) const
    {
        const auto [service, path] = statusItems().value(pid);
        if (service.isEmpty())
            return {};
        // Plain calls, as the tray makes them (a QDBusInterface would read the peer's
        // introspection into meta-objects Qt never frees).
        QDBusMessage get = QDBusMessage::createMethodCall(
            service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QString::fromLatin1(StatusNotifierIcons::itemInterface) << QStringLiteral("Menu");
        const QDBusReply<QDBusVariant> menuProperty = connection_->call(get);
        const QDBusObjectPath menuPath =
            menuProperty.isValid() ? menuProperty.value().variant().value<QDBusObjectPath>()
                                   : QDBusObjectPath();
        if (menuPath.path().isEmpty())
            return {};
        const auto callMenu = [&, &service = service](const QString& method, const QVariantList& arguments) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                service, menuPath.path(), QString::fromLatin1(StatusNotifierIcons::menuInterface),
                method);
            call.setArguments(arguments);
            return connection_->call(call);
        };
        callMenu(QStringLiteral("AboutToShow"), {0});
        const QDBusMessage layout = callMenu(QStringLiteral("GetLayout"), {0, -1, QStringList()});
        if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() < 2)
            return {};
        return StatusNotifierIcons::readLayout(layout.arguments().at(1).value<QDBusArgument>());
    }

    // The first line of the capture program's status menu (its state and time).
    QString captureStatus() const
    {
        const std::optional<qint64> capture = capturePid();
        if (!capture)
            return {};
        const QList<platform::StatusMenuEntry> lines = statusMenu(*capture);
        return lines.isEmpty() ? QString() : shownText(lines.first().label);
    }

    // Whether the capture program's status line starts with `prefix`, read at most every 200 ms
    // of the polling: each reading is five calls on the bus, two of them answered on the capture
    // program's main thread, which a busy machine serves slowly enough as it is.
    bool statusStartsWith(const QString& prefix)
    {
        if (statusRead_.isValid() && !statusRead_.hasExpired(200))
            return false;
        statusRead_.start();
        return captureStatus().startsWith(prefix);
    }

    // For a failure: the status items the shell's register holds, by process, and the capture
    // program's menu lines.
    QString statusItemsText() const
    {
        QString text = QStringLiteral("\nstatus items (shell %1):").arg(shell_.processId());
        const auto items = statusItems();
        for (auto item = items.cbegin(); item != items.cend(); ++item)
            text += QStringLiteral(" %1 %2%3").arg(item.key()).arg(item.value().first,
                                                                   item.value().second);
        if (const std::optional<qint64> capture = capturePid()) {
            text += QStringLiteral("; the capture program's menu:");
            for (const platform::StatusMenuEntry& line : statusMenu(*capture))
                text += QStringLiteral(" [") + shownText(line.label) + QStringLiteral("]");
        }
        return text;
    }

    // For a failure: what the shell, the capture program and the display are doing, and the
    // journal the programs keep in the home.
    std::string programsNow() const
    {
        return testing_support::homeReport(home_.path(), session().display());
    }

    QElapsedTimer statusRead_;
    testing_support::PrivateBus bus_;
    std::unique_ptr<QDBusConnection> connection_;
    QTemporaryDir home_;
    QProcessEnvironment environment_;
    QProcess shell_;
    QByteArray output_;
};

TEST_P(X11ShellRecordingTest, TheShellsCommandsRecordAScreenTakeThatItsMenuThenListsFirst)
{
    // A green window over part of the screen, which the movie must show.
    const QRect placed(200, 150, 400, 300);
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(connection));
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window =
        testing_support::mapPlainWindow(connection, screen, placed, shellTestGreen);
    const auto closeWindow = qScopeGuard([&] {
        xcb_destroy_window(connection, window);
        xcb_disconnect(connection);
    });

    ASSERT_TRUE(QFileInfo::exists(shellProgram())) << shellProgram().toStdString();
    shell_.setProcessEnvironment(environment_);
    shell_.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&shell_, &QProcess::readyRead, [this] { output_ += shell_.readAll(); });
    shell_.start(shellProgram(), {});
    // The shell is up once its status item is on the bus.
    ASSERT_TRUE(testing_support::waitUntil(
        [this] { return !statusMenu(shell_.processId()).isEmpty(); }, 60s))
        << output_.toStdString();
    // The screen's middle column as the shell leaves it, to find the control bar on.
    constexpr int column = 640;
    // Each read in one request: the display server of a busy machine serves the programs
    // under test meanwhile.
    // For a failure: the whole screen as it is, kept beside the other pictures.
    const auto screenKept = [&] {
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
        const QString path = testing_support::buildPath(u"screenshots/shell_recording_failed.png");
        testing_support::rootPicture(connection, screen->root, {0, 0, 1280, 1024}).save(path);
        return "\nthe screen: " + path.toStdString();
    };
    const auto columnNow = [&] {
        const QImage line = testing_support::rootPicture(connection, screen->root, {column, 0, 1, 1024});
        QList<QRgb> pixels;
        for (int y = 0; y < 1024; y += 2)
            pixels.append(line.isNull() ? 0 : line.pixel(0, y));
        return pixels;
    };
    // The shell's taskbar along the bottom edge: the places of its last rows that are not the
    // black desktop, and its top edge at the left end.
    const auto taskbarNow = [&] {
        const QRect rows(0, 1023 - 12, 1280, 13);
        const QImage bottom = testing_support::rootPicture(connection, screen->root, rows);
        QList<std::pair<QPoint, QRgb>> places;
        for (int x = 8; x < 1280 && !bottom.isNull(); x += 32)
            for (int y : {1023 - 4, 1023 - 12})
                if (const QRgb pixel = bottom.pixel(x, y - rows.y());
                    !x11_takes::near(pixel, 0xff000000))
                    places.append({QPoint(x, y), pixel});
        return places;
    };
    // Taken once the shell shows its taskbar (its status item comes first) and the screen then
    // stands still: a screen read while the taskbar was still to come would take it for the
    // control bar later.
    QList<std::pair<QPoint, QRgb>> taskbar;
    QList<QRgb> before;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QList<std::pair<QPoint, QRgb>> bar = taskbarNow();
            const QList<QRgb> now = columnNow();
            const bool still = !bar.isEmpty() && bar == taskbar && now == before;
            taskbar = bar;
            before = now;
            return still;
        },
        60s))
        << "no taskbar along the bottom edge" << output_.toStdString();
    int taskbarTop = 1023;
    while (taskbarTop > 0 && !x11_takes::near(testing_support::rootPixel(
                                                  connection, screen->root, {8, taskbarTop - 1}),
                                              0xff000000))
        --taskbarTop;

    tellShell(QStringLiteral("tavelin://record/start"));
    ASSERT_TRUE(
        testing_support::waitUntil([this] { return x11_takes::bytesUnder(inProgress()) > 0; }, 60s))
        << output_.toStdString() << screenKept() << programsNow();
    // The control bar stands low in the middle, over the empty desktop above the shell's
    // taskbar (whose buttons change as the capture program comes): the lowest place of the
    // column that was black and changed.
    std::optional<QPoint> bar;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QList<QRgb> now = columnNow();
            for (int index = taskbarTop / 2 - 1; index > int(now.size()) / 2; --index)
                if (x11_takes::near(before[index], 0xff000000) &&
                    !x11_takes::near(now[index], before[index])) {
                    bar = QPoint(column, index * 2);
                    return true;
                }
            return false;
        },
        30s))
        << output_.toStdString() << screenKept() << programsNow();
    const QRgb beneathBar = before[bar->y() / 2];
    ASSERT_TRUE(testing_support::waitUntil(
        [this] { return statusStartsWith(QStringLiteral("Recording \u00b7 ")); }, 30s))
        << captureStatus().toStdString() << output_.toStdString()
        << statusItemsText().toStdString() << screenKept() << programsNow();

    tellShell(QStringLiteral("tavelin://record/pause"));
    EXPECT_TRUE(testing_support::waitUntil(
        [this] { return statusStartsWith(QStringLiteral("Paused \u00b7 ")); }, 30s))
        << captureStatus().toStdString() << output_.toStdString()
        << statusItemsText().toStdString();
    // The command toggles: the same word again goes on recording.
    tellShell(QStringLiteral("tavelin://record/resume"));
    EXPECT_TRUE(testing_support::waitUntil(
        [this] { return statusStartsWith(QStringLiteral("Recording \u00b7 ")); }, 30s))
        << captureStatus().toStdString() << output_.toStdString()
        << statusItemsText().toStdString();
    tellShell(QStringLiteral("tavelin://record/stop"));

    QString saved;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] {
            const QStringList found = QDir(moviesFolder()).entryList({"*.mp4"}, QDir::Files);
            if (found.size() != 1 || x11_takes::bytesUnder(inProgress()) != 0)
                return false;
            saved = QDir(moviesFolder()).filePath(found.first());
            return true;
        },
        120s))
        << output_.toStdString();
    const QImage picture = x11_takes::moviePicture(saved);
    ASSERT_FALSE(picture.isNull()) << saved.toStdString();
    EXPECT_EQ(picture.size(), QSize(1280, 1024));
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    picture.save(testing_support::buildPath(u"screenshots/recorded_through_the_shell.png"));
    EXPECT_TRUE(x11_takes::near(picture.pixel(placed.center()), shellTestGreen))
        << std::hex << picture.pixel(placed.center());
    // The shell's taskbar shows in the take only when the setting says so; the desktop beneath
    // it otherwise.
    int barPixels = 0;
    for (const auto& [place, pixel] : std::as_const(taskbar))
        barPixels += x11_takes::near(picture.pixel(place), pixel) ? 1 : 0;
    // (Its buttons change as the capture program comes: most of it is as it was.)
    if (GetParam())
        EXPECT_GE(barPixels, taskbar.size() * 3 / 4) << "of " << taskbar.size();
    else
        EXPECT_EQ(barPixels, 0) << "of " << taskbar.size() << " taskbar pixels";
    // Where the bar stood, the take shows what was beneath it.
    EXPECT_TRUE(x11_takes::near(picture.pixel(*bar), beneathBar))
        << std::hex << picture.pixel(*bar) << " " << beneathBar << std::dec << " at " << bar->x()
        << ", " << bar->y();

    // The shell's menu lists the new recording first (the list it shows is the one read when
    // it last opened, so it is opened until it does).
    const QString name = QFileInfo(saved).fileName();
    QStringList recents;
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const QList<platform::StatusMenuEntry> lines = statusMenu(shell_.processId());
            const platform::StatusMenuEntry* entry =
                entryTitled(lines, QStringLiteral("Recent recordings"));
            recents.clear();
            if (entry)
                for (const platform::StatusMenuEntry& child : entry->children)
                    recents << shownText(child.label);
            return !recents.isEmpty() && recents.first() == name;
        },
        30s))
        << recents.join(QStringLiteral(" | ")).toStdString() << " / " << name.toStdString();
    EXPECT_FALSE(output_.contains("Recording failed")) << output_.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Taskbar, X11ShellRecordingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Shown" : "LeftOut"; });

} // namespace
