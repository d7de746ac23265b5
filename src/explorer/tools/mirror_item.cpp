/*
 * Hashes comparison rows over the same fields their equality compares, and takes a row's name from
 * its path.
 */
#include "explorer/tools/mirror_item.h"

size_t qHash(const SyncFileInfo& info, size_t seed)
{
    return qHashMulti(seed, info.isDirectory, info.size, info.modified);
}

QString MirrorItem::name() const
{
    // Without a slash lastIndexOf() gives -1, so mid(0) returns the whole path: "b.txt" stays
    // "b.txt".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

size_t qHash(const MirrorItem& item, size_t seed)
{
    seed = qHashMulti(seed, item.path, int(item.status), item.left.has_value(),
                      item.right.has_value());
    if (item.left)
        seed = qHash(*item.left, seed);
    if (item.right)
        seed = qHash(*item.right, seed);
    return seed;
}
