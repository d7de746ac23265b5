/*
 * Checks the workspace that lists, starts and reveals programs and files, once against the real
 * system and once as a simulation that records requests. The Linux tests build desktop entries,
 * scripts and files under a temporary root and hand that root to the workspace, so that lookups
 * rest on known contents. Started programs run on their own, so the tests wait for a file they
 * leave behind instead of trusting the return value alone. Revealing is tried both with a file
 * manager on a private bus, which must be answered from the main thread while the request waits on
 * another, and with no bus, where a script stands in for the explorer.
 */
#include "platform/bundle.h"
#include "platform/file_system.h"
#include "platform/linux/linux_workspace.h"
#include "platform/linux/qt_pasteboard.h"
#include "platform/sim/sim_workspace.h"
#include "platform/suite.h"
#include "private_bus.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

TEST(LinuxWorkspace, RunningApplicationsIncludeThisProcess)
{
    platform::LinuxWorkspace workspace(QCoreApplication::applicationDirPath());
    const auto running = workspace.runningApplications();
    const qint64 me = QCoreApplication::applicationPid();
    // The entry is looked up by process id, so the test rests on no order of the list.
    const auto found = std::find_if(running.begin(), running.end(),
                                    [&](const auto& app) { return app.processId == me; });
    ASSERT_NE(found, running.end());
    EXPECT_FALSE(found->bundleIdentifier.has_value());
    EXPECT_EQ(found->name, QCoreApplication::applicationName());
    // Without windows on a display it runs in the background.
    EXPECT_EQ(found->activationPolicy, platform::ActivationPolicy::prohibited);
    // No icon of its own, and no icon theme without a graphical application.
    EXPECT_TRUE(workspace.applicationIcon(me).isNull());
    EXPECT_TRUE(workspace.genericApplicationIcon().isNull());
}

// A process's launch date is when it started, whatever its number (process ids wrap round):
// the taskbar orders the running programs by it.
TEST(LinuxWorkspace, AProcessLaunchDateIsWhenItStarted)
{
    platform::LinuxWorkspace workspace(QCoreApplication::applicationDirPath());
    // The child only has to stay alive while it is listed; ten minutes is far longer than the test
    // needs, and it is killed as soon as both dates are read.
    const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    ASSERT_FALSE(sleeper.isEmpty());
    // The clock is read on both sides of the start, so the child's true start time lies between
    // `before` and `after`.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    QProcess child;
    child.start(sleeper, {QStringLiteral("600")});
    ASSERT_TRUE(child.waitForStarted());
    const QDateTime after = QDateTime::currentDateTimeUtc();
    // Takes a fresh listing at each call. An empty result means either that the process is not
    // listed or that it has no launch date, and the assertions below turn down both.
    const auto launched = [&](qint64 pid) -> std::optional<QDateTime> {
        const auto running = workspace.runningApplications();
        const auto found = std::find_if(running.begin(), running.end(),
                                        [&](const auto& app) { return app.processId == pid; });
        return found == running.end() ? std::nullopt : found->launchDate;
    };
    // Both dates are read while the child still runs, since a process that has ended is no longer
    // there to be listed.
    const std::optional<QDateTime> started = launched(child.processId());
    const std::optional<QDateTime> mine = launched(QCoreApplication::applicationPid());
    child.kill();
    child.waitForFinished();
    ASSERT_TRUE(started);
    ASSERT_TRUE(mine);
    // The system gives its start time in whole seconds and the processes' in clock ticks.
    EXPECT_GE(*started, before.addSecs(-1)) << started->toString(Qt::ISODateWithMs).toStdString();
    // The second of slack covers the rounding: with a boot time cut from 100.9 to 100, a process
    // started at 200.5 can come out as 199.6.
    EXPECT_LE(*started, after.addSecs(1)) << started->toString(Qt::ISODateWithMs).toStdString();
    // This process started its child, so it cannot be the younger one, whichever of the two has
    // the higher process id.
    EXPECT_LE(*mine, *started);
    // The dates are compared exactly, so a launch date worked out from the current time at each
    // listing, drifting by a few milliseconds, would fail here.
    EXPECT_EQ(launched(QCoreApplication::applicationPid()), mine) << "the same at every look";
}

TEST(LinuxWorkspace, AnApplicationsLabelComesFromTheDesktopEntryOfItsIdentifier)
{
    QTemporaryDir root;
    const QString applications = root.path() + QStringLiteral("/data/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    // The file is closed when the lambda returns, so its contents are written out before the
    // workspace reads them. A failing ASSERT leaves just the lambda, not the test.
    const auto write = [&](const QString& name, const QByteArray& contents) {
        QFile file(applications + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    write(QStringLiteral("org.example.Viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Viewer\nName[fr]=Visionneuse\n"
          "Exec=/bin/true\nIcon=viewer\n");
    write(QStringLiteral("org.example.Gone.desktop"),
          "[Desktop Entry]\nType=Application\nName=Gone\nExec=/bin/true\nHidden=true\n");
    platform::LinuxWorkspace workspace(root.path());
    // Entries are found in the "applications" folder below the given data folder. The config
    // folder is named but never made, so a folder that does not exist must be harmless to the
    // lookup.
    workspace.setApplicationFolders({{root.path() + QStringLiteral("/config")},
                                     {root.path() + QStringLiteral("/data")},
                                     {}});

    const auto viewer = workspace.applicationLabel(QStringLiteral("org.example.Viewer"));
    ASSERT_TRUE(viewer.has_value());
    // The plain Name is expected although the entry has a French one as well.
    EXPECT_EQ(viewer->name, QStringLiteral("Viewer"));
    // No icon theme without a graphical application.
    EXPECT_TRUE(viewer->icon.isNull());
    // In order: an entry marked Hidden, one with no file, an empty identifier, one that already
    // carries the suffix, and one written as a path. An identifier is a bare name, so the last two
    // find nothing although the Viewer entry exists.
    for (const char* absent : {"org.example.Gone", "org.example.Missing", "", "org.example.Viewer.desktop",
                               "../data/applications/org.example.Viewer"}) {
        EXPECT_FALSE(workspace.applicationLabel(QString::fromLatin1(absent))) << absent;
    }
}

// The entries' folders are looked at again only after the file system told of a change in them,
// and such a change is seen by the very next listing.
TEST(LinuxWorkspace, TheEntriesFoldersAreComparedOnlyAfterAChange)
{
    QTemporaryDir root;
    const QString applications = root.path() + QStringLiteral("/data/applications");
    platform::LinuxWorkspace workspace(root.path());
    workspace.setApplicationFolders({{root.path() + QStringLiteral("/config")},
                                     {root.path() + QStringLiteral("/data")},
                                     {}});
    // The listing is what makes the workspace look at its folders, so each call of this is one
    // occasion for a check. The name it returns does not matter to the counts.
    const auto ownName = [&] {
        for (const platform::RunningApplication& application : workspace.runningApplications()) {
            if (application.processId == QCoreApplication::applicationPid())
                return application.name;
        }
        return QString();
    };
    // The first listing may check the folders for its own sake; the count is taken after it, so
    // that what follows measures changes alone.
    ownName();
    const quint64 first = workspace.entryFolderChecks();
    for (int i = 0; i < 5; ++i)
        ownName();
    EXPECT_EQ(workspace.entryFolderChecks(), first) << "compared with nothing changed";

    // The applications folder made, then an entry written in it: each is heard at once.
    ASSERT_TRUE(QDir().mkpath(applications));
    ownName();
    // Exactly one more check: the listing noticed the new folder, which did not exist when the
    // folders were set.
    EXPECT_EQ(workspace.entryFolderChecks(), first + 1);
    QFile entry(applications + QStringLiteral("/org.example.Late.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Late\nExec=/bin/true\n");
    // Closed before the next listing, so the entry is complete when it is read. Creating, writing
    // and closing it add up to one check, as no listing comes in between.
    entry.close();
    ownName();
    EXPECT_EQ(workspace.entryFolderChecks(), first + 2);
    EXPECT_TRUE(workspace.applicationLabel(QStringLiteral("org.example.Late")));
}

TEST(LinuxWorkspace, AFilesIconNamesComeFromItsEntryOrItsType)
{
    QTemporaryDir root;
    const auto write = [&](const QString& name, const QByteArray& contents) {
        QFile file(root.path() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    write(QStringLiteral("viewer.desktop"),
          "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true\nIcon=viewer\n");
    write(QStringLiteral("plain.desktop"),
          "[Desktop Entry]\nType=Application\nName=Plain\nExec=/bin/true\n");
    // The quote opened in Exec is never closed, so the command cannot be split into words and the
    // entry counts as one that cannot run.
    write(QStringLiteral("broken.desktop"),
          "[Desktop Entry]\nType=Application\nName=Broken\nExec=\"/bin/true\nIcon=broken\n");
    write(QStringLiteral("notes.txt"), "some words\n");
    platform::LinuxWorkspace workspace(root.path());

    struct Case {
        const char* name;
        QStringList names;
    };
    // Names go from the particular to the general, so a theme without the first can still offer
    // the next: an entry's own icon comes before the one for executables, and a text file's exact
    // type before the one for text at large.
    const Case cases[] = {
        {"viewer.desktop", {"viewer", "application-x-executable"}},
        {"plain.desktop", {"application-x-executable"}},
        // An entry that cannot run has no picture of its own.
        {"broken.desktop", {}},
        {"notes.txt", {"text-plain", "text-x-generic"}},
        {"", {"inode-directory", "folder"}},
        {"missing.txt", {}},
    };
    // The empty name gives the root path with a slash at its end, which is how the folder case is
    // reached.
    for (const Case& c : cases) {
        const QString path = root.path() + QLatin1Char('/') + QString::fromLatin1(c.name);
        EXPECT_EQ(workspace.fileIconNames(path), c.names) << c.name;
    }
}

// Each request must be refused by its return value. The program folder is empty, so even an
// identifier or a URL scheme the suite knows has nothing to start.
TEST(LinuxWorkspace, NothingStartsForUnknownProgramsOrMissingFiles)
{
    QTemporaryDir empty;
    platform::LinuxWorkspace workspace(empty.path());
    EXPECT_FALSE(workspace.launchApplication(QStringLiteral("com.example.other")));
    // Known identifier, but its program is not in the folder.
    EXPECT_FALSE(workspace.launchApplication(platform::Suite::explorerIdentifier()));
    EXPECT_FALSE(workspace.openUrl(QUrl(QStringLiteral("tavelin-capture://record"))));
    EXPECT_FALSE(workspace.openFile(empty.path() + QStringLiteral("/missing.txt")));
    EXPECT_FALSE(workspace.openUrl(QUrl()));
    EXPECT_FALSE(workspace.openTerminal(empty.path() + QStringLiteral("/missing")));
}

TEST(LinuxWorkspace, ALaunchCommandIsTheEntrysExecWithoutItsFieldCodes)
{
    // A missing command stands for an Exec line that cannot be run: an unclosed quote, nothing
    // left once the field codes are gone, or a program that is not found. "env" is given as
    // "/usr/bin/env", since a bare name is looked up to its full path. A code standing alone takes
    // its whole word with it, while one inside a word leaves the rest: "--file=%f" becomes
    // "--file=", and "100%%" becomes "100%".
    const struct {
        const char* exec;
        std::optional<QStringList> command;
    } cases[] = {
        {"/usr/bin/env --name %U", QStringList{"/usr/bin/env", "--name"}},
        {"env %f %i %c %k", QStringList{"/usr/bin/env"}},
        {"/usr/bin/env --file=%f 100%%", QStringList{"/usr/bin/env", "--file=", "100%"}},
        {"\"/usr/bin/env\" \"two words\"", QStringList{"/usr/bin/env", "two words"}},
        {"\"/usr/bin/env --broken", std::nullopt},
        {"%U", std::nullopt},
        {"", std::nullopt},
        {"no-such-program-of-tavelin %F", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::LinuxWorkspace::launchCommand(QString::fromUtf8(c.exec)), c.command)
            << c.exec;
}

// A command line as /proc and WM_COMMAND hold it: each word ends with a NUL.
TEST(LinuxWorkspace, CommandWordsKeepEmptyWordsAndTheirBytes)
{
    using platform::commandWords;
    // The length is passed because QByteArray would otherwise stop at the first NUL: 6 + 1 + 8 + 1
    // = 16 bytes. The last NUL ends a word and does not begin another, so two words come out, not
    // three.
    EXPECT_EQ(commandWords(QByteArray("xclock\0-digital\0", 16)),
              (QStringList{"xclock", "-digital"}));
    // Two NULs in a row hold an empty word between them, which must stay, or later arguments would
    // move up a place.
    EXPECT_EQ(commandWords(QByteArray("echo\0\0a b;c\0", 12)), (QStringList{"echo", "", "a b;c"}));
    EXPECT_EQ(commandWords(QByteArray("xeyes\0-fg", 9)), (QStringList{"xeyes", "-fg"}))
        << "the last NUL may be missing";
    EXPECT_TRUE(commandWords(QByteArray()).isEmpty());
    // The byte 0xE9 alone is not valid UTF-8. It has to survive the way into a QString and back,
    // or the word would name another file.
    const QStringList raw = commandWords(QByteArray("cat\0caf\xe9\0", 9));
    ASSERT_EQ(raw.size(), 2);
    EXPECT_EQ(platform::encodePath(raw[1]), QByteArray("caf\xe9")) << "its bytes kept";
}

// An application outside the suite starts by its desktop entry's command, never through a
// shell; one whose entry cannot run starts nothing.
TEST(LinuxWorkspace, AnApplicationStartsByItsDesktopEntry)
{
    QTemporaryDir root;
    const QString applications = root.path() + QStringLiteral("/data/applications");
    ASSERT_TRUE(QDir().mkpath(applications));
    const auto write = [&](const QString& id, const QByteArray& keys) {
        QFile file(applications + QLatin1Char('/') + id + QStringLiteral(".desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\n" + keys);
    };
    // A shell would split the name at its blanks and semicolon.
    const QString made = root.filePath(QStringLiteral("made; touch other"));
    write(QStringLiteral("org.example.Maker"),
          "Exec=/usr/bin/touch \"" + made.toUtf8() + "\" %U\n");
    // The field code is where the opened file goes: with "a.txt" the command becomes cp, the path
    // of that file, then the "copies" folder.
    write(QStringLiteral("org.example.Copier"),
          "Exec=/usr/bin/cp %f " + root.filePath(QStringLiteral("copies")).toUtf8() + "\n");
    write(QStringLiteral("org.example.Broken"), "Exec=\"/usr/bin/touch " +
                                                    root.filePath("broken").toUtf8() + "\n");
    // An entry that asks for a terminal is refused by both ways of starting below.
    write(QStringLiteral("org.example.Console"), "Exec=/usr/bin/true\nTerminal=true\n");
    platform::LinuxWorkspace workspace(root.path());
    workspace.setApplicationFolders({{}, {root.path() + QStringLiteral("/data")}, {}});

    ASSERT_TRUE(workspace.launchApplication(QStringLiteral("org.example.Maker")));
    // Launching returns once the program is started, not when it is done, so the file has to be
    // waited for. Its name holds the blanks and the semicolon, which shows that the quoted word
    // arrived in one piece.
    EXPECT_TRUE(testing_support::waitUntil([&] { return QFile::exists(made); }));
    EXPECT_FALSE(workspace.launchApplication(QStringLiteral("org.example.Broken")));
    EXPECT_FALSE(workspace.launchApplication(QStringLiteral("org.example.Console")));
    EXPECT_FALSE(workspace.launchApplication(QStringLiteral("org.example.Missing")));

    // An entry opened by its file runs the same way, never through the file's own program.
    const QString byFile = root.filePath(QStringLiteral("by file; touch other"));
    write(QStringLiteral("org.example.FileMaker"),
          "Exec=/usr/bin/touch \"" + byFile.toUtf8() + "\"\n");
    const auto entryFile = [&](const char* id) {
        return applications + QLatin1Char('/') + QLatin1String(id) + QStringLiteral(".desktop");
    };
    ASSERT_TRUE(workspace.openApplication(entryFile("org.example.FileMaker"), {}));
    EXPECT_TRUE(testing_support::waitUntil([&] { return QFile::exists(byFile); }));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("other"))));
    EXPECT_FALSE(workspace.openApplication(entryFile("org.example.Broken"), {}));
    EXPECT_FALSE(workspace.openApplication(entryFile("org.example.Console"), {}));
    EXPECT_FALSE(workspace.openApplication(entryFile("org.example.Missing"), {}));
    // A file that exists but is no desktop entry is refused too.
    EXPECT_FALSE(workspace.openApplication(made, {}));

    // The folder must exist before cp runs; without it cp would write a plain file called
    // "copies", and "copies/a.txt" would never appear.
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("copies"))));
    const QString source = root.filePath(QStringLiteral("a.txt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // No entry of that identifier was written, so the file is handed to nothing.
    EXPECT_FALSE(workspace.openFilesWithApplication({source}, QStringLiteral("org.example.Gone")));
    EXPECT_TRUE(workspace.openFilesWithApplication({source}, QStringLiteral("org.example.Copier")));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return QFile::exists(root.filePath(QStringLiteral("copies/a.txt"))); }));
}

// The stay-awake daemon runs without a graphical application: it has no clipboard to write.
TEST(QtPasteboard, WithoutAGraphicalApplicationNothingIsWrittenOrRead)
{
    // Both directions must report failure instead of touching a clipboard that is not there, and a
    // refused write must not count as a change.
    platform::QtPasteboard pasteboard;
    EXPECT_FALSE(pasteboard.setString(QStringLiteral("text")));
    EXPECT_FALSE(pasteboard.string());
    EXPECT_FALSE(pasteboard.setData({{QStringLiteral("text/uri-list"), "file:///a\r\n"}}));
    EXPECT_FALSE(pasteboard.data(QStringLiteral("text/uri-list")));
    EXPECT_EQ(pasteboard.changeCount(), 0);
}

TEST(SimWorkspace, CaptureUrlStartsTheCaptureProgramOnlyWhenItIsNotRunning)
{
    platform::SimWorkspace workspace;
    const QUrl record(QStringLiteral("tavelin-capture://record/start"));
    ASSERT_TRUE(workspace.openUrl(record));
    ASSERT_EQ(workspace.launches().size(), 1);
    EXPECT_EQ(workspace.launches()[0].bundleIdentifier, platform::Suite::captureIdentifier());
    ASSERT_EQ(workspace.runningApplications().size(), 1);

    // With the program already running, the URL is noted as opened but adds no second launch: one
    // launch, two URLs.
    ASSERT_TRUE(workspace.openUrl(record));
    EXPECT_EQ(workspace.launches().size(), 1);
    EXPECT_EQ(workspace.openedUrls().size(), 2);

    int terminated = 0;
    QObject::connect(&workspace, &platform::Workspace::applicationTerminated,
                     [&] { ++terminated; });
    // The count is read straight after this call with no event loop run in between, so the signal
    // has to be sent before removeRunning returns.
    workspace.removeRunning(workspace.runningApplications()[0].processId);
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(workspace.runningApplications().isEmpty());
}

} // namespace

namespace {

// An empty file made by its name's bytes, whatever they are, and removed by them (a temporary
// folder could not remove a name that is no text).
struct RawNamedFile {
    // The path is constant, so the destructor removes the very name made here. Declare it after
    // the temporary folder that holds it: locals are destroyed in reverse order, so the file is
    // gone before the folder is removed.
    explicit RawNamedFile(QString at) : path(std::move(at))
    {
        const int made = ::open(platform::encodePath(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(made, 0);
        ::close(made);
    }
    ~RawNamedFile() { ::unlink(platform::encodePath(path).constData()); }
    const QString path;
};

// A file manager on a private bus: takes org.freedesktop.FileManager1 and notes each ShowItems
// call's items (answered on the main thread, so the reveal waiting for it runs on another).
class FakeFileManager final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning false leaves the message unhandled, and Qt then answers it with an error. For
    // ShowItems the first argument is the list of item URIs and the second the startup id.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.FileManager1")
            || message.member() != QLatin1String("ShowItems"))
            return false;
        const std::lock_guard guard(mutex);
        shown << message.arguments().value(0).toStringList();
        startupIds << message.arguments().value(1).toString();
        // The caller is waiting for this reply; without it the reveal would stay blocked until its
        // call timed out.
        connection.send(message.createReply());
        return true;
    }
    // Hands out a copy made under the lock, so the caller can read it while further calls come in.
    QStringList shownItems()
    {
        const std::lock_guard guard(mutex);
        return shown;
    }

    std::mutex mutex; // guards what follows
    QStringList shown;
    QStringList startupIds;
};

TEST(LinuxWorkspace, RevealAsksTheFileManagerToShowTheItemByItsURI)
{
    testing_support::PrivateBus bus;
    if (bus.address().isEmpty())
        GTEST_SKIP() << "no dbus-daemon here";
    QTemporaryDir root;
    // A name with a space and an accent, which the URI escapes.
    const QString item = QDir(root.path()).filePath(QStringLiteral("Prise d’écran 1.mov"));
    QFile file(item);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const QString managerName = QStringLiteral("tavelin-test-file-manager");
    QDBusConnection managerBus = QDBusConnection::connectToBus(bus.address(), managerName);
    FakeFileManager manager;
    // The object is registered before the service name is taken, so a caller that finds the name
    // also finds something to answer it.
    ASSERT_TRUE(managerBus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager));
    ASSERT_TRUE(managerBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    // A name whose bytes are no text, which the URI gives as those bytes escaped.
    const RawNamedFile oddFile(QDir(root.path()).filePath(platform::decodePath("caf\xe9.mov")));
    const QString& odd = oddFile.path;

    platform::LinuxWorkspace workspace(root.path());
    workspace.setRevealBus(bus.connect());
    // -1 means that the reveal has not returned yet; afterwards it is 1 for shown and 0 for
    // refused.
    std::atomic<int> result = -1;
    std::thread revealing([&] { result = workspace.reveal(item) ? 1 : 0; });
    const bool answered = testing_support::waitUntil([&] { return result.load() >= 0; });
    // The thread is joined, and the manager taken off the bus, before the assertions below: a
    // failing ASSERT returns at once, and destroying a thread that is still joinable ends the
    // whole program.
    revealing.join();
    std::atomic<int> oddResult = -1;
    std::thread revealingOdd([&] { oddResult = workspace.reveal(odd) ? 1 : 0; });
    const bool oddAnswered = testing_support::waitUntil([&] { return oddResult.load() >= 0; });
    revealingOdd.join();
    managerBus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    QDBusConnection::disconnectFromBus(managerName);

    ASSERT_TRUE(answered);
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(manager.shownItems().value(0), QUrl::fromLocalFile(item).toString(QUrl::FullyEncoded));
    EXPECT_TRUE(manager.shownItems().value(0).startsWith(QStringLiteral("file:///")));
    EXPECT_FALSE(manager.shownItems().value(0).contains(QLatin1Char(' ')));
    ASSERT_TRUE(oddAnswered);
    EXPECT_EQ(oddResult.load(), 1);
    // The single byte 0xE9 must appear as %E9. Had the name been taken for text and encoded as
    // UTF-8, an "é" would read %C3%A9 and point at a file that does not exist.
    EXPECT_EQ(manager.shownItems().value(1),
              QUrl::fromLocalFile(root.path()).toString(QUrl::FullyEncoded) + "/caf%E9.mov");
    // A missing item is not shown at all.
    EXPECT_FALSE(workspace.reveal(QDir(root.path()).filePath(QStringLiteral("gone.mov"))));
    EXPECT_EQ(manager.shownItems().size(), 2);
}

// Where no file manager answers and the desktop has no program for folders (nor perhaps an
// opener at all), the suite's explorer is started at the item.
TEST(LinuxWorkspace, RevealWithoutAFileManagerStartsTheSuitesExplorerAtTheItem)
{
    QTemporaryDir root;
    const QString item = QDir(root.path()).filePath(QStringLiteral("Take 1.mov"));
    QFile file(item);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The explorer stands in as a script that notes what it was given.
    const QString explorer = QDir(root.path()).filePath(
        platform::Bundle::programNameForIdentifier(platform::Suite::explorerIdentifier()));
    QFile script(explorer);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The arguments go to a ".part" file that is then renamed. The rename makes the final name
    // appear with its contents complete, so the wait below cannot catch a half-written file.
    script.write("#!/bin/sh\nprintf '%s' \"$*\" > \"$0-arguments.part\" && mv \"$0-arguments.part\" \"$0-arguments\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString told = explorer + QStringLiteral("-arguments");

    platform::LinuxWorkspace workspace(root.path());
    // Neither folder exists, so no desktop entry found there can take the request before the
    // explorer does.
    workspace.setApplicationFolders({{root.path() + QStringLiteral("/config")},
                                     {root.path() + QStringLiteral("/data")},
                                     {}});
    // No connection was ever opened under this name, so the object is a disconnected one and a
    // call through it fails instead of reaching a file manager.
    workspace.setRevealBus(QDBusConnection(QStringLiteral("no bus")));
    EXPECT_TRUE(workspace.reveal(item));
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFile::exists(told); }));
    QFile arguments(told);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // The script writes no newline, so the contents must equal the path exactly. The space in the
    // name shows nothing by itself, as the script joins its arguments with blanks.
    EXPECT_EQ(QString::fromUtf8(arguments.readAll()), item);
    arguments.close();

    // A name whose bytes are no text reaches the explorer as those bytes.
    const RawNamedFile oddFile(QDir(root.path()).filePath(platform::decodePath("Take \xe9.mov")));
    const QString& odd = oddFile.path;
    // The file left by the first run has to go, or the wait after the second reveal would be over
    // at once with the old contents.
    ASSERT_TRUE(QFile::remove(told));
    EXPECT_TRUE(workspace.reveal(odd));
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFile::exists(told); }));
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // Compared as bytes, since turning them into text first would lose the very byte under test.
    EXPECT_EQ(arguments.readAll(), platform::encodePath(odd));
}

TEST(SimWorkspace, RevealRecordsTheItem)
{
    platform::SimWorkspace workspace;
    EXPECT_TRUE(workspace.reveal(QStringLiteral("/Movies/a.mov")));
    EXPECT_EQ(workspace.revealed(), QStringList{QStringLiteral("/Movies/a.mov")});
    // A revealed item is kept apart from the opened files, so a test can tell the two requests
    // from each other.
    EXPECT_TRUE(workspace.openedFiles().isEmpty());
}

TEST(SimWorkspace, AnApplicationScriptedForATypeOpensFilesOfThatType)
{
    platform::SimWorkspace workspace;
    workspace.setApplicationsForType(QStringLiteral("image/png"),
                                     {{QStringLiteral("paint.desktop"), QStringLiteral("Paint"), {}}});
    ASSERT_EQ(workspace.applicationsForType(QStringLiteral("image/png")).size(), 1);
    EXPECT_TRUE(workspace.applicationsForType(QStringLiteral("text/plain")).isEmpty());
    // The test makes neither file, so the type is judged by the name: ".png" gives image/png, the
    // one type the application is scripted for.
    EXPECT_TRUE(workspace.openFileWith(QStringLiteral("/tmp/shot.png"), QStringLiteral("paint.desktop")));
    EXPECT_FALSE(workspace.openFileWith(QStringLiteral("/tmp/notes.txt"), QStringLiteral("paint.desktop")));
    EXPECT_FALSE(workspace.openFileWith(QStringLiteral("/tmp/shot.png"), QStringLiteral("other.desktop")));
    using Opening = platform::SimWorkspace::FileOpening;
    const QList<Opening> opened{{QStringLiteral("/tmp/shot.png"), QStringLiteral("paint.desktop")}};
    // The two refused attempts leave no trace; the record holds the accepted one alone.
    EXPECT_EQ(workspace.filesOpenedWith(), opened);
}

} // namespace
