/*
 * Keeps an ordered list of paths in memory and mirrors it in the user defaults. Each change goes
 * through setItems(), which replaces the list, stores it and only then signals, so listeners find
 * both up to date. Adding and replacing clean the paths before comparing them, which is how
 * duplicates are caught.
 */
#include "explorer/window/file_basket.h"

#include "explorer/fileops/file_names.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <QFileInfo>
#include <QSet>
#include <QVariantList>

namespace {

const QString basketKey = QStringLiteral("fileBasket");

QStringList storedPaths()
{
    const QVariant stored = platform::Platform::current().defaults().value(basketKey);
    // setItems() writes a QVariantList; a QStringList is accepted too, as toList() converts
    // either.
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return {};
    QStringList paths;
    for (const QVariant& value : stored.toList()) {
        // One entry that is not a path makes the whole value unreadable.
        if (value.typeId() != QMetaType::QString)
            return {};
        paths.append(value.toString());
    }
    return paths;
}

QStringList existingPaths(const QStringList& paths)
{
    QStringList kept;
    for (const QString& path : paths) {
        if (QFileInfo::exists(path))
            kept.append(path);
    }
    return kept;
}

} // namespace

FileBasket& FileBasket::shared()
{
    static FileBasket basket;
    return basket;
}

FileBasket::FileBasket()
{
    QStringList paths;
    for (const QString& path : storedPaths()) {
        if (!path.isEmpty())
            paths.append(FileNames::absolute(path));
    }
    setItems(existingPaths(paths));
}

void FileBasket::setItems(const QStringList& items)
{
    // Compared before the assignment, after which the lists would always be equal.
    const bool changed = items_ != items;
    items_ = items;
    QVariantList values;
    for (const QString& item : items_)
        values.append(item);
    platform::Platform::current().defaults().setValue(basketKey, values);
    if (changed)
        emit itemsChanged();
}

void FileBasket::add(const QStringList& urls)
{
    for (const QString& url : urls) {
        const QString clean = FileNames::absolute(url);
        if (items_.contains(clean))
            continue;
        // Stored and announced per new item, so three new paths make three writes and three
        // signals. A path repeated within urls is found in the grown list and added once.
        setItems(items_ + QStringList{clean});
    }
}

void FileBasket::remove(const QString& url)
{
    QStringList kept = items_;
    kept.removeAll(url);
    setItems(kept);
}

void FileBasket::replace(const QStringList& from, const QStringList& to)
{
    QSet<QString> old;
    for (const QString& url : from)
        old.insert(FileNames::absolute(url));
    QStringList kept;
    for (const QString& item : items_) {
        if (!old.contains(item))
            kept.append(item);
    }
    // Old entries leave before the new ones are added: in a basket of a and b, replacing a with a
    // gives b, a.
    setItems(kept);
    add(to);
}

void FileBasket::prune()
{
    setItems(existingPaths(items_));
}
