#include "platform/linux/executable_path.h"
#include "platform/linux/linux_peer_identity.h"
#include "platform/suite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set for the copy of this test program that the tests below start under a suite program's
// name; it then waits for its standard input to close.
constexpr char helperVariable[] = "TAVELIN_PEER_IDENTITY_HELPER";

TEST(LinuxPeerIdentityHelper, WaitsForItsInputToClose)
{
    if (qEnvironmentVariableIsEmpty(helperVariable))
        GTEST_SKIP() << "only run as the helper process of the tests below";
    std::string ignored;
    while (std::getline(std::cin, ignored)) {
    }
}

TEST(LinuxPeerIdentity, AConnectionFromThisTestIsOursButNoSuiteProgram)
{
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const platform::LinuxPeerIdentity identity;
    const auto peer = identity.peerOf(ends[0]);
    ASSERT_TRUE(peer);
    EXPECT_EQ(peer->uid, geteuid());
    EXPECT_EQ(peer->pid, getpid());
    // The same executable as ours, but started as a test program: no identifier.
    EXPECT_FALSE(identity.programIdentifierOf(peer->pid));
    EXPECT_FALSE(identity.programIdentifierOf(0));
    ::close(ends[0]);
    ::close(ends[1]);

    EXPECT_FALSE(identity.peerOf(-1));
}

TEST(LinuxPeerIdentity, OurExecutableStartedUnderAProgramsNameRunsAsThatProgram)
{
    QTemporaryDir folder;
    const QString ours = QCoreApplication::applicationFilePath();
    struct Case {
        QString target;
        QString name;
        std::optional<QString> identifier;
    };
    const std::vector<Case> cases{
        {ours, QStringLiteral("tavelin-capture"), platform::Suite::captureIdentifier()},
        {ours, QStringLiteral("tavelin"), platform::Suite::shellIdentifier()},
        // Another executable is never one of ours, whatever it is called.
        {QStringLiteral("/bin/cat"), QStringLiteral("tavelin"), std::nullopt},
    };
    const platform::LinuxPeerIdentity identity;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name.toStdString() + " -> " + test.target.toStdString());
        const QString link = folder.filePath(test.name);
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(test.target, link));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(helperVariable), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setProgram(link);
        if (test.target == ours)
            process.setArguments({QStringLiteral("--gtest_filter=LinuxPeerIdentityHelper.*")});
        process.start();
        ASSERT_TRUE(process.waitForStarted());
        // Output shows the program runs: the helper's test banner, or the line cat echoes.
        process.write("ready\n");
        ASSERT_TRUE(process.waitForReadyRead());
        EXPECT_EQ(identity.programIdentifierOf(pid_t(process.processId())), test.identifier);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished());
    }
}

// A package upgrade replaces our executable while we run: the program started after it is
// another file, which is still ours when it is one of the suite's executables installed where
// ours is and nobody else can have changed it. A small stand-in program (a copy of cat) plays
// the installed file; the name it is started through says which program it is.
TEST(LinuxPeerIdentity, AProgramInstalledWhereOursIsRunsAsOursWhenNobodyElseCanWriteIt)
{
    struct Case {
        const char* name;
        QString file;      // the installed file, in the temporary folder
        QString startedAs; // the link it is started through, beside it
        mode_t mode;
        bool replacedWhileRunning;
        std::optional<QString> identifier;
    };
    const QString capture = platform::Suite::captureIdentifier();
    const std::vector<Case> cases{
        {"our file, upgraded", "bin/tavelin", "bin/tavelin-capture", 0755, false, capture},
        {"our file, upgraded again while the peer runs", "bin/tavelin", "bin/tavelin-capture", 0755,
         true, capture},
        {"a suite program's own file beside ours", "bin/tavelin-capture", "", 0755, false, capture},
        {"read-only for everyone", "bin/tavelin", "bin/tavelin-capture", 0555, false, capture},
        {"writable by the group", "bin/tavelin", "bin/tavelin-capture", 0775, false, std::nullopt},
        {"writable by others", "bin/tavelin", "bin/tavelin-capture", 0757, false, std::nullopt},
        {"another program beside ours", "bin/helper", "bin/tavelin-capture", 0755, false,
         std::nullopt},
        {"our name in another folder", "elsewhere/tavelin", "elsewhere/tavelin-capture", 0755,
         false, std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir folder;
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("bin")));
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("elsewhere")));
        const QString file = folder.filePath(test.file);
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/cat"), file));
        ASSERT_EQ(chmod(QFile::encodeName(file).constData(), test.mode), 0);
        QString program = file;
        if (!test.startedAs.isEmpty()) {
            program = folder.filePath(test.startedAs);
            ASSERT_TRUE(QFile::link(file, program));
        }

        QProcess process;
        process.setProgram(program);
        process.start();
        ASSERT_TRUE(process.waitForStarted());
        process.write("ready\n");
        ASSERT_TRUE(process.waitForReadyRead());
        if (test.replacedWhileRunning) {
            // As a package manager does: the new file is renamed over the old one.
            const QString next = file + QStringLiteral(".new");
            ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/cat"), next));
            ASSERT_EQ(chmod(QFile::encodeName(next).constData(), test.mode), 0);
            ASSERT_EQ(
                rename(QFile::encodeName(next).constData(), QFile::encodeName(file).constData()),
                0);
        }
        const platform::LinuxPeerIdentity identity(folder.filePath(QStringLiteral("bin/tavelin")));
        EXPECT_EQ(identity.programIdentifierOf(pid_t(process.processId())), test.identifier);
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished());
    }
}

TEST(LinuxPeerIdentity, ThePathOfAProgramThatRuns)
{
    EXPECT_EQ(platform::ownExecutablePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    EXPECT_EQ(platform::executablePathOf(getpid()), platform::ownExecutablePath());
    EXPECT_TRUE(platform::executablePathOf(0).isEmpty());
}

} // namespace
