#include "platform/linux/qt_displays.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtDebug>

#include <cstdlib>

namespace platform {

QString QtDisplays::placementOf(const QRect& geometry, double scale)
{
    // Qt's geometry is in its own pixels; the monitor's are `scale` times as many.
    const auto device = [scale](int value) { return qRound(value * scale); };
    // X11's geometry form: a place left of or above the origin is written with a minus sign.
    const auto place = [&device](int value) {
        const int pixels = device(value);
        return (pixels < 0 ? QStringLiteral("-") : QStringLiteral("+")) +
               QString::number(std::abs(pixels));
    };
    return QStringLiteral("%1x%2").arg(device(geometry.width())).arg(device(geometry.height())) +
           place(geometry.x()) + place(geometry.y());
}

QtDisplays::QtDisplays(WorkArea workArea, QObject* parent)
    : Displays(parent), workArea_(std::move(workArea))
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application) {
        qInfo("Displays: no graphical session in this program; no screens");
        return;
    }
    connect(application, &QGuiApplication::screenAdded, this, [this] {
        watch();
        emit screensChanged();
    });
    connect(application, &QGuiApplication::screenRemoved, this, [this] { emit screensChanged(); });
    connect(application, &QGuiApplication::primaryScreenChanged, this,
            [this] { emit screensChanged(); });
    watch();
}

void QtDisplays::watch()
{
    for (QScreen* screen : QGuiApplication::screens()) {
        // Connecting twice is avoided with the unique flag on a member function.
        connect(screen, &QScreen::geometryChanged, this, &QtDisplays::screensChanged,
                Qt::UniqueConnection);
        connect(screen, &QScreen::availableGeometryChanged, this, &QtDisplays::screensChanged,
                Qt::UniqueConnection);
    }
}

QList<Display> QtDisplays::screens() const
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QList<QScreen*> list = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary && list.removeOne(primary))
        list.prepend(primary);
    if (list.isEmpty())
        return {};
    const double height = list.first()->geometry().height();
    // Qt's space has y down from the primary's top-left corner; the screen space flips it.
    const auto flip = [height](const QRect& rect) {
        return QRectF(rect.x(), height - (rect.y() + rect.height()), rect.width(), rect.height());
    };
    QList<Display> displays;
    quint32 number = 1;
    for (QScreen* screen : list) {
        Display display;
        display.frame = flip(screen->geometry());
        QRect available = screen->availableGeometry();
        if (workArea_ && screen->devicePixelRatio() == 1) {
            if (const std::optional<QRect> area = workArea_(screen->geometry()))
                available = *area & screen->geometry();
        }
        display.visibleFrame = flip(available);
        display.number = number++;
        display.name = screen->name();
        display.scale = screen->devicePixelRatio();
        display.placement = placementOf(screen->geometry(), display.scale);
        const QString name = screen->name();
        display.builtIn = name.startsWith(QLatin1String("eDP")) ||
                          name.startsWith(QLatin1String("LVDS")) ||
                          name.startsWith(QLatin1String("DSI"));
        displays.append(display);
    }
    return displays;
}

std::optional<Display> QtDisplays::mainScreen() const
{
    const QList<Display> list = screens();
    if (list.isEmpty())
        return std::nullopt;
    return list.first();
}

} // namespace platform
