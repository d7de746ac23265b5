/*
 * Turns mouse and accessibility input into proposed values for a slider around zero, and paints
 * the value its owner last set. Input does not write the shown value: a press, a drag or a single
 * step emits `changed`, and the thumb moves only when the owner answers through setValue. position
 * and valueAt are the two directions of one mapping, both resting on usable, so drawing and
 * pointer reading agree. The accessibility interface drives the same widget through increment,
 * decrement and spokenValue.
 */
#include "editor/ui/controls/recording_centred_slider.h"

#include "brand/brand.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The slider as one element for assistive tools: its value read out, and raised or lowered.
class CentredSliderAccessible final : public QAccessibleWidget {
public:
    explicit CentredSliderAccessible(RecordingCentredSlider* slider) : QAccessibleWidget(slider, QAccessible::Slider)
    {}

    RecordingCentredSlider* slider() const { return static_cast<RecordingCentredSlider*>(widget()); }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Value ? slider()->spokenValue() : QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
    void doAction(const QString& name) override
    {
        if (name == increaseAction())
            slider()->increment();
        else if (name == decreaseAction())
            slider()->decrement();
    }
    // The slider handles no key events of its own, so there are no bindings to report.
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* centredSliderAccessible(const QString& className, QObject* object)
{
    // Qt asks installed factories about objects of other classes too; null passes the request on
    // to the next one. The name test is what makes the static_cast valid.
    if (className == QLatin1String("RecordingCentredSlider") && object && object->isWidgetType())
        return new CentredSliderAccessible(static_cast<RecordingCentredSlider*>(object));
    return nullptr;
}

QColor secondary(const QWidget* widget, double alpha)
{
    QColor ink = widget->palette().color(QPalette::WindowText);
    ink.setAlphaF(float(alpha));
    return ink;
}

} // namespace

RecordingCentredSlider::RecordingCentredSlider(double lower, double upper, double step, QWidget* parent)
    : QWidget(parent), lower_(lower), upper_(upper), step_(step)
{
    // A function-local static is initialised once, so the factory is installed a single time
    // however many sliders are made.
    static const bool installed = [] {
        QAccessible::installFactory(centredSliderAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setFixedHeight(22);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RecordingCentredSlider::setValue(double value)
{
    // An owner that echoes the same value back causes no further repaint or accessibility event.
    if (value == value_)
        return;
    value_ = value;
    update();
    QAccessibleValueChangeEvent event(this, value);
    QAccessible::updateAccessibility(&event);
}

QString RecordingCentredSlider::spokenValue() const
{
    if (spoken_)
        return spoken_(value_);
    // The sign is added by hand to the absolute value, so a negative number gets the true minus
    // sign U+2212 and zero gets none.
    const QString digits = QLocale().toString(std::abs(value_));
    return value_ > 0 ? QStringLiteral("+") + digits : value_ < 0 ? QChar(0x2212) + digits : digits;
}

double RecordingCentredSlider::usable() const
{
    // The thumb is 14 wide, so its centre stays 7 from either edge. The floor of 1 keeps valueAt
    // from dividing by zero in a very narrow widget.
    return std::max(1.0, width() - 14.0);
}

double RecordingCentredSlider::position(double value) const
{
    // With a range of -1 to 1 and a width of 114, usable is 100 and zero lies at 7 + 100 * 1 / 2 =
    // 57. The range must not be empty.
    return 7 + usable() * (value - lower_) / (upper_ - lower_);
}

double RecordingCentredSlider::valueAt(double x) const
{
    double t = (x - 7) / usable();
    t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    // Steps are counted from zero, not from lower_, so zero is on the grid: over -1 to 1 with a
    // step of 0.25, t = 0.7 gives 0.4, which is 1.6 steps, rounds to 2 and returns 0.5.
    const double raw = lower_ + t * (upper_ - lower_);
    // Halves away from zero, as std::round does.
    return step_ > 0 ? std::round(raw / step_) * step_ : raw;
}

void RecordingCentredSlider::increment()
{
    emit changed(std::min(value_ + step_, upper_));
    emit ended();
}

void RecordingCentredSlider::decrement()
{
    emit changed(std::max(value_ - step_, lower_));
    emit ended();
}

void RecordingCentredSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double middle = height() / 2.0;
    const double w = usable();
    QPainterPath track;
    track.addRoundedRect(QRectF(7, middle - 2, w, 4), 2, 2);
    painter.fillPath(track, secondary(this, 0.2));
    const double zero = position(0);
    const double at = position(value_);
    // The fill may run to either side of zero, hence the smaller x as its left edge and the
    // absolute distance as its width.
    painter.fillRect(QRectF(std::min(zero, at), middle - 2, std::abs(at - zero), 4), Brand::accent());
    painter.fillRect(QRectF(zero - 0.5, middle - 5, 1, 10), secondary(this, 0.5));
    const QRectF thumb(at - 7, middle - 7, 14, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 64));
    painter.drawEllipse(thumb.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 26), 0.5));
    painter.drawEllipse(thumb.adjusted(0.25, 0.25, -0.25, -0.25));
}

void RecordingCentredSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    emit changed(valueAt(event->position().x()));
}

void RecordingCentredSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging_)
        emit changed(valueAt(event->position().x()));
}

void RecordingCentredSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button during a drag leaves the drag running, so `ended` waits for the
    // left one.
    if (!dragging_ || event->button() != Qt::LeftButton)
        return;
    dragging_ = false;
    emit ended();
}
