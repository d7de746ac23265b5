#include "quicksettings/keyboard_light_choices.h"

#include <QCoreApplication>

#include <cmath>

namespace KeyboardLightChoices {

namespace {

QString keyboardChoiceText(const char* text)
{
    return QCoreApplication::translate("KeyboardLightPage", text);
}

} // namespace

QList<Choice> offAfter()
{
    return {
        {5, keyboardChoiceText(QT_TRANSLATE_NOOP("KeyboardLightPage", "After 5 seconds"))},  {10, keyboardChoiceText(QT_TRANSLATE_NOOP("KeyboardLightPage", "After 10 seconds"))},
        {30, keyboardChoiceText(QT_TRANSLATE_NOOP("KeyboardLightPage", "After 30 seconds"))}, {60, keyboardChoiceText(QT_TRANSLATE_NOOP("KeyboardLightPage", "After 1 minute"))},
        {300, keyboardChoiceText(QT_TRANSLATE_NOOP("KeyboardLightPage", "After 5 minutes"))}, {0, keyboardChoiceText(QT_TRANSLATE_NOOP("KeyboardLightPage", "Never"))},
    };
}

int checkedIndex(double seconds)
{
    const QList<Choice> choices = offAfter();
    for (qsizetype i = 0; i < choices.size(); ++i)
        if (std::abs(choices[i].seconds - seconds) <= 0.5)
            return int(i);
    return -1;
}

QString label(double seconds)
{
    const int index = checkedIndex(seconds);
    if (index >= 0)
        return offAfter()[index].name;
    const qint64 whole = std::isfinite(seconds) ? qint64(std::trunc(seconds)) : 0;
    return QCoreApplication::translate("KeyboardLightPage", "After %1 seconds").arg(whole);
}

} // namespace KeyboardLightChoices
