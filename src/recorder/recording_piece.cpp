/*
 * Turns a piece's track, index and start into a file name and back, and lists a folder's pieces by
 * track. A name starts from seconds, which nanos turns into whole nanoseconds; fromPath takes the
 * name apart again and keeps the path as it was given. Listing runs fromPath on the folder's
 * entries, so the name alone decides what counts as a piece and no file is opened.
 */
#include "recorder/recording_piece.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A run of ASCII digits that fits a signed 64-bit integer.
std::optional<qint64> decimal(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar character : text) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return std::nullopt;
        const int digit = character.unicode() - '0';
        // Tested before multiplying, so the next step can't overflow: at 922337203685477580 a
        // digit of 7 still passes, while 8 lowers the bound to 922337203685477579 and is refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

} // namespace

qint64 RecordingPiece::nanos(double startSeconds)
{
    // Negated so that NaN, for which every ordering comparison is false, also ends here.
    if (!(startSeconds > 0))
        return 0;
    const double value = std::round(startSeconds * 1e9);
    // 2^63 is the first double past the largest 64-bit value.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(value);
}

QString RecordingPiece::fileName(RecordingTakeTrack track, qint64 index, double startSeconds)
{
    // Index 7 of the video track at 1.5 seconds gives "video-00007-1500000000.mov".
    return QStringLiteral("%1-%2-%3.mov")
        .arg(rawValue(track))
        .arg(index, 5, 10, QLatin1Char('0'))
        .arg(nanos(startSeconds));
}

std::optional<RecordingPiece> RecordingPiece::fromPath(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (!name.endsWith(QLatin1String(".mov"), Qt::CaseSensitive))
        return std::nullopt;
    const QStringList parts = name.chopped(4).split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    const std::optional<RecordingTakeTrack> track = fromRawValue<RecordingTakeTrack>(parts[0]);
    const std::optional<qint64> index = decimal(parts[1]);
    const std::optional<qint64> start = decimal(parts[2]);
    if (!track || !index || !start)
        return std::nullopt;
    return RecordingPiece{*track, *index, *start, path};
}

std::map<RecordingTakeTrack, std::vector<RecordingPiece>> RecordingPiece::all(const QString& folder)
{
    std::map<RecordingTakeTrack, std::vector<RecordingPiece>> pieces;
    const QDir dir(folder);
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (std::optional<RecordingPiece> piece = fromPath(dir.filePath(name)))
            pieces[piece->track].push_back(std::move(*piece));
    }
    for (auto& [track, list] : pieces) {
        // Name order is not index order: "video-100000-0.mov" lists before "video-99999-0.mov", so
        // the numbers are compared.
        std::stable_sort(
            list.begin(), list.end(),
            [](const RecordingPiece& a, const RecordingPiece& b) { return a.index < b.index; });
    }
    return pieces;
}
