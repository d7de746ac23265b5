#pragma once

#include "platform/wifi.h"

namespace platform {

// The simulated desktop's Wi-Fi device: none at first; tests script the radio, the networks in
// range and the remembered ones, and see every request. Requests answer at once, or wait for
// release() while held.
class SimWiFi final : public WiFi {
    Q_OBJECT
public:
    // One join asked for, with the route taken.
    struct Join {
        QByteArray ssid;
        bool known = false;
        std::optional<QString> password;
    };

    bool isAvailable() const override { return available_; }
    bool isPowered() const override { return available_ && powered_; }
    std::optional<QByteArray> currentSsid() const override;
    bool isMetered() const override { return metered_; }
    QList<WiFiAccessPoint> accessPoints() const override;
    QList<QByteArray> knownSsids() const override { return known_; }

    void scan(std::function<void()> done) override;
    void setPowered(bool on, std::function<void(bool ok)> done) override;
    void joinKnown(const QByteArray& ssid, std::function<void(bool ok)> done) override;
    void joinNew(const QByteArray& ssid, std::optional<QString> password,
                 std::function<void(bool ok)> done) override;

    // Scripting; each tells the observers.
    void setAvailable(bool available);
    void setRadio(bool powered);
    void setCurrent(std::optional<QByteArray> ssid);
    void setMetered(bool metered);
    void setAccessPoints(QList<WiFiAccessPoint> points);
    void setKnown(QList<QByteArray> known);
    // Power changes are refused from now on (the radio stays as it is).
    void setPowerRefused(bool refused) { powerRefused_ = refused; }
    // Joins fail from now on; a join that works puts the device on that network.
    void setJoinsFail(bool fail) { joinsFail_ = fail; }
    // While held, requests wait for release(), which answers them in order.
    void hold() { holding_ = true; }
    void release();
    qsizetype pending() const { return pending_.size(); }

    int scans() const { return scans_; }
    const QList<Join>& joins() const { return joins_; }

private:
    void answer(std::function<void()> reply);

    bool available_ = false;
    bool powered_ = false;
    std::optional<QByteArray> current_;
    bool metered_ = false;
    QList<WiFiAccessPoint> points_;
    QList<QByteArray> known_;
    bool powerRefused_ = false;
    bool joinsFail_ = false;
    bool holding_ = false;
    QList<std::function<void()>> pending_;
    int scans_ = 0;
    QList<Join> joins_;
};

} // namespace platform
