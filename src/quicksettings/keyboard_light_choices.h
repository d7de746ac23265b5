#pragma once

#include <QList>
#include <QString>

// The choices of the keyboard light's turn-off-after-inactivity menu and its label.
namespace KeyboardLightChoices {

struct Choice {
    double seconds = 0;
    QString name;
};

// 5, 10, 30 seconds, 1 and 5 minutes, never (0); names translated.
QList<Choice> offAfter();
// The index of the choice within half a second of `seconds`; -1 when none is.
int checkedIndex(double seconds);
// The choice's name, else "After <whole seconds> seconds".
QString label(double seconds);

} // namespace KeyboardLightChoices
