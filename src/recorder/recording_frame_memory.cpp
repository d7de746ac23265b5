/*
 * Stores a rectangle as four numbers in one text value and rebuilds it from there, treating text
 * that gives no usable size as absent. Without an installed platform, reading yields nothing and
 * writing is skipped.
 */
#include "recorder/recording_frame_memory.h"

#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <QStringList>
#include <QVariant>

#include <cmath>

namespace RecordingFrameMemory {

std::optional<QRectF> read(const QString& key)
{
    if (!platform::Platform::currentIfInstalled())
        return std::nullopt;
    const QStringList parts =
        platform::Platform::current().defaults().value(key).toString().split(QLatin1Char(' '));
    // A key that was never set gives empty text, which splits into one part.
    if (parts.size() != 4)
        return std::nullopt;
    const QRectF rect(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toDouble());
    // Text that isn't a number converts to 0, so a bad width or height counts as empty; NaN passes
    // isEmpty, hence the finite checks.
    if (rect.isEmpty() || !std::isfinite(rect.width()) || !std::isfinite(rect.height()))
        return std::nullopt;
    return rect;
}

void write(const QString& key, const QRectF& frame)
{
    if (platform::Platform::currentIfInstalled())
        platform::Platform::current().defaults().setValue(key, QStringLiteral("%1 %2 %3 %4")
                                                                   .arg(frame.x())
                                                                   .arg(frame.y())
                                                                   .arg(frame.width())
                                                                   .arg(frame.height()));
}

} // namespace RecordingFrameMemory
