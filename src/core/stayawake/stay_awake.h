#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {
class Folders;
class PowerSources;
} // namespace platform

// What the shell and the stay-awake daemon share, so that the two cannot disagree: the names,
// the request file and its form, the battery reading, the cutoff and the keep-awake rule. Pure
// functions of their arguments, safe on any thread.
namespace StayAwake {

// The daemon's name: the suite prefix + ".stayawake".
QString label();
// Where a user's request lies: "stay-awake.json" in the suite's settings folder of their
// application support folder.
QString requestPath(const platform::Folders& folders);

inline constexpr qint64 cutoffMinimum = 5;
inline constexpr qint64 cutoffMaximum = 100;
inline constexpr qint64 cutoffStep = 5;
inline constexpr qint64 defaultCutoff = 5;
// A request file longer than this is no request.
inline constexpr qsizetype requestMaximumBytes = 4095;

// What the shell asks of the daemon.
struct Request {
    // The user wants the machine kept awake.
    bool on = false;
    // Battery percent at or below which the machine may sleep on battery.
    qint64 cutoff = defaultCutoff;
    // The shell process that wrote the request.
    qint32 pid = 0;
    bool operator==(const Request&) const = default;
};

// The internal battery now.
struct Power {
    bool onBattery = false;
    // 100 × current / maximum capacity, rounded toward zero (may pass 100).
    qint64 percent = 0;
    bool operator==(const Power&) const = default;
};

// The cutoff in use: the nearest multiple of 5 (halves away from zero), held to 5...100.
qint64 clampedCutoff(qint64 value);

// The request's file form: {"on":…,"cutoff":…,"pid":…}, in that order, no white space.
QByteArray encode(const Request& request);
// The request a file holds: an object with a Boolean "on", an integer "cutoff" and an integer
// "pid" in the signed 32-bit range above 0 (other members ignored), of at most
// requestMaximumBytes; its cutoff clamped. Nothing for anything else.
std::optional<Request> decode(const QByteArray& bytes);

// Whether the machine is kept awake: the request is on, the shell that wrote it runs, and the
// machine is on mains (or has no battery) or its battery is above the clamped cutoff.
bool keepsAwake(const std::optional<Request>& request, bool shellRunning,
                const std::optional<Power>& power);

// The internal battery of one power source's description (platform::PowerSources' keys);
// nothing for another kind of source or an unusable description.
std::optional<Power> power(const QVariantMap& description);
// The first internal battery among the sources; nothing when there is none.
std::optional<Power> currentPower(const platform::PowerSources& sources);

} // namespace StayAwake
