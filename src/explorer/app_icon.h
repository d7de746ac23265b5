#pragma once

#include "core/app_icon_file.h"
#include "explorer/app_icon_style.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The explorer's own icon: the one it comes with for the default style, else a generated
// picture (a rounded square with a diagonal two-colour gradient and a white folder on it).
// Applying it sets the windows' icon, writes the picture as "Tavelin/explorer-icon.png" in the
// user's Application Support folder (removed for the default style) and then announces
// `changed()` to the suite's other programs, whose taskbar shows the file. Main thread only.
namespace AppIcon {

using Applier =
    std::function<void(AppIconStyle::Value style, const QString& color, const QString& color2)>;

// The colours the icon falls back to when a stored colour text cannot be read.
QColor fallbackColor();  // the system blue
QColor fallbackColor2(); // the system pink

// Applies the icon of a style in two stored colour texts (six hexadecimal digits); a text that
// cannot be read gives the fallback colour.
void apply(AppIconStyle::Value style, const QString& color, const QString& color2);
// Applies the icon now: the window icon at once, the file and the announcement on a background
// queue, in the order applications were asked for.
void apply(AppIconStyle::Value style, const QColor& color, const QColor& color2);
// Installs what the text form of `apply` calls instead of applying (tests); none puts the real
// application back.
void setApplier(Applier applier);

// The picture at `size` by `size` pixels (the size truncated to a whole number), transparent
// outside the rounded square. Drawn for every style, the default one too.
QImage render(AppIconStyle::Value style, const QColor& color, const QColor& color2, double size);
// The icon the explorer comes with (the default style), at every size windows are given.
QIcon comesWith();
// The gradient's two colours: fixed for the default and the yellow style, the first colour
// lightened and darkened for `custom`, both colours for `gradient`.
std::pair<QColor, QColor> colors(AppIconStyle::Value style, const QColor& color,
                                 const QColor& color2);
// Six lower-case hexadecimal digits, red, green, blue, each component times 255 truncated
// (components outside 0 to 1 are held to it).
QString hex(const QColor& color);
// The colour of exactly six hexadecimal digits (either case); none for anything else.
std::optional<QColor> color(const QString& hex);

// The announcement `changed()` and the file `filePath()`: core/app_icon_file.h.
// The edge of the written picture, in pixels.
inline constexpr int fileSize = 1024;

} // namespace AppIcon
