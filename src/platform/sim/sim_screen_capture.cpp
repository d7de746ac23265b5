/*
 * Draws pictures of simulated windows and displays, and lists those windows as shareable content.
 * A request is first recorded under the mutex, where the scripted state it needs is read too; the
 * lock is dropped before privacy and windows are asked and painting starts, so captures on several
 * threads do not wait for each other's drawing. Scripted errors come before the permission check.
 * The desktop's background picture is separate: it is stored, numbered and handed back without
 * that check.
 */
#include "platform/sim/sim_screen_capture.h"

#include "platform/privacy.h"

#include <atomic>
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_windows.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The height of a simulated window's title band, in points.
constexpr double titleBand = 22;

} // namespace

SimScreenCapture::SimScreenCapture(std::shared_ptr<SimWindows> windows,
                                   std::shared_ptr<SimPrivacy> privacy)
    : windows_(std::move(windows)), privacy_(std::move(privacy))
{}

ShareableContent SimScreenCapture::shareableContent()
{
    {
        std::lock_guard lock(mutex_);
        ++contentRequests_;
        if (contentError_)
            return {{}, *contentError_};
    }
    if (!privacy_->isGranted(PrivacyAccess::screenRecording))
        return {{}, QStringLiteral("screen recording is not allowed")};
    ShareableContent content;
    const qint64 space = windows_->currentSpace();
    for (const quint32 number : windows_->order()) {
        const std::optional<SimWindow> window = windows_->window(number);
        // The order and the windows are read in separate calls, so a number may have no window by
        // now.
        if (!window)
            continue;
        const std::optional<SimApplication> application = windows_->application(window->pid);
        ShareableWindow shared;
        shared.windowID = window->number;
        shared.frame = window->frame;
        shared.ownerPid = window->pid;
        shared.ownerName = application ? application->name : QString();
        shared.title = window->title;
        shared.layer = window->layer;
        // Windows that fail this test are still listed, flagged as off screen, so a caller can
        // find minimized ones and those of other spaces.
        shared.onScreen =
            !window->minimized && !windows_->isHidden(window->pid) && window->space == space;
        content.windows.append(shared);
    }
    return content;
}

WindowCapture SimScreenCapture::captureWindow(quint32 window, int width, int height,
                                              bool showsCursor, bool ignoresShadows)
{
    Q_UNUSED(showsCursor);
    Q_UNUSED(ignoresShadows);
    {
        std::lock_guard lock(mutex_);
        // Recorded before the checks, so captures() also holds refused requests and those without
        // a size.
        captures_.append({window, width, height});
        if (const auto error = captureErrors_.constFind(window); error != captureErrors_.cend())
            return {{}, *error};
    }
    if (width < 1 || height < 1)
        return {{}, QStringLiteral("no picture of %1 x %2 pixels").arg(width).arg(height)};
    if (!privacy_->isGranted(PrivacyAccess::screenRecording))
        return {{}, QStringLiteral("screen recording is not allowed")};
    const std::optional<SimWindow> found = windows_->window(window);
    if (!found)
        return {{}, QStringLiteral("no window %1").arg(window)};

    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    const QColor fill = colorOf(window);
    picture.fill(fill);
    QPainter painter(&picture);
    // Pixels per point, from the height alone: a window 600 points high drawn 300 pixels high
    // gives 0.5, so its 22-point band takes 11 pixels and its text lround(6.6) = 7. A frame
    // without height falls back to 1, and the band is capped at the picture's height.
    const double scale = found->frame.height() > 0 ? height / found->frame.height() : 1;
    const QRectF band(0, 0, width, std::min(double(height), titleBand * scale));
    painter.fillRect(band, fill.darker(160));
    // Text needs the fonts of a graphical application; without one the band stays plain.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && band.height() >= 4) {
        QFont font;
        font.setPixelSize(std::max(1, int(std::lround(band.height() * 0.6))));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(band, Qt::AlignCenter, found->title);
    }
    painter.end();
    return {picture, {}};
}

QList<GrabDisplay> SimScreenCapture::grabDisplays()
{
    std::lock_guard lock(mutex_);
    return displays_;
}

ScreenGrab SimScreenCapture::captureArea(const QRectF& area, bool showsCursor)
{
    QList<GrabDisplay> displays;
    // Shared ownership keeps the pointer alive through the drawing even if setPointer() replaces
    // it meanwhile.
    std::shared_ptr<SimPointer> pointer;
    {
        std::lock_guard lock(mutex_);
        areaCaptures_.append(area);
        displays = displays_;
        pointer = pointer_;
    }
    if (!privacy_->isGranted(PrivacyAccess::screenRecording))
        return {{}, QStringLiteral("screen recording is not allowed")};
    const int index = grabDisplayFor(displays, area);
    if (index < 0)
        return {{}, QStringLiteral("the area lies on no display")};
    const GrabDisplay& display = displays[index];
    const QRect pixels = grabPixels(display, area);
    if (pixels.isEmpty())
        return {{}, QStringLiteral("the area lies on no display")};

    QImage picture(pixels.size(), QImage::Format_RGB32);
    picture.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&picture);
    // Points of the global space to the picture's pixels.
    painter.translate(-pixels.topLeft());
    // QPainter applies the transform set last first: a point loses the display's origin, is
    // scaled, then loses the corner of pixels. On a display at (0, 0) with scale 2 and pixels
    // starting at (200, 100), the point (150, 80) becomes (300, 160) and lands at (100, 60).
    painter.scale(display.scale, display.scale);
    painter.translate(-display.frame.topLeft());
    const qint64 space = windows_->currentSpace();
    const QList<quint32> order = windows_->order();
    // Walks the order backwards, so front windows are painted last and cover those behind.
    for (auto it = order.crbegin(); it != order.crend(); ++it) {
        const std::optional<SimWindow> window = windows_->window(*it);
        if (!window || window->minimized || windows_->isHidden(window->pid) ||
            window->space != space)
            continue;
        painter.fillRect(window->frame, colorOf(window->number));
    }
    if (showsCursor && pointer) {
        // Drawn after the windows so that none covers it. Its side is in points, so at scale 2 the
        // mark is 16 pixels wide.
        const QRectF mark(pointer->location(), QSizeF(pointerSide, pointerSide));
        painter.fillRect(mark, Qt::white);
        painter.fillRect(mark.adjusted(1, 1, -1, -1), Qt::black);
    }
    painter.end();
    return {picture, {}};
}

// The hue moves on by 47 degrees per window number and wraps at 360: window 1 gets 47, window 8
// gets 376 % 360 = 16. SimScreenStream paints with the same colours.
QColor SimScreenCapture::colorOf(quint32 window)
{
    // Whole 8-bit channels, as a picture holds them.
    return QColor(QColor::fromHsv(int((window * 47u) % 360u), 140, 230).rgb());
}

void SimScreenCapture::setContentError(std::optional<QString> error)
{
    std::lock_guard lock(mutex_);
    contentError_ = std::move(error);
}

void SimScreenCapture::setGrabDisplays(QList<GrabDisplay> displays)
{
    std::lock_guard lock(mutex_);
    displays_ = std::move(displays);
}

void SimScreenCapture::setPointer(std::shared_ptr<SimPointer> pointer)
{
    std::lock_guard lock(mutex_);
    pointer_ = std::move(pointer);
}

void SimScreenCapture::setDesktopPicture(QImage picture)
{
    std::lock_guard lock(mutex_);
    desktopPicture_ = std::move(picture);
    // Numbered across the process, as readers may keep pictures longer than a desktop lives.
    static std::atomic<int> pictures{0};
    // A null picture takes no number, as desktopPictureSource() then answers with an empty name;
    // setting the same image twice gives two names. The counter is atomic because mutex_ guards
    // this object alone, while other objects count on it too.
    if (!desktopPicture_.isNull())
        desktopPictureNumber_ = ++pictures;
}

QString SimScreenCapture::desktopPictureSource()
{
    std::lock_guard lock(mutex_);
    return desktopPicture_.isNull() ? QString()
                                    : QStringLiteral("sim:%1").arg(desktopPictureNumber_);
}

QImage SimScreenCapture::desktopPicture()
{
    std::lock_guard lock(mutex_);
    ++desktopPictureReads_;
    return desktopPicture_;
}

QImage SimScreenCapture::desktopPicture(const QString& source)
{
    std::lock_guard lock(mutex_);
    ++desktopPictureReads_;
    // The name is checked and the picture returned under one lock, so an old name such as sim:3
    // gives a null image once picture 4 is set.
    if (desktopPicture_.isNull() || source != QStringLiteral("sim:%1").arg(desktopPictureNumber_))
        return {};
    return desktopPicture_;
}

QList<QRectF> SimScreenCapture::areaCaptures() const
{
    std::lock_guard lock(mutex_);
    return areaCaptures_;
}

void SimScreenCapture::setCaptureError(quint32 window, std::optional<QString> error)
{
    std::lock_guard lock(mutex_);
    if (error)
        captureErrors_.insert(window, *error);
    else
        captureErrors_.remove(window);
}

int SimScreenCapture::contentRequests() const
{
    std::lock_guard lock(mutex_);
    return contentRequests_;
}

QList<SimScreenCapture::Capture> SimScreenCapture::captures() const
{
    std::lock_guard lock(mutex_);
    return captures_;
}

// Forgets the requests and captures; scripted errors, displays and the count of desktop picture
// reads stay.
void SimScreenCapture::clearRecords()
{
    std::lock_guard lock(mutex_);
    contentRequests_ = 0;
    captures_.clear();
    areaCaptures_.clear();
}

} // namespace platform
