#pragma once

#include "markup/markup_tool.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// How the markup editor's toolbar fits its width, without widgets: which buttons a row holds
// for a set of folded items, how wide that row is from the measured button widths, and which
// label mode and fold count the width allows. Labels show only when nothing folds; past the
// labelled row the icons-only row folds items, in a fixed order, into the More menu.
namespace MarkupToolbarFit {

// What can fold into the More menu.
struct Item {
    enum class Kind { tool, image, readText, pin, share, drag };
    Kind kind = Kind::tool;
    MarkupTool tool = MarkupTool::select; // for `tool` only

    static Item ofTool(MarkupTool tool) { return {Kind::tool, tool}; }
    friend bool operator==(const Item& a, const Item& b)
    {
        return a.kind == b.kind && (a.kind != Kind::tool || a.tool == b.tool);
    }
};

// The places of one row.
struct Slot {
    enum class Kind { tool, more, undo, redo, image, readText, copy, save, pin, share, drag };
    Kind kind = Kind::tool;
    MarkupTool tool = MarkupTool::select; // for `tool` only

    friend bool operator==(const Slot& a, const Slot& b)
    {
        return a.kind == b.kind && (a.kind != Kind::tool || a.tool == b.tool);
    }
};

// The 16 items in the order they fold: folding k folds the first k.
const QList<Item>& foldOrder();
QList<Item> firstFolded(int count);
bool contains(const QList<Item>& folded, const Item& item);
bool contains(const QList<Item>& folded, MarkupTool tool);

// The slots of a row: the tools not folded, More when asked, undo and redo, image and read
// text unless folded, copy and save, pin, share and drag unless folded.
QList<Slot> rowSlots(const QList<Item>& folded, bool more);

// The key a slot's measured width is kept under, for one label mode.
QString widthKey(bool labels, const Slot& slot);

// The spacing and padding a row adds to its buttons' widths: 2 between items and the row's
// own margins.
double rowExtra(int slotCount);

// The row's width with the first `folded` items folded (More from the first fold on); nothing
// when a width it needs was never measured.
std::optional<double> rowWidth(const QHash<QString, double>& widths, bool labels, int folded);

struct Fit {
    bool labels = true;
    int folded = 0;
    friend bool operator==(const Fit&, const Fit&) = default;
};
// The row for `available` points: labelled with nothing folded when it fits (or nothing is
// known yet), else the icons-only row with the fewest folds that fits; nothing when even 16
// folds do not fit (the row then scrolls).
std::optional<Fit> fit(double available, const QHash<QString, double>& widths);

} // namespace MarkupToolbarFit
