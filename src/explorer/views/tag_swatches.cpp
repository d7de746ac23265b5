/*
 * Measures and paints a row of overlapping tag dots and words the matching texts. width() and
 * paint() share the same limit and step, so the measured room fits what is drawn, while the texts
 * name every tag.
 */
#include "explorer/views/tag_swatches.h"

#include "explorer/panes/file_tags.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>

namespace TagSwatches {

qreal width(qsizetype tagCount)
{
    const qsizetype dots = std::min<qsizetype>(tagCount, mostDots);
    // Each further dot adds 6: one tag gives 9, four give 9 + 3 * 6 = 27, and so do seven. Zero
    // needs its own case, as the formula would give 3.
    return dots == 0 ? 0 : dotSize + qreal(dots - 1) * (dotSize - overlap);
}

void paint(QPainter& painter, QPointF leftCentre, const QStringList& tags, const QColor& ring)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ring, 1));
    const qsizetype dots = std::min<qsizetype>(tags.size(), mostDots);
    for (qsizetype index = 0; index < dots; ++index) {
        painter.setBrush(FileTags::color(tags[index]));
        const qreal left = leftCentre.x() + qreal(index) * (dotSize - overlap);
        // The half-point inset keeps the 1-wide ring inside the 9-point box.
        painter.drawEllipse(
            QRectF(left + 0.5, leftCentre.y() - dotSize / 2 + 0.5, dotSize - 1, dotSize - 1));
    }
    painter.restore();
}

QString toolTip(const QStringList& tags)
{
    return tags.join(QStringLiteral(", "));
}

QString accessibleText(const QStringList& tags)
{
    return QCoreApplication::translate("TagSwatches", "Tags: %1").arg(toolTip(tags));
}

} // namespace TagSwatches
