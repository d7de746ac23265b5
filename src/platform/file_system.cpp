/*
 * Converts file names between bytes and QString, and builds the displayed form, file URLs and
 * command-line words on that conversion. Decoding checks UTF-8 one sequence at a time and carries
 * each byte that fits none as a single code unit from 0xDC80 to 0xDCFF. Encoding, display and URL
 * building look for that range and take a plain UTF-8 route when it is absent. Numbering a
 * duplicate name is separate string work.
 */
#include "platform/file_system.h"

#include <QUrl>

#include <algorithm>

namespace platform {

namespace {

constexpr char16_t rawByteBase = 0xDC00;

bool isRawByte(QChar c)
{
    // Bytes below 0x80 are valid by themselves, so only 0x80 to 0xFF are ever kept this way: 0xE9
    // becomes 0xDCE9.
    return c.unicode() >= rawByteBase + 0x80 && c.unicode() <= rawByteBase + 0xFF;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0.
int sequenceAt(const unsigned char* at, qsizetype left)
{
    // The caller must have at least one byte left, as the lead is read before any length check.
    const unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    // Some leads narrow the second byte's range: after E0 or F0 a low one would be an overlong
    // form, and after F4 a high one would pass U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no encoded surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else
        return 0;
    // The length is tested first, so a sequence cut off at the end is refused without reading past
    // it.
    if (left < length || at[1] < low || at[1] > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (at[i] < 0x80 || at[i] > 0xBF)
            return 0;
    return length;
}

} // namespace

QStringList commandWords(QByteArray bytes)
{
    // Only the final terminator goes: "ls", NUL, NUL still yields "ls" and an empty word.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    QStringList words;
    if (bytes.isEmpty())
        return words;
    for (const QByteArray& word : bytes.split('\0'))
        words << decodePath(word);
    return words;
}

QString decodePath(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString text;
    qsizetype start = 0, i = 0;
    while (i < size) {
        const int length = sequenceAt(data + i, size - i);
        if (length > 0) {
            i += length;
            continue;
        }
        // The valid run before the bad byte is added first, then that byte alone. Scanning resumes
        // at the very next byte, so E2 82 41 gives two kept bytes and "A".
        text += QString::fromUtf8(bytes.constData() + start, i - start);
        text += QChar(char16_t(rawByteBase + data[i]));
        start = ++i;
    }
    // Keeping a byte sets start to at least 1, so zero means the whole name was valid.
    if (start == 0)
        return QString::fromUtf8(bytes);
    return text + QString::fromUtf8(bytes.constData() + start, size - start);
}

QByteArray encodePath(const QString& path)
{
    if (!hasRawBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!isRawByte(path.at(i)))
            continue;
        bytes += QStringView(path).mid(start, i - start).toUtf8();
        bytes += char(path.at(i).unicode() - rawByteBase);
        start = i + 1;
    }
    return bytes + QStringView(path).mid(start).toUtf8();
}

bool hasRawBytes(const QString& path)
{
    return std::any_of(path.cbegin(), path.cend(), isRawByte);
}

QString shownPath(const QString& path)
{
    if (!hasRawBytes(path))
        return path;
    QString shown;
    for (const QChar c : path) {
        if (isRawByte(c))
            shown += QLatin1String("\\x") +
                     QString::number(c.unicode() - rawByteBase, 16).toUpper().rightJustified(2, u'0');
        else
            shown += c;
    }
    return shown;
}

QString unshownPath(const QString& text)
{
    if (!text.contains(QLatin1String("\\x"), Qt::CaseInsensitive))
        return text;
    const auto digit = [](QChar c) {
        return (c >= u'0' && c <= u'9') ? c.unicode() - u'0'
               : (c >= u'a' && c <= u'f') ? c.unicode() - u'a' + 10
               : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                          : -1;
    };
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The first digit must be 8 or more, so "\x41" stays as typed; a sequence cut short at the
        // end does too.
        const bool escape = i + 3 < text.size() && text.at(i) == u'\\' &&
                            (text.at(i + 1) == u'x' || text.at(i + 1) == u'X') &&
                            digit(text.at(i + 2)) >= 8 && digit(text.at(i + 3)) >= 0;
        if (escape) {
            // Typed "\xC3\xA9" becomes two kept bytes here, and the final encode and decode joins
            // them into "é".
            kept += QChar(char16_t(rawByteBase + digit(text.at(i + 2)) * 16 + digit(text.at(i + 3))));
            i += 3;
        } else {
            kept += text.at(i);
        }
    }
    // Bytes typed that together are text read as that text.
    return decodePath(encodePath(kept));
}

QByteArray fileUrl(const QString& path)
{
    // Slashes stay unencoded so that they still separate folders.
    return "file://" + encodePath(path).toPercentEncoding("/");
}

QString fileUrlText(const QString& path)
{
    if (hasRawBytes(path))
        return QString::fromLatin1(fileUrl(path));
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QString pathOfFileUrl(const QByteArray& url)
{
    QByteArray rest;
    // Each offset keeps the slash that begins the path. A URL naming any host but localhost gives
    // an empty string.
    if (url.startsWith("file:///"))
        rest = url.mid(7);
    else if (url.startsWith("file://localhost/"))
        rest = url.mid(16);
    else if (url.startsWith("file:/") && !url.startsWith("file://"))
        rest = url.mid(5);
    else
        return {};
    // The cut comes before percent-decoding, so an encoded "%3F" survives as a question mark in
    // the name.
    const qsizetype end = rest.indexOf('?') >= 0 ? rest.indexOf('?') : rest.indexOf('#');
    if (end >= 0)
        rest.truncate(end);
    return decodePath(QByteArray::fromPercentEncoding(rest));
}

QString numberedName(const QString& name, int number, bool isDirectory)
{
    const QString suffix = QLatin1Char(' ') + QString::number(number);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // "archive.tar.gz" with 2 becomes "archive.tar 2.gz", while ".profile" and "notes." get the
    // number at the end.
    if (isDirectory || dot <= 0 || dot == name.size() - 1)
        return name + suffix;
    return name.left(dot) + suffix + name.mid(dot);
}

} // namespace platform
