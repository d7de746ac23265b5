#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

// The tags of items as the desktop keeps them with each item, and the colours of the tag
// names. Main thread.
namespace FileTags {

struct TagColor {
    QString name;
    QColor color;
};

// The named colours in menu order: Red, Orange, Yellow, Green, Blue, Purple, Grey.
const QList<TagColor>& colors();
// The item's tag names in stored order; empty when none or unreadable.
QStringList names(const QString& url);
// Adds the tag at the end of each item's tags (once), or removes it (letter case counts). An
// item whose tags cannot be written keeps them; the next one is done all the same.
void set(const QString& tag, bool add, const QStringList& urls);
// A tag's colour: other names of the colours ("Gray", "Rouge"...) count as theirs; any other
// name is grey.
QColor color(const QString& tag);
// A filled circle of the colour, 0.5 point inside a square of `size` points.
QImage dot(const QColor& color, int size, qreal scale = 1.0);

} // namespace FileTags
