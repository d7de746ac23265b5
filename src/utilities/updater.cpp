/*
 * Fetches the signed manifest, offers a newer release and downloads its package. check() chains
 * two fetch() calls, manifest then signature, into manifestArrived(); install() accepts only the
 * release this left in status_, streams the package to a temporary file, and packageArrived()
 * checks and renames it before handOver(). transfer_ is the single slot for a running request, and
 * endTransfer() empties it before reporting the result, so one fetch can start the next.
 * packageDescriptor_ and packageTemporary_ describe the unfinished package and are reset together.
 */
#include "utilities/updater.h"

#include "core/capture_toast.h"
#include "core/file_digest.h"
#include "platform/file_system.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "utilities/update_signature.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QThreadPool>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TAVELIN_UPDATE_ENDPOINT
#define TAVELIN_UPDATE_ENDPOINT "https://tavelin.app"
#endif
#ifndef TAVELIN_UPDATE_PUBLIC_KEY
#define TAVELIN_UPDATE_PUBLIC_KEY ""
#endif

// One running request. `sink` receives each chunk and returns false to stop the transfer; `done`
// is called once by endTransfer(), but not when the updater is destroyed first.
struct Updater::Transfer {
    QPointer<QNetworkReply> reply;
    qint64 cap = 0;
    qint64 received = 0;
    std::function<bool(const QByteArray&)> sink;
    Finished done;
    platform::TimerId stallTimer = platform::TimerId::none;
    platform::TimerId wholeTimer = platform::TimerId::none;
};

namespace {

// The most a transfer buffers ahead of what it has checked.
constexpr qint64 readAhead = 256 * 1024;

// Returns a reference so that installShared() can assign through it; null means that shared() uses
// the process's own updater.
Updater*& installedUpdater()
{
    static Updater* updater = nullptr;
    return updater;
}

// Applied to the feed, to the package address, to each redirect target and to the address that
// finally answered.
bool isHttpsAddress(const QUrl& url)
{
    return url.isValid() && !url.isRelative() && url.scheme() == QLatin1String("https") &&
           !url.host().isEmpty();
}

// Writes all of `data` to `descriptor`; false on any error.
bool writeWhole(int descriptor, const QByteArray& data)
{
    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        // write() may take only part of the data, so the loop advances by what was accepted; an
        // interrupted call is simply repeated.
        const ssize_t written = ::write(descriptor, next, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        next += written;
        left -= written;
    }
    return true;
}

// The download folder, made when missing: a real folder (never a link) of this user, private to
// it. Empty when it cannot be had.
QString privateDownloadFolder()
{
    const QString folder = Updater::downloadFolder();
    const QString parent = QFileInfo(folder).path();
    if (!QDir().mkpath(parent))
        return {};
    const QByteArray name = QFile::encodeName(folder);
    // An existing name is accepted here and judged below, since EEXIST does not say whether it is
    // a folder, a link or a file.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat info {};
    // lstat() describes a link itself rather than its target, so a link to a folder fails the
    // folder test.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return {};
    // The mask covers the special bits as well as the permissions: a folder found at 0755 is
    // narrowed to 0700, and failure to do so refuses the folder.
    if ((info.st_mode & 07777) != 0700 && ::chmod(name.constData(), 0700) != 0)
        return {};
    return folder;
}

} // namespace

Updater::Updater(PrefsStore& prefs, Trust trust, Limits limits, QObject* parent)
    : QObject(parent), prefs_(prefs), trust_(std::move(trust)), limits_(limits)
{
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

Updater::~Updater()
{
    if (transfer_) {
        if (transfer_->reply) {
            // abort() emits finished() at once, so the reply is disconnected first; otherwise the
            // handlers would run on a half-destroyed updater.
            transfer_->reply->disconnect(this);
            transfer_->reply->abort();
        }
        transfer_.reset();
    }
    // An open descriptor means that a package is unfinished, so its temporary file is removed too.
    if (packageDescriptor_ >= 0) {
        ::close(packageDescriptor_);
        ::unlink(QFile::encodeName(packageTemporary_).constData());
    }
    // The platform may already be gone at shutdown, and its scheduler with it.
    if (platform::Platform* platform = platform::Platform::currentIfInstalled()) {
        platform->scheduler().cancel(dailyTimer_);
        platform->scheduler().cancel(firstCheckTimer_);
    }
}

Updater& Updater::shared()
{
    if (Updater* updater = installedUpdater())
        return *updater;
    // Created only when no updater is installed. Since only the pointer is static, the object is
    // not destroyed at process exit.
    static Updater* own = new Updater(PrefsStore::shared(), builtInTrust());
    return *own;
}

Updater* Updater::installShared(Updater* updater)
{
    Updater* previous = installedUpdater();
    installedUpdater() = updater;
    return previous;
}

Updater::Trust Updater::builtInTrust()
{
    Trust trust;
    const QByteArray key = QByteArray::fromBase64(QByteArrayLiteral(TAVELIN_UPDATE_PUBLIC_KEY));
    // Without a key the list stays empty, and check() and install() then lead to the download page
    // instead of fetching anything.
    if (!key.isEmpty())
        trust.publicKeys.append(key);
    return trust;
}

void Updater::start()
{
    // A second start would overwrite the timer ids, leaving the first pair impossible to cancel.
    if (started_)
        return;
    started_ = true;
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    // The callbacks hold a guarded pointer, so one that runs after the updater is gone does
    // nothing.
    const QPointer<Updater> self(this);
    dailyTimer_ = scheduler.every(checkInterval, [self] {
        if (self)
            self->checkIfAutomatic();
    });
    firstCheckTimer_ = scheduler.after(firstCheckDelay, [self] {
        if (self)
            self->checkIfAutomatic();
    });
}

void Updater::checkIfAutomatic()
{
    // The setting is read at each tick, so switching it takes effect without touching the timers.
    if (prefs_.config().updates.automatic)
        check(true);
}

QUrl Updater::builtInFeed()
{
    return QUrl(QStringLiteral(TAVELIN_UPDATE_ENDPOINT "/updates/latest.json"));
}

QUrl Updater::feed()
{
    // A stored address may replace the built-in feed, but only if it is a string holding an https
    // URL. It changes where the manifest comes from, not which keys must have signed it.
    const QVariant value =
        platform::Platform::current().defaults().value(QLatin1String(feedKey));
    if (value.typeId() == QMetaType::QString) {
        const QUrl url(value.toString(), QUrl::StrictMode);
        if (isHttpsAddress(url))
            return url;
    }
    return builtInFeed();
}

QString Updater::currentVersion()
{
    const QString version = platform::Platform::current().bundle().version();
    // With "0" as the fallback, any release with a nonzero number in its version counts as newer.
    return version.isEmpty() ? QStringLiteral("0") : version;
}

QString Updater::downloadFolder()
{
    return platform::Platform::current().folders().path(platform::Folder::caches) +
           QStringLiteral("/Tavelin/Updates");
}

// The version goes in unchanged, so it must have passed isSafeVersion(); decode() and install()
// both test it.
QString Updater::packageName(const QString& version)
{
    return QStringLiteral("Tavelin-") + version + QStringLiteral(".deb");
}

void Updater::setStatus(Status status)
{
    // Listeners hear only of real changes, and the new status is stored before they are told.
    if (status == status_)
        return;
    status_ = std::move(status);
    emit statusChanged();
}

void Updater::check(bool quietly)
{
    // `transfer_` is tested as well as the state because there is one slot for requests: a second
    // fetch would displace the running one.
    if (status_.state == State::checking || status_.state == State::downloading || transfer_)
        return;
    // A build that trusts no key can verify no manifest: the user gets the download page.
    if (trust_.publicKeys.isEmpty()) {
        if (!quietly)
            openDownloadPage();
        return;
    }
    // Set before fetching, because fetch() can report failure before it returns and that result
    // must come last.
    setStatus({State::checking, {}, {}});

    const QUrl manifestUrl = feed();
    QUrl signatureUrl = manifestUrl;
    // Only the path changes, so "/updates/latest.json" becomes "/updates/latest.json.sig" and a
    // query in the feed address is kept.
    signatureUrl.setPath(manifestUrl.path() + QStringLiteral(".sig"));
    // The buffer is shared because check() returns long before the data arrives; the callbacks
    // keep it alive.
    auto manifest = std::make_shared<QByteArray>();
    auto appendManifest = [manifest](const QByteArray& chunk) {
        manifest->append(chunk);
        return true;
    };
    fetch(manifestUrl, limits_.manifestBytes, limits_.manifestTime, appendManifest,
          [this, quietly, manifest, signatureUrl](bool ok) {
              if (!ok)
                  return checkFailed(quietly);
              auto signature = std::make_shared<QByteArray>();
              auto appendSignature = [signature](const QByteArray& chunk) {
                  signature->append(chunk);
                  return true;
              };
              // Started from inside the first transfer's callback, when the slot is already free.
              // The time limit starts anew, so manifest and signature each get the full
              // manifestTime.
              fetch(signatureUrl, limits_.signatureBytes, limits_.manifestTime, appendSignature,
                    [this, quietly, manifest, signature](bool signatureOk) {
                        if (!signatureOk)
                            return checkFailed(quietly);
                        manifestArrived(quietly, *manifest, *signature);
                    });
          });
}

// A quiet check returns to idle without a message, so a background check made offline does not
// disturb the user.
void Updater::checkFailed(bool quietly)
{
    if (quietly)
        setStatus({State::idle, {}, {}});
    else
        setStatus({State::failed, {},
                   tr("Couldn't check for updates. Check the internet connection and try again.")});
}

void Updater::manifestArrived(bool quietly, const QByteArray& manifest, const QByteArray& signature)
{
    // Nothing of an unsigned manifest is read.
    if (!UpdateSignature::verify(manifest, signature, trust_.publicKeys)) {
        if (quietly)
            setStatus({State::idle, {}, {}});
        else
            setStatus({State::failed, {}, unsignedMessage()});
        return;
    }
    // Decoded from the very bytes whose signature was just verified. A signed manifest that does
    // not decode is reported like a failed fetch.
    const std::optional<UpdateRelease> release = UpdateRelease::decode(manifest);
    if (!release)
        return checkFailed(quietly);
    if (!UpdateRelease::isNewer(release->version, currentVersion())) {
        setStatus({State::upToDate, {}, {}});
        return;
    }
    // Set before the quiet branch, so the release can be installed whether or not a toast follows.
    setStatus({State::available, *release, {}});
    if (!quietly)
        return;
    platform::UserDefaults& defaults = platform::Platform::current().defaults();
    const QVariant announced = defaults.value(QLatin1String(announcedKey));
    // One toast per version: after 1.5 has been announced, later quiet checks stay silent until
    // the manifest offers another version such as 1.6.
    if (announced.typeId() == QMetaType::QString && announced.toString() == release->version)
        return;
    defaults.setValue(QLatin1String(announcedKey), release->version);
    CaptureToast::shared().show(tr("Tavelin %1 is available: Settings › About").arg(release->version));
}

QString Updater::unsignedMessage()
{
    // Said of the update's description: at this point nothing has been downloaded.
    return tr("The update information isn't signed by Tavelin's developer: nothing was downloaded.");
}

QUrl Updater::downloadPage()
{
    return QUrl(QStringLiteral(TAVELIN_UPDATE_ENDPOINT "/download"));
}

void Updater::openDownloadPage()
{
    platform::Platform::current().workspace().openUrl(downloadPage());
}

// Tasks in the pool hold a reference to the platform's workspace, so this has to return before the
// platform is torn down.
void Updater::drain()
{
    reveals_.waitForDone();
}

// The release is taken by value because the change to downloading clears status_.release, which a
// caller may have passed in.
void Updater::install(UpdateRelease release)
{
    if (trust_.publicKeys.isEmpty())
        return openDownloadPage();
    // Only the release of the signed manifest just read, and never an older one.
    if (status_.state != State::available || status_.release != release || transfer_ ||
        !UpdateRelease::isSafeVersion(release.version) || !isHttpsAddress(release.pkg) ||
        !UpdateRelease::isNewer(release.version, currentVersion()))
        return;
    setStatus({State::downloading, {}, {}});

    const QString folder = privateDownloadFolder();
    if (folder.isEmpty())
        return downloadFailed(
            tr("Couldn't download the update. Check the internet connection and try again."));
    // The temporary sits in the same folder as the final name, so finishing is a plain rename. For
    // version 1.5 the template is ".Tavelin-1.5.deb.XXXXXX".
    QByteArray temporary =
        QFile::encodeName(folder + QStringLiteral("/.") + packageName(release.version)) +
        QByteArrayLiteral(".XXXXXX");
    // mkostemp() replaces the X's in place, so `temporary` holds the real name only afterwards.
    // The file is new and readable by the user alone, and O_CLOEXEC keeps the descriptor out of
    // programs started meanwhile.
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0)
        return downloadFailed(
            tr("Couldn't download the update. Check the internet connection and try again."));
    packageDescriptor_ = descriptor;
    packageTemporary_ = QFile::decodeName(temporary);

    // A package has no overall time limit, since a slow connection may need long; the byte cap and
    // the stall timer still bound it. A failed write, such as on a full disk, ends the transfer
    // through the sink's result.
    fetch(
        release.pkg, limits_.packageBytes, std::nullopt,
        [this](const QByteArray& chunk) { return writeWhole(packageDescriptor_, chunk); },
        [this, release](bool ok) {
            if (!ok)
                return downloadFailed(tr(
                    "Couldn't download the update. Check the internet connection and try again."));
            packageArrived(release);
        });
}

void Updater::downloadFailed(const QString& message)
{
    // A rejected package is gone before anyone hears of it.
    if (packageDescriptor_ >= 0) {
        ::close(packageDescriptor_);
        ::unlink(QFile::encodeName(packageTemporary_).constData());
    }
    // Descriptor numbers are reused by the system, so the old one must be forgotten or the
    // destructor could close an unrelated file. Before a temporary exists it is already -1, and
    // only the status changes.
    packageDescriptor_ = -1;
    packageTemporary_.clear();
    setStatus({State::failed, {}, message});
}

void Updater::packageArrived(const UpdateRelease& release)
{
    // Hashed through the descriptor it was written to: whatever took its name meanwhile.
    const FileDigest::Result digest =
        FileDigest::ofDescriptor(FileDigest::Algorithm::sha256, packageDescriptor_);
    // The manifest may give the digest in either case, so it is lowered before comparing. A digest
    // that could not be computed is refused like a mismatch.
    if (!digest || digest.hex != release.sha256.toLower())
        return downloadFailed(
            tr("The downloaded update didn't match: it was deleted. Try again later."));

    const QString destination =
        QFileInfo(packageTemporary_).path() + u'/' + packageName(release.version);
    // An older download of the same version goes (a link there is removed, never followed);
    // whatever takes the name meanwhile is not replaced.
    ::unlink(QFile::encodeName(destination).constData());
    // The descriptor is still set here, so on failure downloadFailed() deletes the temporary.
    if (platform::renameNoReplace(packageTemporary_, destination) != 0)
        return downloadFailed(
            tr("Couldn't download the update. Check the internet connection and try again."));
    ::close(packageDescriptor_);
    // From here on the package has its final name and no longer counts as unfinished; neither a
    // later failure nor the destructor removes it.
    packageDescriptor_ = -1;
    packageTemporary_.clear();

    // Available again rather than finished, so the user can repeat the installation if the
    // installer was dismissed.
    setStatus({State::available, release, {}});
    handOver(release, destination);
}

void Updater::handOver(const UpdateRelease& release, const QString& path)
{
    // The desktop's package installer takes it over and asks for the administrator itself.
    platform::Workspace& workspace = platform::Platform::current().workspace();
    // With no application for the file, or when opening fails, the package is shown in the file
    // manager instead.
    if (!workspace.applicationsToOpen(path).isEmpty() && workspace.openFile(path))
        return;
    // The file manager may keep the caller waiting; the shell waits for it before the
    // platform goes (drain).
    reveals_.start([&workspace, path] { workspace.reveal(path); });
    CaptureToast::shared().show(
        tr("Tavelin %1 was downloaded: open it in the file manager to install it.")
            .arg(release.version));
}

// Starts a request whose chunks go to `sink` and whose outcome goes to `done`. The caller must
// have made sure that no transfer is running, because a new one replaces it without calling its
// `done`. For an address that is not https, `done` runs before this returns.
void Updater::fetch(const QUrl& url, qint64 cap, std::optional<platform::Duration> whole,
                    std::function<bool(const QByteArray&)> sink, Finished done)
{
    if (!isHttpsAddress(url))
        return done(false);

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // A cached manifest could hide a new release or be paired with a newer signature, so each
    // request goes to the network.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setMaximumRedirectsAllowed(5);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // Extra authorities are added to the system's, not put in their place, and only in this
    // request's copy of the configuration.
    if (!trust_.authorities.isEmpty())
        ssl.addCaCertificates(trust_.authorities);
    request.setSslConfiguration(ssl);

    QNetworkReply* reply = network_.get(request);
    // Qt's network thread reads no further ahead of us than this, so a sender that floods is
    // held back by the connection itself while the cap is checked here.
    reply->setReadBufferSize(readAhead);
    transfer_ = std::make_unique<Transfer>();
    transfer_->reply = reply;
    transfer_->cap = cap;
    transfer_->sink = std::move(sink);
    transfer_->done = std::move(done);

    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        // Each handler first checks that its reply is still the current one, so a late signal
        // cannot end or feed a newer transfer.
        if (!transfer_ || transfer_->reply != reply)
            return;
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        // A declared length above the cap ends the transfer before any of the body is taken. The
        // header may be absent or wrong, so the bytes are counted as well.
        if (known && length > transfer_->cap)
            endTransfer(false);
    });
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (transfer_ && transfer_->reply == reply && !isHttpsAddress(target))
            endTransfer(false);
    });
    // Passes on what has arrived; false means the transfer is over and `transfer_` must not be
    // used further.
    auto take = [this, reply] {
        if (!transfer_ || transfer_->reply != reply)
            return false;
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return true;
        transfer_->received += chunk.size();
        // The count is tested before the sink sees the chunk: with a cap of 100 and 90 bytes
        // received, a chunk of 20 makes 110, so it is dropped and the transfer fails.
        if (transfer_->received > transfer_->cap || !transfer_->sink(chunk)) {
            endTransfer(false);
            return false;
        }
        armStallTimer();
        return true;
    };
    connect(reply, &QNetworkReply::readyRead, this, take);
    connect(reply, &QNetworkReply::finished, this, [this, reply, take] {
        // Bytes can remain unread when the reply finishes, so they are taken first; they may still
        // exceed the cap.
        if (!take())
            return;
        // Status 200 alone counts as success, so an empty or partial answer (204, 206) fails even
        // without a network error. The address is the one reached after redirects.
        const bool ok = reply->error() == QNetworkReply::NoError &&
                        reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200 &&
                        isHttpsAddress(reply->url());
        endTransfer(ok);
    });
    // Armed before any data arrives, so a connection that never answers is ended too.
    armStallTimer();
    if (whole) {
        const QPointer<Updater> self(this);
        // Never restarted, unlike the stall timer: a sender that trickles bytes keeps postponing
        // the stall but still meets this limit.
        transfer_->wholeTimer =
            platform::Platform::current().scheduler().after(*whole, [self, reply] {
                if (self && self->transfer_ && self->transfer_->reply == reply)
                    self->endTransfer(false);
            });
    }
}

// Restarts the countdown to `limits_.stall`; called at the start and after each chunk. `transfer_`
// must be set.
void Updater::armStallTimer()
{
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    scheduler.cancel(transfer_->stallTimer);
    const QPointer<Updater> self(this);
    QNetworkReply* reply = transfer_->reply;
    transfer_->stallTimer = scheduler.after(limits_.stall, [self, reply] {
        if (self && self->transfer_ && self->transfer_->reply == reply)
            self->endTransfer(false);
    });
}

void Updater::endTransfer(bool ok)
{
    // Moving the transfer out first empties the slot, so `done` can begin another fetch and a
    // signal raised while ending finds nothing to act on.
    const std::unique_ptr<Transfer> transfer = std::move(transfer_);
    platform::Scheduler& scheduler = platform::Platform::current().scheduler();
    scheduler.cancel(transfer->stallTimer);
    scheduler.cancel(transfer->wholeTimer);
    if (QNetworkReply* reply = transfer->reply) {
        // Disconnected before abort(), which would otherwise call the finished handler from within
        // this method.
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        // This often runs inside one of the reply's own signals, so deletion has to wait for the
        // event loop.
        reply->deleteLater();
    }
    // Called last, with timers and reply already settled, because it may start the next transfer.
    transfer->done(ok);
}
