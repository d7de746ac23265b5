/*
 * Draws a microphone's level as a row of segments and reports the same level to assistive tools.
 * The meter's levelChanged signal leads to setLevel, which stores the value, asks for a repaint
 * and announces the change. Painting and the accessible text both read that one stored level,
 * through litSegments and percentText. The accessible object is made by a factory that the first
 * widget constructed registers with Qt.
 */
#include "recorder/ui/recording_level_meter.h"

#include "brand/brand.h"
#include "recorder/recording_microphone_meter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// The row as one element for assistive tools, without children, whose value is the level in
// whole percent.
class LevelMeterAccessible final : public QAccessibleWidget {
public:
    explicit LevelMeterAccessible(RecordingLevelMeter* meter)
        : QAccessibleWidget(meter, QAccessible::Indicator)
    {}

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        // The value is read from the widget at the moment of asking, so no second copy of the
        // level can go stale.
        if (kind == QAccessible::Value)
            return RecordingLevelMeter::percentText(
                static_cast<RecordingLevelMeter*>(widget())->level());
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* levelMeterAccessible(const QString& className, QObject* object)
{
    // Qt asks its factories about objects of many classes; returning null leaves the others to
    // them. The name check is also what makes the cast to RecordingLevelMeter valid.
    if (className == QLatin1String("RecordingLevelMeter") && object && object->isWidgetType())
        return new LevelMeterAccessible(static_cast<RecordingLevelMeter*>(object));
    return nullptr;
}

} // namespace

RecordingLevelMeter::RecordingLevelMeter(RecordingMicrophoneMeter* meter, QWidget* parent)
    : QWidget(parent), meter_(meter)
{
    // A function's static is initialised once, so the factory is installed a single time however
    // many meters are made.
    static const bool installed = [] {
        QAccessible::installFactory(levelMeterAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(tr("Microphone level"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumWidth(maximumRowWidth);
    if (meter) {
        connect(meter, &RecordingMicrophoneMeter::levelChanged, this,
                [this] { setLevel(meter_ ? meter_->level() : 0); });
        // Takes the present level straight into the field: there is nothing on screen yet to
        // repaint or announce.
        level_ = meter->level();
    }
}

void RecordingLevelMeter::setLevel(double level)
{
    // An unchanged level causes neither a repaint nor an accessibility event, which matters with a
    // signal that may come often.
    if (level == level_)
        return;
    level_ = level;
    update();
    QAccessibleValueChangeEvent event(this, percentText(level_));
    QAccessible::updateAccessibility(&event);
}

int RecordingLevelMeter::litSegments(double level)
{
    // For a level of 0.42, 0.42 × 12 = 5.04 lights 5 segments; 0.375 gives 4.5 and lights 5.
    return int(std::lround(level * segments));
}

QString RecordingLevelMeter::percentText(double level)
{
    // The fraction is cut off, not rounded: 0.999 reads "99 %", and "100 %" needs the full level.
    return QStringLiteral("%1 %").arg(int(level * 100));
}

QSize RecordingLevelMeter::sizeHint() const
{
    return {maximumRowWidth, 6};
}

void RecordingLevelMeter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double spacing = 2;
    constexpr double segmentHeight = 6;
    const double rowWidth = std::min<double>(width(), maximumRowWidth);
    // The gaps lie between segments, one fewer than there are segments: at 180 wide, (180 - 2 ×
    // 11) / 12 is about 13.2 each.
    const double segmentWidth = (rowWidth - spacing * (segments - 1)) / segments;
    const double top = (height() - segmentHeight) / 2;
    const int lit = litSegments(level_);
    const QRectF row(0, top, rowWidth, segmentHeight);
    QColor unlit = palette().color(QPalette::WindowText);
    unlit.setAlphaF(0.12f);
    for (int i = 0; i < segments; ++i) {
        const QRectF segment(i * (segmentWidth + spacing), top, segmentWidth, segmentHeight);
        QPainterPath path;
        path.addRoundedRect(segment, 1.5, 1.5);
        // The gradient spans the whole row, not the segment, so a segment keeps its colour
        // whatever the level is.
        if (i < lit)
            painter.fillPath(path, Brand::gradient(row));
        else
            painter.fillPath(path, unlit);
    }
}
