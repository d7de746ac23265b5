/*
 * Turns typed text into a list in one pass, keeping the order of the lines.
 */
#include "settings/recording_caption_hints.h"

#include <QRegularExpression>
#include <QSet>

namespace RecordingCaptionHints {

QStringList parse(const QString& text)
{
    static const QRegularExpression lines(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    QStringList taken;
    QSet<QString> seen;
    for (const QString& line : text.split(lines, Qt::SkipEmptyParts)) {
        const QString entry = line.trimmed();
        // Only the comparison is lowercased: "Qt", then "QT", leaves the one entry "Qt", as first
        // typed.
        if (entry.isEmpty() || seen.contains(entry.toLower()))
            continue;
        seen.insert(entry.toLower());
        taken.append(entry);
        if (taken.size() == most)
            break;
    }
    return taken;
}

} // namespace RecordingCaptionHints
