#pragma once

#include <QJsonObject>

#include <optional>
#include <vector>

// A take's time line: host time (seconds on the host clock, as samples are stamped) to output
// time (the recorded time with the pauses cut out). Each stretch of recording is a part; pausing
// closes the open part, resuming opens the next one where the previous one's output ended.
struct RecordingTimeline {
    struct Part {
        double start = 0;
        std::optional<double> end; // none while the part is open
        double outputStart = 0;

        bool operator==(const Part&) const = default;
    };
    // A host span clipped to a part, with the output time of its start.
    struct Clip {
        double start = 0;
        double end = 0;
        double outputStart = 0;
    };

    std::vector<Part> parts;

    bool operator==(const RecordingTimeline&) const = default;

    bool isOpen() const { return !parts.empty() && !parts.back().end; }
    // The span [start, end) clipped to part `index`, or none when nothing of it lies there.
    std::optional<Clip> clip(double start, double end, qsizetype index) const;
    // Closes the open last part at `host` (never before its start).
    void pause(double host);
    // Opens a new part after a closed last part, at `host` or the last end, whichever is later.
    void resume(double host);
    // Output time at the end of the time line; an open last part counts with length 0.
    double outputEnd() const;
    // Recorded seconds up to `host`: an open part counts up to `host`.
    double recordedSeconds(double host) const;

    // The manifest's form: {"parts": [{"start", "end" (left out while open), "outputStart"}]}.
    QJsonObject toJson() const;
    // None unless every part has numbers where it needs them.
    static std::optional<RecordingTimeline> fromJson(const QJsonObject& object);
};
