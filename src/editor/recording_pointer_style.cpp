/*
 * Turns a pointer style into its stored, displayed and physical forms. Reading JSON checks types
 * field by field but not ranges; cleaned() is the step that brings numbers into their limits. The
 * spring comes either from a preset or from three sliders in 0 … 1, and choose() runs the slider
 * formulas backwards so that custom starts out feeling like the preset just left. The constants in
 * those two methods therefore have to change together. The words from raw() are the file format,
 * while those from label() are translated for display.
 */
#include "editor/recording_pointer_style.h"

#include "core/system_words.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

using Style = RecordingPointerStyle;

// Infinities and NaN take the fallback, since a clamp would let NaN through and turn infinity into
// a limit. With limits 0.5 and 3, a value of 7 becomes 3.
double styleHeld(double value, double low, double high, double fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

// Compares with the same words raw() writes, so no second table has to be kept in step. The match
// is case-sensitive; an unknown word or another JSON type gives the fallback.
template <typename Enum, std::size_t N>
Enum styleEnum(const QJsonValue& value, const std::array<Enum, N>& all, Enum fallback)
{
    if (!value.isString())
        return fallback;
    const QString text = value.toString();
    for (const Enum one : all)
        if (Style::raw(one) == text)
            return one;
    return fallback;
}

// Tests the type only: the string "2" gives the fallback, while a number far out of range passes
// unchanged.
double styleNumber(const QJsonValue& value, double fallback)
{
    return value.isDouble() ? value.toDouble() : fallback;
}

bool styleFlag(const QJsonValue& value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

// Stiffness, damping ratio and mass of a preset; precise as the stiffest custom spring.
struct StylePreset {
    double stiffness;
    // 1 is critical damping, the quickest approach without overshoot; below it, as with 0.7, the
    // pointer swings past its target and settles back.
    double ratio;
    double mass;
};

StylePreset stylePreset(Style::Smoothing smoothing)
{
    switch (smoothing) {
    case Style::Smoothing::fluid:
        return {350, 1, 1};
    case Style::Smoothing::gentle:
        return {160, 1, 1};
    case Style::Smoothing::floaty:
        return {70, 0.7, 1};
    case Style::Smoothing::precise:
    case Style::Smoothing::custom:
        break;
    }
    // These lie on the slider ranges' ends: stiffness 2000 is 20 · 100^1 and mass 0.5 is 0.5 ·
    // 2^0, so choose() can express them exactly.
    return {2000, 1, 0.5};
}

} // namespace

// Works on a copy and treats each number alone, so one bad field doesn't reset the others. Shape,
// smoothing, click effect and the flags pass through as they are.
RecordingPointerStyle RecordingPointerStyle::cleaned() const
{
    const RecordingPointerStyle defaults;
    RecordingPointerStyle style = *this;
    style.size = styleHeld(size, 0.5, 3, defaults.size);
    style.stiffness = styleHeld(stiffness, 0, 1, defaults.stiffness);
    style.damping = styleHeld(damping, 0, 1, defaults.damping);
    style.weight = styleHeld(weight, 0, 1, defaults.weight);
    style.clickColour.red = styleHeld(clickColour.red, 0, 1, defaults.clickColour.red);
    style.clickColour.green = styleHeld(clickColour.green, 0, 1, defaults.clickColour.green);
    style.clickColour.blue = styleHeld(clickColour.blue, 0, 1, defaults.clickColour.blue);
    style.clickColour.alpha = styleHeld(clickColour.alpha, 0, 1, defaults.clickColour.alpha);
    style.tilt = styleHeld(tilt, 0, 0.3, defaults.tilt);
    style.stillDelay = styleHeld(stillDelay, 1, 10, defaults.stillDelay);
    return style;
}

std::optional<RecordingPointerStyle::Spring> RecordingPointerStyle::spring() const
{
    // Without a spring the motion takes the recorded positions directly.
    if (smoothing == Smoothing::precise)
        return std::nullopt;
    if (smoothing != Smoothing::custom) {
        const StylePreset preset = stylePreset(smoothing);
        // Damping is 2 · ratio · √(stiffness · mass): for fluid 2 · 1 · √350, about 37.4.
        return Spring{preset.stiffness,
                      2 * preset.ratio * std::sqrt(preset.stiffness * preset.mass), preset.mass};
    }
    // The exponential scale makes equal slider steps multiply the stiffness equally: 0 gives 20,
    // 0.5 gives 200 and 1 gives 2000. Nothing is clamped here, so these ranges hold only for
    // sliders within 0 … 1.
    const double k = 20 * std::pow(100.0, stiffness);
    // Mass runs from 0.5 to 4; a weight of 1/3 gives 1. It stays above 0, which matters because
    // the motion divides by it.
    const double m = 0.5 * std::pow(2.0, 3 * weight);
    // The bracket is the damping ratio, from 0.3 (springy) to 1.5 (sluggish).
    return Spring{k, 2 * std::sqrt(k * m) * (1.2 * damping + 0.3), m};
}

void RecordingPointerStyle::choose(Smoothing to)
{
    // Only a change from a preset to custom fills the sliders. Choosing custom again keeps the
    // user's values, but going by way of a preset replaces them.
    if (to == Smoothing::custom && smoothing != Smoothing::custom) {
        const StylePreset preset = stylePreset(smoothing);
        // Inverse of the stiffness formula in spring(): fluid's 350 gives ln 17.5 / ln 100, about
        // 0.62.
        stiffness = std::clamp(std::log(preset.stiffness / 20) / std::log(100.0), 0.0, 1.0);
        // A ratio of 1 gives 0.7 / 1.2, about 0.58, and floaty's 0.7 gives 1/3. The preset ratios
        // all exceed 0.3, so no lower limit is needed.
        damping = std::min(1.0, (preset.ratio - 0.3) / 1.2);
        // Mass 1 gives ln 2 / ln 8 = 1/3, and mass 0.5 gives 0.
        weight = std::clamp(std::log(2 * preset.mass) / std::log(8.0), 0.0, 1.0);
    }
    // Has to come last, since the preset above is looked up from the old smoothing.
    smoothing = to;
}

// The sliders are written even under a preset. Keys must match those in fromJson(), where a key
// not found silently becomes a default.
QJsonObject RecordingPointerStyle::toJson() const
{
    return {
        {"shape", raw(shape)},
        {"size", size},
        {"smoothing", raw(smoothing)},
        {"stiffness", stiffness},
        {"damping", damping},
        {"weight", weight},
        {"clickEffect", raw(clickEffect)},
        {"clickColour", clickColour.toJson()},
        {"tilt", tilt},
        {"hideWhenStill", hideWhenStill},
        {"stillDelay", stillDelay},
        {"motionBlur", motionBlur},
    };
}

// None only when the value is no object. Within one, each missing or mistyped field keeps its
// default, so styles stored with fewer keys still load.
std::optional<RecordingPointerStyle> RecordingPointerStyle::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    RecordingPointerStyle style;
    style.shape = styleEnum(object.value("shape"), shapes, style.shape);
    style.size = styleNumber(object.value("size"), style.size);
    style.smoothing = styleEnum(object.value("smoothing"), smoothings, style.smoothing);
    style.stiffness = styleNumber(object.value("stiffness"), style.stiffness);
    style.damping = styleNumber(object.value("damping"), style.damping);
    style.weight = styleNumber(object.value("weight"), style.weight);
    style.clickEffect = styleEnum(object.value("clickEffect"), clickEffects, style.clickEffect);
    // An unreadable colour leaves the default one in place.
    if (const std::optional<RecordingColour> colour = RecordingColour::fromJson(object.value("clickColour")))
        style.clickColour = *colour;
    style.tilt = styleNumber(object.value("tilt"), style.tilt);
    style.hideWhenStill = styleFlag(object.value("hideWhenStill"), style.hideWhenStill);
    style.stillDelay = styleNumber(object.value("stillDelay"), style.stillDelay);
    style.motionBlur = styleFlag(object.value("motionBlur"), style.motionBlur);
    return style;
}

RecordingPointerStyle RecordingPointerStyle::stored(const QJsonObject& object)
{
    return fromJson(object).value_or(RecordingPointerStyle{});
}

// These words are stored in projects: renaming one makes styles already saved with it fall back to
// the default shape.
QString RecordingPointerStyle::raw(Shape shape)
{
    switch (shape) {
    case Shape::asRecorded:
        return QStringLiteral("asRecorded");
    case Shape::macArrow:
        return QStringLiteral("macArrow");
    case Shape::pcArrow:
        return QStringLiteral("pcArrow");
    case Shape::dot:
        return QStringLiteral("dot");
    }
    return {};
}

QString RecordingPointerStyle::raw(Smoothing smoothing)
{
    switch (smoothing) {
    case Smoothing::precise:
        return QStringLiteral("precise");
    case Smoothing::fluid:
        return QStringLiteral("fluid");
    case Smoothing::gentle:
        return QStringLiteral("gentle");
    case Smoothing::floaty:
        return QStringLiteral("floaty");
    case Smoothing::custom:
        return QStringLiteral("custom");
    }
    return {};
}

QString RecordingPointerStyle::raw(ClickEffect effect)
{
    switch (effect) {
    case ClickEffect::none:
        // A stored word of its own, so a chosen "none" differs from a missing key, which gives the
        // default effect.
        return QStringLiteral("none");
    case ClickEffect::ring:
        return QStringLiteral("ring");
    case ClickEffect::ripple:
        return QStringLiteral("ripple");
    }
    return {};
}

// Looked up at each call, so the text follows the translation installed at that moment.
QString RecordingPointerStyle::label(Shape shape)
{
    switch (shape) {
    case Shape::asRecorded:
        return QCoreApplication::translate("RecordingPointerStyle", "As recorded");
    case Shape::macArrow:
        // A black arrow with a white rim; only the Mac calls it its own.
        return SystemWords::onMac() ? QCoreApplication::translate("RecordingPointerStyle", "Mac arrow")
                                    : QCoreApplication::translate("RecordingPointerStyle", "Black arrow");
    case Shape::pcArrow:
        return QCoreApplication::translate("RecordingPointerStyle", "PC arrow");
    case Shape::dot:
        return QCoreApplication::translate("RecordingPointerStyle", "Dot");
    }
    return {};
}

QString RecordingPointerStyle::label(Smoothing smoothing)
{
    switch (smoothing) {
    case Smoothing::precise:
        // These labels use the context "RecordingEditor", unlike the shapes and effects;
        // translations are found by context and text together, so changing it would lose them.
        return QCoreApplication::translate("RecordingEditor", "Precise");
    case Smoothing::fluid:
        return QCoreApplication::translate("RecordingEditor", "Fluid");
    case Smoothing::gentle:
        return QCoreApplication::translate("RecordingEditor", "Gentle");
    case Smoothing::floaty:
        return QCoreApplication::translate("RecordingEditor", "Floaty");
    case Smoothing::custom:
        return QCoreApplication::translate("RecordingEditor", "Custom");
    }
    return {};
}

QString RecordingPointerStyle::label(ClickEffect effect)
{
    switch (effect) {
    case ClickEffect::none:
        return QCoreApplication::translate("RecordingPointerStyle", "No effect");
    case ClickEffect::ring:
        return QCoreApplication::translate("RecordingPointerStyle", "Ring");
    case ClickEffect::ripple:
        return QCoreApplication::translate("RecordingPointerStyle", "Ripple");
    }
    return {};
}
