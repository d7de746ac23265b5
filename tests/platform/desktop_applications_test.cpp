/*
 * Tests how desktop entries and mimeapps lists become applications for a type, menus, command
 * lines and matches for running programs. The fixture builds a private set of config and data
 * folders in a temporary folder, and the tests write entries and lists there before asking a
 * DesktopApplications, DesktopEntryApplications or LinuxWorkspace about them. Entries name a
 * recording script as their program, so a test can read back the exact arguments a started
 * application received. Tests of the static helpers need no folders and work from tables of cases.
 * Those that change the default locale, the message handler or a folder's permissions put them
 * back before the assertions that could end the test early.
 */
#include "platform/file_system.h"
#include "platform/linux/desktop_applications.h"
#include "platform/linux/desktop_entry_applications.h"
#include "platform/linux/linux_workspace.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::DesktopApplications;

// A desktop of its own: XDG config and data folders (a user's and a system's) in a temporary
// folder, with applications whose programs are scripts there.
class DesktopApplicationsTest : public ::testing::Test {
protected:
    // Runs anew for each test, since the test framework builds a fresh fixture each time; no entry
    // or list leaks from one test into the next.
    DesktopApplicationsTest()
    {
        // Later writes open files without creating folders, so every folder they use must exist
        // first. mkpath also makes the parents: "usr/applications/kde" gives "usr/applications" as
        // well.
        for (const char* folder :
             {"config", "etc", "data/applications", "usr/applications/kde", "bin"})
            QDir().mkpath(root(folder));
        // A program that writes its arguments, one a line, to a file beside it.
        program_ =
            writeFile("bin/record",
                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.out\"\n");
        // Without the execute bit the script could not be started, and the shell that runs it
        // needs the read bit too.
        QFile::setPermissions(program_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
    }

    QString root(const QString& relative = QString()) const
    {
        // With no argument this is the temporary folder itself, without a trailing slash; the walk
        // that sets file times starts from it.
        return relative.isEmpty() ? dir_.path() : dir_.path() + QLatin1Char('/') + relative;
    }
    // Writes a file below the temporary folder and returns its full path. An existing file is
    // truncated, so writing a list again replaces it. The file is closed, and so flushed, when the
    // local QFile goes out of scope, before the caller can have it read. A failed open marks the
    // test as failed but does not stop it.
    QString writeFile(const QString& relative, const QByteArray& contents)
    {
        QFile file(root(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(contents);
        return file.fileName();
    }
    // An application entry in the system's (or, with `user`, the user's) applications.
    void application(const QString& id, const QByteArray& name, const QByteArray& types,
                     const QByteArray& extra = {}, bool user = false)
    {
        // An entry's id joins its subfolder and file name with a dash, so "kde-writer.desktop" has
        // to be written as "kde/writer.desktop". The constructor makes just this one subfolder,
        // and other dashes, as in "test-calc.desktop", stay in the file name.
        QString relative = id;
        relative.replace(QLatin1String("kde-"), QLatin1String("kde/"));
        // The extra text lands after the MimeType line in the same group, so it must consist of
        // whole lines, each with its newline.
        writeFile((user ? "data/applications/" : "usr/applications/") + relative,
                  "[Desktop Entry]\nType=Application\nName=" + name +
                      "\nExec=" + program_.toUtf8() + " %f\nMimeType=" + types + "\n" + extra);
    }
    // Folders come in order of precedence, the user's before the system's, first for config and
    // then for data. The last member names the running desktop: "test" is what selects
    // "test-mimeapps.list" and what OnlyShowIn and NotShowIn are compared with.
    DesktopApplications::Folders folders() const
    {
        return {{root("config"), root("etc")}, {root("data"), root("usr")}, {"test"}};
    }
    // Builds a new reader for each call, so the answer reflects the files as they are now and owes
    // nothing to an earlier reading.
    QStringList ids(const QString& type) const
    {
        QStringList found;
        for (const auto& entry : DesktopApplications(folders()).applicationsFor(type))
            found << entry.id;
        return found;
    }

    // Deleted with its contents when the fixture goes, so paths from root() are good for the
    // length of one test.
    QTemporaryDir dir_;
    QString program_;
};

TEST_F(DesktopApplicationsTest, DefaultFirstThenAddedThenDeclaredThenParentTypes)
{
    // Each entry below stands for one rule of the order: a declared type, a parent type, an alias
    // of the type, or a reason to be left out (Hidden, a TryExec that does not exist, a removed
    // association).
    application("viewer.desktop", "Viewer", "text/markdown;");
    application("editor.desktop", "Editor", "text/plain;text/markdown;");
    application("kde-writer.desktop", "Writer", "text/markdown");
    application("hidden.desktop", "Hidden", "text/markdown;", "Hidden=true\n");
    application("quiet.desktop", "Quiet", "text/markdown;", "NoDisplay=true\n");
    application("missing.desktop", "Missing", "text/markdown;", "TryExec=/nonexistent/tool\n");
    application("plain.desktop", "Plain", "text/plain;");
    application("removed.desktop", "Removed", "text/markdown;");
    application("alias.desktop", "Alias", "text/x-markdown;");
    // The user's own copy of an entry replaces the system's.
    application("viewer.desktop", "My Viewer", "text/markdown;", {}, true);
    // The default list starts with an id that has no entry, so the next one, kde-writer.desktop,
    // has to take the first place.
    writeFile("config/mimeapps.list", "[Default Applications]\n"
                                      "text/markdown=gone.desktop;kde-writer.desktop;\n"
                                      "[Added Associations]\n"
                                      "text/markdown=quiet.desktop;\n"
                                      "[Removed Associations]\n"
                                      "text/markdown=removed.desktop;\n");
    // A desktop's own list comes before the general one of the same folder.
    writeFile("etc/test-mimeapps.list", "[Added Associations]\n"
                                        "text/markdown=removed.desktop;\n");

    // The default comes first, then the added quiet.desktop, which NoDisplay does not keep out.
    // The entries declaring the type or its alias follow by id: alias, editor, viewer. Last is
    // plain.desktop, reached because text/plain is the parent of text/markdown. removed.desktop
    // stays out although the system's list adds it, because the user's list, read first, removes
    // it.
    EXPECT_EQ(ids("text/markdown"),
              (QStringList{"kde-writer.desktop", "quiet.desktop", "alias.desktop", "editor.desktop",
                           "viewer.desktop", "plain.desktop"}));
    // Index 4 is viewer.desktop in the order above. Its name shows that the user's copy was taken,
    // and its single place in the list that the system's copy was not added beside it.
    const auto entries = DesktopApplications(folders()).applicationsFor("text/markdown");
    EXPECT_EQ(entries.last().name, "Plain");
    EXPECT_EQ(entries.at(4).name, "My Viewer");
    // Aliases of the type name find the same applications.
    EXPECT_EQ(ids("text/x-markdown"), ids("text/markdown"));
    EXPECT_EQ(ids("image/png"), QStringList{});
}

// The Mac's programs named in the lists of pins stand for this desktop's own for the same use:
// the suite's explorer and settings, the defaults of the types, the first entries of the
// categories; any other identifier for itself.
TEST_F(DesktopApplicationsTest, TheMacsProgramsStandForTheDesktopsOwn)
{
    // The two https entries and the two mailto entries let the defaults list decide between them.
    // The hidden calculator sorts before the shown one, so taking the first entry of the category
    // without looking at NoDisplay would give the wrong answer.
    application("firefox.desktop", "Firefox", "x-scheme-handler/https;text/html;");
    application("chromium.desktop", "Chromium", "x-scheme-handler/https;");
    application("mutt.desktop", "Mutt", "x-scheme-handler/mailto;");
    application("eog.desktop", "Eye", "image/jpeg;image/png;");
    application("gedit.desktop", "Text Editor", "text/plain;");
    application("quiet-calc.desktop", "Quiet Calculator", "", "Categories=Utility;Calculator;\n"
                "NoDisplay=true\n");
    application("xcalc.desktop", "XCalc", "", "Categories=Utility;Calculator;\n");
    // The suite's own programs never stand for another's.
    application("app.tavelin.tavelin.desktop", "Tavelin", "x-scheme-handler/mailto;");
    // The mailto default names one of the suite's programs, which must be passed over in favour of
    // mutt.desktop.
    writeFile("config/mimeapps.list", "[Default Applications]\n"
                                      "x-scheme-handler/https=chromium.desktop\n"
                                      "x-scheme-handler/mailto=app.tavelin.tavelin.desktop\n");
    const platform::DesktopEntryApplications installed(folders());
    // An empty counterpart means a known Mac program with nothing here for its use, such as the
    // calendar, for which no entry is written. That differs from an unknown identifier, which
    // comes back unchanged even when nothing is installed under it. Counterparts carry no
    // ".desktop" suffix.
    const struct {
        const char* identifier;
        std::optional<QString> counterpart;
    } cases[] = {
        {"com.apple.finder", "app.tavelin.explorer"},
        {"com.apple.systempreferences", "app.tavelin.tavelin"},
        {"com.apple.Safari", "chromium"},
        {"com.apple.mail", "mutt"},
        {"com.apple.iCal", std::nullopt},
        {"com.apple.Photos", "eog"},
        {"com.apple.Notes", "gedit"},
        {"com.apple.calculator", "xcalc"},
        {"com.apple.AppStore", std::nullopt},
        {"com.apple.Terminal", std::nullopt},
        {"firefox", "firefox"},
        {"org.example.Gone", "org.example.Gone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installed.counterpart(c.identifier), c.counterpart) << c.identifier;
}

TEST_F(DesktopApplicationsTest, NamesInTheUsersLanguage)
{
    application("viewer.desktop", "Viewer", "text/plain;", "Name[fr]=Visionneuse\n");
    // A default-constructed QLocale copies the current default, which is process-wide. It is put
    // back before the ASSERT below, since a failing ASSERT returns at once and would leave French
    // set for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The locale is French for France, while the entry's key is just "fr": the language alone is
    // enough to match.
    const auto entry = DesktopApplications(folders()).entry("viewer.desktop");
    QLocale::setDefault(before);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "Visionneuse");
    EXPECT_FALSE(DesktopApplications(folders()).entry("nothing.desktop"));
}

// The desktop's files are read once while nothing changes; an entry added, moved or removed
// and a list written are seen at the next question.
TEST_F(DesktopApplicationsTest, ReadsOnceUntilAnApplicationsFolderOrAListChanges)
{
    // Every folder and file of the desktop modified at one moment long past, another each time.
    qint64 moment = 1'000'000'000;
    // Gives every file and folder the same old modification time, one second later at each call.
    // Folders matter as much as files, because adding or removing an entry shows in its folder's
    // time. Since the moment differs from call to call, each call also looks like a change to a
    // reader that remembers the previous times.
    const auto age = [&] {
        ++moment;
        const struct timespec times[2] = {{moment, 0}, {moment, 0}};
        QStringList paths{root()};
        // Hidden files are included so that nothing keeps a recent time. Setting a file's times
        // leaves its folder's modification time alone, so the order of the paths does not matter.
        QDirIterator it(root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString& path : paths)
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    application("viewer.desktop", "Viewer", "text/plain;");
    // Files written a moment ago count as too recent for a reading to be kept, so they must be
    // aged before the first question or the count of one below would not hold.
    age();
    // Unlike ids(), this test keeps one reader throughout, since what it counts is that object's
    // readings.
    DesktopApplications desktop(folders());
    const auto found = [&] {
        QStringList ids;
        for (const auto& entry : desktop.applicationsFor("text/plain"))
            ids << entry.id;
        return ids;
    };
    EXPECT_EQ(found(), QStringList{"viewer.desktop"});
    EXPECT_EQ(found(), QStringList{"viewer.desktop"});
    EXPECT_TRUE(desktop.entry("viewer.desktop"));
    // Two questions by type and one by id have shared a single reading.
    EXPECT_EQ(desktop.readings(), 1U);

    // The steps run in order and build on each other: each list of ids is the state after all
    // changes so far. For example, kde-notes.desktop from the second step is still there in the
    // last one.
    const struct {
        const char* name;
        std::function<void()> change;
        QStringList ids;
    } changes[] = {
        {"an entry added",
         [&] { application("editor.desktop", "Editor", "text/plain;"); },
         {"editor.desktop", "viewer.desktop"}},
        {"an entry in a subfolder",
         [&] { application("kde-notes.desktop", "Notes", "text/plain;"); },
         {"editor.desktop", "kde-notes.desktop", "viewer.desktop"}},
        {"an entry removed",
         [&] { ASSERT_TRUE(QFile::remove(root("usr/applications/editor.desktop"))); },
         {"kde-notes.desktop", "viewer.desktop"}},
        {"a user's list names a default",
         [&] {
             // Until now no list existed in the config folder, so this also covers a list that
             // appears for the first time. The default goes first and the rest stay in order of
             // id.
             writeFile("config/mimeapps.list",
                       "[Default Applications]\ntext/plain=viewer.desktop\n");
         },
         {"viewer.desktop", "kde-notes.desktop"}},
        {"the list written again",
         [&] {
             writeFile("config/mimeapps.list",
                       "[Default Applications]\ntext/plain=kde-notes.desktop\n");
         },
         {"kde-notes.desktop", "viewer.desktop"}},
        {"an entry moved in from elsewhere",
         [&] {
             // Written outside the applications folders, so it counts for nothing until the
             // rename. A rename leaves the file's own modification time as it was; the folder that
             // receives it is what shows the change.
             writeFile("spare.desktop", "[Desktop Entry]\nType=Application\nName=Spare\nExec=" +
                                            program_.toUtf8() + " %f\nMimeType=text/plain;\n");
             ASSERT_TRUE(
                 QFile::rename(root("spare.desktop"), root("data/applications/spare.desktop")));
         },
         {"kde-notes.desktop", "spare.desktop", "viewer.desktop"}},
    };
    // Starts at 1 and grows by two per change: one reading that is too fresh to keep, and one
    // after ageing that is kept. After the first change the count goes from 1 to 2, then to 3, and
    // the last question leaves it at 3.
    quint64 readings = desktop.readings();
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.change();
        // Just changed, a reading is used but not kept: the same tick may bring another change.
        EXPECT_EQ(found(), c.ids);
        EXPECT_EQ(desktop.readings(), readings + 1);
        // Now the files look old and carry new times, so the first question below reads them again
        // and keeps the result, and the second is answered from it.
        age();
        EXPECT_EQ(found(), c.ids);
        EXPECT_EQ(found(), c.ids);
        EXPECT_EQ(desktop.readings(), readings + 2);
        readings = desktop.readings();
    }
}

// Splitting leaves field codes such as %f in place; commandLine is what fills them in. Inside
// double quotes a backslash escapes a quote, a dollar sign, a backslash or a backtick, and the
// quoted text stays one argument with its spaces. An unclosed quote gives no result at all, while
// an empty line gives an empty list.
TEST(DesktopApplications, ExecLinesSplitAsQuoted)
{
    const struct {
        const char* exec;
        std::optional<QStringList> arguments;
    } cases[] = {
        {"viewer %f", QStringList{"viewer", "%f"}},
        {"  viewer   --new  %U ", QStringList{"viewer", "--new", "%U"}},
        {R"("/opt/My App/run" "a \"b\" \$c \\d \`e" %u)",
         QStringList{"/opt/My App/run", R"(a "b" $c \d `e)", "%u"}},
        {R"(viewer "unclosed)", std::nullopt},
        {"", QStringList{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(DesktopApplications::splitExec(c.exec), c.arguments);
    }
}

TEST(DesktopApplications, CommandLinesGiveTheFileAsOneArgument)
{
    // The command line carries the program's full path as found on PATH, so the expected value is
    // looked up in the same way instead of being written out.
    const QString sh = QStandardPaths::findExecutable("sh");
    ASSERT_FALSE(sh.isEmpty());
    // A space, a semicolon, a command substitution and both kinds of quote would each split or
    // alter the name if a shell took part. Nothing creates this file: building the command line
    // does not need it to exist.
    const QString file = "/tmp/a b;$(touch x)'\".txt";
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    DesktopApplications::Entry entry;
    // These three fields supply %c (the name), %i (as "--icon" and the icon) and %k (the entry's
    // own path).
    entry.name = "Viewer";
    entry.icon = "viewer-icon";
    entry.file = "/usr/share/applications/viewer.desktop";
    // Where no code takes the file, it is added as the last argument: "sh %i %c %k 100%%" ends
    // with "100%" and then the file. The outdated codes %d and %m vanish without leaving an empty
    // argument. A terminal program is put behind the terminal's path and "-e". A program that is
    // not found, or one given by a relative path with a slash, yields no command.
    const struct {
        const char* exec;
        bool terminal;
        std::optional<QStringList> command;
    } cases[] = {
        {"sh %f", false, QStringList{sh, file}},
        {"sh %F --x", false, QStringList{sh, file, "--x"}},
        {"sh %U", false, QStringList{sh, url}},
        {"sh --open=%f", false, QStringList{sh, "--open=" + file}},
        {"sh %i %c %k 100%%", false,
         QStringList{sh, "--icon", "viewer-icon", "Viewer", entry.file, "100%", file}},
        {"sh --old %d %m", false, QStringList{sh, "--old", file}},
        {"sh", true, QStringList{"/usr/bin/x-terminal-emulator", "-e", sh, file}},
        {"no-such-program-anywhere %f", false, std::nullopt},
        {"relative/sh %f", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exec);
        entry.exec = c.exec;
        entry.terminal = c.terminal;
        EXPECT_EQ(DesktopApplications::commandLine(entry, file), c.command);
    }
    // A lone 0xE9 byte is not valid UTF-8, yet the decoded path has to keep it. The URL shows that
    // it does: the byte comes out as %E9, not as the %C3%A9 that a real "é" would give.
    const QString odd = platform::decodePath("/tmp/caf\xe9 x.txt");
    entry.exec = "sh %f %U";
    entry.terminal = false;
    EXPECT_EQ(DesktopApplications::commandLine(entry, odd),
              (QStringList{sh, odd, "file:///tmp/caf%E9%20x.txt"}));
    // The program is fine here, so the refusal is due to the file's path not being absolute.
    entry.exec = "sh %f";
    EXPECT_FALSE(DesktopApplications::commandLine(entry, "relative.txt"));
}

TEST_F(DesktopApplicationsTest, TheWorkspaceStartsOnlyAnApplicationOfTheFile)
{
    application("recorder.desktop", "Recorder", "text/plain;");
    application("images.desktop", "Images", "image/png;");
    const QString file = writeFile("notes $(x); 'q'.txt", "text");
    QTemporaryDir programs;
    platform::LinuxWorkspace workspace(programs.path());
    workspace.setApplicationFolders(folders());
    // The type comes from the file, text/plain for this name and content, so the image entry is
    // not among the choices.
    const QList<platform::ApplicationChoice> choices = workspace.applicationsToOpen(file);
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices.first().identifier, "recorder.desktop");
    EXPECT_EQ(choices.first().name, "Recorder");
    // An installed entry is refused as well when it is not one for this file's type; existing is
    // not enough.
    EXPECT_FALSE(workspace.openFileWith(file, "images.desktop"));
    EXPECT_FALSE(workspace.openFileWith(file, "nothing.desktop"));
    // By type, before any file of it is written: the same entries.
    const QList<platform::ApplicationChoice> forPictures = workspace.applicationsForType("image/png");
    ASSERT_EQ(forPictures.size(), 1);
    EXPECT_EQ(forPictures.first().identifier, "images.desktop");
    EXPECT_EQ(forPictures.first().name, "Images");
    EXPECT_TRUE(workspace.applicationsForType(QString()).isEmpty());
    EXPECT_FALSE(workspace.openFileWith(root("missing.txt"), "recorder.desktop"));
    // A file no entry opens is not handed to the opener, which would fail unseen.
    EXPECT_FALSE(workspace.openFile(writeFile("picture.jpg", "\xff\xd8\xff")));
    // The script creates this file whenever it runs. Checking before the first permitted start
    // shows that none of the refused calls above has left output.
    EXPECT_FALSE(QFileInfo::exists(program_ + ".out"));

    // The start does not wait for the program, so the test has to. The script's redirection
    // creates the file empty before anything is written, hence the wait for its full size: the
    // path's length in UTF-8 bytes plus one newline.
    ASSERT_TRUE(workspace.openFileWith(file, "recorder.desktop"));
    const QString written = program_ + ".out";
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return QFileInfo(written).size() == qint64(file.toUtf8().size() + 1); }));
    QFile out(written);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), file + "\n");
    // The same QFile is opened again for the second run, and opening fails on a file that is still
    // open.
    out.close();

    // A name whose bytes are no text reaches the program as those bytes.
    const QString odd = root(platform::decodePath("caf\xe9 \xff.txt"));
    // Must outlive the removal guard below, which holds a pointer into this buffer; being declared
    // earlier, it is destroyed later.
    const QByteArray oddBytes = platform::encodePath(odd);
    // Created through the system call with the exact bytes, and left empty.
    const int made = ::open(oddBytes.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(made, 0);
    ::close(made);
    // Removed by its bytes: the temporary folder could not.
    const std::unique_ptr<const char, std::function<void(const char*)>> removal(
        oddBytes.constData(), [](const char* name) { ::unlink(name); });
    // Output of the first run must be gone, so that what the wait below sees can only come from
    // the second.
    ASSERT_TRUE(QFile::remove(written));
    EXPECT_EQ(workspace.applicationsToOpen(odd).size(), 1);
    ASSERT_TRUE(workspace.openFileWith(odd, "recorder.desktop"));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return QFileInfo(written).size() == qint64(oddBytes.size() + 1); }));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Compared as raw bytes, because decoding them as UTF-8 would replace the invalid ones and
    // hide a difference.
    EXPECT_EQ(out.readAll(), oddBytes + "\n");
}

// Which entry a running program with windows comes from: its windows' class against the entries'
// StartupWMClass (the exact letter case first), then against their ids and Exec programs, then
// its executable against their Exec programs (links resolved); shown entries before hidden ones.
// An Exec program handed an operand (an interpreter's script) is every such program's, so it
// matches nothing.
TEST_F(DesktopApplicationsTest, ProgramsFindTheirEntries)
{
    // Only its path matters, as the executable of a running program; the script itself is not run
    // in this test.
    const QString runner = writeFile("bin/runner", "#!/bin/sh\n");
    QFile::setPermissions(runner, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The entry names the link while the program reports the link's target, so they match only
    // once the link is resolved.
    const QString runnerLink = root("bin/runner-link");
    ASSERT_TRUE(QFile::link(runner, runnerLink));
    // An interpreter other programs run too, and a program started with options alone.
    const QString interpreter = writeFile("bin/interpreter", "#!/bin/sh\n");
    const QString tool = writeFile("bin/tool", "#!/bin/sh\n");
    for (const QString& file : {interpreter, tool})
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The defaults make a shown entry without a window class. The name repeats the id and takes no
    // part in the expectations.
    const auto entry = [](const char* id, const QString& exec, const char* wmClass = "",
                          bool hidden = false) {
        DesktopApplications::Entry made;
        made.id = id;
        made.name = id;
        made.exec = exec;
        made.startupWMClass = wmClass;
        made.noDisplay = hidden;
        return made;
    };
    // The order of the list matters in two places. quiet.desktop is hidden and stands before
    // zeta.desktop with the same class, and a-upper.desktop stands before lower.desktop, which
    // differs from it only in letter case.
    const QList<DesktopApplications::Entry> entries{
        entry("viewer.desktop", program_ + " %f", "ViewerWindow"),
        entry("org.example.Editor.desktop", "editor-tool %f"),
        entry("debian-term.desktop", "term-like -e"),
        entry("notes.desktop", "notes-tool", "editor-tool"),
        entry("quiet.desktop", "quiet-tool", "Shared", true),
        entry("zeta.desktop", "zeta-tool", "Shared"),
        entry("a-upper.desktop", "upper-tool", "Term"),
        entry("lower.desktop", "lower-tool", "term"),
        entry("runner.desktop", runnerLink),
        entry("script-app.desktop", interpreter + " /opt/script-app/main.script %F"),
        entry("tool.desktop", tool + " --new-window -x %U"),
    };
    // A program is given as instance name, class name and executable. "editor-tool" is both the
    // class of notes.desktop and the Exec program of org.example.Editor.desktop, and the class
    // wins. "term" finds lower.desktop by exact case, while "TERM" matches neither exactly and
    // falls to the earlier a-upper.desktop. In ClassBeforeExecutable the executable alone would
    // lead to runner.desktop. Options and field codes are not operands, so tool.desktop can still
    // be found by its executable.
    const struct {
        const char* name;
        DesktopApplications::Program program;
        const char* entry; // none: ""
    } cases[] = {
        {"StartupClassByClass", {"viewer-x", "ViewerWindow", {}}, "viewer.desktop"},
        {"StartupClassByInstance", {"ViewerWindow", "Other", {}}, "viewer.desktop"},
        {"StartupClassBeforeExecName", {"editor-tool", "EditorTool", {}}, "notes.desktop"},
        {"ExactCaseFirst", {"x", "term", {}}, "lower.desktop"},
        {"OtherCaseAfter", {"x", "TERM", {}}, "a-upper.desktop"},
        {"ShownBeforeHidden", {{}, "Shared", {}}, "zeta.desktop"},
        {"ById", {"org.example.editor", "Org.example.editor", {}}, "org.example.Editor.desktop"},
        {"ByExecName", {"term-like", "Term-like", {}}, "debian-term.desktop"},
        {"ClassBeforeExecutable", {"viewer-x", "ViewerWindow", runner}, "viewer.desktop"},
        {"ByExecutable", {"unknown", "Unknown", program_}, "viewer.desktop"},
        {"ByExecutableThroughALink", {{}, {}, runner}, "runner.desktop"},
        {"ByExecutableWithOptionsAndFieldCodes", {{}, {}, tool}, "tool.desktop"},
        {"NotByAnInterpretersExecutable", {{}, {}, interpreter}, ""},
        {"NotByAnInterpretersName", {"interpreter", "Interpreter", {}}, ""},
        {"Nothing", {"nope", "Nope", root("bin/absent")}, ""},
        {"NothingKnown", {{}, {}, {}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DesktopApplications::Entry> found =
            DesktopApplications::entryForProgram(entries, c.program);
        EXPECT_EQ(found ? found->id : QString(), QString::fromLatin1(c.entry));
    }
    // The identifier is the id without its ".desktop" suffix, with the letter case kept.
    EXPECT_EQ(DesktopApplications::identifier(entries.at(1)), "org.example.Editor");
}

// Every runnable entry is listed with the class its windows carry; the folders' stamp changes
// when an entry comes or goes, so that what was read of them can be kept until then.
TEST_F(DesktopApplicationsTest, EveryApplicationIsListedAndTheStampFollowsTheFolders)
{
    application("viewer.desktop", "Viewer", "text/plain;", "StartupWMClass=ViewerWindow\n");
    application("kde-writer.desktop", "Writer", "text/plain;");
    application("hidden.desktop", "Hidden", "text/plain;", "Hidden=true\n");
    // One reader is used for the whole test, so the final list also shows that it notices the
    // changes made after its first reading.
    const DesktopApplications applications(folders());
    QStringList listed;
    for (const DesktopApplications::Entry& entry : applications.applications())
        listed << entry.id + "/" + entry.startupWMClass;
    // Entries come in order of id. One without StartupWMClass is still listed, with nothing after
    // the slash, while the one marked Hidden is left out.
    EXPECT_EQ(listed, (QStringList{"kde-writer.desktop/", "viewer.desktop/ViewerWindow"}));

    const QList<qint64> before = applications.stamp();
    EXPECT_EQ(applications.stamp(), before);
    // A folder's time moves in steps of a few milliseconds: the one changed is set a minute on,
    // as a later change would leave it.
    const auto later = [&](const char* folder) {
        // Moves the folder's modification time a minute past its present value and keeps its
        // access time. Working from the folder's own time makes the new value different whatever
        // the clock says.
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(root(folder)).constData(), &info), 0);
        const timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + 60, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(root(folder)).constData(), times, 0), 0);
    };
    // This entry goes into the "kde" subfolder, and the time of that folder alone is moved on, so
    // the stamp has to cover subfolders too.
    application("kde-new.desktop", "New", "text/plain;");
    later("usr/applications/kde");
    const QList<qint64> withNew = applications.stamp();
    EXPECT_NE(withNew, before);
    // A removal is compared with the stamp taken after the addition, so each of the two changes
    // has to alter the stamp by itself.
    ASSERT_TRUE(QFile::remove(root("usr/applications/viewer.desktop")));
    later("usr/applications");
    EXPECT_NE(applications.stamp(), withNew);
    QStringList now;
    for (const DesktopApplications::Entry& entry : applications.applications())
        now << entry.id;
    EXPECT_EQ(now, (QStringList{"kde-new.desktop", "kde-writer.desktop"}));
}
// Names, kinds and keywords come in the user's language; the desktops an entry is kept from
// decide whether menus here list it.
TEST_F(DesktopApplicationsTest, MenusListTheEntriesShownOnThisDesktop)
{
    // The doubled backslash is C++ escaping; the file holds "internet\;net", where the escaped
    // semicolon belongs to the keyword. That leaves two keywords, "web" and "internet;net", not
    // three.
    application("browser.desktop", "Browser", "text/html;",
                "GenericName=Web Browser\nGenericName[fr]=Navigateur\n"
                "Keywords=web;internet\\;net;\nKeywords[fr]=toile;\n");
    // The fixture's desktop is called "test" in lower case, so this entry is shown only if names
    // are compared without regard to case.
    application("only-here.desktop", "Only Here", "text/plain;", "OnlyShowIn=Other;TEST;\n");
    application("only-there.desktop", "Only There", "text/plain;", "OnlyShowIn=Other;\n");
    application("not-here.desktop", "Not Here", "text/plain;", "NotShowIn=test;\n");
    application("quiet.desktop", "Quiet", "text/plain;", "NoDisplay=true\n");

    const DesktopApplications applications(folders());
    const auto browser = applications.entry("browser.desktop");
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->genericName, "Web Browser");
    EXPECT_EQ(browser->keywords, (QStringList{"web", "internet;net"}));
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // A new reader is made while French is the default, and the old locale is back before anything
    // is asserted.
    const auto french = DesktopApplications(folders()).entry("browser.desktop");
    QLocale::setDefault(before);
    ASSERT_TRUE(french);
    EXPECT_EQ(french->genericName, "Navigateur");
    EXPECT_EQ(french->keywords, QStringList{"toile"});

    // The full list keeps entries that menus leave out, so other uses can still find them.
    // menuApplications then drops three of the five: not-here by NotShowIn, only-there by
    // OnlyShowIn and quiet by NoDisplay.
    QStringList everyId;
    for (const DesktopApplications::Entry& entry : applications.applications())
        everyId << entry.id;
    EXPECT_EQ(everyId, (QStringList{"browser.desktop", "not-here.desktop", "only-here.desktop",
                                    "only-there.desktop", "quiet.desktop"}));
    QStringList shown;
    for (const DesktopApplications::Entry& entry : applications.menuApplications())
        shown << entry.id;
    EXPECT_EQ(shown, (QStringList{"browser.desktop", "only-here.desktop"}));
}

// NoDisplay hides an entry whatever the desktop. NotShowIn wins over OnlyShowIn when both name the
// desktop. With several desktops running under one session, a match with any of them counts, as
// "xfce" does in second place. Without a desktop name, an entry restricted by OnlyShowIn is not
// shown, but one without conditions is.
TEST(DesktopApplications, ShownOnTheDesktopsItNames)
{
    struct Case {
        const char* what;
        QStringList onlyShowIn;
        QStringList notShowIn;
        bool noDisplay;
        QStringList desktops;
        bool shown;
    };
    const Case cases[] = {
        {"no condition", {}, {}, false, {"gnome"}, true},
        {"no condition, no desktop", {}, {}, false, {}, true},
        {"hidden from menus", {}, {}, true, {"gnome"}, false},
        {"only elsewhere", {"KDE"}, {}, false, {"gnome"}, false},
        {"only here, another case", {"KDE", "GNOME"}, {}, false, {"gnome"}, true},
        {"only somewhere, no desktop", {"GNOME"}, {}, false, {}, false},
        {"the second desktop named", {"XFCE"}, {}, false, {"ubuntu", "xfce"}, true},
        {"not here", {}, {"GNOME"}, false, {"ubuntu", "gnome"}, false},
        {"not elsewhere", {}, {"KDE"}, false, {"gnome"}, true},
        {"both, not wins", {"GNOME"}, {"GNOME"}, false, {"gnome"}, false},
    };
    for (const Case& c : cases) {
        DesktopApplications::Entry entry;
        entry.onlyShowIn = c.onlyShowIn;
        entry.notShowIn = c.notShowIn;
        entry.noDisplay = c.noDisplay;
        EXPECT_EQ(DesktopApplications::shownOn(entry, c.desktops), c.shown) << c.what;
    }
}

// The warnings of the code under test, kept while a test looks.
std::mutex capturedMutex;
// Shared by the handler and the test, and guarded by the mutex above, since Qt may call a message
// handler from whichever thread logs.
QStringList capturedWarnings;
// Replaces Qt's handler for a while. Messages of other types are dropped, not passed on, so they
// neither print nor disturb the count.
void captureWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtWarningMsg)
        return;
    const std::lock_guard lock(capturedMutex);
    capturedWarnings << message;
}

// An entry too large to be one, or not UTF-8, is skipped and said once while it stays the same;
// an entry in a folder this user cannot read is missing, and the other folders are still read.
TEST_F(DesktopApplicationsTest, BadEntriesAreSkippedAndSaidOnce)
{
    application("good.desktop", "Good", "text/plain;");
    // The bytes 0xFF and 0xFE cannot occur in UTF-8, so this entry fails on its encoding and not
    // on a missing key.
    application("bad-bytes.desktop", "Bad \xff\xfe", "text/plain;");
    // Ten MiB of comment puts the entry well past the limit of 1 MiB; everything else in it is in
    // order.
    application("huge.desktop", "Huge", "text/plain;",
                "Comment=" + QByteArray(10 * 1024 * 1024, 'x') + "\n");
    application("mine.desktop", "Mine", "text/plain;", {}, true);
    // Takes every permission from the user's applications folder. Root can read it even so, which
    // is why the next line measures the effect instead of assuming it.
    ASSERT_TRUE(QFile::setPermissions(root("data/applications"), {}));
    const bool locked = !QDir(root("data/applications")).isReadable();

    // Everything between here and the restored handler only collects results; the expectations
    // wait until handler and permissions are back.
    capturedWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    const DesktopApplications applications(folders());
    QStringList listed;
    for (const DesktopApplications::Entry& entry : applications.applications())
        listed << entry.id;
    applications.applications();
    // A new reader of the same files (the index makes one at each rebuild) says nothing more.
    DesktopApplications(folders()).applications();
    // Asking by id has to skip the entry as the list does, and since the handler is still
    // installed, it must not repeat the warning.
    const bool foundHuge = applications.entry("huge.desktop").has_value();
    qInstallMessageHandler(previous);
    // Restored before any ASSERT can return, because the temporary folder could not be emptied on
    // clean-up while this one is locked.
    QFile::setPermissions(root("data/applications"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Where the user's folder could not be locked (run as root), its entry counts as any other.
    EXPECT_EQ(listed,
              locked ? QStringList{"good.desktop"} : (QStringList{"good.desktop", "mine.desktop"}));
    EXPECT_FALSE(foundHuge);
    const std::lock_guard lock(capturedMutex);
    // One warning for each bad entry, although four questions were asked through two readers. The
    // count also shows that a folder that cannot be read is passed over without a warning.
    ASSERT_EQ(capturedWarnings.size(), 2) << capturedWarnings.join('\n').toStdString();
    const QString said = capturedWarnings.join('\n');
    EXPECT_TRUE(said.contains("bad-bytes.desktop is skipped: not valid UTF-8"));
    EXPECT_TRUE(said.contains("huge.desktop is skipped: larger than 1 MiB"));
}
} // namespace
