#include "explorer/app_icon.h"

#include "brand/brand_icon.h"
#include "platform/background_work.h"
#include "platform/distributed_notifications.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/suite.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSaveFile>
#include <QThreadPool>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

AppIcon::Applier& installedApplier()
{
    static AppIcon::Applier applier;
    return applier;
}

// One thread, so that the files of two applications land in the order they were asked for.
QThreadPool& iconQueue()
{
    static QThreadPool* queue = [] {
        auto* pool = new QThreadPool(qApp);
        pool->setMaxThreadCount(1);
        pool->setObjectName(QStringLiteral("Tavelin.explorerIcon"));
        static const platform::BackgroundWork::Enlisted enlisted =
            platform::BackgroundWork::enlist(pool->objectName(), *pool);
        return pool;
    }();
    return *queue;
}

QColor iconRgb(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

QColor blended(const QColor& color, double fraction, double target)
{
    const auto move = [&](float x) { return float(x + (target - x) * fraction); };
    return QColor::fromRgbF(move(color.redF()), move(color.greenF()), move(color.blueF()));
}

// The folder, filled, in a box of w by h with its top left at the origin: a tab at the upper
// left and a body below it, corners rounded.
QPainterPath folderShape(double w, double h)
{
    const double r = h * 0.09; // the corners of the body
    const double tabTop = 0;
    const double bodyTop = h * 0.17;
    const double tabEnd = w * 0.40;
    const double slope = h * 0.13;
    QPainterPath path;
    path.moveTo(0, tabTop + r);
    path.quadTo(0, tabTop, r, tabTop);
    path.lineTo(tabEnd - r * 0.6, tabTop);
    path.quadTo(tabEnd, tabTop, tabEnd + slope * 0.45, bodyTop * 0.5);
    path.quadTo(tabEnd + slope * 0.9, bodyTop, tabEnd + slope * 1.4, bodyTop);
    path.lineTo(w - r, bodyTop);
    path.quadTo(w, bodyTop, w, bodyTop + r);
    path.lineTo(w, h - r);
    path.quadTo(w, h, w - r, h);
    path.lineTo(r, h);
    path.quadTo(0, h, 0, h - r);
    path.closeSubpath();
    return path;
}

// Writes the picture (or removes the file without one), then announces the change on the main
// thread. Runs on the icon queue; shares nothing but its arguments.
void storePicture(const QImage& picture, const QString& file)
{
    QByteArray png;
    if (!picture.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!picture.convertToFormat(QImage::Format_RGBA8888).save(&buffer, "PNG"))
            png.clear();
    }
    if (!png.isEmpty()) {
        QDir().mkpath(QFileInfo(file).path());
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly) && out.write(png) == png.size())
            out.commit();
    } else {
        QFile::remove(file);
    }
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (platform::Platform* current = platform::Platform::currentIfInstalled())
                current->notifications().post(AppIcon::changed(), QString());
        },
        Qt::QueuedConnection);
}

} // namespace

QColor AppIcon::fallbackColor()
{
    return QColor(0, 122, 255);
}

QColor AppIcon::fallbackColor2()
{
    return QColor(255, 45, 85);
}

void AppIcon::apply(AppIconStyle::Value style, const QString& color, const QString& color2)
{
    if (const Applier& applier = installedApplier()) {
        applier(style, color, color2);
        return;
    }
    apply(style, AppIcon::color(color).value_or(fallbackColor()),
          AppIcon::color(color2).value_or(fallbackColor2()));
}

void AppIcon::apply(AppIconStyle::Value style, const QColor& color, const QColor& color2)
{
    // The default style is the icon the explorer comes with: nothing is generated for it.
    QImage picture;
    if (style != AppIconStyle::tavelin)
        picture = render(style, color, color2, fileSize);
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setWindowIcon(picture.isNull() ? comesWith()
                                                        : QIcon(QPixmap::fromImage(picture)));
    // This system keeps no custom icon on the program's own file, so the file and the
    // announcement are all that is left to do.
    const QString file = filePath();
    iconQueue().start([picture, file] { storePicture(picture, file); });
}

QIcon AppIcon::comesWith()
{
    QIcon icon;
    for (const int side : BrandIcon::sizes)
        icon.addPixmap(QPixmap::fromImage(
            render(AppIconStyle::tavelin, fallbackColor(), fallbackColor2(), side)));
    return icon;
}

void AppIcon::setApplier(Applier applier)
{
    installedApplier() = std::move(applier);
}

QImage AppIcon::render(AppIconStyle::Value style, const QColor& color, const QColor& color2,
                       double size)
{
    const int side = std::max(0, int(size));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    const double u = size / 1024;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The square is symmetric, so drawing top-down puts it where the bottom-up plan does.
    const QRectF square(100 * u, 100 * u, 824 * u, 824 * u);
    QPainterPath path;
    path.addRoundedRect(square, 185 * u, 185 * u);
    // From the upper left towards the lower right, at 55 degrees below the horizontal; the ends
    // lie where the square's corners project onto that line.
    const double angle = 55 * M_PI / 180;
    const QPointF direction(std::cos(angle), std::sin(angle));
    const double reach = square.width() / 2 * std::abs(direction.x()) +
                         square.height() / 2 * std::abs(direction.y());
    const auto [first, second] = colors(style, color, color2);
    QLinearGradient gradient(square.center() - direction * reach,
                             square.center() + direction * reach);
    gradient.setColorAt(0, first);
    gradient.setColorAt(1, second);
    painter.fillPath(path, gradient);

    // The folder at its natural size for a 470-unit symbol, centred, 10 units above the middle.
    const double point = 470 * u;
    const double w = point * 1.18;
    const double h = point * 0.94;
    painter.translate((side - w) / 2, (side - h) / 2 - 10 * u);
    painter.fillPath(folderShape(w, h), Qt::white);
    return image;
}

std::pair<QColor, QColor> AppIcon::colors(AppIconStyle::Value style, const QColor& color,
                                          const QColor& color2)
{
    switch (style) {
    case AppIconStyle::tavelin:
        return {iconRgb(0.45, 0.30, 0.98), iconRgb(0.93, 0.30, 0.75)};
    case AppIconStyle::windows:
        return {iconRgb(1.00, 0.82, 0.33), iconRgb(0.96, 0.64, 0.10)};
    case AppIconStyle::custom: {
        const QColor c = color.toRgb();
        return {blended(c, 0.18, 1), blended(c, 0.12, 0)};
    }
    case AppIconStyle::gradient:
        return {color.toRgb(), color2.toRgb()};
    }
    return {color, color2};
}

QString AppIcon::hex(const QColor& color)
{
    // Worked in the colour's own 16-bit components, so that 47 / 255 gives back exactly 47.
    const QRgba64 rgb = color.toRgb().rgba64();
    const auto digits = [](quint16 component) { return int(component * 255u / 65535u); };
    return QString::asprintf("%02x%02x%02x", digits(rgb.red()), digits(rgb.green()),
                             digits(rgb.blue()));
}

std::optional<QColor> AppIcon::color(const QString& hex)
{
    if (hex.size() != 6)
        return std::nullopt;
    // Digits only: no sign, no blanks, no prefix.
    const bool digitsOnly = std::all_of(hex.begin(), hex.end(), [](QChar c) {
        return c.unicode() < 0x80 && std::isxdigit(static_cast<unsigned char>(c.unicode()));
    });
    if (!digitsOnly)
        return std::nullopt;
    const uint value = hex.toUInt(nullptr, 16);
    return QColor::fromRgbF(float(((value >> 16) & 0xff) / 255.0),
                            float(((value >> 8) & 0xff) / 255.0), float((value & 0xff) / 255.0));
}
