#pragma once

#include "platform/display_services.h"

#include <QList>
#include <QString>

#include <optional>

// The short list of display sizes offered for one display: at most one mode per width in
// points, of the current mode's kind (HiDPI or not) and refresh rate, the one closest to the
// current shape winning each width; narrowest (largest text) first.
namespace DisplaySizes {

struct Size {
    qint64 width = 0;
    qint64 height = 0;
    platform::DisplayMode mode;

    // "1440x900": the size's key.
    QString identity() const;
    // "1440 × 900", as the menu shows it.
    QString text() const;
    bool operator==(const Size& other) const { return identity() == other.identity(); }
};

// The sizes among `modes` (in the system's order) for a display in `current`.
QList<Size> sizes(const QList<platform::DisplayMode>& modes,
                  const std::optional<platform::DisplayMode>& current);
// "1512 × 982"; "—" without a current mode.
QString currentText(const std::optional<platform::DisplayMode>& current);

} // namespace DisplaySizes
