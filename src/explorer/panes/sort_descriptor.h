#pragma once

#include "explorer/panes/file_item.h"

#include <QList>
#include <QStringView>

#include <cstdint>
#include <string>

// One key of a pane's row order: a field of the items and a direction. The sort columns each
// stand for one; the Details table may use the media fields too.
struct SortDescriptor {
    enum class Field : std::uint8_t { name, modified, kind, size, pixels, duration, dateTaken };

    Field field = Field::name;
    bool ascending = true;

    // The descriptor of a sort column: name in natural order, modified by date, kind in plain
    // text order, size by `sizeSortKey`.
    static SortDescriptor forColumn(SortColumn::Value column, bool ascending);
    // The column this descriptor sorts by; the name for the fields no column has.
    SortColumn::Value column() const;

    friend bool operator==(const SortDescriptor&, const SortDescriptor&) = default;
};

// Descriptors in order: the first decides, the next breaks its ties, and so on.
using SortOrder = QList<SortDescriptor>;

namespace RowOrder {

// Names as people order them: without regard to case or accents, runs of digits by their
// value ("File 2" before "File 10"). Names equal that way go by their exact characters.
int compareNames(QStringView first, QStringView second);
// The same order for names whose folded forms (NameMatcher::folded) are at hand, so that a
// sort folds each name once.
int compareFoldedNames(QStringView first, QStringView foldedFirst, QStringView second,
                       QStringView foldedSecond);

// A name made ready for many comparisons: keys compare as compareNames compares the names,
// by plain runs of bytes.
class NameKey {
public:
    static NameKey of(QStringView name);
    // Below 0, 0 or above 0 as compareNames(this name, the other's).
    int compare(const NameKey& other) const;

private:
    std::string bytes_;
};

// The items by the order, stable (items equal under every descriptor keep their order); with
// `foldersFirst`, folders (directories that are not packages) before everything else.
QList<FileItem> sorted(const QList<FileItem>& items, const SortOrder& order, bool foldersFirst);

} // namespace RowOrder
