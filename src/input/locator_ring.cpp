#include "input/locator_ring.h"

#include "brand/brand.h"
#include "platform/platform.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPen>
#include <QRegion>

#include <cmath>

namespace {

// The frame rate of the closing animation.
constexpr platform::Duration frameInterval = platform::seconds(1.0 / 60);

// The system's ease-in: the cubic Bézier curve through (0.42, 0) and (1, 1).
const QEasingCurve& easeIn()
{
    static const QEasingCurve curve = [] {
        QEasingCurve bezier(QEasingCurve::BezierSpline);
        bezier.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        return bezier;
    }();
    return curve;
}

} // namespace

LocatorRing::LocatorRing(QWidget* parent)
    : QWidget(parent), scheduler_(platform::Platform::current().scheduler())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

LocatorRing::~LocatorRing()
{
    stopFrames();
}

double LocatorRing::progress() const
{
    if (!closedAt_)
        return 0;
    const double elapsed = platform::toSeconds(scheduler_.clock().now() - *closedAt_);
    const double linear = std::clamp(elapsed / platform::toSeconds(closingTime), 0.0, 1.0);
    return easeIn().valueForProgress(linear);
}

double LocatorRing::ringScale() const
{
    return 1 + (closedScale - 1) * progress();
}

double LocatorRing::ringOpacity() const
{
    return 1 + (closedOpacity - 1) * progress();
}

void LocatorRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (closedAt_)
        return;
    closedAt_ = scheduler_.clock().now();
    shapeWindow();
    frames_ = scheduler_.every(frameInterval, [this] {
        shapeWindow();
        update();
        if (scheduler_.clock().now() - *closedAt_ >= closingTime)
            stopFrames();
    });
}

void LocatorRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(ringOpacity());
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(ringScale(), ringScale());
    painter.translate(-centre);
    QPen pen(Brand::accent(), lineWidth);
    pen.setMiterLimit(10);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The stroke lies inside the view's bounds.
    const double inset = lineWidth / 2;
    painter.drawEllipse(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
}

void LocatorRing::shapeWindow()
{
    // The band the stroke covers, a pixel wider for its soft edges.
    constexpr double margin = 1;
    const double radius = std::min(width(), height()) / 2.0;
    const double outer = radius * ringScale() + margin;
    const double inner = std::max(0.0, (radius - lineWidth) * ringScale() - margin);
    const QPoint centre = mapTo(window(), QRectF(rect()).center().toPoint());
    const auto disc = [&](double r) {
        const int side = int(std::ceil(r));
        return QRegion(QRect(centre - QPoint(side, side), QSize(2 * side, 2 * side)),
                       QRegion::Ellipse);
    };
    QRegion band = disc(outer);
    if (inner > 0)
        band -= disc(inner);
    window()->setMask(band);
}

void LocatorRing::stopFrames()
{
    if (frames_ == platform::TimerId::none)
        return;
    scheduler_.cancel(frames_);
    frames_ = platform::TimerId::none;
}
