#pragma once

#include "explorer/app_icon_style.h"

#include <QString>

#include <functional>

// Puts the explorer's icon in place: the one it comes with for the default style, else a
// generated picture in the style's colours (the colours as six hexadecimal digits). The picture
// itself is drawn by a later part of the explorer; until one is installed, applying does
// nothing. Main thread only.
namespace AppIcon {

using Applier =
    std::function<void(AppIconStyle::Value style, const QString& color, const QString& color2)>;

void apply(AppIconStyle::Value style, const QString& color, const QString& color2);
// Installs what applies the icon; none puts the stand-in back.
void setApplier(Applier applier);

} // namespace AppIcon
