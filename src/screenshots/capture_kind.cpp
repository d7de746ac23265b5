/*
 * Turns a capture kind into its stored text, translated title and symbol name through plain
 * switches, and finds the kind for a stored text by searching that same mapping.
 */
#include "screenshots/capture_kind.h"

#include <QCoreApplication>

namespace CaptureKinds {

QString rawValue(CaptureKind kind)
{
    switch (kind) {
    case CaptureKind::region:
        return QStringLiteral("region");
    case CaptureKind::window:
        return QStringLiteral("window");
    case CaptureKind::fullScreen:
        return QStringLiteral("fullScreen");
    case CaptureKind::scrolling:
        return QStringLiteral("scrolling");
    }
    // Reached for a number cast to the type that matches no enumerator; the answer is then a null
    // string.
    return {};
}

std::optional<CaptureKind> fromRawValue(const QString& raw)
{
    // Going through rawValue keeps both directions in step, but a kind left out of `all` would not
    // be found. The comparison minds letter case: "fullscreen" gives nothing.
    for (const CaptureKind kind : all)
        if (rawValue(kind) == raw)
            return kind;
    return std::nullopt;
}

QString title(CaptureKind kind)
{
    switch (kind) {
    case CaptureKind::region:
        return QCoreApplication::translate("CaptureKind", "Rectangle");
    case CaptureKind::window:
        return QCoreApplication::translate("CaptureKind", "Window");
    case CaptureKind::fullScreen:
        return QCoreApplication::translate("CaptureKind", "Full screen");
    case CaptureKind::scrolling:
        return QCoreApplication::translate("CaptureKind", "Scrolling");
    }
    return {};
}

QString symbol(CaptureKind kind)
{
    switch (kind) {
    case CaptureKind::region:
        return QStringLiteral("rectangle.dashed");
    case CaptureKind::window:
        return QStringLiteral("macwindow");
    case CaptureKind::fullScreen:
        return QStringLiteral("display");
    case CaptureKind::scrolling:
        return QStringLiteral("arrow.up.and.down.text.horizontal");
    }
    return {};
}

} // namespace CaptureKinds
