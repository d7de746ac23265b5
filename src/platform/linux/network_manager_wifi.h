#pragma once

#include "platform/wifi.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QHash>
#include <QMap>

#include <memory>

class QDBusServiceWatcher;

namespace platform {

// How long NetworkManager is waited for.
struct NetworkManagerTimeOuts {
    int callMs = 5000;        // every plain call
    int scanMs = 15000;       // from RequestScan to LastScan moving
    int activationMs = 60000; // from a join's call to its connection's outcome
};

// The Wi-Fi device as NetworkManager on the system bus drives it: the manager's
// WirelessEnabled switch, the first device of type Wi-Fi with its access points (Ssid,
// Strength, Flags, WpaFlags, RsnFlags, Frequency), its active access point and its Metered
// state, and the Wi-Fi profiles of the settings service. Changes follow PropertiesChanged,
// AccessPointAdded and AccessPointRemoved, NewConnection and ConnectionRemoved, and the
// service coming and going. A scan is RequestScan and ends when LastScan moves; a known network
// is joined with ActivateConnection, a new one with AddAndActivateConnection, the password only
// inside its settings; a join ends when the active connection is activated or deactivated.
// Every call is asynchronous with a time-out. Without NetworkManager or a Wi-Fi device, there
// is nothing to drive.
class NetworkManagerWiFi final : public WiFi {
    Q_OBJECT
public:
    using TimeOuts = NetworkManagerTimeOuts;

    explicit NetworkManagerWiFi(const QDBusConnection& systemBus, TimeOuts timeOuts = {},
                                QObject* parent = nullptr);
    ~NetworkManagerWiFi() override;

    bool isAvailable() const override { return !device_.isEmpty(); }
    bool isPowered() const override { return isAvailable() && enabled_; }
    std::optional<QByteArray> currentSsid() const override;
    bool isMetered() const override;
    QList<WiFiAccessPoint> accessPoints() const override;
    QList<QByteArray> knownSsids() const override;

    void scan(std::function<void()> done) override;
    void setPowered(bool on, std::function<void(bool ok)> done) override;
    void joinKnown(const QByteArray& ssid, std::function<void(bool ok)> done) override;
    void joinNew(const QByteArray& ssid, std::optional<QString> password,
                 std::function<void(bool ok)> done) override;

    // The connection settings AddAndActivateConnection is given for `ssid` through an access
    // point with these flags: the key's management chosen from them, the password as its psk.
    static QMap<QString, QVariantMap> newConnectionSettings(const QByteArray& ssid,
                                                            const WiFiAccessPoint& point,
                                                            uint wpaFlags, uint rsnFlags,
                                                            const std::optional<QString>& password);

private slots:
    void propertiesChanged(const QDBusMessage& message);
    void accessPointAdded(const QDBusMessage& message);
    void accessPointRemoved(const QDBusMessage& message);
    void connectionsChanged(const QDBusMessage& message);

private:
    struct Point {
        WiFiAccessPoint reading;
        uint flags = 0;
        uint wpaFlags = 0;
        uint rsnFlags = 0;
    };
    struct Activation {
        std::function<void(bool ok)> done;
        int timer = 0;
    };

    void readAll();
    void forget();
    void readManager(const QVariantMap& properties);
    void readDevices(const QList<QDBusObjectPath>& devices);
    void readDevice(const QString& path);
    void readAccessPoints(std::function<void()> then);
    void readAccessPoint(const QString& path, std::function<void()> then);
    void readConnections();
    void applyPoint(const QString& path, const QVariantMap& properties);
    void applyWireless(const QVariantMap& properties);
    void finishScan();
    void activate(const QDBusMessage& call, bool added, std::function<void(bool ok)> done);
    void watchActivation(const QString& path, std::function<void(bool ok)> done);
    void activationState(const QString& path, uint state);
    void timerEvent(QTimerEvent* event) override;

    QDBusConnection bus_;
    TimeOuts timeOuts_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    bool enabled_ = false;
    QString device_;
    uint metered_ = 0;
    QString activePoint_;
    qlonglong lastScan_ = 0;
    QMap<QString, Point> points_;
    QMap<QString, QByteArray> connections_; // profile path -> its SSID
    QList<std::function<void()>> scanWaiters_;
    int scanTimer_ = 0;
    QHash<QString, Activation> activations_;
    quint64 generation_ = 0;
};

} // namespace platform
