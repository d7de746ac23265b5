/*
 * Holds the table of named tag colours, and reads and rewrites the tags of items through the
 * platform layer. A change reads an item's list, edits it and hands the whole list back. Colour
 * lookup first turns a known other name into a table name, then searches the table.
 */
#include "explorer/panes/file_tags.h"

#include "platform/file_system.h"

#include <QHash>
#include <QPainter>

namespace {

// The system's colours of the tags.
const QColor systemRed(255, 59, 48);
const QColor systemOrange(255, 149, 0);
const QColor systemYellow(255, 204, 0);
const QColor systemGreen(40, 205, 65);
const QColor systemBlue(0, 122, 255);
const QColor systemPurple(175, 82, 222);
const QColor systemGrey(142, 142, 147);

} // namespace

namespace FileTags {

const QList<TagColor>& colors()
{
    static const QList<TagColor> table = {
        {QStringLiteral("Red"), systemRed},       {QStringLiteral("Orange"), systemOrange},
        {QStringLiteral("Yellow"), systemYellow}, {QStringLiteral("Green"), systemGreen},
        {QStringLiteral("Blue"), systemBlue},     {QStringLiteral("Purple"), systemPurple},
        {QStringLiteral("Grey"), systemGrey},
    };
    return table;
}

QStringList names(const QString& url)
{
    return platform::fileTags(url);
}

void set(const QString& tag, bool add, const QStringList& urls)
{
    for (const QString& url : urls) {
        QStringList tags = names(url);
        // Removed for an add as well, which prevents duplicates and moves a tag already present to
        // the end: adding Red to Red, Blue gives Blue, Red.
        tags.removeAll(tag);
        if (add)
            tags.append(tag);
        platform::setFileTags(url, tags);
    }
}

QColor color(const QString& tag)
{
    static const QHash<QString, QString> otherNames = {
        {QStringLiteral("Gray"), QStringLiteral("Grey")},
        {QStringLiteral("Gris"), QStringLiteral("Grey")},
        {QStringLiteral("Rouge"), QStringLiteral("Red")},
        {QStringLiteral("Vert"), QStringLiteral("Green")},
        {QStringLiteral("Bleu"), QStringLiteral("Blue")},
        {QStringLiteral("Jaune"), QStringLiteral("Yellow")},
        {QStringLiteral("Violet"), QStringLiteral("Purple")},
    };
    // A name without an entry is kept as it is: "Rouge" becomes "Red", but "red" matches nothing
    // and ends up grey.
    const QString name = otherNames.value(tag, tag);
    for (const TagColor& entry : colors()) {
        if (entry.name == name)
            return entry.color;
    }
    return systemGrey;
}

QImage dot(const QColor& color, int size, qreal scale)
{
    // Size 12 at scale 1.5 gives 18 pixels; the minimum of 1 avoids a null image.
    const int pixels = qMax(1, qRound(size * scale));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so the ellipse is given in points: size 12 spans 0.5 to 11.5
    // at any scale.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    return image;
}

} // namespace FileTags
