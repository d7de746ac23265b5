/*
 * Offers the fixed delays for turning the keyboard light off and maps a stored number of seconds
 * back to one of them or to a text of its own.
 */
#include "quicksettings/keyboard_light_choices.h"

#include <QCoreApplication>

#include <cmath>
#include <iterator>

namespace KeyboardLightChoices {

namespace {

struct ChoiceText {
    double seconds;
    const char* name;
};

// Holds untranslated texts marked for extraction; they are translated on each call. The order is
// also that of offAfter(), so an index from checkedIndex() fits its list.
constexpr ChoiceText keyboardChoiceTexts[] = {
    {5, QT_TRANSLATE_NOOP("KeyboardLightPage", "After 5 seconds")},
    {10, QT_TRANSLATE_NOOP("KeyboardLightPage", "After 10 seconds")},
    {30, QT_TRANSLATE_NOOP("KeyboardLightPage", "After 30 seconds")},
    {60, QT_TRANSLATE_NOOP("KeyboardLightPage", "After 1 minute")},
    {300, QT_TRANSLATE_NOOP("KeyboardLightPage", "After 5 minutes")},
    {0, QT_TRANSLATE_NOOP("KeyboardLightPage", "Never")},
};

QString keyboardChoiceText(const char* text)
{
    return QCoreApplication::translate("KeyboardLightPage", text);
}

} // namespace

QList<Choice> offAfter()
{
    QList<Choice> choices;
    choices.reserve(std::size(keyboardChoiceTexts));
    for (const ChoiceText& choice : keyboardChoiceTexts)
        choices.append({choice.seconds, keyboardChoiceText(choice.name)});
    return choices;
}

int checkedIndex(double seconds)
{
    // The choices lie at least 5 apart, so at most one is within 0.5: 4.7 gives index 0, 0.3 gives
    // "Never", and 45 or NaN gives -1.
    for (std::size_t i = 0; i < std::size(keyboardChoiceTexts); ++i)
        if (std::abs(keyboardChoiceTexts[i].seconds - seconds) <= 0.5)
            return int(i);
    return -1;
}

QString label(double seconds)
{
    const int index = checkedIndex(seconds);
    if (index >= 0)
        return keyboardChoiceText(keyboardChoiceTexts[index].name);
    // Fractions are cut, so 45.9 reads "After 45 seconds"; infinity and NaN become 0 before the
    // conversion, which is undefined for them.
    const qint64 whole = std::isfinite(seconds) ? qint64(std::trunc(seconds)) : 0;
    return QCoreApplication::translate("KeyboardLightPage", "After %1 seconds").arg(whole);
}

} // namespace KeyboardLightChoices
