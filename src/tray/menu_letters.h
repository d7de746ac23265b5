#pragma once

#include "platform/accessibility.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// One lettered menu title of the front program: the element that opens its menu, its letter,
// and its frame in global coordinates (top left of the main display, y down).
struct MenuKeyItem {
    platform::AXElement element;
    QString key;
    QRectF frame;
};

// The letters shown under a program's menu titles, and where they show. Pure, any thread.
namespace MenuLetters {

inline constexpr double stripHeight = 26;
inline constexpr double badgeSize = 20;
// How long a program may take to answer for its menus.
inline constexpr double messagingTimeout = 0.25;

// A typed or read text as a letter: folded without case or accents, in capitals, its first
// character (a whole cluster); the text itself when that leaves nothing.
QString fold(const QString& text);

// The letter of each title, in the same order, "" for none. `titles[0]` is the program's own
// menu, which chooses last; the others choose left to right, each the first character of its
// title that is a letter or a digit no title before it took.
QStringList assign(const QStringList& titles);

// The lettered titles of the program `pid`, in menu-bar order, read through accessibility: its
// menu bar's children without the first (the system's own menu). A title whose frame cannot be
// read is left out, its letter kept from the others. Empty when the menu bar cannot be read.
QList<MenuKeyItem> read(platform::Accessibility& accessibility, qint64 pid);

// The strip under the menu bar across `screen` (global coordinates), below the first title.
QRectF strip(const QRectF& screen, const QRectF& firstTitle);

struct Badge {
    QString key;
    double x = 0; // its centre from the strip's left edge
};
QList<Badge> badges(const QList<MenuKeyItem>& items, double stripLeft);

// The first item, in menu-bar order, whose letter `typed` folds to; null for none.
const MenuKeyItem* find(const QList<MenuKeyItem>& items, const QString& typed);

} // namespace MenuLetters
