#pragma once

#include "platform/scheduler.h"
#include "utilities/update_release.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PrefsStore;
class QNetworkReply;

// Finds, fetches, verifies and hands over new versions of the suite. Once a day, and 30 s after
// `start`, it reads the update manifest when automatic checks are on; the settings can check on
// demand and install the version found. The manifest must carry a valid Ed25519 signature
// (`<manifest>.sig`) by one of the trusted keys; the package is trusted through the signed
// manifest's SHA-256, hashed through the descriptor it was written to in a private folder of the
// caches, and only then moved to its name and opened with the desktop's package installer, which
// asks for the administrator itself. The updater never installs anything itself. Everything goes
// over https alone, with caps on sizes and time-outs. A build that trusts no key checks nothing:
// the settings' button and install open the product's download page instead. Main thread only.
class Updater : public QObject {
    Q_OBJECT
public:
    enum class State {
        idle,        // nothing known yet, or a quiet check failed
        checking,    // a manifest request is under way
        upToDate,    // the manifest's version is not newer than the running one
        available,   // a newer version is offered (also after the hand-over to the installer)
        downloading, // a package download and its checks are under way
        failed,      // the last operation the user asked for failed; `message` says why
    };
    struct Status {
        State state = State::idle;
        // With `available`.
        UpdateRelease release;
        // With `failed`, translated.
        QString message;
        bool operator==(const Status&) const = default;
    };

    // What the updater trusts: the Ed25519 public keys (32 raw bytes each) that sign manifests,
    // and, for tests, certificate authorities for the transfers (none: the system's alone).
    struct Trust {
        QList<QByteArray> publicKeys;
        QList<QSslCertificate> authorities;
    };
    struct Limits {
        qint64 manifestBytes = 64 * 1024;
        qint64 signatureBytes = 1024;
        qint64 packageBytes = qint64(512) * 1024 * 1024;
        // A transfer that receives nothing for this long is given up.
        platform::Duration stall = std::chrono::seconds(30);
        // The manifest and its signature must each arrive whole within this long, however
        // slowly their bytes trickle in.
        platform::Duration manifestTime = std::chrono::seconds(60);
    };

    static constexpr platform::Duration checkInterval = std::chrono::hours(24);
    static constexpr platform::Duration firstCheckDelay = std::chrono::seconds(30);
    // The user default that holds the last version a quiet check announced.
    static constexpr const char* announcedKey = "updateAnnounced";
    // The user default that may name another manifest address (a valid https URL).
    static constexpr const char* feedKey = "TavelinUpdateFeed";

    Updater(PrefsStore& prefs, Trust trust, Limits limits, QObject* parent = nullptr);
    Updater(PrefsStore& prefs, Trust trust, QObject* parent = nullptr)
        : Updater(prefs, std::move(trust), Limits{}, parent)
    {}
    ~Updater() override;

    // The shell's updater, trusting what `builtInTrust` gives (made at the first call, kept for
    // the process), or the one installed.
    static Updater& shared();
    // Makes `updater` the shared one (null: back to the process's own); returns the previous.
    static Updater* installShared(Updater* updater);

    // The keys compiled into the program and no authorities but the system's.
    static Trust builtInTrust();

    // Starts the daily timer and the first automatic check; later calls do nothing.
    virtual void start();
    // One manifest check: `quietly` for the automatic ones, which announce a new version once
    // with a toast and fail silently; the settings' button fails with a message. Refused while a
    // check or a download is under way.
    virtual void check(bool quietly);
    // Downloads, verifies and opens the package of `release`, which must be the one the last
    // check offered (`available`); anything else is refused and changes nothing. Taken by value:
    // the caller may hand over the status's own release, which the download replaces.
    virtual void install(UpdateRelease release);

    const Status& status() const { return status_; }
    // Waits for a hand-over to the file manager still under way (it reaches the platform).
    void drain();

    // The manifest's address: the user default `feedKey` when it is a valid https URL, else the
    // built-in one.
    static QUrl feed();
    static QUrl builtInFeed();
    // The running version ("0" when unknown).
    static QString currentVersion();
    // The folder the packages are downloaded to, inside the caches.
    static QString downloadFolder();
    // The file name of the package of `version`.
    static QString packageName(const QString& version);
    // The product's download page, opened instead of a check or an install by a build that
    // trusts no key.
    static QUrl downloadPage();
    // The failure of a manifest whose signature does not verify, translated.
    static QString unsignedMessage();

signals:
    void statusChanged();

protected:
    // Shows `status` and tells the observers when it is another one (a test's fake updater
    // plays its states through it).
    void setStatus(Status status);

private:
    struct Transfer;
    using Finished = std::function<void(bool ok)>;

    void checkIfAutomatic();
    void checkFailed(bool quietly);
    void openDownloadPage();
    void manifestArrived(bool quietly, const QByteArray& manifest, const QByteArray& signature);
    void downloadFailed(const QString& message);
    void packageArrived(const UpdateRelease& release);
    void handOver(const UpdateRelease& release, const QString& path);

    // Gets `url` (https alone); what arrives goes to `sink`, which answers false to stop it.
    // `done` gets whether the whole body arrived with status 200, within `cap` bytes and without
    // a stall.
    // With `whole`, the entire transfer must also end within that long.
    void fetch(const QUrl& url, qint64 cap, std::optional<platform::Duration> whole,
               std::function<bool(const QByteArray&)> sink, Finished done);
    void armStallTimer();
    void endTransfer(bool ok);

    PrefsStore& prefs_;
    const Trust trust_;
    const Limits limits_;
    QNetworkAccessManager network_;
    Status status_;
    bool started_ = false;
    platform::TimerId dailyTimer_ = platform::TimerId::none;
    platform::TimerId firstCheckTimer_ = platform::TimerId::none;
    std::unique_ptr<Transfer> transfer_;
    // The package being written: its descriptor and temporary path.
    int packageDescriptor_ = -1;
    QString packageTemporary_;
    // Where the package is shown in the file manager; waited for by drain and at the end.
    QThreadPool reveals_;
};
