#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

#include <array>

// The programs' icon: the brand glyph in white on a rounded square filled with the brand
// gradient. The windows show it in their title bars; the desktop finds it in the hicolor icon
// theme, where the install puts the sizes below as PNG and the scalable form as SVG.
namespace BrandIcon {

// The sizes, in pixels, drawn for windows and installed into the theme.
inline constexpr std::array<int, 9> sizes{16, 22, 24, 32, 48, 64, 128, 256, 512};

// The icon drawn at `side` by `side` pixels, transparent around the rounded square.
QImage image(int side);
// Every size of `sizes`, for QGuiApplication::setWindowIcon.
QIcon icon();
// The same drawing as an SVG document.
QByteArray svg();

// Writes the theme's files for the icon `name` under `folder` (a theme's root, such as
// ".../icons/hicolor"): <n>x<n>/apps/<name>.png for each size and scalable/apps/<name>.svg.
// False as soon as one cannot be written.
bool writeTheme(const QString& folder, const QString& name);

} // namespace BrandIcon
