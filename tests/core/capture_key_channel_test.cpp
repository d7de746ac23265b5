/*
 * Exercises the channel that carries key presses from the shell to the capture program over a
 * local socket, working from the bottom up. The first tests encode presses and decode them from a
 * buffer in memory; the address limit, the private folder and the peer check are then tried alone.
 * The socket tests run a real Server, a real Client or both: the server reports its peers through
 * callbacks and hands over a Send, and a press given to that Send comes out at the client's sink.
 * ServerEvents and Received gather these callbacks under a mutex, so a test waits for an expected
 * state. The remaining tests use the process-wide serve, open, close and stop, and the shared
 * RecordingKeyFeed, which outlasts a single test and so has to be left stopped.
 */
#include "core/capture_key_channel.h"
#include "core/capture_key_channel_client.h"
#include "core/capture_key_channel_server.h"
#include "core/recording_key_feed.h"
#include "platform/folders.h"
#include "platform/linux/xdg_folders.h"
#include "platform/local_socket.h"
#include "platform/sim/sim_peer_identity.h"
#include "platform/sim/sim_system_log.h"
#include "platform/suite.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using CaptureKeyChannel::Client;
using CaptureKeyChannel::Press;
using CaptureKeyChannel::Server;
using namespace std::chrono_literals;

// Derives a press from its code, so tests can tell presses apart by code alone. Code 4 gives down
// = true and time 1004.25, code 7 gives down = false and time 1007.25. The quarter is exact in
// binary, which lets a decoded press be compared with the sent one by ==. Passing std::nullopt
// makes a press without a layout.
Press makePress(std::int64_t code, std::optional<QString> layout = QStringLiteral("com.apple.US"))
{
    Press press;
    press.code = code;
    press.flags = 0x100000;
    press.down = code % 2 == 0;
    press.typed = QStringLiteral("a");
    press.characters = QStringLiteral("a");
    press.layout = std::move(layout);
    press.time = 1000.25 + double(code);
    return press;
}

// Encodes a press that is known to be encodable. value() throws if the encoder refuses the press,
// so a press with a time JSON can't hold has to go to CaptureKeyChannel::line directly.
QByteArray lineOf(const Press& press)
{
    return CaptureKeyChannel::line(press).value();
}

// Reduces decoded presses to their codes in order of arrival, so that one comparison covers count,
// order and duplicates.
std::vector<std::int64_t> codesOf(const QList<Press>& presses)
{
    std::vector<std::int64_t> codes;
    for (const Press& press : presses)
        codes.push_back(press.code);
    return codes;
}

// Reads the permission bits with lstat, so a symbolic link is judged itself and not by its target.
// A path that can't be read gives 0, which matches neither of the modes expected here, 0600 and
// 0700, and so fails the check.
mode_t modeOf(const QString& path)
{
    struct stat status {};
    if (lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 0777;
}

// ---- Wire format

TEST(CaptureKeyChannelLine, APressTravelsWholeAsOneCompactLine)
{
    // The two presses cover both states of each choice: code 12 is a key down with a layout, code
    // 13 a key up without one.
    for (const Press& sent : {makePress(12), makePress(13, std::nullopt)}) {
        QByteArray buffer = lineOf(sent);
        EXPECT_TRUE(buffer.endsWith('\n'));
        EXPECT_EQ(buffer.count('\n'), 1);
        // None of the values in these presses holds a space, so a space could only come from
        // padding between the JSON tokens.
        EXPECT_FALSE(buffer.contains(' '));
        // A press without a layout leaves the key out altogether; it is not written as null.
        EXPECT_EQ(buffer.contains("\"layout\""), sent.layout.has_value());
        const QList<Press> received = CaptureKeyChannel::presses(buffer);
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0], sent);
        // Decoding takes the consumed line out of the caller's buffer, which is what keeps the
        // next call from delivering the press again.
        EXPECT_TRUE(buffer.isEmpty());
    }
}

TEST(CaptureKeyChannelLine, ATimeJsonCannotHoldIsNotEncoded)
{
    Press press = makePress(1);
    // JSON has no number for NaN or infinity, so the encoder has to return nothing rather than a
    // line that the other end could not read.
    press.time = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(CaptureKeyChannel::line(press));
    press.time = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(CaptureKeyChannel::line(press));
}

TEST(CaptureKeyChannelPresses, EachLineIsDecodedOrSkipped)
{
    // A valid line with its line feed cut off, so that each case decides for itself whether the
    // line is finished.
    const QByteArray good = lineOf(makePress(7)).chopped(1);
    struct Case {
        const char* name;
        QByteArray buffer;
        // The codes expected from a single call, in order; empty if no line decodes.
        std::vector<std::int64_t> codes;
        // What has to stay in the buffer for the next read: the unfinished tail after the last
        // line feed, or nothing.
        QByteArray left;
    };
    // A bad line is often followed by the good one with code 7, which shows that skipping costs
    // just the bad line and not its neighbours. A layout may be missing or null, but a layout of
    // another type rejects the whole line, as does any other field that is missing or of the wrong
    // type.
    const std::vector<Case> cases{
        {"two presses in one read, in order",
         lineOf(makePress(1)) + lineOf(makePress(2)),
         {1, 2},
         ""},
        {"a line without its line feed waits", good, {}, good},
        {"a complete line and the start of the next", good + "\n{\"co", {7}, "{\"co"},
        {"layout missing",
         R"({"code":3,"flags":0,"down":true,"typed":"","characters":"","time":1})"
         "\n",
         {3},
         ""},
        {"layout null",
         R"({"code":3,"flags":0,"down":true,"typed":"","characters":"","time":1,)"
         R"("layout":null})"
         "\n",
         {3},
         ""},
        {"extra keys are ignored",
         R"({"code":3,"flags":0,"down":true,"typed":"","characters":"","time":1,"x":[]})"
         "\n",
         {3},
         ""},
        {"time missing",
         R"({"code":3,"flags":0,"down":true,"typed":"","characters":""})"
         "\n" +
             good + "\n",
         {7},
         ""},
        {"empty lines", "\n\n" + good + "\n\n", {7}, ""},
        {"not JSON", "code=3\n" + good + "\n", {7}, ""},
        {"not an object", "[1,2]\n", {}, ""},
        {"code with a fraction",
         R"({"code":3.5,"flags":0,"down":true,"typed":"","characters":"","time":1})"
         "\n",
         {},
         ""},
        {"negative flags",
         R"({"code":3,"flags":-1,"down":true,"typed":"","characters":"","time":1})"
         "\n",
         {},
         ""},
        {"down not a Boolean",
         R"({"code":3,"flags":0,"down":1,"typed":"","characters":"","time":1})"
         "\n",
         {},
         ""},
        {"layout not a string",
         R"({"code":3,"flags":0,"down":true,"typed":"","characters":"","time":1,"layout":4})"
         "\n",
         {},
         ""},
        {"characters missing",
         R"({"code":3,"flags":0,"down":true,"typed":"","time":1})"
         "\n",
         {},
         ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A copy is needed because presses() shortens the buffer it is given, while the table is
        // const.
        QByteArray buffer = test.buffer;
        EXPECT_EQ(codesOf(CaptureKeyChannel::presses(buffer)), test.codes);
        EXPECT_EQ(buffer, test.left);
    }
}

TEST(CaptureKeyChannelPresses, APressSplitAcrossReadsIsDeliveredOnceAfterItsLineFeed)
{
    const QByteArray whole = lineOf(makePress(4));
    QByteArray buffer = whole.left(10);
    EXPECT_TRUE(CaptureKeyChannel::presses(buffer).isEmpty());
    // Adds everything but the line feed: 10 bytes are already there, and 10 + (size - 11) makes
    // size - 1. The JSON object is now complete, yet it must not be delivered before its line
    // ends.
    buffer += whole.mid(10, whole.size() - 11);
    EXPECT_TRUE(CaptureKeyChannel::presses(buffer).isEmpty());
    buffer += "\n";
    EXPECT_EQ(codesOf(CaptureKeyChannel::presses(buffer)), std::vector<std::int64_t>{4});
    EXPECT_TRUE(CaptureKeyChannel::presses(buffer).isEmpty());
}

TEST(CaptureKeyChannelPresses, ARunawayLineIsThrownAwayAndLaterLinesStillDecode)
{
    // Exactly 65536 bytes without a line feed are still kept; the 70000 bytes below are over the
    // limit and are dropped at once, so a peer that sends no line feed can't make the buffer grow
    // without end.
    QByteArray buffer(65536, 'x');
    EXPECT_TRUE(CaptureKeyChannel::presses(buffer).isEmpty());
    EXPECT_EQ(buffer.size(), 65536) << "up to the limit the line may still end";

    buffer = QByteArray(70000, 'x');
    EXPECT_TRUE(CaptureKeyChannel::presses(buffer).isEmpty());
    EXPECT_TRUE(buffer.isEmpty());
    // The rest of the runaway line ends in a line that does not decode; the next one does.
    buffer += QByteArray(100, 'x') + "\n" + lineOf(makePress(9));
    EXPECT_EQ(codesOf(CaptureKeyChannel::presses(buffer)), std::vector<std::int64_t>{9});
}

// ---- Socket address and folder

TEST(CaptureKeyChannelAddress, PathsUpTo103Utf8BytesFit)
{
    struct Case {
        QString path;
        bool fits;
    };
    // The limit counts encoded bytes, not characters, and a two-byte character tells the two
    // apart: 1 + 51 * 2 = 103 bytes fit, while 2 + 51 * 2 = 104 bytes do not, although that path
    // has just 53 characters.
    const QChar e(0xe9); // two bytes in UTF-8
    const std::vector<Case> cases{
        {QLatin1Char('/') + QString(102, QLatin1Char('a')), true},
        {QLatin1Char('/') + QString(103, QLatin1Char('a')), false},
        {QLatin1Char('/') + QString(51, e), true},     // 103 bytes
        {QLatin1String("/a") + QString(51, e), false}, // 104 bytes in 53 characters
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path.toStdString());
        const std::optional<sockaddr_un> address = CaptureKeyChannel::address(test.path);
        ASSERT_EQ(address.has_value(), test.fits);
        if (address) {
            EXPECT_EQ(address->sun_family, AF_UNIX);
            // Reading sun_path as a C string also checks that the path is terminated, even at the
            // full 103 bytes.
            EXPECT_EQ(QByteArray(address->sun_path), test.path.toUtf8());
        }
    }
}

// Gives each test an empty temporary folder of its own, which is removed with the fixture. The
// folders under test are made inside it, so their modes can be changed freely.
class CaptureKeyChannelFolderTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return temporary_.filePath(name); }
    QTemporaryDir temporary_;
};

TEST_F(CaptureKeyChannelFolderTest, AMissingFolderIsCreatedPrivateWithItsParents)
{
    const QString folder = at(QStringLiteral("missing/Tavelin"));
    // privateFolder takes the path of the socket, not of the folder, and returns the folder that
    // holds it. The parent "missing" does not exist either, so the whole chain has to be made.
    EXPECT_EQ(CaptureKeyChannel::privateFolder(folder + QStringLiteral("/capture-keys")), folder);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(CaptureKeyChannelFolderTest, AnOpenFolderIsMadePrivate)
{
    const QString folder = at(QStringLiteral("Tavelin"));
    ASSERT_TRUE(QDir().mkdir(folder));
    // The mode is set explicitly because the mode that mkdir gives depends on the umask of the
    // process running the tests.
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(CaptureKeyChannel::privateFolder(folder + QStringLiteral("/capture-keys")), folder);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST_F(CaptureKeyChannelFolderTest, ALinkOrAFileIsNoFolder)
{
    const QString target = at(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkdir(target));
    // The target is already private, so the link itself is the one reason left to refuse the path.
    ASSERT_EQ(chmod(QFile::encodeName(target).constData(), 0700), 0);
    const QString link = at(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(CaptureKeyChannel::privateFolder(link + QStringLiteral("/capture-keys")));

    const QString file = at(QStringLiteral("file"));
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_FALSE(CaptureKeyChannel::privateFolder(file + QStringLiteral("/capture-keys")));
}

// ---- Peer check

class CaptureKeyChannelPeerTest : public testing_support::SimDesktopTest {
protected:
    // The peer check needs a connected socket to ask about. A socket pair provides one without a
    // server; the answers about who is at its other end are set in the simulated platform.
    CaptureKeyChannelPeerTest() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends_), 0); }
    ~CaptureKeyChannelPeerTest() override
    {
        ::close(ends_[0]);
        ::close(ends_[1]);
    }
    int ends_[2] = {-1, -1};
};

TEST_F(CaptureKeyChannelPeerTest, OnlyOurUsersProgramWithTheExpectedIdentityPasses)
{
    using Peer = platform::PeerIdentity::Peer;
    const QString capture = platform::Suite::captureIdentifier();
    const QString shell = platform::Suite::shellIdentifier();
    struct Case {
        const char* name;
        std::optional<Peer> peer;
        std::optional<QString> program;
        bool passes;
    };
    // A process ID other than the test's own, so the identifier has to be looked up for the peer's
    // process: looking up this process instead would not find the identifier set for the peer.
    const pid_t other = getpid() + 1;
    // The first case passes, and each later one changes a single condition of it, so a failure
    // points at the condition that is no longer checked.
    const std::vector<Case> cases{
        {"the capture program of this user", Peer{geteuid(), other}, capture, true},
        {"another user", Peer{geteuid() + 1, other}, capture, false},
        {"no credentials", std::nullopt, capture, false},
        {"a foreign program", Peer{geteuid(), other}, std::nullopt, false},
        {"the wrong role", Peer{geteuid(), other}, shell, false},
    };
    auto& identity = desktop().peerIdentity();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Both answers are set anew for every case, because the simulated identity keeps what an
        // earlier case has set.
        identity.setPeer(test.peer);
        identity.setProgramIdentifier(other, test.program);
        EXPECT_EQ(CaptureKeyChannel::peerIs(capture, ends_[0]), test.passes);
    }
}

// ---- Both ends over real sockets

// What a server reports, gathered from its thread.
class ServerEvents {
public:
    // The callback keeps a pointer to this object and runs on the server's thread. The object must
    // therefore be declared before the server, so that it is destroyed after it.
    Server::Opened opened()
    {
        return [this](Server::Send send) {
            std::lock_guard lock(mutex_);
            events_.push_back("opened");
            send_ = std::move(send);
        };
    }
    Server::Closed closed()
    {
        return [this] {
            std::lock_guard lock(mutex_);
            events_.push_back("closed");
        };
    }
    std::vector<std::string> events() const
    {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Returns a copy of the latest peer's Send, so that the caller runs it without holding mutex_.
    // A Send stays bound to the peer it was handed out for; after another "opened", a test has to
    // fetch it again to reach the new peer.
    Server::Send send() const
    {
        std::lock_guard lock(mutex_);
        return send_;
    }
    // Forgets the events but keeps send_, so a peer that is still connected can be written to
    // afterwards.
    void clear()
    {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    // Mutable because the const readers lock it too; the server's thread may be adding an event
    // while the test thread reads.
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    Server::Send send_;
};

// What a client received, gathered from its thread.
class Received {
public:
    // The callback keeps a pointer to this object, so a Received has to outlive the client it is
    // given to. Code and press are added under one lock, which keeps both lists in step.
    CaptureKeyChannel::Received sink()
    {
        return [this](const Press& press) {
            std::lock_guard lock(mutex_);
            codes_.push_back(press.code);
            presses_.push_back(press);
        };
    }
    std::vector<std::int64_t> codes() const
    {
        std::lock_guard lock(mutex_);
        return codes_;
    }
    std::vector<Press> presses() const
    {
        std::lock_guard lock(mutex_);
        return presses_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::int64_t> codes_;
    std::vector<Press> presses_;
};

// A peer check that accepts any connection, for tests in which the identity of the peer plays no
// part.
bool yes(int)
{
    return true;
}

// Sets up a server and clients that share one socket path on the simulated desktop. path_ is read
// when a server or client is made, so a test that wants another path has to set it first. events_
// belongs to the fixture and therefore outlives the servers that the tests hold in local
// variables.
class CaptureKeyChannelSocketTest : public testing_support::SimDesktopTest {
protected:
    using Events = std::vector<std::string>;

    CaptureKeyChannelSocketTest() : path_(root() + QStringLiteral("/k/Tavelin/capture-keys")) {}
    // The process-wide server and client of a test never outlive its simulated desktop.
    ~CaptureKeyChannelSocketTest() override { CaptureKeyChannel::stop(); }

    // The send time-out is how long the server waits for a peer that takes no bytes before it
    // drops it. One second keeps the stall test short; a test that must not run into it passes an
    // hour.
    std::unique_ptr<Server> makeServer(Server::Accepts accepts = yes,
                                       std::chrono::milliseconds sendTimeout = 1s)
    {
        return std::make_unique<Server>(path_, std::move(accepts), events_.opened(),
                                        events_.closed(), sendTimeout);
    }
    std::unique_ptr<Client> makeClient(Received& received, std::chrono::milliseconds retry = 50ms)
    {
        return std::make_unique<Client>(path_, yes, received.sink(), retry);
    }
    // Compares the whole history since the last clear, not just the latest event. After one
    // reconnection the list is {"opened", "closed", "opened"}, so an extra or a missing event
    // makes the wait fail.
    bool eventsBecome(const Events& expected)
    {
        return testing_support::waitUntil([&] { return events_.events() == expected; });
    }
    // A plain connection that never reads.
    int connectRaw() const
    {
        // The caller owns the descriptor and has to close it. A failed attempt gives -1 instead of
        // a test failure, so that waitUntil can try again until the server listens.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        // The server may listen at a shorter place than path_, so the address is built from the
        // place and not from path_ itself.
        const sockaddr_un address =
            CaptureKeyChannel::address(platform::LocalSocket::place(path_)).value();
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    // Starts the server and returns once it listens (a first connection came and went).
    void startListening(Server& server)
    {
        server.start();
        int probe = -1;
        ASSERT_TRUE(testing_support::waitUntil([&] { return (probe = connectRaw()) >= 0; }));
        ASSERT_TRUE(eventsBecome({"opened"}));
        ::close(probe);
        // Waiting for "closed" before clearing keeps the probe's events out of the test's own
        // list; if it came after the clear, it would be taken for the end of the first real peer.
        ASSERT_TRUE(eventsBecome({"opened", "closed"}));
        events_.clear();
    }

    QString path_;
    ServerEvents events_;
};

TEST_F(CaptureKeyChannelSocketTest, AClientStartedFirstConnectsOnceTheServerListens)
{
    Received received;
    auto client = makeClient(received);
    // Nothing listens yet, so the first attempt has to fail; the client gets through by trying
    // again every 50 ms.
    client->open();
    auto server = makeServer();
    server->start();
    ASSERT_TRUE(eventsBecome({"opened"}));

    // The socket's file is open to its user only, and so is the folder around it.
    EXPECT_EQ(modeOf(path_), 0600u);
    EXPECT_EQ(modeOf(QFileInfo(path_).path()), 0700u);

    const Server::Send send = events_.send();
    const std::vector<Press> sent{makePress(1), makePress(2, std::nullopt), makePress(3)};
    for (const Press& press : sent)
        send(press);
    ASSERT_TRUE(testing_support::waitUntil([&] { return received.presses().size() == 3; }));
    // Compares whole presses, so the missing layout of the second one has to survive the trip as
    // well as the order.
    EXPECT_EQ(received.presses(), sent);

    client->close();
    EXPECT_TRUE(eventsBecome({"opened", "closed"}));
}

TEST_F(CaptureKeyChannelSocketTest, TheNewestPeerReplacesTheOlderOne)
{
    auto server = makeServer();
    startListening(*server);
    Received first;
    // The first client does not come back within the test.
    auto firstClient = makeClient(first, 1h);
    firstClient->open();
    ASSERT_TRUE(eventsBecome({"opened"}));
    const Server::Send firstSend = events_.send();

    Received second;
    auto secondClient = makeClient(second, 1h);
    secondClient->open();
    ASSERT_TRUE(eventsBecome({"opened", "closed", "opened"}));

    firstSend(makePress(1)); // bound to the dropped peer: discarded
    events_.send()(makePress(2));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !second.codes().empty(); }));
    // The press with code 1 was sent earlier, so if the old Send reached the new peer, it would
    // stand before the 2 here.
    EXPECT_EQ(second.codes(), std::vector<std::int64_t>{2});
    EXPECT_TRUE(first.codes().empty());
}

TEST_F(CaptureKeyChannelSocketTest, AForeignProgramIsRefusedAndNeverReceivesAByte)
{
    const QString capture = platform::Suite::captureIdentifier();
    // Uses the real peer check in place of yes. The simulated platform knows no program for this
    // process at first, so the client below counts as foreign.
    auto server = makeServer([capture](int fd) { return CaptureKeyChannel::peerIs(capture, fd); });
    server->start();
    Received foreign;
    auto foreignClient = makeClient(foreign);
    foreignClient->open();

    const QString refusal =
        QStringLiteral("Tavelin Capture keys: refused an app that isn't Tavelin Capture");
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return desktop().systemLog().messages().contains(refusal); }));
    // The foreign client would go on trying every 50 ms. It has to be closed before this process
    // is made known as the capture program, or it would be let in itself and spoil the events
    // below.
    foreignClient->close();
    EXPECT_TRUE(events_.events().empty());
    EXPECT_TRUE(foreign.codes().empty());

    // The same process, known as the capture program, gets through.
    desktop().peerIdentity().setProgramIdentifier(getpid(), capture);
    Received received;
    auto client = makeClient(received);
    client->open();
    ASSERT_TRUE(eventsBecome({"opened"}));
    events_.send()(makePress(5));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return received.codes() == std::vector<std::int64_t>{5}; }));
}

TEST_F(CaptureKeyChannelSocketTest, AStalledPeerIsDroppedAfterTheSendTimeOut)
{
    // Uses the default send time-out of one second, on which the time check below rests.
    auto server = makeServer();
    server->start();
    int stalled = -1;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (stalled = connectRaw()) >= 0; }));
    ASSERT_TRUE(eventsBecome({"opened"}));

    // Several times what the socket buffers hold (some 280 such lines).
    const Server::Send send = events_.send();
    const auto started = std::chrono::steady_clock::now();
    for (int code = 0; code < 1000; ++code)
        send(makePress(code));
    // The stalled descriptor stays open until this has been seen: closing it sooner would end the
    // connection for another reason than the time-out.
    ASSERT_TRUE(eventsBecome({"opened", "closed"}));
    // The clock starts before the first send, so the full second lies within the measured time;
    // 100 ms are left as slack.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 900ms);
    ::close(stalled);

    // The server goes on serving.
    Received received;
    auto client = makeClient(received);
    client->open();
    ASSERT_TRUE(eventsBecome({"opened", "closed", "opened"}));
    events_.send()(makePress(77));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return received.codes() == std::vector<std::int64_t>{77}; }));
}

TEST_F(CaptureKeyChannelSocketTest, SendsNeverWaitForAStalledPeer)
{
    // A server that would wait for its peer for an hour.
    auto server = makeServer(yes, 1h);
    server->start();
    int stalled = -1;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (stalled = connectRaw()) >= 0; }));
    ASSERT_TRUE(eventsBecome({"opened"}));

    // Far more than the socket buffers hold: the server's thread is left waiting to write, while
    // every send returns at once (a waiting send would hold this test for the hour).
    const Server::Send send = events_.send();
    for (int code = 0; code < 1000; ++code)
        send(makePress(code));
    // The peer is still connected although it reads nothing, because the hour has not run out.
    EXPECT_EQ(events_.events(), Events{"opened"});

    // A peer that goes away ends the wait.
    ::close(stalled);
    EXPECT_TRUE(eventsBecome({"opened", "closed"}));
}

TEST_F(CaptureKeyChannelSocketTest, APeerThatWentAwayIsDroppedWithoutEndingTheShell)
{
    auto server = makeServer();
    server->start();
    int raw = -1;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (raw = connectRaw()) >= 0; }));
    ASSERT_TRUE(eventsBecome({"opened"}));
    ::close(raw);
    // Writes to the closed peer fail quietly (no SIGPIPE) or find it already dropped.
    const Server::Send send = events_.send();
    for (int code = 0; code < 100; ++code)
        send(makePress(code));
    EXPECT_TRUE(eventsBecome({"opened", "closed"}));
}

// The client splits the byte stream into presses however it arrives.
TEST_F(CaptureKeyChannelSocketTest, TheClientSplitsTheStreamIntoPresses)
{
    // Creates the folder the socket goes into, as the hand-made listener below stands in for a
    // Server and bind does not create folders.
    ASSERT_TRUE(CaptureKeyChannel::privateFolder(path_));
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = CaptureKeyChannel::address(path_).value();
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 2), 0);

    Received received;
    auto client = makeClient(received);
    client->open();
    // The poll limits the wait to ten seconds; accept alone would block for good if the client
    // never connected.
    pollfd waiting{listener, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 10000), 1);
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    // The result has to be exactly the full length, so the pieces reach the client whole.
    // MSG_NOSIGNAL turns a write to a client that has gone into an error instead of a signal that
    // ends the test program.
    const auto write = [peer](const QByteArray& bytes) {
        ASSERT_EQ(::send(peer, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL),
                  bytes.size());
    };
    const QByteArray first = lineOf(makePress(1));
    // The first press is cut after 15 bytes, and its rest arrives together with the whole second
    // one. The 70000 bytes that follow are over the limit for a line; the line feed ends them, and
    // the third press still has to decode.
    write(first.left(15));
    write(first.mid(15) + lineOf(makePress(2)));
    write(QByteArray(70000, 'x'));
    write("\n" + lineOf(makePress(3)));
    EXPECT_TRUE(testing_support::waitUntil([&] {
        return received.codes() == std::vector<std::int64_t>{1, 2, 3};
    }));

    client->close();
    ::close(peer);
    ::close(listener);
}

// A path of up to 103 bytes is listened on where it is; a longer one at its short place.
TEST_F(CaptureKeyChannelSocketTest, TheServerListensOnPathsUpTo103BytesWhereTheyAre)
{
    const QString noFolder =
        QStringLiteral("Tavelin Capture keys: no private folder for the channel");
    for (const int length : {103, 104}) {
        SCOPED_TRACE(length);
        const QString folder = root() + QStringLiteral("/%1/").arg(length);
        // Fills the name up to the wanted number of bytes: if the folder took 40 bytes, 63 letters
        // would make 103 and 64 would make 104. This needs a root short enough to leave room,
        // which the next check confirms.
        path_ = folder + QString(length - folder.toUtf8().size(), QLatin1Char('k'));
        ASSERT_EQ(path_.toUtf8().size(), length);
        events_.clear();
        auto server = makeServer();
        startListening(*server);
        const QString place = platform::LocalSocket::place(path_);
        EXPECT_EQ(place == path_, length == 103);
        EXPECT_TRUE(QFile::exists(place));
        // For 104 bytes nothing may appear at the long path; the socket's file is at its short
        // place alone.
        EXPECT_EQ(QFile::exists(path_), length == 103);
        EXPECT_FALSE(desktop().systemLog().messages().contains(noFolder));
        server.reset();
        EXPECT_FALSE(QFile::exists(place));
    }
}

// A server that ends takes away its socket's file only while it is its own: a later server that
// listens there meanwhile keeps its own.
TEST_F(CaptureKeyChannelSocketTest, AnEndingServerLeavesALaterServersSocket)
{
    // Identifies the file at the path by its inode, or gives 0 if there is none. The path stays
    // the same when the later server takes it over, so the name can't tell the two sockets apart.
    const auto inode = [this] {
        struct stat status {};
        return ::lstat(QFile::encodeName(path_).constData(), &status) == 0 ? status.st_ino : 0;
    };
    auto earlier = makeServer();
    startListening(*earlier);
    const ino_t earlierFile = inode();
    // Events of its own for the later server, so that the connection below can be credited to it
    // and not to the earlier one.
    ServerEvents laterEvents;
    auto later = std::make_unique<Server>(path_, yes, laterEvents.opened(), laterEvents.closed());
    later->start();
    // Waits until the path holds a file and that file is another one; the 0 covers the moment
    // between the removal of the old file and the creation of the new.
    ASSERT_TRUE(testing_support::waitUntil([&] { return inode() != 0 && inode() != earlierFile; }));

    earlier.reset();
    ASSERT_TRUE(QFile::exists(path_));
    const int probe = connectRaw();
    EXPECT_GE(probe, 0);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return laterEvents.events() == std::vector<std::string>{"opened"}; }));
    ::close(probe);
    later.reset();
    EXPECT_FALSE(QFile::exists(path_));
}

TEST_F(CaptureKeyChannelSocketTest, BothEndsSocketsAreCloseOnExec)
{
    // Seen by each end's peer check, the first thing done with a new connection.
    std::atomic<int> serverSide = -1;
    std::atomic<int> clientSide = -1;
    const auto closeOnExec = [](int fd) { return (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0; };
    auto server = std::make_unique<Server>(
        path_, [&](int fd) { return (serverSide = closeOnExec(fd)) == 1; }, events_.opened(),
        events_.closed());
    server->start();
    Received received;
    Client client(
        path_, [&](int fd) { return (clientSide = closeOnExec(fd)) == 1; }, received.sink(), 50ms);
    client.open();
    ASSERT_TRUE(eventsBecome({"opened"}));
    EXPECT_EQ(serverSide, 1);
    EXPECT_EQ(clientSide, 1);
}

// The shell's server and the capture program's client find each other whatever the length of
// the home or of the runtime folder their temporary folder is in, with a runtime folder or
// without, and the socket stays in a folder only its user reaches.
TEST(CaptureKeyChannelPlace, BothEndsMeetWhateverTheLengthOfTheirFolders)
{
    // A short folder directly in /tmp leaves room for the shortest length tried. Its path has 14
    // characters, so "/home" brings the prefix to 19, and 41 letters fill it up to 60.
    QTemporaryDir temporary(QStringLiteral("/tmp/kc-XXXXXX"));
    ASSERT_TRUE(temporary.isValid());
    // A folder of `length` characters inside the temporary one.
    const auto folderOf = [&](const char* kind, qsizetype length) {
        const QString prefix = temporary.path() + QLatin1Char('/') + QLatin1String(kind);
        const QString folder = prefix + QString(length - prefix.size(), QLatin1Char('x'));
        // The same lengths return in several rounds; mkpath also succeeds for a folder that
        // already exists, so the rounds can share it.
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
        return folder;
    };
    int code = 0;
    for (const qsizetype homeLength : {60, 100, 200}) {
        for (const qsizetype runtimeLength : {0, 60, 100, 200}) {
            SCOPED_TRACE(testing::Message() << "home " << homeLength << ", runtime " << runtimeLength);
            QProcessEnvironment environment;
            environment.insert(QStringLiteral("HOME"), folderOf("home", homeLength));
            // A length of 0 stands for an environment without XDG_RUNTIME_DIR, not for an empty
            // value.
            if (runtimeLength > 0) {
                environment.insert(QStringLiteral("XDG_RUNTIME_DIR"),
                                   folderOf("run", runtimeLength));
            }
            const QString path = platform::XdgFolders(environment).path(platform::Folder::temporary) +
                                 QStringLiteral("/Tavelin/capture-keys");
            ServerEvents events;
            auto server = std::make_unique<Server>(path, yes, events.opened(), events.closed());
            server->start();
            Received received;
            Client client(path, yes, received.sink(), 50ms);
            client.open();
            ASSERT_TRUE(testing_support::waitUntil(
                [&] { return events.events() == std::vector<std::string>{"opened"}; }));
            // The code goes up with every round, so a press can be matched to the round that sent
            // it.
            events.send()(makePress(++code));
            EXPECT_TRUE(testing_support::waitUntil(
                [&] { return received.codes() == std::vector<std::int64_t>{code}; }));

            const QString place = platform::LocalSocket::place(path);
            // Both sides of the limit occur: "/Tavelin/capture-keys" alone adds 21 bytes, so below
            // a folder of 100 characters the path has at least 121 and needs a short place.
            EXPECT_EQ(place == path, QFile::encodeName(path).size() <= 103);
            struct stat status {};
            // lstat does not follow links, so a link at the place or at its folder would fail the
            // type checks below.
            ASSERT_EQ(lstat(QFile::encodeName(place).constData(), &status), 0);
            EXPECT_TRUE(S_ISSOCK(status.st_mode));
            EXPECT_EQ(status.st_mode & 0777, 0600u);
            const QString folder = QFileInfo(place).path();
            ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &status), 0);
            EXPECT_TRUE(S_ISDIR(status.st_mode));
            EXPECT_EQ(status.st_mode & 0777, 0700u);
            EXPECT_EQ(status.st_uid, geteuid());

            client.close();
            // The server takes its socket's file away as it ends.
            server.reset();
            EXPECT_FALSE(QFileInfo::exists(place));
        }
    }
}

// ---- The shell's server feeding the key feed

TEST_F(CaptureKeyChannelSocketTest, TheShellsServerFeedsThePressesOfItsPeer)
{
    // serve() checks its peers' identity, and the peer here is the test process itself, so that
    // process has to be known as the capture program.
    desktop().peerIdentity().setProgramIdentifier(getpid(), platform::Suite::captureIdentifier());
    CaptureKeyChannel::serve();
    const QString path = CaptureKeyChannel::socketPath();
    EXPECT_TRUE(path.startsWith(desktop().folders().path(platform::Folder::temporary)));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Tavelin/capture-keys")));

    Received received;
    Client client(path, yes, received.sink(), 50ms);
    client.open();
    RecordingKeyFeed& feed = RecordingKeyFeed::shared();
    // The feed runs once the shell has taken the report of the new peer. A press delivered before
    // that would have no one to go to.
    ASSERT_TRUE(testing_support::waitUntil([&] { return feed.isRunning(); }));
    feed.deliver(makePress(8));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return received.codes() == std::vector<std::int64_t>{8}; }));

    client.close();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !feed.isRunning(); }));
}

// The program stops the channel as it quits, before its platform goes: a capture program that
// connects right then must find nothing of the channel left to check it against the platform.
TEST_F(CaptureKeyChannelSocketTest, StoppingWhileAPeerConnectsLeavesNothingRunning)
{
    // The simulated peer is foreign: each connection is checked, refused and logged.
    CaptureKeyChannel::serve();
    const sockaddr_un address = CaptureKeyChannel::address(CaptureKeyChannel::socketPath()).value();
    std::atomic<bool> done = false;
    std::atomic<int> attempts = 0;
    // Connects and closes again without a pause, counting failed attempts too. Between here and
    // the join, the test uses just EXPECT checks: an ASSERT would return early and destroy a
    // running std::thread, which terminates the program.
    std::thread peer([&] {
        while (!done) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
            ::close(fd);
            ++attempts;
        }
    });
    const QString refusal =
        QStringLiteral("Tavelin Capture keys: refused an app that isn't Tavelin Capture");
    const auto refusals = [&] { return desktop().systemLog().messages().count(refusal); };
    EXPECT_TRUE(testing_support::waitUntil([&] { return refusals() >= 3; }));

    CaptureKeyChannel::stop();
    // Counted after stop() has returned, so this number is final and must be the same at the end.
    const qsizetype refusedWhileServing = refusals();
    // The platform goes while the peer keeps trying: a server still accepting would reach for
    // it (and crash without it).
    platform::Platform* const installed = platform::Platform::install(nullptr);
    // 200 further attempts have to be made without a platform. The deadline of ten seconds keeps
    // the loop from hanging if the thread makes no progress; the check on the count then reports
    // it.
    const int attemptsAtStop = attempts;
    const QDeadlineTimer deadline(10000);
    while (attempts < attemptsAtStop + 200 && !deadline.hasExpired()) {
    }
    // The platform is put back before anything is checked, since the log read by refusals() and
    // the fixture's own teardown belong to it.
    platform::Platform::install(installed);
    EXPECT_GE(attempts, attemptsAtStop + 200);
    done = true;
    peer.join();

    EXPECT_EQ(refusals(), refusedWhileServing);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_NE(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    // Stopping twice, or with nothing started, does nothing.
    CaptureKeyChannel::stop();
}

// Stopping ends the shell's feed to its peer, and the reports of the stopped server that are
// still on their way to the main thread change nothing after it; serving again starts afresh.
TEST_F(CaptureKeyChannelSocketTest, AStoppedServersLateReportsChangeNothing)
{
    desktop().peerIdentity().setProgramIdentifier(getpid(), platform::Suite::captureIdentifier());
    CaptureKeyChannel::serve();
    // connectRaw and the fixture's servers work on path_, so it is pointed at the socket that
    // serve() listens on.
    path_ = CaptureKeyChannel::socketPath();
    RecordingKeyFeed& feed = RecordingKeyFeed::shared();
    int first = -1;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (first = connectRaw()) >= 0; }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return feed.isRunning(); }));

    // A second peer replaces the first. Once the first sees its end, the server is reporting
    // the change; the main thread has not taken the report yet.
    const int second = connectRaw();
    // The first peer was sent nothing, so it becomes readable when the server closes its end. poll
    // blocks the main thread without handling events, which keeps the report waiting until after
    // stop().
    pollfd end{first, POLLIN, 0};
    ASSERT_EQ(poll(&end, 1, 10000), 1);
    CaptureKeyChannel::stop();
    EXPECT_FALSE(feed.isRunning());
    // Delivers what is still queued for the main thread; a late "opened" for the second peer must
    // not start the feed again.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(feed.isRunning());
    ::close(first);
    ::close(second);

    CaptureKeyChannel::serve();
    int third = -1;
    ASSERT_TRUE(testing_support::waitUntil([&] { return (third = connectRaw()) >= 0; }));
    EXPECT_TRUE(testing_support::waitUntil([&] { return feed.isRunning(); }));
    ::close(third);
}

// In the capture role, stopping closes the client as close() does.
TEST_F(CaptureKeyChannelSocketTest, StoppingClosesTheCaptureRolesClient)
{
    path_ = CaptureKeyChannel::socketPath();
    // In this role the other end has to be the shell, and the fixture's server runs in the test
    // process, so the process is made known as the shell.
    desktop().peerIdentity().setProgramIdentifier(getpid(), platform::Suite::shellIdentifier());
    auto server = makeServer();
    startListening(*server);
    Received received;
    CaptureKeyChannel::open(received.sink());
    ASSERT_TRUE(eventsBecome({"opened"}));
    CaptureKeyChannel::stop();
    EXPECT_TRUE(eventsBecome({"opened", "closed"}));
}

// The feed knows its owner by address: both variables hold 0 but are distinct objects. Starting
// for the second owner replaces the first, whose later stop is ignored. Without this, a replaced
// peer that ends late would cut off its successor.
TEST(RecordingKeyFeed, OnlyTheCurrentOwnerStopsTheFeed)
{
    RecordingKeyFeed& feed = RecordingKeyFeed::shared();
    const int first = 0;
    const int second = 0;
    std::vector<std::int64_t> toFirst;
    std::vector<std::int64_t> toSecond;
    feed.start(&first, [&](const Press& press) { toFirst.push_back(press.code); });
    feed.start(&second, [&](const Press& press) { toSecond.push_back(press.code); });
    feed.deliver(makePress(1));
    feed.stop(&first);
    EXPECT_TRUE(feed.isRunning());
    feed.deliver(makePress(2));
    feed.stop(&second);
    EXPECT_FALSE(feed.isRunning());
    // Nobody owns the feed any more, so this press is dropped and 3 appears in neither list.
    feed.deliver(makePress(3));
    EXPECT_TRUE(toFirst.empty());
    // The parentheses keep the preprocessor from splitting the macro's arguments at the comma
    // inside the braces.
    EXPECT_EQ(toSecond, (std::vector<std::int64_t>{1, 2}));
}

// The capture role's side: CaptureKeyChannel::open connects to the shell only.
TEST_F(CaptureKeyChannelSocketTest, TheCaptureRolesClientTakesPressesFromTheShell)
{
    path_ = CaptureKeyChannel::socketPath();
    desktop().peerIdentity().setProgramIdentifier(getpid(), platform::Suite::shellIdentifier());
    auto server = makeServer();
    startListening(*server);

    Received received;
    CaptureKeyChannel::open(received.sink());
    ASSERT_TRUE(eventsBecome({"opened"}));
    events_.send()(makePress(6));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return received.codes() == std::vector<std::int64_t>{6}; }));

    // A new client replaces the old one, which is closed first.
    Received next;
    CaptureKeyChannel::open(next.sink());
    ASSERT_TRUE(eventsBecome({"opened", "closed", "opened"}));
    events_.send()(makePress(7));
    EXPECT_TRUE(
        testing_support::waitUntil([&] { return next.codes() == std::vector<std::int64_t>{7}; }));

    // Ends the process-wide client while the two Received objects are still alive; it would
    // otherwise keep a callback into a local variable of a finished test.
    CaptureKeyChannel::close();
    EXPECT_TRUE(eventsBecome({"opened", "closed", "opened", "closed"}));
    // The first sink has to stay at 6: press 7 was sent after its client was replaced.
    EXPECT_EQ(received.codes(), std::vector<std::int64_t>{6});
}

} // namespace
