/*
 * Checks that one launch of a program becomes its instance and that later launches hand it their
 * URLs, for the simulated desktop and for the Linux channel with its lock and socket. A launch
 * first claims its role; if the claim fails, it forwards its URLs and whether to activate, and the
 * instance reports them through a signal that Recorder collects. The Linux tests run the other
 * launch as a separate peer program, whose printed lines and exit code show what it did. They also
 * cover the socket's place and permissions, malformed messages, letting go of the role and a
 * folder that cannot be used.
 */
#include "platform/linux/local_socket_instance_channel.h"
#include "platform/local_socket.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_instance_channel.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One urlsReceived signal, kept as it came so that tests can check both the content and the number
// of messages.
struct Received {
    QStringList urls;
    bool activate = false;
};

class Recorder {
public:
    explicit Recorder(platform::InstanceChannel& channel)
    {
        // The connection has no context object and so lasts as long as the channel, while the
        // lambda writes into this recorder. The channel must get no message once the recorder is
        // gone, and the recorder must not be copied or moved in the hope of taking the connection
        // along.
        QObject::connect(&channel, &platform::InstanceChannel::urlsReceived,
                         [this](const QStringList& urls, bool activate) {
                             received.push_back({urls, activate});
                         });
    }
    std::vector<Received> received;
};

// Roles to claim. On Linux the role also names the socket file, as deepen() reckons with it.
const QString shell = QStringLiteral("app.tavelin.tavelin");
const QString capture = QStringLiteral("app.tavelin.capture");

TEST(SimInstanceChannel, ALaterLaunchOfTheSameProgramHandsOverToTheFirst)
{
    QTemporaryDir root;
    platform::SimDesktop desktop(root.path());
    const platform::Bundle bundle = platform::Bundle::forProgramName(QStringLiteral("tavelin"));
    // Each platform made from the desktop stands for one running process; what they share is the
    // desktop.
    auto first = desktop.makePlatform(bundle);
    auto captureRole = desktop.makePlatform(bundle);
    ASSERT_TRUE(first->instanceChannel().claim(shell));
    // Each role is an instance of its own.
    EXPECT_TRUE(captureRole->instanceChannel().claim(capture));
    Recorder recorder(first->instanceChannel());

    {
        // The second launch ends with this block, before the message is waited for, so the
        // delivery must not depend on the sender still being there.
        auto second = desktop.makePlatform(bundle);
        ASSERT_FALSE(second->instanceChannel().claim(shell));
        ASSERT_TRUE(
            second->instanceChannel().forward({QStringLiteral("tavelin://settings")}, true));
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return !recorder.received.empty(); }));
    EXPECT_EQ(recorder.received[0].urls, QStringList{QStringLiteral("tavelin://settings")});
    EXPECT_TRUE(recorder.received[0].activate);

    // Once the instance has ended, the next launch is the instance.
    first.reset();
    auto third = desktop.makePlatform(bundle);
    // Destroying the first platform was enough to free the role, with no release() before it.
    EXPECT_TRUE(third->instanceChannel().claim(shell));
}

// The single-instance channel of the Linux backend, in a private folder of the test.
class LocalSocketInstanceChannelTest : public ::testing::Test {
protected:
    // Nothing makes this folder beforehand: unless a test does so itself, claim() has to create
    // it.
    QString folder() const { return temporary_.path() + QStringLiteral("/run") + deeper_; }
    // Makes the folder as deep as gives the socket beside the lock of `shell` a name of `length`
    // bytes, in parts of at most 100.
    void deepen(qsizetype length)
    {
        const QString base = temporary_.path() + QStringLiteral("/run");
        const QString beside = base + QLatin1Char('/') + shell + QStringLiteral(".socket");
        // The bytes still missing once the plain folder, the role and ".socket" are counted. The
        // length asked for must exceed that plain name, as nothing can be taken away; otherwise
        // the folder stays as it is.
        qsizetype left = length - QFile::encodeName(beside).size();
        deeper_.clear();
        for (int part = 0; left > 0; ++part) {
            // A slash and up to 100 characters, well within the 255 bytes a file name may have.
            // With 170 bytes missing, the first turn adds "/" and 100 times "d", the second "/"
            // and 68 times "e".
            const qsizetype taken = std::min<qsizetype>(left, 101);
            deeper_ += QLatin1Char('/') + QString(taken - 1, QChar(u'd' + part));
            left -= taken;
        }
    }

    // Starts the peer program and returns once it runs (as the instance, when `instance`).
    void startPeer(QProcess& peer, const QStringList& urls, bool instance)
    {
        // The peer gets the folder and the role first, then the URLs, each as an argument of its
        // own, so spaces in them need no quoting.
        peer.start(testing_support::buildPath(u"bin/instance_peer"), QStringList{folder(), shell} + urls);
        ASSERT_TRUE(peer.waitForStarted(5000));
        if (instance) {
            // Waits for the peer's own word that it holds the role; a started process may not have
            // claimed it yet. Reading takes the output away from the process, so it is gathered in
            // output_ for finish() to return in full.
            ASSERT_TRUE(testing_support::waitUntil([&] {
                output_ += peer.readAllStandardOutput();
                return output_.contains("instance\n");
            }));
        }
    }
    QByteArray finish(QProcess& peer)
    {
        // An ASSERT cannot stand in a function that returns a value, hence EXPECT. The state is
        // polled because blocking in waitForFinished() would leave a channel in this process
        // unable to serve the peer.
        EXPECT_TRUE(
            testing_support::waitUntil([&] { return peer.state() == QProcess::NotRunning; }));
        output_ += peer.readAllStandardOutput();
        return output_;
    }

private:
    QTemporaryDir temporary_;
    QString deeper_;
    // Everything the peer has printed since the test began. It is not cleared between peers.
    QByteArray output_;
};

TEST_F(LocalSocketInstanceChannelTest, ALaterProcessHandsItsUrlsToTheInstance)
{
    platform::LocalSocketInstanceChannel channel(folder());
    ASSERT_TRUE(channel.claim(shell));
    Recorder recorder(channel);

    QProcess peer;
    // The space in the second URL checks that each one arrives whole and in order.
    const QStringList urls{QStringLiteral("tavelin://settings"),
                           QStringLiteral("file:///tmp/a b.tavelincapture")};
    startPeer(peer, urls, false);
    finish(peer);
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    // The peer ends with 0 after handing its URLs over.
    EXPECT_EQ(peer.exitCode(), 0);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !recorder.received.empty(); }));
    EXPECT_EQ(recorder.received[0].urls, urls);
    EXPECT_TRUE(recorder.received[0].activate);

    // Only the user can reach the folder and the socket.
    struct stat info {};
    // The folder did not exist before the claim, so these are the permissions the channel itself
    // gave it.
    ASSERT_EQ(::stat(QFile::encodeName(folder()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(channel.socketPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A folder too deep for a socket's name beside the lock still keeps one instance, its launches
// handed over: the socket goes to its short place, in a folder of the user's own, whatever the
// runtime folder (a long one, deep in a container, held no socket either).
TEST_F(LocalSocketInstanceChannelTest, AFolderTooDeepForASocketsNameStillHandsLaunchesOver)
{
    QTemporaryDir runtimes;
    // Fills the path up to exactly 200: the temporary path, one slash and as many letters as are
    // left. That is beyond the 108 bytes a Unix socket address has for its path.
    const QString longRuntime = runtimes.path() + QLatin1Char('/') +
                                QString(200 - runtimes.path().size() - 1, QLatin1Char('r'));
    ASSERT_TRUE(QDir().mkpath(longRuntime));
    ASSERT_EQ(::chmod(QFile::encodeName(longRuntime).constData(), 0700), 0);
    // The variable is changed for the whole process and inherited by the peer. Its value and
    // whether it was set are kept apart, since qgetenv() returns an empty array for an unset
    // variable as well.
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    for (const bool withLongRuntime : {false, true}) {
        if (withLongRuntime)
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(longRuntime));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        // Lengths about the limit and one far beyond it. A socket address holds 108 bytes, one of
        // them the closing zero, so a name of 108 bytes no longer fits.
        for (const qsizetype length : {103, 104, 108, 230}) {
            SCOPED_TRACE(testing::Message() << length << (withLongRuntime ? " long runtime" : ""));
            deepen(length);
            // Ends with each turn and lets go of the role, so the second round can claim the same
            // folders again.
            platform::LocalSocketInstanceChannel channel(folder());
            ASSERT_TRUE(channel.claim(shell));
            const QString socket = channel.socketPath();
            // A name of exactly the longest length still stays beside the lock; one byte more
            // moves the socket to the short folder.
            const QString inside = length <= platform::LocalSocket::longestPath
                                       ? folder()
                                       : platform::LocalSocket::shortFolder();
            EXPECT_EQ(QFileInfo(socket).path(), inside);
            EXPECT_LE(QFile::encodeName(socket).size(), platform::LocalSocket::longestPath);
            Recorder recorder(channel);

            QProcess peer;
            // The peer is given only the deep folder, so it must work out the socket's place by
            // itself and reach the same one.
            startPeer(peer, {QStringLiteral("tavelin://settings")}, false);
            finish(peer);
            EXPECT_EQ(peer.exitCode(), 0);
            ASSERT_TRUE(testing_support::waitUntil([&] { return !recorder.received.empty(); }));
            EXPECT_EQ(recorder.received[0].urls, QStringList{QStringLiteral("tavelin://settings")});
            struct stat info {};
            ASSERT_EQ(::stat(QFile::encodeName(socket).constData(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0600u);
            // lstat() does not follow links, so a symbolic link in the folder's place would fail
            // the next check even if it led to a directory.
            ASSERT_EQ(::lstat(QFile::encodeName(inside).constData(), &info), 0);
            EXPECT_TRUE(S_ISDIR(info.st_mode));
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            EXPECT_EQ(info.st_uid, ::geteuid());
        }
    }
    // Puts the variable back for the tests that run later in this process, unset again if it was
    // unset before.
    if (hadRuntime)
        qputenv("XDG_RUNTIME_DIR", runtimeBefore);
    else
        qunsetenv("XDG_RUNTIME_DIR");
}

TEST_F(LocalSocketInstanceChannelTest, ThisProcessForwardsToAnInstanceInAnotherProcess)
{
    QProcess peer;
    // Waits until the peer is the instance; without that, the claim below could win the role
    // instead.
    startPeer(peer, {}, true);
    platform::LocalSocketInstanceChannel channel(folder());
    ASSERT_FALSE(channel.claim(shell));
    ASSERT_TRUE(channel.forward({QStringLiteral("tavelin-capture://library")}, false));
    // The peer's whole output: its claim, then "stay" for a message that does not ask for
    // activation, then the URL.
    EXPECT_EQ(finish(peer), QByteArray("instance\nstay\ntavelin-capture://library\n"));
    EXPECT_EQ(peer.exitCode(), 0);

    // The instance has ended: its lock is free, and nothing answers a forward any more.
    EXPECT_FALSE(channel.forward({}, false));
    // A fresh channel claims in place of the one whose claim failed, as a new launch would.
    platform::LocalSocketInstanceChannel next(folder());
    EXPECT_TRUE(next.claim(shell));
}

TEST_F(LocalSocketInstanceChannelTest, AnInstanceThatLetsGoAsItEndsIsReplacedByTheNextLaunch)
{
    platform::LocalSocketInstanceChannel ending(folder());
    ASSERT_TRUE(ending.claim(shell));
    Recorder left(ending);
    // The channel object lives on to the end of the test, so the role must be freed by this call
    // and not by the destructor.
    ending.release();
    // Its process still runs, but a later launch is the instance now and takes what comes.
    QProcess peer;
    startPeer(peer, {}, true);
    platform::LocalSocketInstanceChannel later(folder());
    // Fails because the peer holds the role now, which also makes this channel the one that
    // forwards.
    ASSERT_FALSE(later.claim(shell));
    ASSERT_TRUE(later.forward({QStringLiteral("tavelin://record/start")}, true));
    EXPECT_EQ(finish(peer), QByteArray("instance\nactivate\ntavelin://record/start\n"));
    // The former instance's recorder is still connected, so an empty list shows that the message
    // went to the peer alone.
    EXPECT_TRUE(left.received.empty());
}

TEST(SimInstanceChannel, AnInstanceThatLetsGoIsReplacedByTheNextLaunch)
{
    QTemporaryDir root;
    platform::SimDesktop desktop(root.path());
    const platform::Bundle bundle = platform::Bundle::forProgramName(QStringLiteral("tavelin"));
    auto ending = desktop.makePlatform(bundle);
    ASSERT_TRUE(ending->instanceChannel().claim(shell));
    // The platform itself stays alive, unlike in the handover test, where destroying it frees the
    // role.
    ending->instanceChannel().release();
    auto next = desktop.makePlatform(bundle);
    EXPECT_TRUE(next->instanceChannel().claim(shell));
}

TEST_F(LocalSocketInstanceChannelTest, MalformedMessagesAreDroppedAndTheInstanceCarriesOn)
{
    platform::LocalSocketInstanceChannel channel(folder());
    ASSERT_TRUE(channel.claim(shell));
    Recorder recorder(channel);

    // In turn: no JSON at all, an array where an object is due, a URL that is a number, and an
    // object without "activate". None is accepted in part, not even the last, whose URL is well
    // formed.
    const std::vector<QByteArray> table{
        "not json\n",
        "[\"tavelin://settings\"]\n",
        "{\"urls\": [1], \"activate\": true}\n",
        "{\"urls\": [\"tavelin://settings\"]}\n",
    };
    for (const QByteArray& message : table) {
        SCOPED_TRACE(message.toStdString());
        // A connection for each message, since the channel closes it on a malformed one.
        QLocalSocket socket;
        socket.connectToServer(channel.socketPath());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(message);
        // The channel's side ends the connection; the test never closes it.
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return socket.state() == QLocalSocket::UnconnectedState; }));
        EXPECT_TRUE(socket.readAll().isEmpty());
    }
    EXPECT_TRUE(recorder.received.empty());

    // A proper launch afterwards shows that the channel still listens and answers.
    QProcess peer;
    startPeer(peer, {QStringLiteral("tavelin://x")}, false);
    finish(peer);
    EXPECT_EQ(peer.exitCode(), 0);
    // Exactly one message: none of the malformed ones turns up late.
    ASSERT_TRUE(testing_support::waitUntil([&] { return recorder.received.size() == 1; }));
}

TEST_F(LocalSocketInstanceChannelTest, AFolderOpenToOthersIsClosedBeforeUse)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Set by chmod() because the mode mkpath() gives depends on the process's umask.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0777), 0);
    platform::LocalSocketInstanceChannel channel(folder());
    ASSERT_TRUE(channel.claim(shell));
    // Masks out the owner's bits: nothing may be left for the group or for others.
    EXPECT_EQ(QFileInfo(folder()).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup |
                   QFile::WriteGroup | QFile::ExeGroup),
              QFile::Permissions());
    EXPECT_TRUE(QFileInfo::exists(channel.socketPath()));
}

TEST_F(LocalSocketInstanceChannelTest, WithoutAUsableFolderTheProgramRunsAlone)
{
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    platform::LocalSocketInstanceChannel channel(folder());
    // No lock can be made here, yet the claim succeeds: the program would rather run without a
    // single instance than not start. There is nobody to hand over to, so forward() returns false.
    EXPECT_TRUE(channel.claim(shell));
    EXPECT_FALSE(channel.forward({}, false));
}

} // namespace
