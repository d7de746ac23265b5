/*
 * Keeps one scripted Wi-Fi state that getters read and requests change. Requests with a result go
 * through answer(), which runs the reply at once or queues it until release(), so success is
 * judged against the state at reply time. A successful change goes through setRadio() or
 * setCurrent(), so `changed` is emitted before the requester's callback runs.
 */
#include "platform/sim/sim_wifi.h"

namespace platform {

std::optional<QByteArray> SimWiFi::currentSsid() const
{
    // The network stays stored while the radio is off, so it shows again once power returns.
    return isPowered() ? current_ : std::nullopt;
}

QList<WiFiAccessPoint> SimWiFi::accessPoints() const
{
    return isPowered() ? points_ : QList<WiFiAccessPoint>{};
}

void SimWiFi::answer(std::function<void()> reply)
{
    if (holding_)
        pending_.append(std::move(reply));
    else
        reply();
}

void SimWiFi::release()
{
    holding_ = false;
    // Holding ends and the queue is emptied before the first reply runs, so a reply may make new
    // requests without altering the list being walked.
    const QList<std::function<void()>> replies = std::exchange(pending_, {});
    for (const std::function<void()>& reply : replies)
        reply();
}

void SimWiFi::scan(std::function<void()> done)
{
    ++scans_;
    answer(std::move(done));
}

void SimWiFi::setPowered(bool on, std::function<void(bool ok)> done)
{
    answer([this, on, done = std::move(done)] {
        const bool ok = available_ && !powerRefused_;
        if (ok && powered_ != on)
            setRadio(on);
        done(ok);
    });
}

void SimWiFi::joinKnown(const QByteArray& ssid, std::function<void(bool ok)> done)
{
    // Recorded when asked, so joins() shows it even while the answer is held.
    joins_.append({ssid, true, std::nullopt});
    answer([this, ssid, done = std::move(done)] {
        const bool ok = !joinsFail_ && isPowered() && known_.contains(ssid);
        if (ok)
            setCurrent(ssid);
        done(ok);
    });
}

void SimWiFi::joinNew(const QByteArray& ssid, std::optional<QString> password,
                      std::function<void(bool ok)> done)
{
    joins_.append({ssid, false, password});
    answer([this, ssid, done = std::move(done)] {
        bool inRange = false;
        for (const WiFiAccessPoint& point : std::as_const(points_))
            inRange = inRange || point.ssid == ssid;
        const bool ok = !joinsFail_ && isPowered() && inRange;
        if (ok) {
            // Appended directly rather than through setKnown(), so a join emits `changed` once,
            // from setCurrent(). The password is recorded but plays no part in the result.
            if (!known_.contains(ssid))
                known_.append(ssid);
            setCurrent(ssid);
        }
        done(ok);
    });
}

void SimWiFi::setAvailable(bool available)
{
    available_ = available;
    emit changed();
}

void SimWiFi::setRadio(bool powered)
{
    powered_ = powered;
    emit changed();
}

void SimWiFi::setCurrent(std::optional<QByteArray> ssid)
{
    current_ = std::move(ssid);
    emit changed();
}

void SimWiFi::setMetered(bool metered)
{
    metered_ = metered;
    emit changed();
}

void SimWiFi::setAccessPoints(QList<WiFiAccessPoint> points)
{
    points_ = std::move(points);
    emit changed();
}

void SimWiFi::setKnown(QList<QByteArray> known)
{
    known_ = std::move(known);
    emit changed();
}

} // namespace platform
