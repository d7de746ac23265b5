#pragma once

#include "platform/notification_source.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace platform {

// A `Notify` call of the freedesktop notification service, as either end of the bus reads it:
// its texts still as the sender wrote them (cut to maxTextLength), the hints this program uses.
struct NotifyCall {
    // Longest text taken from one argument; the markup of a body is read within it.
    static constexpr qsizetype maxTextLength = 64 * 1024;
    // Longest text kept, after the markup is gone.
    static constexpr qsizetype maxPlainLength = 4096;
    // Largest picture read from the call's pixels or from a file, either way.
    static constexpr int maxSourceSide = 2048;
    // Largest picture file read.
    static constexpr qint64 maxPictureFileSize = 8 * 1024 * 1024;

    // The "image-data" hint: raw pixels, rows `rowstride` bytes apart.
    struct Pixels {
        qint32 width = 0;
        qint32 height = 0;
        qint32 rowstride = 0;
        bool hasAlpha = false;
        qint32 bitsPerSample = 0;
        qint32 channels = 0;
        QByteArray data;
    };

    QString appName;
    quint32 replacesId = 0;
    QString appIcon;
    QString summary;
    QString body;
    qint32 expireTimeout = -1;
    // The "urgency" hint: 0 low, 1 normal, 2 critical. A critical banner stays until closed.
    quint8 urgency = 1;
    static constexpr quint8 critical = 2;
    // The hints "desktop-entry", "image-path" and "image-data" (and their older spellings).
    QString desktopEntry;
    QString imagePath;
    std::optional<Pixels> pixels;

    // What the program makes of it: the name and summary as plain lines, the body's markup
    // reduced to plain text, the desktop id when it is one, the picture (the pixels, else the
    // image path, else the application's icon). Undated.
    PostedNotification posted(const QString& bannerId) const;
};

namespace notify_call {

// `markup` as plain text: tags dropped (a line break for <br>), the five named and the numeric
// character references decoded, control characters other than line feeds and tabs dropped,
// at most `maxLength` characters (never half a surrogate pair), trimmed.
QString plainText(QStringView markup, qsizetype maxLength);
// Whether `name` can be a desktop entry's id: letters, digits, ".", "_" and "-", at most 255,
// not starting with a dot.
bool isDesktopId(const QString& name);
// The pixels as a picture, or a null image when their sizes do not hold together (negative,
// over maxSourceSide, rows shorter than a line, fewer bytes than the rows need, anything but
// 8-bit RGB or RGBA). Scaled down to NotificationSource::maxPictureSide.
QImage pictureFromPixels(const NotifyCall::Pixels& pixels);
// The picture in a local file (a path or a file:// URI): only a regular file of at most
// maxPictureFileSize whose picture is at most maxSourceSide either way. Any thread.
QImage pictureFromFile(const QString& pathOrUri);
// A picture named by an icon name from the icon theme (main thread of a graphical program,
// else null), or by a path or URI as pictureFromFile.
QImage pictureFromIcon(const QString& icon);
// `image` scaled down to fit NotificationSource::maxPictureSide, keeping its proportions.
QImage capped(const QImage& image);

} // namespace notify_call

} // namespace platform
