/*
 * Turns a rectangle in accessibility space into a recording target, and works out which windows
 * stay out of a picture. fromAXRect moves the rectangle into the display's own coordinates,
 * chooses between whole screen and area, and takes sizes from pixelSize and an area's name from
 * appNameUnder. In the exclusion half, plan turns application lists and hidden windows into a
 * rule, and keptOut resolves that rule to window numbers against a window list. Nothing is stored
 * between calls, so the results depend on the arguments alone.
 */
#include "recording_target.h"

#include <algorithm>
#include <cmath>

int RecordingTarget::pixelSize(double points, double scale)
{
    const double product = std::trunc(points * scale);
    // The comparison is negated so that NaN, which fails every comparison, also ends here.
    if (!(product >= 3))
        return 2;
    // Capping comes before the conversion, because converting a double beyond the integer's range
    // is undefined; infinity is caught too, and the cap is itself even and fits an int. For
    // example, 101.5 points at scale 2 give 203, and clearing the lowest bit leaves 202.
    const double capped = std::min(product, 1073741824.0);
    return int(qint64(capped) & ~qint64(1));
}

std::optional<QString> RecordingTarget::appNameUnder(const QRectF& axRect,
                                                     const QList<QVariantMap>& windows,
                                                     qint64 ownProcess)
{
    const QPointF middle = axRect.center();
    for (const QVariantMap& entry : windows) {
        const QVariant layer = entry.value(QStringLiteral("kCGWindowLayer"));
        // A missing layer would convert to 0 and pass for an ordinary window, hence the test for
        // validity first.
        if (!layer.isValid() || !layer.canConvert<qint64>() || layer.toLongLong() != 0)
            continue;
        if (entry.value(QStringLiteral("kCGWindowOwnerPID")).toLongLong() == ownProcess)
            continue;
        const QVariant bounds = entry.value(QStringLiteral("kCGWindowBounds"));
        if (bounds.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap box = bounds.toMap();
        // Missing numbers read as 0, and a frame without width or height contains no point under
        // the half-open test below.
        const QRectF frame(box.value(QStringLiteral("X")).toDouble(),
                           box.value(QStringLiteral("Y")).toDouble(),
                           box.value(QStringLiteral("Width")).toDouble(),
                           box.value(QStringLiteral("Height")).toDouble());
        // Left and top edges in, right and bottom out.
        if (middle.x() < frame.left() || middle.y() < frame.top() ||
            middle.x() >= frame.left() + frame.width() ||
            middle.y() >= frame.top() + frame.height())
            continue;
        const QVariant owner = entry.value(QStringLiteral("kCGWindowOwnerName"));
        if (owner.typeId() == QMetaType::QString)
            return owner.toString();
        // The foremost window hit decides even without a name: going on would name a window hidden
        // behind it.
        return std::nullopt;
    }
    return std::nullopt;
}

RecordingTarget RecordingTarget::fromAXRect(const QRectF& axRect, const platform::Display& screen,
                                            double primaryHeight, const QList<QVariantMap>& windows,
                                            qint64 ownProcess)
{
    const QRectF frame = screen.frame;
    // Screen frames count y upwards from the primary display's bottom. With a primary height of
    // 900, a 1080-high display directly above it has y 900 and gets 900 - (900 + 1080) = -1080
    // here.
    const QRectF axFrame(frame.x(), primaryHeight - (frame.y() + frame.height()), frame.width(),
                         frame.height());
    const QRectF moved = axRect.translated(-axFrame.x(), -axFrame.y());
    const QRectF clip = moved.intersected(QRectF(0, 0, frame.width(), frame.height()));
    // Measured after clipping, so a rectangle reaching past the edges still counts as whole; on a
    // 1440 by 900 screen, 1439 by 899 is enough.
    const bool whole = clip.width() >= frame.width() - 1 && clip.height() >= frame.height() - 1;
    RecordingTarget target;
    target.displayID = screen.number.value_or(0);
    if (whole) {
        target.kind = RecordingKind::screen;
        target.pixelWidth = pixelSize(frame.width(), screen.scale);
        target.pixelHeight = pixelSize(frame.height(), screen.scale);
        target.sourceName = screen.name;
        return target;
    }
    target.kind = RecordingKind::area;
    target.area = clip;
    target.pixelWidth = pixelSize(clip.width(), screen.scale);
    target.pixelHeight = pixelSize(clip.height(), screen.scale);
    // The window bounds share the accessibility space, so the lookup takes the rectangle as it
    // came, not the moved and clipped one.
    target.sourceName = appNameUnder(axRect, windows, ownProcess).value_or(screen.name);
    return target;
}

namespace RecordingExclusion {

namespace {

QList<quint32> ascending(QList<quint32> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

Plan plan(const QList<Window>& windows, const QStringList& excludedApps, const QString& ownBundleID,
          const QSet<quint32>& hidden, const QStringList& documentApps)
{
    QStringList apps;
    // Empty names are dropped because a window without a bundle ID is looked up below as an empty
    // string and would otherwise match.
    for (const QString& app : excludedApps)
        if (!app.isEmpty())
            apps.append(app);
    if (apps.isEmpty()) {
        QList<quint32> ids;
        for (const Window& window : windows)
            if (hidden.contains(window.id))
                ids.append(window.id);
        return KeepOutWindows{ascending(ids)};
    }
    QList<quint32> documents;
    for (const Window& window : windows) {
        const QString bundle = window.bundleID.value_or(QString());
        // Being hidden wins over being a document, so a hidden window is never listed as an
        // exception.
        if (window.layer == 0 && documentApps.contains(bundle) && apps.contains(bundle) &&
            !hidden.contains(window.id))
            documents.append(window.id);
    }
    if (apps.contains(ownBundleID))
        return KeepOutApps{apps, ascending(documents)};
    // This program joins the excluded applications with its visible windows as exceptions, so a
    // window it opens after the plan was made is kept out by default. With A excluded, own windows
    // 9 (visible) and 7 (hidden), the exceptions gain 9 but not 7.
    QList<quint32> except = documents;
    for (const Window& window : windows)
        if (window.bundleID && *window.bundleID == ownBundleID && !hidden.contains(window.id))
            except.append(window.id);
    return KeepOutApps{apps + QStringList{ownBundleID}, ascending(except)};
}

QList<quint32> keptOut(const Plan& plan, const QList<Window>& windows, const QSet<quint32>& hidden)
{
    QList<quint32> out;
    if (const auto* only = std::get_if<KeepOutWindows>(&plan)) {
        out = only->ids;
    } else {
        const auto& apps = std::get<KeepOutApps>(plan);
        for (const Window& window : windows) {
            const bool excludedApp = window.bundleID &&
                                     apps.bundleIDs.contains(*window.bundleID) &&
                                     !apps.except.contains(window.id);
            // Hidden windows are tested on their own, since they may belong to an application that
            // is not excluded.
            if (hidden.contains(window.id) || excludedApp)
                out.append(window.id);
        }
    }
    // This program's hidden windows also before the window list shows them: a panel registered
    // as it opens may not be managed yet when the list is read, and the list is not read again.
    QList<quint32> unlisted;
    for (const quint32 id : hidden)
        if (!out.contains(id))
            unlisted.append(id);
    std::sort(unlisted.begin(), unlisted.end());
    return out + unlisted;
}

Apps recorderApps(const QStringList& userExcluded, bool showsShell, bool captureRole,
                  const QString& shellID)
{
    if (!captureRole || showsShell || shellID.isEmpty())
        return {userExcluded, {}};
    if (userExcluded.contains(shellID))
        return {userExcluded + QStringList{shellID}, {}};
    // Naming the shell in both lists makes plan except its layer 0 windows, while its windows on
    // other layers stay out.
    return {userExcluded + QStringList{shellID}, {shellID}};
}

} // namespace RecordingExclusion
