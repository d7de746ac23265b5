#pragma once

#include <QString>

class QWidget;

// Puts the hover card, the window peek and the middle clicks in place for the shell: the hover
// tracking reports to the card, the card and the peek get their windows, the peek answers the
// switcher's cards too, the event tap's middle clicks reach the bars, and the program's menus
// keep the card away while they are open. Once, before the event tap runs; everything is taken
// down as the event loop ends. Main thread.
namespace TaskbarHover {

void install();
// Reports the app button's frame in its window to the hover tracking now and whenever it moves
// or changes size, under the entry's id and the bar's key.
void follow(QWidget* button, const QString& id, const QString& panelKey);

} // namespace TaskbarHover
