#include "editor/tracks/captions/recording_caption_played.h"

#include "editor/tracks/captions/recording_caption_edits.h"
#include "editor/tracks/captions/recording_caption_words.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

constexpr double leastPiece = 0.001;
constexpr double srtJoint = 0.002;

// Text as one line of a cue: line breaks made spaces and other control characters dropped, so
// that no cue holds an empty line, and every "-->" made "->", so that no line of text reads
// as a cue's times.
QString oneLine(const QString& text)
{
    QString flat;
    flat.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if ((u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029)
            flat.append(QLatin1Char(' '));
        else if (c.category() != QChar::Other_Control)
            flat.append(c);
    }
    while (flat.contains(QLatin1String("-->")))
        flat.replace(QLatin1String("-->"), QLatin1String("->"));
    return flat.simplified();
}

} // namespace

QString RecordingCaptionPiece::key() const
{
    return caption.id.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(clip) +
           QLatin1Char('-') + QString::number(qint64(std::round(start * 1000)));
}

std::vector<RecordingCaptionPiece> RecordingCaptionPiece::pieces(const RecordingCaptions& captions,
                                                                 const RecordingCut& cut)
{
    std::vector<RecordingCaptionPiece> list;
    for (const RecordingCut::Placed& placed : cut.placed) {
        const double speed = placed.clip.speed;
        for (const RecordingCut::Placed::Part& part : placed.parts()) {
            const auto* moving = std::get_if<RecordingCut::Placed::Moving>(&part);
            if (!moving)
                continue;
            for (const RecordingCaption& caption : captions) {
                const double a = caption.start <= moving->from ? moving->from : caption.start;
                const double b = moving->to < caption.end ? moving->to : caption.end;
                if (!(b - a > leastPiece))
                    continue;
                RecordingCaptionPiece piece;
                piece.caption = caption;
                piece.clip = placed.index;
                piece.speed = speed;
                piece.start = a == moving->from ? moving->start : moving->start + (a - moving->from) / speed;
                piece.end = b == moving->to ? moving->end : moving->start + (b - moving->from) / speed;
                list.push_back(std::move(piece));
            }
        }
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const RecordingCaptionPiece& a, const RecordingCaptionPiece& b) { return a.start < b.start; });
    return list;
}

namespace RecordingCaptionPlayed {

std::vector<RecordingCaptionWord> words(const RecordingCaption& caption, const RecordingCut& cut)
{
    std::vector<RecordingCaptionWord> kept;
    for (const RecordingCaptionWord& word : caption.words) {
        const double middle = (word.start + word.end) * 0.5;
        if (!std::isfinite(middle) ||
            std::any_of(cut.placed.begin(), cut.placed.end(), [middle](const RecordingCut::Placed& placed) {
                return placed.clip.start <= middle && middle <= placed.clip.end;
            }))
            kept.push_back(word);
    }
    return kept;
}

RecordingCaptions captions(const RecordingCaptions& captions, const RecordingCut& cut)
{
    RecordingCaptions list;
    for (const RecordingCaption& caption : captions) {
        RecordingCaption played = caption;
        played.words = words(caption, cut);
        if (!played.words.empty())
            list.push_back(std::move(played));
    }
    return list;
}

std::optional<double> outputTime(const RecordingCut& cut, double time)
{
    if (!std::isfinite(time))
        return std::nullopt;
    for (const RecordingCut::Placed& placed : cut.placed)
        for (const RecordingCut::Placed::Part& part : placed.parts())
            if (const auto* moving = std::get_if<RecordingCut::Placed::Moving>(&part))
                if (moving->from <= time && time <= moving->to)
                    return std::min(moving->start + (time - moving->from) / placed.clip.speed, moving->end);
    return std::nullopt;
}

} // namespace RecordingCaptionPlayed

namespace RecordingCaptionMoment {

std::optional<std::size_t> index(const RecordingCaptions& captions, double time)
{
    if (!std::isfinite(time))
        return std::nullopt;
    const auto after = std::upper_bound(captions.begin(), captions.end(), time,
                                        [](double t, const RecordingCaption& caption) { return t < caption.start; });
    if (after == captions.begin())
        return std::nullopt;
    const std::size_t k = std::size_t(after - captions.begin()) - 1;
    if (time < captions[k].end)
        return k;
    return std::nullopt;
}

} // namespace RecordingCaptionMoment

namespace RecordingCaptionSRT {

QString time(double seconds)
{
    qint64 ms = 0;
    if (std::isfinite(seconds) && seconds > 0)
        ms = qint64(std::round(std::min(seconds, 1e12) * 1000));
    const qint64 hours = ms / 3600000;
    const qint64 minutes = ms / 60000 - hours * 60;
    const qint64 secs = ms / 1000 - (ms / 60000) * 60;
    return QStringLiteral("%1:%2:%3,%4")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString text(const RecordingCaptions& captions, const RecordingCut& cut, double frame)
{
    struct Entry {
        double start;
        double end;
        const RecordingCaption* caption;
    };
    const std::vector<RecordingCaptionPiece> pieces =
        RecordingCaptionPiece::pieces(RecordingCaptionPlayed::captions(captions, cut), cut);
    std::vector<Entry> entries;
    for (const RecordingCaptionPiece& piece : pieces) {
        if (!entries.empty() && entries.back().caption->id == piece.caption.id &&
            std::abs(piece.start - entries.back().end) < srtJoint) {
            entries.back().end = piece.end;
            continue;
        }
        entries.push_back({piece.start, piece.end, &piece.caption});
    }

    QString out;
    const QString lineEnd = QStringLiteral("\r\n");
    const double duration = std::isfinite(cut.duration) ? std::max(cut.duration, 0.0) : 0.0;
    int number = 0;
    for (Entry entry : entries) {
        // Within the video. Where two clips overlap in a transition, a caption running on
        // from one into the other is written in each, their times overlapping as the clips do.
        entry.start = std::clamp(entry.start, 0.0, duration);
        entry.end = std::clamp(entry.end, 0.0, duration);
        if (!(entry.end - entry.start >= frame * 0.5))
            continue;
        QStringList texts;
        for (const RecordingCaptionWord& word : entry.caption->words) {
            const QString flat = oneLine(word.text);
            if (!flat.isEmpty())
                texts.append(flat);
        }
        if (texts.isEmpty())
            continue;
        out += QString::number(++number) + lineEnd;
        out += time(entry.start) + QStringLiteral(" --> ") + time(entry.end) + lineEnd;
        for (const RecordingCaptionLines::Line& line : RecordingCaptionLines::lines(texts, RecordingCaptionLines::characters))
            out += texts.mid(line.first, line.second - line.first).join(QLatin1Char(' ')) + lineEnd;
        out += lineEnd;
    }
    return out;
}

namespace {

QString decoded(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// "H:MM:SS,mmm" (a full stop or comma before the milliseconds, one to three of them, hours of
// any number of digits up to six); none for anything else.
std::optional<double> stamp(QStringView text)
{
    text = text.trimmed();
    const qsizetype firstColon = text.indexOf(QLatin1Char(':'));
    if (firstColon < 1 || firstColon > 6)
        return std::nullopt;
    auto digits = [](QStringView part, int leastPiece, int most) -> std::optional<qint64> {
        if (part.size() < leastPiece || part.size() > most)
            return std::nullopt;
        qint64 value = 0;
        for (QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        return value;
    };
    const std::optional<qint64> hours = digits(text.left(firstColon), 1, 6);
    const QStringView rest = text.mid(firstColon + 1);
    if (rest.size() < 5 || rest.at(2) != QLatin1Char(':'))
        return std::nullopt;
    const std::optional<qint64> minutes = digits(rest.left(2), 2, 2);
    const std::optional<qint64> seconds = digits(rest.mid(3, 2), 2, 2);
    std::optional<qint64> millis = 0;
    double scale = 1;
    if (rest.size() > 5) {
        if (rest.at(5) != QLatin1Char(',') && rest.at(5) != QLatin1Char('.'))
            return std::nullopt;
        const QStringView fraction = rest.mid(6);
        millis = digits(fraction, 1, 3);
        scale = std::pow(10.0, double(fraction.size()));
    }
    if (!hours || !minutes || !seconds || !millis || *minutes > 59 || *seconds > 59)
        return std::nullopt;
    return double(*hours) * 3600 + double(*minutes) * 60 + double(*seconds) + double(*millis) / scale;
}

// The times of a "start --> end" line (anything after the end stamp, such as a position, is
// passed over).
std::optional<std::pair<double, double>> times(QStringView line)
{
    const qsizetype arrow = line.indexOf(QLatin1String("-->"));
    if (arrow < 0)
        return std::nullopt;
    QStringView after = line.mid(arrow + 3).trimmed();
    const qsizetype space = after.indexOf(QLatin1Char(' '));
    if (space >= 0)
        after = after.left(space);
    const std::optional<double> start = stamp(line.left(arrow));
    const std::optional<double> end = stamp(after);
    if (!start || !end)
        return std::nullopt;
    return std::pair{*start, *end};
}

// The text without markup tags such as <i> or {\an8}; a bracket that is never closed stays.
QString withoutTags(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar closing = c == QLatin1Char('<') ? QLatin1Char('>') : c == QLatin1Char('{') ? QLatin1Char('}') : QChar();
        if (!closing.isNull()) {
            const qsizetype end = text.indexOf(closing, i + 1);
            if (end > i) {
                i = end;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

} // namespace

std::optional<std::vector<Cue>> read(const QByteArray& bytes, QString* error)
{
    auto fail = [error](const char* why) {
        if (error)
            *error = recordingCaptionText(why);
        return std::nullopt;
    };
    if (bytes.size() > largestFile)
        return fail("This file is too large for captions.");
    const QString text = decoded(bytes);
    std::vector<Cue> cues;
    std::optional<std::pair<double, double>> open;
    QStringList lines;
    auto close = [&] {
        if (open) {
            const QString joined = oneLine(withoutTags(lines.join(QLatin1Char(' '))));
            if (!joined.isEmpty() && std::isfinite(open->first) && std::isfinite(open->second) &&
                open->second > open->first)
                cues.push_back({open->first, open->second, joined});
        }
        open.reset();
        lines.clear();
    };
    qsizetype from = 0;
    while (from <= text.size() && int(cues.size()) < mostCues) {
        qsizetype to = text.indexOf(QLatin1Char('\n'), from);
        if (to < 0)
            to = text.size();
        QStringView line = QStringView(text).mid(from, to - from);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        from = to + 1;
        if (line.trimmed().isEmpty()) {
            close();
            continue;
        }
        if (const std::optional<std::pair<double, double>> span = times(line)) {
            // A time line always opens a cue, so a block whose blank line is missing still reads.
            close();
            open = span;
            continue;
        }
        if (open && lines.size() < 16)
            lines.append(line.toString());
    }
    close();
    if (cues.empty())
        return fail("This file holds no captions that can be read.");
    std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) { return a.start < b.start; });
    return cues;
}

RecordingCaptions captions(const std::vector<Cue>& cues, const RecordingCut& cut, double recording)
{
    RecordingCaptions list;
    for (const Cue& cue : cues) {
        const RecordingCut::Placed* placed = cut.clip(cue.start);
        if (!placed || cue.start < placed->start || cue.start >= placed->start + placed->length)
            continue;
        const double clipEnd = placed->start + placed->length;
        RecordingCaption caption;
        caption.start = placed->sourceTime(cue.start);
        caption.end = std::min(placed->sourceTime(std::min(cue.end, clipEnd)), placed->clip.end);
        if (placed->hold(cue.start))
            caption.start = placed->hold(cue.start)->moment;
        caption.words = RecordingCaptionWords::spread(RecordingCaptionWords::tokens(cue.text), caption.start, caption.end);
        list.push_back(std::move(caption));
    }
    return RecordingCaptionEdits::cleaned(list, recording);
}

} // namespace RecordingCaptionSRT
