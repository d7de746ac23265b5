/*
 * Picks the label mode and the number of folded buttons for a given toolbar width, from widths
 * measured beforehand. `fit` asks `rowWidth` for one candidate row after another; `rowWidth`
 * builds that row with `firstFolded` and `rowSlots` and looks up each slot's width under its
 * `widthKey`. Nothing but constant tables is kept between calls, so equal inputs give equal rows.
 */
#include "markup/ui/markup_toolbar_fit.h"

namespace MarkupToolbarFit {

const QList<Item>& foldOrder()
{
    using K = Item::Kind;
    static const QList<Item> order{
        {K::drag, {}},
        {K::pin, {}},
        {K::share, {}},
        {K::readText, {}},
        {K::image, {}},
        Item::ofTool(MarkupTool::eraser),
        Item::ofTool(MarkupTool::emoji),
        Item::ofTool(MarkupTool::counter),
        Item::ofTool(MarkupTool::magnifier),
        Item::ofTool(MarkupTool::spotlight),
        Item::ofTool(MarkupTool::crop),
        Item::ofTool(MarkupTool::blur),
        Item::ofTool(MarkupTool::highlighter),
        Item::ofTool(MarkupTool::ellipse),
        Item::ofTool(MarkupTool::rectangle),
        Item::ofTool(MarkupTool::text),
    };
    return order;
}

QList<Item> firstFolded(int count)
{
    // A count outside the table is clamped: -1 folds nothing and 20 folds all 16 items.
    return foldOrder().mid(0, qBound(0, count, int(foldOrder().size())));
}

bool contains(const QList<Item>& folded, const Item& item)
{
    return folded.contains(item);
}

bool contains(const QList<Item>& folded, MarkupTool tool)
{
    return folded.contains(Item::ofTool(tool));
}

QList<Slot> rowSlots(const QList<Item>& folded, bool more)
{
    using S = Slot::Kind;
    using I = Item::Kind;
    QList<Slot> row;
    for (MarkupTool tool : MarkupTools::all()) {
        if (!contains(folded, tool))
            row.append({S::tool, tool});
    }
    // More comes right after the tools. Folding just the drag handle trades one slot for another,
    // so the slot count stays the same.
    if (more)
        row.append({S::more, {}});
    row.append({S::undo, {}});
    row.append({S::redo, {}});
    if (!contains(folded, Item{I::image, {}}))
        row.append({S::image, {}});
    if (!contains(folded, Item{I::readText, {}}))
        row.append({S::readText, {}});
    row.append({S::copy, {}});
    row.append({S::save, {}});
    if (!contains(folded, Item{I::pin, {}}))
        row.append({S::pin, {}});
    if (!contains(folded, Item{I::share, {}}))
        row.append({S::share, {}});
    if (!contains(folded, Item{I::drag, {}}))
        row.append({S::drag, {}});
    return row;
}

QString widthKey(bool labels, const Slot& slot)
{
    // The order must follow `Slot::Kind`, whose number is the index here.
    static const char* const names[] = {"tool",     "more", "undo", "redo", "image", "readText",
                                        "copy",     "save", "pin",  "share", "drag"};
    QString name = QString::fromLatin1(names[int(slot.kind)]);
    if (slot.kind == Slot::Kind::tool)
        name += QLatin1Char('.') + MarkupTools::id(slot.tool);
    return QString::fromLatin1(labels ? "true|" : "false|") + name;
}

double rowExtra(int slotCount)
{
    // Three slots give 2 * 3 + 28 + 2 = 36.
    return 2.0 * slotCount + 28 + 2;
}

namespace {

std::optional<double> widthOfSlots(const QHash<QString, double>& widths, bool labels,
                                   const QList<Slot>& row)
{
    double width = rowExtra(int(row.size()));
    for (const Slot& slot : row) {
        const auto found = widths.constFind(widthKey(labels, slot));
        // One missing width voids the total, because a partial sum would make the row look
        // narrower than it is.
        if (found == widths.constEnd())
            return std::nullopt;
        width += *found;
    }
    return width;
}

} // namespace

std::optional<double> rowWidth(const QHash<QString, double>& widths, bool labels, int folded)
{
    return widthOfSlots(widths, labels, rowSlots(firstFolded(folded), folded >= 1));
}

std::optional<Fit> fit(double available, const QHash<QString, double>& widths)
{
    // The negated test also catches a NaN width, which then gets the default labelled row.
    if (!(available > 0) || widths.isEmpty())
        return Fit{};
    const std::optional<double> labelled = rowWidth(widths, true, 0);
    if (!labelled || available >= *labelled)
        return Fit{};
    // Counting up from no folds makes the first match the one that hides the fewest buttons; a row
    // with an unmeasured width is passed over.
    for (int k = 0; k <= int(foldOrder().size()); ++k) {
        const std::optional<double> width = rowWidth(widths, false, k);
        if (width && available >= *width)
            return Fit{false, k};
    }
    return std::nullopt;
}

} // namespace MarkupToolbarFit
