/*
 * Caches the radio's state and emits changed when it moves, so the page can draw from plain
 * getters. Scans, power changes and joins are asynchronous: each updates its fields, emits, asks
 * the service and finishes in a callback. Power changes and joins then wait on the scheduler
 * before reading the system again. The callbacks hold a QPointer and check it, because the model
 * may be destroyed before they run.
 */
#include "quicksettings/wifi_model.h"

#include "platform/scheduler.h"
#include "platform/wifi.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <cmath>

WiFiModel::WiFiModel(platform::WiFi& wifi, platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), wifi_(wifi), scheduler_(scheduler)
{
    // The radio and the current network follow the system; the list changes only by scans.
    connect(&wifi_, &platform::WiFi::changed, this, &WiFiModel::refresh);
}

bool WiFiModel::isAvailable() const
{
    return wifi_.isAvailable();
}

void WiFiModel::open()
{
    refresh();
    scan();
}

void WiFiModel::refresh()
{
    const bool powered = wifi_.isPowered();
    std::optional<QString> current;
    if (const std::optional<QByteArray> ssid = wifi_.currentSsid()) {
        const QString name = displayName(*ssid);
        if (!name.isEmpty())
            current = name;
    }
    const bool hotspot = current && wifi_.isMetered();
    // Without a difference there is no signal, so readScan() can call this right after its own.
    // All three fields are stored before the signal, so a listener sees them agree.
    if (powered == powered_ && current == current_ && hotspot == onHotspot_)
        return;
    powered_ = powered;
    current_ = current;
    onHotspot_ = hotspot;
    emit changed();
}

void WiFiModel::scan()
{
    // Tests the cached powered_, not the service, which is why open() and setPower() call
    // refresh() first.
    if (!powered_ || scanning_)
        return;
    scanning_ = true;
    emit changed();
    wifi_.scan([self = QPointer<WiFiModel>(this)] {
        if (self)
            self->readScan();
    });
}

void WiFiModel::readScan()
{
    // The device went while it scanned: the scan ends without a result.
    if (!wifi_.isAvailable()) {
        scanning_ = false;
        emit changed();
        refresh();
        return;
    }
    const QList<QByteArray> knownList = wifi_.knownSsids();
    // Remembered networks are matched by raw bytes, since different bytes can decode to the same
    // shown name.
    const QSet<QByteArray> known(knownList.cbegin(), knownList.cend());
    QList<Network> records;
    for (const platform::WiFiAccessPoint& point : wifi_.accessPoints()) {
        const QString name = displayName(point.ssid);
        if (name.isEmpty())
            continue;
        records.append({name, point.ssid, rssiForStrength(point.strength), !point.open,
                        known.contains(point.ssid)});
    }
    networks_ = list(records);
    scanning_ = false;
    emit changed();
    refresh();
}

void WiFiModel::setPower(bool on)
{
    message_.reset();
    emit changed();
    wifi_.setPowered(on, [self = QPointer<WiFiModel>(this), on](bool ok) {
        if (!self)
            return;
        if (!ok) {
            self->message_ = on ? QCoreApplication::translate(
                                      "WiFiModel", "Your computer refused to turn Wi-Fi on.")
                                : QCoreApplication::translate(
                                      "WiFiModel", "Your computer refused to turn Wi-Fi off.");
            emit self->changed();
        }
        // The wait follows success and failure alike; powered_ keeps its old value until this
        // re-read unless the service signals a change sooner.
        self->scheduler_.after(std::chrono::milliseconds(powerRereadMs), [self, on] {
            if (!self)
                return;
            self->refresh();
            if (on) {
                self->scan();
            } else if (!self->networks_.isEmpty()) {
                self->networks_.clear();
                emit self->changed();
            }
        });
    });
}

void WiFiModel::join(const Network& network, std::optional<QString> password)
{
    if (!wifi_.isAvailable())
        return;
    joining_ = network.ssid;
    message_.reset();
    emit changed();
    // The name is copied because the answer may come after the caller's network is gone. joining_
    // stays set through the answer and the 800 ms wait, so the row shows busy until then.
    auto done = [self = QPointer<WiFiModel>(this), name = network.ssid](bool ok) {
        if (!self)
            return;
        self->scheduler_.after(std::chrono::milliseconds(joinRereadMs), [self, name, ok] {
            if (!self)
                return;
            self->joining_.reset();
            if (!ok)
                self->message_ =
                    QCoreApplication::translate(
                        "WiFiModel", "Couldn't join %1. Check the password and try again.")
                        .arg(name);
            emit self->changed();
            self->refresh();
        });
    };
    if (network.known && !password)
        wifi_.joinKnown(network.bytes, std::move(done));
    else
        wifi_.joinNew(network.bytes, std::move(password), std::move(done));
}

QList<WiFiModel::Network> WiFiModel::list(const QList<Network>& records)
{
    QList<Network> kept;
    QHash<QByteArray, qsizetype> at;
    for (const Network& record : records) {
        const auto found = at.constFind(record.bytes);
        if (found == at.cend()) {
            // The size before the append is the index the record is about to get, and it stays
            // right because nothing moves until the sort. With A at -70, B at -60 and A at -50,
            // the third record replaces the first in place.
            at.insert(record.bytes, kept.size());
            kept.append(record);
        } else if (record.rssi > kept[*found].rssi) {
            kept[*found] = record;
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Network& a, const Network& b) {
        if (a.known != b.known)
            return a.known;
        if (a.rssi != b.rssi)
            return a.rssi > b.rssi;
        return codePointLess(a.ssid, b.ssid);
    });
    return kept;
}

bool WiFiModel::codePointLess(QStringView a, QStringView b)
{
    // UTF-16 units order the characters beyond U+FFFF (pairs of surrogates, D800 to DFFF)
    // before those from U+E000 up; code points do not.
    const auto codePoint = [](QStringView text, qsizetype& at) -> char32_t {
        const char16_t unit = text[at].unicode();
        if (QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
            QChar::isLowSurrogate(text[at + 1].unicode())) {
            at += 2;
            return QChar::surrogateToUcs4(unit, text[at - 1].unicode());
        }
        ++at;
        return unit;
    };
    qsizetype i = 0;
    qsizetype j = 0;
    // U+FF5E comes before U+1F600 here, although the latter's first unit, D83D, is the smaller
    // one. A lone surrogate counts as its own value.
    while (i < a.size() && j < b.size()) {
        const char32_t left = codePoint(a, i);
        const char32_t right = codePoint(b, j);
        if (left != right)
            return left < right;
    }
    // After equal beginnings the shorter text comes first; equal texts give false, as
    // std::stable_sort requires of its comparison.
    return i >= a.size() && j < b.size();
}

int WiFiModel::rssiForStrength(int percent)
{
    return int(std::lround(std::clamp(percent, 0, 100) * 0.6)) - 100;
}

// On the scale of rssiForStrength(), three bars start at 68 % (-59) and two at 48 % (-71). The
// result is at least 1, so the page lights at least a third of the symbol.
int WiFiModel::level(int rssi)
{
    if (rssi >= -59)
        return 3;
    if (rssi >= -71)
        return 2;
    return 1;
}

QString WiFiModel::displayName(const QByteArray& ssid)
{
    // std::all_of is true for an empty array, so this one test also covers a name without bytes.
    if (std::all_of(ssid.cbegin(), ssid.cend(), [](char byte) { return byte == '\0'; }))
        return {};
    return QString::fromUtf8(ssid);
}
