#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cmath>
#include <optional>
#include <vector>

// One line of a take's "pointer.log": a pointer move ("m"), a button pressed or released ("d",
// "u"), a cursor picture ("c", its pixels in "cursor-<id>.png" beside the log) or a key pressed
// or released ("k", "r"). Times are host-clock seconds (0 for a cursor picture).
struct RecordingPointerEntry {
    QString e;
    double t = 0;
    std::optional<double> x = {};
    std::optional<double> y = {};
    std::optional<qint64> c = {};
    std::optional<qint64> b = {};
    std::optional<qint64> k = {};
    std::optional<QString> s = {};
    std::optional<quint64> m = {};
    std::optional<QString> ch = {};
    std::optional<QString> l = {};
    std::optional<double> hx = {};
    std::optional<double> hy = {};
    std::optional<double> w = {};
    std::optional<double> h = {};

    bool operator==(const RecordingPointerEntry&) const = default;

    // One JSON object without line breaks; absent fields left out.
    QByteArray encode() const;
    // The entry's log line (its JSON form and a line feed); empty when it can't be encoded, as
    // when a time or a position is not a finite number.
    QByteArray line() const;
    // `e` (text) and `t` (number) required; other keys optional (null counts as absent); a value
    // of the wrong type refuses the whole entry; unknown keys ignored.
    static std::optional<RecordingPointerEntry> decode(const QByteArray& line);

    // The entries of `folder`'s "pointer.log", sorted by time (equal times in file order). A
    // missing or unreadable log gives none; lines that do not decode are skipped.
    static std::vector<RecordingPointerEntry> read(const QString& folder);

    // The kind of the entry that opens every log the recorder writes now: its positions are
    // pixels of the recorded video. A log without it holds points from the recorded picture's
    // top-left corner, as logs were written before.
    static QString pixelsKind() { return QStringLiteral("px"); }
    static bool inPixels(const std::vector<RecordingPointerEntry>& entries);
    // The positions of a log in points made video pixels at `pixelsPerPoint`, one decimal.
    static void pointsToPixels(std::vector<RecordingPointerEntry>& entries, double pixelsPerPoint);
    // A position in video pixels as the log keeps it: one decimal, halves away from zero.
    static double logged(double pixels) { return std::round(pixels * 10) / 10; }
};
