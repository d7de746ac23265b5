/*
 * Tests the updater end to end against a local HTTPS server, with a simulated desktop and a clock
 * the tests move by hand. The fixture points the feed setting at the server, and publish() puts up
 * a manifest, its signature and a package; check() and install() then drive the updater and wait
 * until it leaves its busy state. Results are read from the updater's status, the paths the server
 * was asked for, the toast, the download folder and the desktop's record of opened and revealed
 * files. Network traffic runs through the event loop, while time-outs and the daily schedule are
 * stepped with advance().
 */
#include "core/capture_toast.h"
#include "platform/manual_scheduler.h"
#include "platform/platform.h"
#include "platform/sim/sim_workspace.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"
#include "utilities/update_server.h"
#include "utilities/updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

// Statuses in failure messages, as a person reads them.
void PrintTo(const Updater::Status& status, std::ostream* out)
{
    *out << "{state " << int(status.state) << ", version \"" << status.release.version.toStdString()
         << "\", message \"" << status.message.toStdString() << "\"}";
}

namespace {

using testing_support::waitUntil;
using utilities_testing::Answer;
using utilities_testing::SigningKey;
using utilities_testing::UpdateServer;
using State = Updater::State;

const QString manifestPath = QStringLiteral("/updates/latest.json");
// The feed setting holds only the manifest's address, so the updater has to find this one itself,
// by adding ".sig".
const QString signaturePath = QStringLiteral("/updates/latest.json.sig");
const QString packagePath = QStringLiteral("/files/package.deb");

const QString checkMessage =
    QStringLiteral("Couldn't check for updates. Check the internet connection and try again.");
const QString downloadMessage =
    QStringLiteral("Couldn't download the update. Check the internet connection and try again.");
const QString mismatchMessage =
    QStringLiteral("The downloaded update didn't match: it was deleted. Try again later.");

// The running program is version 1.4.0; the server offers what each test publishes, signed by
// the test's key, over HTTPS with a certificate of the test's own authority.
class UpdaterTest : public testing_support::SimDesktopTest {
protected:
    // The members are built in the order of their declaration, so the simulated platform is
    // installed before prefs_ is made, and server_ is listening before the body asks for its
    // address.
    UpdaterTest()
        : shellPlatform_(desktop().makePlatform(platform::Bundle(
              QStringLiteral("app.tavelin.tavelin"), QStringLiteral("Tavelin"),
              QStringLiteral("1.4.0"), QStringLiteral("/opt/tavelin/tavelin")))),
          installation_(*shellPlatform_),
          prefs_(desktop().manualScheduler())
    {
        // The toast is shared by the process, so a message from an earlier test would otherwise
        // still be there.
        CaptureToast::shared().clearLastMessage();
        shellPlatform_->defaults().setValue(QLatin1String(Updater::feedKey),
                                            server_.url(manifestPath).toString());
    }

    void SetUp() override { ASSERT_TRUE(server_.isListening()); }

    Updater::Trust trust() const { return {{key_.publicKey()}, {server_.authority()}}; }
    Updater& updater()
    {
        // Built on first use, so that a test can set limits_ beforehand. A test that needs other
        // limits later resets updater_ and gets a new one here.
        if (!updater_)
            updater_ = std::make_unique<Updater>(prefs_, trust(), limits_);
        return *updater_;
    }

    // The digest is that of `package`, so a test that installs must publish the same bytes; one
    // that only checks may leave the default package in place.
    UpdateRelease release(const QString& version, const QByteArray& package) const
    {
        return {version, server_.url(packagePath),
                QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256)
                                        .toHex()),
                QStringLiteral("What is new.")};
    }
    // Publishes `manifest` with `signature` and `package` at its path.
    void publish(const QByteArray& manifest, const QByteArray& signature,
                 const QByteArray& package = "package bytes")
    {
        // Each call replaces all three answers, so a test that wants one of them to misbehave
        // scripts that path again afterwards.
        server_.answer(manifestPath, {200, manifest, {}, false, 0});
        server_.answer(signaturePath, {200, signature, {}, false, 0});
        server_.answer(packagePath, {200, package, {}, false, 0});
    }
    void publish(const UpdateRelease& offered, const QByteArray& package = "package bytes")
    {
        const QByteArray manifest = offered.encode();
        publish(manifest, key_.sign(manifest), package);
    }

    // One check, waited for.
    void check(bool quietly)
    {
        // check() must enter the checking state before it returns, or the wait would end at once
        // on the state left by an earlier check.
        updater().check(quietly);
        ASSERT_TRUE(waitUntil([&] { return updater().status().state != State::checking; }));
    }
    void install(const UpdateRelease& offered)
    {
        updater().install(offered);
        ASSERT_TRUE(waitUntil([&] { return updater().status().state != State::downloading; }));
    }

    QString destination(const QString& version) const
    {
        return Updater::downloadFolder() + u'/' + Updater::packageName(version);
    }
    QStringList downloadedFiles() const
    {
        // Hidden and system entries count as well, so a partial file under a dotted name or a
        // dangling link would show up.
        return QDir(Updater::downloadFolder())
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    platform::SimWorkspace& workspace() { return desktop().workspace(); }
    // Scripts an application that opens the package of `version`.
    void offerInstaller(const QString& version)
    {
        workspace().setApplicationsToOpen(
            destination(version),
            {{QStringLiteral("packages"), QStringLiteral("Package Installer"), {}}});
    }
    QString announced() const
    {
        return shellPlatform_->defaults().value(QLatin1String(Updater::announcedKey)).toString();
    }

    std::unique_ptr<platform::Platform> shellPlatform_;
    platform::ScopedPlatform installation_;
    PrefsStore prefs_;
    UpdateServer server_;
    SigningKey key_;
    Updater::Limits limits_;
    // Declared last and so destroyed first, while the preferences, server and platform it works
    // with still exist.
    std::unique_ptr<Updater> updater_;
};

// In these cases an address is taken only if it is a string holding a complete https URL; the
// others fall back without an error.
TEST_F(UpdaterTest, FeedIsAValidHttpsDefaultElseTheBuiltInAddress)
{
    struct Case {
        QVariant value;
        QUrl feed;
    };
    const QUrl own(QStringLiteral("https://mirror.example/u/latest.json"));
    const Case cases[] = {
        {own.toString(), own},
        {QStringLiteral("http://mirror.example/u/latest.json"), Updater::builtInFeed()},
        {QStringLiteral("not a url at all"), Updater::builtInFeed()},
        {QStringLiteral("https://"), Updater::builtInFeed()},
        {qint64(7), Updater::builtInFeed()},
        {QVariant(), Updater::builtInFeed()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // Removed first, so that the invalid QVariant, which sets nothing, stands for a missing
        // setting.
        shellPlatform_->defaults().removeValue(QLatin1String(Updater::feedKey));
        if (c.value.isValid())
            shellPlatform_->defaults().setValue(QLatin1String(Updater::feedKey), c.value);
        EXPECT_EQ(Updater::feed(), c.feed);
    }
    EXPECT_EQ(Updater::builtInFeed().scheme(), QStringLiteral("https"));
    EXPECT_TRUE(Updater::builtInFeed().path().endsWith(QStringLiteral("/updates/latest.json")));
}

// A quiet check records the version it announces, and a version already on record gets no second
// toast.
TEST_F(UpdaterTest, QuietChecksAnnounceEachVersionOnce)
{
    publish(release(QStringLiteral("1.5.0"), "p"));
    check(true);
    EXPECT_EQ(updater().status().state, State::available);
    EXPECT_EQ(updater().status().release, release(QStringLiteral("1.5.0"), "p"));
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              QStringLiteral("Tavelin 1.5.0 is available: Settings › About"));
    EXPECT_EQ(announced(), QStringLiteral("1.5.0"));
    EXPECT_EQ(server_.requests(), QStringList({manifestPath, signaturePath}));

    CaptureToast::shared().clearLastMessage();
    check(true);
    EXPECT_EQ(updater().status().state, State::available);
    EXPECT_EQ(CaptureToast::shared().lastMessage(), std::nullopt);

    // The button finds a newer one without a toast and leaves the record alone.
    publish(release(QStringLiteral("1.6.0"), "p"));
    check(false);
    EXPECT_EQ(updater().status().release.version, QStringLiteral("1.6.0"));
    EXPECT_EQ(CaptureToast::shared().lastMessage(), std::nullopt);
    EXPECT_EQ(announced(), QStringLiteral("1.5.0"));

    // The button has already shown 1.6.0 in the status, but the record still says 1.5.0, so the
    // quiet check announces it.
    check(true);
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              QStringLiteral("Tavelin 1.6.0 is available: Settings › About"));
    EXPECT_EQ(announced(), QStringLiteral("1.6.0"));
}

TEST_F(UpdaterTest, SameOrOlderSignedVersionIsUpToDate)
{
    // The program runs as 1.4.0: "1.4" counts as equal because a missing part is zero, and "1.3.9"
    // is older because 3 is below 4.
    for (const QString& version : {QStringLiteral("1.4"), QStringLiteral("1.3.9")}) {
        SCOPED_TRACE(version.toStdString());
        publish(release(version, "p"));
        check(true);
        EXPECT_EQ(updater().status().state, State::upToDate);
        EXPECT_EQ(CaptureToast::shared().lastMessage(), std::nullopt);
    }
}

// Whatever is wrong with the manifest, nothing of it is used: the button says the check failed, a
// quiet check goes back to idle, nothing is announced and the package is never asked for.
TEST_F(UpdaterTest, RefusedManifestsLeaveNothingBehind)
{
    const SigningKey stranger;
    const UpdateRelease good = release(QStringLiteral("1.5.0"), "p");
    const QByteArray manifest = good.encode();
    QByteArray flipped = manifest;
    // Turns "1.5.0" into "2.5.0": still a well-formed and newer version, so only the signature can
    // refuse it.
    flipped[flipped.indexOf("1.5.0")] = '2';
    UpdateRelease plain = good;
    // This and the next two are signed with the trusted key, so the signature holds and the
    // content has to be refused on its own.
    plain.pkg.setScheme(QStringLiteral("http"));
    UpdateRelease shortDigest = good;
    shortDigest.sha256.chop(1);
    UpdateRelease traversal = good;
    // The version becomes part of the package's file name, so a path in it could lead out of the
    // download folder.
    traversal.version = QStringLiteral("../x");

    // What the button says: a signature that does not verify is no network failure.
    const QString unsigned_ = Updater::unsignedMessage();
    EXPECT_EQ(unsigned_,
              "The update information isn't signed by Tavelin's developer: nothing was downloaded.");
    struct Case {
        const char* name;
        QByteArray manifest;
        QByteArray signature; // empty: none is published
        QString message;
    };
    const Case cases[] = {
        {"no signature", manifest, {}, checkMessage},
        {"signed by another key", manifest, stranger.sign(manifest), unsigned_},
        {"a byte flipped after signing", flipped, key_.sign(manifest), unsigned_},
        {"signature of garbage", manifest, "AAAA", unsigned_},
        {"signed http package", plain.encode(), key_.sign(plain.encode()), checkMessage},
        {"signed 63-digit digest", shortDigest.encode(), key_.sign(shortDigest.encode()),
         checkMessage},
        {"signed traversal version", traversal.encode(), key_.sign(traversal.encode()),
         checkMessage},
        {"signed non-JSON", "<html/>", key_.sign("<html/>"), checkMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        publish(c.manifest, c.signature);
        if (c.signature.isEmpty())
            server_.answer(signaturePath, {404, "gone", {}, false, 0});
        // Both kinds of check run on one updater, so a quiet check must also clear the failure
        // that the button left in the case before.
        for (const bool quietly : {true, false}) {
            check(quietly);
            EXPECT_EQ(updater().status(), (quietly ? Updater::Status{}
                                                   : Updater::Status{State::failed, {}, c.message}));
        }
        // The request list grows over the cases, so this covers the earlier ones as well.
        EXPECT_FALSE(server_.requests().contains(packagePath));
        EXPECT_EQ(CaptureToast::shared().lastMessage(), std::nullopt);
        EXPECT_EQ(announced(), QString());
    }
}

// A manifest or signature beyond its cap, announced or sent, is given up as soon as it shows.
TEST_F(UpdaterTest, OversizedManifestOrSignatureFailsTheCheck)
{
    const UpdateRelease good = release(QStringLiteral("1.5.0"), "p");
    const QByteArray manifest = good.encode();
    const QByteArray signature = key_.sign(manifest);
    const qint64 gibibyte = qint64(1) << 30;
    struct Case {
        const char* name;
        Answer manifest;
        Answer signature;
    };
    // The first case can be caught only by counting the bytes received; the second can be refused
    // from its header alone.
    const Case cases[] = {
        {"manifest of 1 GiB without a length",
         {200, {}, {}, false, gibibyte, false}, {200, signature, {}, false, 0, false}},
        {"manifest announcing 1 GiB",
         {200, {}, "Content-Length: 1073741824\r\n", false, gibibyte, false},
         {200, signature, {}, false, 0, false}},
        // Valid once its padding is trimmed: only the cap refuses it.
        {"signature beyond 1 KiB",
         {200, manifest, {}, false, 0, false},
         {200, signature + QByteArray(1024, ' '), {}, false, 0, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_.answer(manifestPath, c.manifest);
        server_.answer(signaturePath, c.signature);
        // What this case's flood sent, apart from the cases before it.
        const qint64 sentBefore = server_.floodSent();
        check(false);
        EXPECT_EQ(updater().status(), (Updater::Status{State::failed, {}, checkMessage}));
        // 16 << 20 is 16 MiB. The flood would be 1 GiB, so the client has to stop early; the
        // margin leaves room for what sits in buffers.
        EXPECT_LT(server_.floodSent() - sentBefore, qint64(16) << 20);
    }
    EXPECT_FALSE(server_.requests().contains(packagePath));
    EXPECT_EQ(announced(), QString());
}

// A manifest whose bytes trickle in never ends the stall time-out; the whole transfer has its own.
TEST_F(UpdaterTest, ManifestThatNeverEndsIsGivenUpAfterItsTime)
{
    // Out of the way, so that only the limit on the whole transfer can end this check. Set before
    // the first updater() call, which builds the updater with it.
    limits_.stall = std::chrono::hours(1);
    // Sends 11 bytes but announces 1011, so the client goes on waiting for the rest.
    server_.answer(manifestPath, {200, "{\"version\":", {}, false, 0, true});
    updater().check(false);
    // The request must have reached the server before the clock moves, or the limit would be
    // tested on a connection still being made.
    ASSERT_TRUE(waitUntil([&] { return server_.requests().size() == 1; }));
    // Stops one millisecond short to show that the limit isn't reached early; the next step lands
    // on it exactly.
    advance(limits_.manifestTime - std::chrono::milliseconds(1));
    EXPECT_EQ(updater().status().state, State::checking);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(updater().status(), (Updater::Status{State::failed, {}, checkMessage}));
}

TEST_F(UpdaterTest, UntrustedServerOrPlainRedirectFailsTheCheck)
{
    publish(release(QStringLiteral("1.5.0"), "p"));
    // A certificate that no trusted authority signed.
    Updater stranger(prefs_, {{key_.publicKey()}, {}});
    stranger.check(false);
    ASSERT_TRUE(waitUntil([&] { return stranger.status().state != State::checking; }));
    EXPECT_EQ(stranger.status(), (Updater::Status{State::failed, {}, checkMessage}));

    // A redirect to plain http is not followed.
    server_.answer(manifestPath,
                   {302, {}, "Location: http://localhost:1/updates/latest.json\r\n", false, 0});
    check(false);
    EXPECT_EQ(updater().status(), (Updater::Status{State::failed, {}, checkMessage}));
}

TEST_F(UpdaterTest, CheckIsRefusedWhileOneIsUnderWay)
{
    publish(release(QStringLiteral("1.5.0"), "p"));
    // A stalled answer keeps the first check under way for as long as the clock stands still.
    server_.answer(manifestPath, {200, {}, {}, true, 0});
    QSignalSpy changes(&updater(), &Updater::statusChanged);
    updater().check(true);
    ASSERT_TRUE(waitUntil([&] { return server_.requests().size() == 1; }));
    updater().check(false);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(updater().status().state, State::checking);
    // The stalled server is given up after the time-out: quietly, so back to idle.
    advance(limits_.stall);
    // Idle rather than failed also shows that the refused button press didn't turn the quiet check
    // into a loud one.
    EXPECT_EQ(updater().status().state, State::idle);
    EXPECT_EQ(server_.requests(), QStringList({manifestPath}));
}

TEST_F(UpdaterTest, InstallHandsTheVerifiedFileToTheInstaller)
{
    // At 300,003 bytes the package is larger than a single TLS record, so it has to be put
    // together from several; the different ending would show a lost tail.
    const QByteArray package = QByteArray(300'000, 'd') + "end";
    UpdateRelease offered = release(QStringLiteral("1.5.0"), package);
    // A digest in capitals matches all the same.
    offered.sha256 = offered.sha256.toUpper();
    publish(offered, package);
    check(false);
    ASSERT_EQ(updater().status().state, State::available);
    offerInstaller(QStringLiteral("1.5.0"));

    // An older download of the same version and a stranger's link are replaced, not followed.
    ASSERT_TRUE(QDir().mkpath(Updater::downloadFolder()));
    const QString elsewhere = root() + QStringLiteral("/elsewhere");
    // The link's target doesn't exist: writing through the link would create it, which the test
    // rules out below.
    ASSERT_TRUE(QFile::link(elsewhere, destination(QStringLiteral("1.5.0"))));

    install(offered);
    EXPECT_EQ(updater().status(), (Updater::Status{State::available, offered, {}}));
    EXPECT_EQ(workspace().openedFiles(), QStringList({destination(QStringLiteral("1.5.0"))}));
    // Exactly one entry: no temporary file stays behind.
    EXPECT_EQ(downloadedFiles(), QStringList({QStringLiteral("Tavelin-1.5.0.deb")}));
    QFile file(destination(QStringLiteral("1.5.0")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), package);
    EXPECT_FALSE(QFileInfo(destination(QStringLiteral("1.5.0"))).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(elsewhere));
    struct stat folder {};
    // lstat looks at the entry itself, so a link in the folder's place would not pass for its
    // target. The mask 07777 also takes in the setuid, setgid and sticky bits: the mode must be
    // exactly owner-only.
    ASSERT_EQ(::lstat(QFile::encodeName(Updater::downloadFolder()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_TRUE(workspace().revealed().isEmpty());
}

TEST_F(UpdaterTest, WithoutAnInstallerThePackageIsShownWithAToast)
{
    publish(release(QStringLiteral("1.5.0"), "p"), "p");
    check(false);
    // The status's own release, as the settings hand it over.
    install(updater().status().release);
    EXPECT_EQ(updater().status().state, State::available);
    EXPECT_TRUE(workspace().openedFiles().isEmpty());
    // The shell waits for the file manager before the platform goes.
    updater().drain();
    EXPECT_EQ(workspace().revealed(), QStringList({destination(QStringLiteral("1.5.0"))}));
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              QStringLiteral("Tavelin 1.5.0 was downloaded: open it in the file manager to install "
                             "it."));
}

// A build that trusts no key reads no manifest: the settings' button and install open the
// download page and leave the state as it was; a quiet check does nothing at all.
TEST_F(UpdaterTest, WithoutAKeyTheButtonOpensTheDownloadPage)
{
    // A valid release is on offer, so the empty request list at the end shows that the updater
    // never looked.
    publish(release(QStringLiteral("1.5.0"), "p"), "p");
    Updater keyless(prefs_, {{}, {server_.authority()}}, limits_);
    keyless.check(true);
    EXPECT_TRUE(workspace().openedUrls().isEmpty());
    keyless.check(false);
    EXPECT_EQ(workspace().openedUrls(), QList<QUrl>{Updater::downloadPage()});
    keyless.install(release(QStringLiteral("1.5.0"), "p"));
    EXPECT_EQ(workspace().openedUrls().size(), 2);
    EXPECT_EQ(keyless.status(), Updater::Status{});
    EXPECT_TRUE(server_.requests().isEmpty());
    EXPECT_EQ(Updater::downloadPage().path(), QStringLiteral("/download"));
}

// A package that is not the signed one, or that does not arrive whole, is deleted before the state
// says so, and never opened.
TEST_F(UpdaterTest, RejectedPackagesAreDeletedAndNeverOpened)
{
    const QByteArray package = QByteArray(200'000, 'p');
    QByteArray flipped = package;
    // Same length, one byte changed: only the digest can tell.
    flipped[123'456] = 'q';
    struct Case {
        const char* name;
        Answer answer;
        QString message;
        qint64 cap;
    };
    // The 404 answer carries the right bytes, so its status alone must refuse it. The last case
    // gives no length and lowers the cap to 1 MiB, so the received bytes have to be counted
    // against it.
    const Case cases[] = {
        {"a flipped byte", {200, flipped, {}, false, 0}, mismatchMessage, limits_.packageBytes},
        {"one byte short", {200, package.chopped(1), {}, false, 0}, mismatchMessage,
         limits_.packageBytes},
        {"not found", {404, package, {}, false, 0}, downloadMessage, limits_.packageBytes},
        {"claims 1 GiB", {200, {}, "Content-Length: 1073741824\r\n", false, qint64(1) << 30},
         downloadMessage, limits_.packageBytes},
        {"sends beyond the cap", {200, {}, {}, false, qint64(1) << 30}, downloadMessage,
         1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        limits_.packageBytes = c.cap;
        // The updater gets its limits when it is built, so a new one is needed for this case's
        // cap.
        updater_.reset();
        const UpdateRelease offered = release(QStringLiteral("1.5.0"), package);
        publish(offered, package);
        // Overrides only the package: manifest and signature stay valid, so the check finds the
        // release and the install is what fails.
        server_.answer(packagePath, c.answer);
        offerInstaller(QStringLiteral("1.5.0"));
        check(false);
        ASSERT_EQ(updater().status().state, State::available);

        // A placeholder: the list ends up empty only if the handler ran in the failed state and
        // found no file in the folder.
        QStringList filesWhenFailed{QStringLiteral("unset")};
        QObject::connect(&updater(), &Updater::statusChanged, [&] {
            if (updater().status().state == State::failed)
                filesWhenFailed = downloadedFiles();
        });
        const qint64 sentBefore = server_.floodSent();
        install(offered);
        EXPECT_EQ(updater().status(), (Updater::Status{State::failed, {}, c.message}));
        EXPECT_EQ(filesWhenFailed, QStringList());
        EXPECT_TRUE(workspace().openedFiles().isEmpty());
        EXPECT_LT(server_.floodSent() - sentBefore, qint64(256) << 20);
    }
}

TEST_F(UpdaterTest, StalledDownloadIsGivenUpAfterTheTimeOut)
{
    const UpdateRelease offered = release(QStringLiteral("1.5.0"), "p");
    publish(offered, "p");
    server_.answer(packagePath, {200, {}, {}, true, 0});
    check(false);
    updater().install(offered);
    ASSERT_TRUE(waitUntil([&] { return server_.requests().contains(packagePath); }));
    EXPECT_EQ(updater().status().state, State::downloading);
    // The file exists before its first byte arrives, so giving up has a file to remove.
    EXPECT_EQ(downloadedFiles().size(), 1); // the file being written
    advance(limits_.stall - std::chrono::milliseconds(1));
    EXPECT_EQ(updater().status().state, State::downloading);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(updater().status(), (Updater::Status{State::failed, {}, downloadMessage}));
    EXPECT_EQ(downloadedFiles(), QStringList());
}

TEST_F(UpdaterTest, InstallTakesOnlyTheOfferedNewerRelease)
{
    const UpdateRelease offered = release(QStringLiteral("1.5.0"), "p");
    publish(offered, "p");
    // Nothing offered yet.
    updater().install(offered);
    // Still idle: a release must have been found by this updater's own check before it can be
    // installed.
    EXPECT_EQ(updater().status(), Updater::Status{});

    check(false);
    UpdateRelease other = offered;
    // Same version, other digest: the version alone doesn't identify the offer.
    other.sha256 = QString(64, u'0');
    UpdateRelease older = offered;
    older.version = QStringLiteral("1.3");
    for (const UpdateRelease& refused : {other, older}) {
        updater().install(refused);
        EXPECT_EQ(updater().status(), (Updater::Status{State::available, offered, {}}));
    }
    EXPECT_FALSE(server_.requests().contains(packagePath));
}

TEST_F(UpdaterTest, StartChecksAfterThirtySecondsThenDailyWhenAutomatic)
{
    publish(release(QStringLiteral("1.5.0"), "p"));
    updater().start();
    // A second start must not add a second schedule; the count of one manifest request below would
    // show it.
    updater().start();
    advance(Updater::firstCheckDelay - std::chrono::seconds(1));
    EXPECT_EQ(updater().status().state, State::idle);
    advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return updater().status().state == State::available; }));
    EXPECT_EQ(server_.requests().count(manifestPath), 1);

    // The daily ticks follow the start, not the first check.
    prefs_.update([](AppPrefs& prefs) { prefs.updates.automatic = false; });
    // Together with the delay already passed this makes one full checkInterval since start(), the
    // moment of the first repeat.
    advance(Updater::checkInterval - Updater::firstCheckDelay);
    EXPECT_EQ(updater().status().state, State::available);
    // The repeat came while automatic was off and made no request, though the schedule itself goes
    // on.
    EXPECT_EQ(server_.requests().count(manifestPath), 1);

    prefs_.update([](AppPrefs& prefs) { prefs.updates.automatic = true; });
    advance(Updater::checkInterval);
    EXPECT_EQ(updater().status().state, State::checking);
    ASSERT_TRUE(waitUntil([&] { return updater().status().state == State::available; }));
    EXPECT_EQ(server_.requests().count(manifestPath), 2);
}

} // namespace
