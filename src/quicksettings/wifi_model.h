#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringView>

#include <optional>

namespace platform {
class Scheduler;
class WiFi;
} // namespace platform

// The state of the machine's Wi-Fi behind the quick settings' Wi-Fi page: the radio's power,
// the network the machine is on, the networks of the last scan with signal, security and
// whether the system remembers them, whether the connection is metered as a phone's hotspot
// is, and the progress and failures of power changes and joins. Network names are outside
// input: they are kept as the bytes the air carried and shown decoded, with replacement
// characters for what is not UTF-8. Every answer of the service comes back on the main
// thread; re-reads after an action wait on the platform's scheduler. Main thread.
class WiFiModel final : public QObject {
    Q_OBJECT
public:
    // One network in range.
    struct Network {
        QString ssid;     // the name as shown; never empty
        QByteArray bytes; // the name as the access point sends it; the network's identity
        int rssi = 0;     // received strength in dBm (for example -50)
        bool secure = true;
        bool known = false;

        bool operator==(const Network&) const = default;
    };

    // The delays of the re-reads after a power change and after a join.
    static constexpr int powerRereadMs = 600;
    static constexpr int joinRereadMs = 800;

    WiFiModel(platform::WiFi& wifi, platform::Scheduler& scheduler, QObject* parent = nullptr);

    // There is a Wi-Fi device; without one the tile and the page are hidden.
    bool isAvailable() const;
    bool powered() const { return powered_; }
    const std::optional<QString>& current() const { return current_; }
    const QList<Network>& networks() const { return networks_; }
    bool scanning() const { return scanning_; }
    bool onHotspot() const { return onHotspot_; }
    const std::optional<QString>& joining() const { return joining_; }
    const std::optional<QString>& message() const { return message_; }

    // Whether the system reveals network names, as a location permission decides where one is
    // needed: the statuses of such a permission, "authorized" being the one that allows it.
    enum class Location : qint32 { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };
    // Linux reveals network names to every program without a permission: always authorized.
    Location location() const { return location_; }
    bool nameAllowed() const { return location_ == Location::authorized; }

    // The page appeared: refresh, then scan.
    void open();
    // Reads the power, the current network and the metered state again.
    void refresh();
    // Scans when the radio is on and no scan runs; the result replaces the networks.
    void scan();
    // Switches the radio; 0.6 s after the answer the model reads it again, then scans (on)
    // or empties the list (off).
    void setPower(bool on);
    // Joins `network`: a remembered one without a password with its stored profile, any other
    // through the air with the password. The password is handed on and not kept.
    void join(const Network& network, std::optional<QString> password);

    // One record per name, the strongest (the first met on equal strength), ordered known
    // first, then stronger first, then by name in code-point order.
    static QList<Network> list(const QList<Network>& records);
    // Whether `a` comes before `b` in plain code-point order (case-sensitive, not by locale).
    static bool codePointLess(QStringView a, QStringView b);
    // The signal strength in dBm for a quality in percent (clamped to 0...100), on the scale
    // the system makes its percentages from: 100 % is -40 dBm, 0 % is -100.
    static int rssiForStrength(int percent);
    // The bars a signal shows: 3 from -59 dBm, 2 from -71, else 1.
    static int level(int rssi);
    // The shown form of a network name; empty for a hidden network (no bytes, or only zeros).
    static QString displayName(const QByteArray& ssid);

signals:
    // Something the page shows changed.
    void changed();

private:
    void readScan();

    platform::WiFi& wifi_;
    platform::Scheduler& scheduler_;
    bool powered_ = false;
    std::optional<QString> current_;
    QList<Network> networks_;
    bool scanning_ = false;
    bool onHotspot_ = false;
    std::optional<QString> joining_;
    std::optional<QString> message_;
    Location location_ = Location::authorized;
};
