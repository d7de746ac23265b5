#include "platform/linux/linux_peer_identity.h"
#include "platform/suite.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/socket.h>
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

} // namespace
