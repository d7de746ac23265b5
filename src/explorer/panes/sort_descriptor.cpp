#include "explorer/panes/sort_descriptor.h"

#include "explorer/panes/name_matcher.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Natural order of two texts, character by character, with runs of ASCII digits compared by
// value (leading zeros aside).
int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            while (i < a.size() && a[i] == QLatin1Char('0'))
                ++i;
            while (j < b.size() && b[j] == QLatin1Char('0'))
                ++j;
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isAsciiDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isAsciiDigit(b[endB]))
                ++endB;
            const qsizetype lengthA = endA - i;
            const qsizetype lengthB = endB - j;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (; i < endA; ++i, ++j) {
                if (a[i] != b[j])
                    return a[i].unicode() < b[j].unicode() ? -1 : 1;
            }
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    const qsizetype restA = a.size() - i;
    const qsizetype restB = b.size() - j;
    return restA == restB ? 0 : (restA < restB ? -1 : 1);
}

// Appends to `key` the form of `text` whose plain byte order is naturalCompare's order: each
// code unit as two bytes, high first. A run of digits becomes a marker inside the digits' range
// (a digit beside anything else compares the same whatever the digit), its length without
// leading zeros in four bytes, then the digits without those zeros.
void appendNaturalKey(std::string& key, QStringView text)
{
    key.reserve(key.size() + 2 * size_t(text.size()) + 8);
    const auto unit = [&key](char16_t value) {
        key.push_back(char(value >> 8));
        key.push_back(char(value & 0xff));
    };
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isAsciiDigit(text[i])) {
            unit(text[i].unicode());
            ++i;
            continue;
        }
        while (i < text.size() && text[i] == QLatin1Char('0'))
            ++i;
        qsizetype end = i;
        while (end < text.size() && isAsciiDigit(text[end]))
            ++end;
        const auto length = quint32(std::min<qsizetype>(end - i, 0xffffffff));
        unit(u'0');
        unit(char16_t(length >> 16));
        unit(char16_t(length & 0xffff));
        for (; i < end; ++i)
            unit(text[i].unicode());
    }
}

template <typename T> int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

bool isFolder(const FileItem& item)
{
    return item.isDirectory && !item.isPackage;
}

} // namespace

SortDescriptor SortDescriptor::forColumn(SortColumn::Value column, bool ascending)
{
    switch (column) {
    case SortColumn::modified:
        return {Field::modified, ascending};
    case SortColumn::kind:
        return {Field::kind, ascending};
    case SortColumn::size:
        return {Field::size, ascending};
    case SortColumn::name:
        break;
    }
    return {Field::name, ascending};
}

SortColumn::Value SortDescriptor::column() const
{
    switch (field) {
    case Field::modified:
        return SortColumn::modified;
    case Field::kind:
        return SortColumn::kind;
    case Field::size:
        return SortColumn::size;
    default:
        return SortColumn::name;
    }
}

namespace RowOrder {

int compareNames(QStringView first, QStringView second)
{
    const int loose = naturalCompare(NameMatcher::folded(first), NameMatcher::folded(second));
    return loose != 0 ? loose : naturalCompare(first, second);
}

int compareFoldedNames(QStringView first, QStringView foldedFirst, QStringView second,
                       QStringView foldedSecond)
{
    const int loose = naturalCompare(foldedFirst, foldedSecond);
    return loose != 0 ? loose : naturalCompare(first, second);
}

NameKey NameKey::of(QStringView name)
{
    // The folded name's key, two zero bytes, the name's own key. The zeros stand below
    // anything that can follow where one folded key ends inside another (a character or a
    // digit marker: the length of a run of digits always follows its marker), so one plain
    // comparison orders by the folded names, then by the names.
    NameKey key;
    appendNaturalKey(key.bytes_, NameMatcher::folded(name));
    key.bytes_.append(2, '\0');
    appendNaturalKey(key.bytes_, name);
    return key;
}

int NameKey::compare(const NameKey& other) const
{
    const int result = bytes_.compare(other.bytes_);
    return result == 0 ? 0 : (result < 0 ? -1 : 1);
}

QList<FileItem> sorted(const QList<FileItem>& items, const SortOrder& order, bool foldersFirst)
{
    const bool byName = std::any_of(order.cbegin(), order.cend(), [](const SortDescriptor& d) {
        return d.field == SortDescriptor::Field::name;
    });
    // Name keys once per item, not once per comparison.
    std::vector<NameKey> nameKeys;
    if (byName) {
        nameKeys.reserve(size_t(items.size()));
        for (const FileItem& item : items)
            nameKeys.push_back(NameKey::of(item.name));
    }

    const auto compare = [&](qsizetype a, qsizetype b, const SortDescriptor& descriptor) {
        const FileItem& x = items[a];
        const FileItem& y = items[b];
        switch (descriptor.field) {
        case SortDescriptor::Field::name:
            return nameKeys[size_t(a)].compare(nameKeys[size_t(b)]);
        case SortDescriptor::Field::modified:
            return threeWay(x.modified, y.modified);
        case SortDescriptor::Field::kind:
            return threeWay(x.kind, y.kind);
        case SortDescriptor::Field::size:
            return threeWay(x.sizeSortKey(), y.sizeSortKey());
        case SortDescriptor::Field::pixels:
            return threeWay(x.pixelSortKey(), y.pixelSortKey());
        case SortDescriptor::Field::duration:
            return threeWay(x.durationSortKey(), y.durationSortKey());
        case SortDescriptor::Field::dateTaken:
            return threeWay(x.dateTakenSortKey(), y.dateTakenSortKey());
        }
        return 0;
    };

    std::vector<qsizetype> indices(items.size());
    std::iota(indices.begin(), indices.end(), 0);
    // Folders ahead, in their listed order, then each part sorted on its own: the same as
    // a stable sort that puts folders first.
    auto rest = indices.begin();
    if (foldersFirst)
        rest = std::stable_partition(indices.begin(), indices.end(),
                                     [&items](qsizetype index) { return isFolder(items[index]); });
    const auto before = [&](qsizetype a, qsizetype b) {
        for (const SortDescriptor& descriptor : order) {
            const int result = compare(a, b, descriptor);
            if (result != 0)
                return descriptor.ascending ? result < 0 : result > 0;
        }
        return false;
    };
    std::stable_sort(indices.begin(), rest, before);
    std::stable_sort(rest, indices.end(), before);

    QList<FileItem> result;
    result.reserve(items.size());
    for (const qsizetype index : indices)
        result.append(items[index]);
    return result;
}

} // namespace RowOrder
