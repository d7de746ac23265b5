/*
 * Turns a zoom into JSON and back, and proposes new zooms from click times. Reading yields either
 * a complete zoom or nothing. The search for zooms works on a copy of the existing list, so
 * running it again over its own result adds nothing where its zooms already lie.
 */
#include "recorder/recording_zoom.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

QJsonObject RecordingZoom::toJson() const
{
    return QJsonObject{{"id", id.toString(QUuid::WithoutBraces).toUpper()},
                       {"start", start},
                       {"end", end},
                       {"amount", amount},
                       {"mode", rawValue(mode)},
                       {"x", x},
                       {"y", y},
                       {"smooth", smooth}};
}

std::optional<RecordingZoom> RecordingZoom::fromJson(const QJsonObject& object)
{
    // Gathers the type checks of the five numbers. A missing key reads as 0 and clears this, so
    // one test after the reads covers them.
    bool ok = true;
    const auto number = [&](const char* key) {
        const QJsonValue value = object.value(QLatin1String(key));
        ok = ok && value.isDouble();
        return value.toDouble();
    };
    RecordingZoom zoom;
    const QJsonValue id = object.value("id");
    zoom.id = QUuid::fromString(id.toString());
    zoom.start = number("start");
    zoom.end = number("end");
    zoom.amount = number("amount");
    zoom.x = number("x");
    zoom.y = number("y");
    const QJsonValue smooth = object.value("smooth");
    zoom.smooth = smooth.toBool();
    const std::optional<Mode> mode = fromRawValue<Mode>(object.value("mode").toString());
    // Text that is not a UUID parses to the null id, refused here.
    if (!ok || !id.isString() || zoom.id.isNull() || !smooth.isBool() || !mode)
        return std::nullopt;
    zoom.mode = *mode;
    return zoom;
}

namespace RecordingZoomEdits {

double amount(double setting)
{
    // Infinity gives 2 as well, not 4, and std::clamp would let NaN through.
    if (!std::isfinite(setting))
        return 2;
    return std::clamp(setting, 1.1, 4.0);
}

Found find(const std::vector<double>& presses, const std::vector<ClipRange>& clips,
           const std::vector<RecordingZoom>& existing, double recording, double amount)
{
    std::vector<double> times;
    for (const double t : presses)
        if (std::isfinite(t) && std::any_of(clips.begin(), clips.end(), [t](const ClipRange& clip) {
                return clip.start <= t && t < clip.end;
            }))
            times.push_back(t);
    std::sort(times.begin(), times.end());

    Found found;
    found.zooms = existing;
    const auto propose = [&](double first, double last) {
        // Within [0, recording]; a recording length that is not a number gives no span.
        const double start = std::max(0.0, std::min(recording, first - 0.6));
        const double end = std::max(0.0, std::min(recording, last + 1.0));
        // With a NaN recording, std::min keeps the NaN and std::max(0.0, NaN) gives 0, so both
        // ends are 0 and the span is refused. The order of the arguments matters.
        if (!(end - start >= 0.3))
            return;
        if (std::any_of(found.zooms.begin(), found.zooms.end(),
                        [&](const RecordingZoom& zoom) { return zoom.start < end && start < zoom.end; }))
            return;
        RecordingZoom zoom;
        zoom.start = start;
        zoom.end = end;
        zoom.amount = amount;
        found.zooms.push_back(zoom);
        ++found.added;
    };
    for (std::size_t i = 0; i < times.size();) {
        std::size_t last = i;
        // Each click is measured from the one before, so a group can outlast 2 s: clicks at 5, 6.5
        // and 8.4 propose 4.4 to 9.4.
        while (last + 1 < times.size() && times[last + 1] - times[last] < 2)
            ++last;
        propose(times[i], times[last]);
        i = last + 1;
    }
    // Zooms with equal starts keep their order.
    std::stable_sort(found.zooms.begin(), found.zooms.end(),
                     [](const RecordingZoom& a, const RecordingZoom& b) { return a.start < b.start; });
    return found;
}

} // namespace RecordingZoomEdits
