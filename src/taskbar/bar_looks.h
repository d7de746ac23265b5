#pragma once

#include "settings/rgba.h"

#include <QColor>

#include <optional>

struct BarPrefs;

// The bar's looks as values for drawing: the colours and veils read from BarPrefs, each held
// to 0...1 for drawing (the stored settings keep what they hold), and the colour scheme the
// bar's content takes on a coloured bar.
namespace BarLooks {

enum class Scheme { light, dark };

// The scheme that keeps text and symbols readable on the bar: none unless the look is color or
// gradient at an intensity of at least 0.35; then dark (light content) when the mean
// luminance 0.299 r + 0.587 g + 0.114 b of the look's colours is below 0.6, else light. The
// colours' opacity takes no part.
std::optional<Scheme> contentScheme(const BarPrefs& prefs);

// A fraction held to 0...1; a value that is not a number counts as 0.
double fraction(double value);
// The colour with each component held to 0...1.
QColor color(const RGBA& rgba);
// lookIntensity held to 0...1.
double intensity(const BarPrefs& prefs);
// The white veil over a glass look: macGlassOpacity x 0.4 (at least 0.01) for macGlass, 0.01
// for every other glass look.
double veil(const BarPrefs& prefs);

} // namespace BarLooks
