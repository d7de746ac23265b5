#include "platform/linux/notification_call.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QThread>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Rows may be padded, as picture libraries align them; never by more than this.
constexpr qint64 maxRowPadding = 256;

std::optional<char32_t> characterReference(QStringView name)
{
    if (name == u"amp")
        return U'&';
    if (name == u"lt")
        return U'<';
    if (name == u"gt")
        return U'>';
    if (name == u"quot")
        return U'"';
    if (name == u"apos")
        return U'\'';
    if (name.size() < 2 || name.front() != u'#')
        return std::nullopt;
    bool ok = false;
    const uint code = name.at(1) == u'x' || name.at(1) == u'X' ? name.mid(2).toUInt(&ok, 16)
                                                               : name.mid(1).toUInt(&ok, 10);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return std::nullopt;
    return char32_t(code);
}

bool keptCharacter(char32_t c)
{
    return c == U'\n' || c == U'\t' || (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0));
}

void append(QString& out, char32_t c)
{
    if (!keptCharacter(c))
        return;
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(char16_t(c)));
    }
}

QString cut(QString text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (length > 0 && text.at(length - 1).isHighSurrogate())
        --length;
    text.truncate(length);
    return text;
}

// Names and titles are plain text on one line: line ends become spaces, other control
// characters go.
QString plainLine(const QString& text)
{
    const QStringView view = QStringView(text).left(NotifyCall::maxTextLength);
    QString line;
    line.reserve(std::min(view.size(), NotifyCall::maxPlainLength + 1));
    for (qsizetype i = 0; i < view.size() && line.size() <= NotifyCall::maxPlainLength; ++i) {
        const QChar c = view.at(i);
        if (c == u'\n' || c == u'\t' || c == u'\r')
            line.append(QLatin1Char(' '));
        else if (c.isHighSurrogate() && i + 1 < view.size() && view.at(i + 1).isLowSurrogate())
            line.append(c).append(view.at(++i));
        else if (!c.isSurrogate())
            append(line, c.unicode());
    }
    return cut(line.trimmed(), NotifyCall::maxPlainLength).trimmed();
}

} // namespace

namespace notify_call {

QString plainText(QStringView markup, qsizetype maxLength)
{
    markup = markup.left(NotifyCall::maxTextLength);
    QString out;
    out.reserve(std::min(markup.size(), maxLength + 1));
    qsizetype i = 0;
    while (i < markup.size() && out.size() < maxLength + 1) {
        const QChar c = markup.at(i);
        if (c == u'<') {
            const qsizetype end = markup.indexOf(u'>', i + 1);
            if (end >= 0) {
                QStringView tag = markup.mid(i + 1, end - i - 1).trimmed();
                if (tag.endsWith(u'/'))
                    tag.chop(1);
                if (tag.trimmed().compare(u"br", Qt::CaseInsensitive) == 0)
                    out.append(QLatin1Char('\n'));
                i = end + 1;
                continue;
            }
        } else if (c == u'&') {
            const qsizetype end = markup.indexOf(u';', i + 1);
            if (end > i + 1 && end - i <= 10)
                if (const auto decoded = characterReference(markup.mid(i + 1, end - i - 1))) {
                    append(out, *decoded);
                    i = end + 1;
                    continue;
                }
        }
        if (c.isHighSurrogate() && i + 1 < markup.size() && markup.at(i + 1).isLowSurrogate()) {
            append(out, QChar::surrogateToUcs4(c, markup.at(i + 1)));
            i += 2;
            continue;
        }
        if (!c.isSurrogate())
            append(out, c.unicode());
        ++i;
    }
    return cut(out.trimmed(), maxLength).trimmed();
}

bool isDesktopId(const QString& name)
{
    if (name.isEmpty() || name.size() > 255 || name.startsWith(QLatin1Char('.')))
        return false;
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'.' || c == u'_' ||
               c == u'-';
    });
}

QImage capped(const QImage& image)
{
    const int side = NotificationSource::maxPictureSide;
    if (image.isNull() || (image.width() <= side && image.height() <= side))
        return image;
    return image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage pictureFromPixels(const NotifyCall::Pixels& pixels)
{
    const int channels = pixels.hasAlpha ? 4 : 3;
    if (pixels.bitsPerSample != 8 || pixels.channels != channels)
        return {};
    if (pixels.width <= 0 || pixels.height <= 0 || pixels.width > NotifyCall::maxSourceSide ||
        pixels.height > NotifyCall::maxSourceSide)
        return {};
    const qint64 rowBytes = qint64(pixels.width) * channels;
    if (qint64(pixels.rowstride) < rowBytes || qint64(pixels.rowstride) > rowBytes + maxRowPadding)
        return {};
    const qint64 needed = qint64(pixels.rowstride) * (pixels.height - 1) + rowBytes;
    if (qint64(pixels.data.size()) < needed)
        return {};
    QImage image(pixels.width, pixels.height,
                 pixels.hasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(image.scanLine(y), pixels.data.constData() + qint64(y) * pixels.rowstride,
                    size_t(rowBytes));
    return capped(image);
}

QImage pictureFromFile(const QString& pathOrUri)
{
    QString path = pathOrUri;
    if (pathOrUri.startsWith(QLatin1String("file:"))) {
        const QUrl url(pathOrUri);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        path = url.toLocalFile();
    }
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    // Opened without waiting, so that a pipe or a device put in its place is refused, not read.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return {};
    struct stat status {};
    QByteArray bytes;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size <= NotifyCall::maxPictureFileSize) {
        bytes.resize(qsizetype(status.st_size));
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(descriptor, bytes.data() + done, size_t(bytes.size() - done));
            if (got <= 0)
                break;
            done += got;
        }
        bytes.truncate(done);
    }
    ::close(descriptor);
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > NotifyCall::maxSourceSide ||
        size.height() > NotifyCall::maxSourceSide)
        return {};
    const int side = NotificationSource::maxPictureSide;
    if (size.width() > side || size.height() > side)
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio));
    return capped(reader.read());
}

QImage pictureFromIcon(const QString& icon)
{
    if (icon.isEmpty())
        return {};
    if (icon.contains(QLatin1Char('/')))
        return pictureFromFile(icon);
    QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication*>(application) ||
        QThread::currentThread() != application->thread())
        return {};
    const QIcon themed = QIcon::fromTheme(icon);
    return themed.isNull() ? QImage() : capped(themed.pixmap(64).toImage());
}

} // namespace notify_call

PostedNotification NotifyCall::posted(const QString& bannerId) const
{
    PostedNotification notification;
    notification.bannerId = bannerId;
    notification.appName = plainLine(appName);
    const QString entry = desktopEntry.endsWith(QLatin1String(".desktop"))
                              ? desktopEntry.chopped(8)
                              : desktopEntry;
    if (notify_call::isDesktopId(entry))
        notification.desktopId = entry;
    notification.title = plainLine(summary);
    notification.body = notify_call::plainText(body, maxPlainLength);
    if (pixels)
        notification.picture = notify_call::pictureFromPixels(*pixels);
    if (notification.picture.isNull() && !imagePath.isEmpty())
        notification.picture = notify_call::pictureFromIcon(imagePath);
    if (notification.picture.isNull() && !appIcon.isEmpty())
        notification.picture = notify_call::pictureFromIcon(appIcon);
    return notification;
}

} // namespace platform
