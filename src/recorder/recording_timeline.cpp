/*
 * Maps host time to output time through a list of recorded stretches. Pausing and resuming
 * alternate on the last part, and a call that does not fit its state changes nothing. resume does
 * not start an empty time line, so the first part has to be put into the list by other means.
 */
#include "recorder/recording_timeline.h"

#include <QJsonArray>

#include <algorithm>

std::optional<RecordingTimeline::Clip> RecordingTimeline::clip(double start, double end,
                                                               qsizetype index) const
{
    if (index < 0 || index >= qsizetype(parts.size()))
        return std::nullopt;
    const Part& part = parts[size_t(index)];
    const double lo = std::max(start, part.start);
    const double hi = part.end ? std::min(end, *part.end) : end;
    // Also none for an empty span, or when a bound compared here is NaN.
    if (!(lo < hi))
        return std::nullopt;
    // For a part from 10 to 20 with output start 4, the span 13 to 25 becomes 13 to 20 at output
    // 7.
    return Clip{lo, hi, lo + part.outputStart - part.start};
}

void RecordingTimeline::pause(double host)
{
    if (!isOpen())
        return;
    Part& last = parts.back();
    last.end = std::max(host, last.start);
}

void RecordingTimeline::resume(double host)
{
    if (parts.empty() || isOpen())
        return;
    const Part& last = parts.back();
    // After a part from 10 to 14 with output start 0, resuming at 20 opens a part at 20 with
    // output start 4, so the pause takes no output time. The new part is complete before push_back
    // can move the storage that `last` refers to.
    parts.push_back(Part{std::max(host, *last.end), std::nullopt,
                         last.outputStart + *last.end - last.start});
}

double RecordingTimeline::outputEnd() const
{
    if (parts.empty())
        return 0;
    const Part& last = parts.back();
    return last.outputStart + (last.end.value_or(last.start) - last.start);
}

double RecordingTimeline::recordedSeconds(double host) const
{
    double sum = 0;
    for (const Part& part : parts) {
        const double end = part.end ? *part.end : std::max(host, part.start);
        sum += std::max(0.0, end - part.start);
    }
    return sum;
}

QJsonObject RecordingTimeline::toJson() const
{
    QJsonArray list;
    for (const Part& part : parts) {
        QJsonObject object{{QStringLiteral("start"), part.start},
                           {QStringLiteral("outputStart"), part.outputStart}};
        if (part.end)
            object.insert(QStringLiteral("end"), *part.end);
        list.append(object);
    }
    return QJsonObject{{QStringLiteral("parts"), list}};
}

std::optional<RecordingTimeline> RecordingTimeline::fromJson(const QJsonObject& object)
{
    const QJsonValue list = object.value(QStringLiteral("parts"));
    if (!list.isArray())
        return std::nullopt;
    RecordingTimeline timeline;
    for (const QJsonValue& value : list.toArray()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject part = value.toObject();
        const QJsonValue start = part.value(QStringLiteral("start"));
        const QJsonValue outputStart = part.value(QStringLiteral("outputStart"));
        const QJsonValue end = part.value(QStringLiteral("end"));
        // A missing end means an open part, while an explicit null is refused like any other
        // non-number.
        if (!start.isDouble() || !outputStart.isDouble() || !(end.isUndefined() || end.isDouble()))
            return std::nullopt;
        timeline.parts.push_back(
            Part{start.toDouble(),
                 end.isDouble() ? std::optional<double>(end.toDouble()) : std::nullopt,
                 outputStart.toDouble()});
    }
    return timeline;
}
