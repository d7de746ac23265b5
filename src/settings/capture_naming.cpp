/*
 * Builds a screenshot's file name by cleaning the user's pattern, then filling in the placeholders
 * and adding the extension.
 */
#include "settings/capture_naming.h"

namespace CaptureNaming {

namespace {

// The pattern with nothing in it that leads out of the folder.
QString namingSafePattern(const QString& pattern)
{
    QString safe;
    safe.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'.' && i + 1 < pattern.size() && pattern.at(i + 1) == u'.') {
            // ".." and any longer run of points.
            while (i + 1 < pattern.size() && pattern.at(i + 1) == u'.')
                ++i;
            // A whole run of points becomes one underscore, so "a...b" gives "a_b" and "../x"
            // gives "__x"; a single point is kept.
            safe += u'_';
        } else if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f ||
                   c.category() == QChar::Other_Control) {
            safe += u'_';
        } else {
            safe += c;
        }
    }
    return safe;
}

} // namespace

QString extension(ImageFormat format)
{
    return format == ImageFormat::jpeg ? QStringLiteral(".jpg") : QStringLiteral(".png");
}

QString fileName(const CapturePrefs& prefs, const QDateTime& now)
{
    // Cleaning comes first and covers only the pattern; the inserted formats add just digits,
    // hyphens and single points between digits.
    QString name = namingSafePattern(prefs.fileNamePattern);
    name.replace(QLatin1String("{date}"), now.toString(QStringLiteral("yyyy-MM-dd")));
    name.replace(QLatin1String("{time}"), now.toString(QStringLiteral("HH.mm.ss")));
    return name + extension(prefs.imageType);
}

} // namespace CaptureNaming
