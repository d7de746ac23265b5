/*
 * Works out new names for a list of items from a pattern and renames the items on disk in two
 * passes. The checks and the rename both take their names from newName(), so what was checked is
 * what gets applied. The checks compare the new names only with each other; a name held by
 * something else in the folder shows up when the move fails. apply() moves each changing item to a
 * temporary name and then to its new one, and fail() walks the same way back, guided by each
 * item's state.
 */
#include "explorer/tools/batch_rename.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/file_undo.h"
#include "platform/file_system.h"

#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cerrno>

namespace {

// The hidden name an item waits under, in its own folder, between the two phases.
QString batchAsideName()
{
    return QStringLiteral(".quennel-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// One item whose name changes, and where it is now.
struct BatchRename::Item {
    // Changes only after a move has succeeded, so it tells which of `old`, `temporary` and
    // `target` the item now has.
    enum State { original, aside, renamed };

    QString old;
    QString temporary;
    QString target;
    QString newName;
    State state = original;
};

// The move returns 0 for success and otherwise an errno value, which apply() compares with EEXIST.
BatchRename::BatchRename(QStringList urls)
    : urls_(std::move(urls)), move_(&platform::renameNoReplace)
{}

// Numbers out of range are pulled to the nearest limit, not refused: a start of -5 becomes 0.
void BatchRename::setPattern(BatchRenamePattern pattern)
{
    pattern.start = std::clamp(pattern.start, 0, BatchRenamePattern::maxStart);
    pattern.digits =
        std::clamp(pattern.digits, BatchRenamePattern::minDigits, BatchRenamePattern::maxDigits);
    pattern_ = std::move(pattern);
}

QString BatchRename::title() const
{
    const qsizetype count = urls_.size();
    return count == 1 ? tr("Rename 1 item") : tr("Rename %1 items").arg(count);
}

// The order matters: new base name, find and replace, prefix and suffix, number, extension.
// "IMG_1.JPG" at index 0, with "IMG" replaced by "Trip", separator "-", start 1 and three digits,
// becomes "Trip_1", "Trip_1-001" and finally "Trip_1-001.JPG".
QString BatchRename::newName(const QString& url, int index) const
{
    const QString path = FileNames::absolute(url);
    const QString name = FileNames::nameOf(path);
    // A folder, or a link to one, has no extension to keep.
    const FileNames::Parts parts = FileNames::split(name, QFileInfo(path).isDir());
    const bool extensionApart = parts.hasExtension && pattern_.keepExtension;

    QString result = extensionApart ? parts.base : name;
    if (!pattern_.newBaseName.isEmpty())
        result = pattern_.newBaseName;
    // With an empty search text, QString::replace would insert the replacement around every
    // character.
    if (!pattern_.find.isEmpty())
        result.replace(pattern_.find, pattern_.replace, Qt::CaseSensitive);
    result = pattern_.prefix + result + pattern_.suffix;
    // Padding never shortens: with three digits, 7 gives "007" and 1000 stays "1000".
    if (pattern_.numbering)
        result += pattern_.separator + QString::number(pattern_.start + index)
                                           .rightJustified(pattern_.digits, QLatin1Char('0'));
    if (extensionApart)
        result += QLatin1Char('.') + parts.extension;
    return result;
}

QStringList BatchRename::newNames() const
{
    QStringList names;
    for (int i = 0; i < urls_.size(); ++i)
        names.append(newName(urls_[i], i));
    return names;
}

// Names are compared without case, so "A.txt" and "a.txt" conflict on any file system. Folders are
// not looked at, and an empty name counts as a conflict too.
bool BatchRename::hasConflict() const
{
    QSet<QString> seen;
    for (const QString& name : newNames()) {
        const QString folded = name.toLower();
        if (folded.isEmpty() || seen.contains(folded))
            return true;
        seen.insert(folded);
    }
    return false;
}

// A slash would turn the name into a path, a null character would end it early in system calls,
// and the dot names already mean the folder and its parent.
bool BatchRename::hasInvalidName() const
{
    const QStringList names = newNames();
    return std::any_of(names.cbegin(), names.cend(), [](const QString& name) {
        return name.contains(QLatin1Char('/')) || name.contains(QChar(0)) ||
               name == QLatin1String(".") || name == QLatin1String("..");
    });
}

std::optional<QString> BatchRename::problem() const
{
    if (hasConflict())
        return tr("Several items would end up with the same name.");
    if (hasInvalidName())
        return tr("A name cannot contain “/” or be “.” or “..”.");
    return std::nullopt;
}

FileResult<QStringList> BatchRename::apply()
{
    return apply(FileUndo::shared());
}

FileResult<QStringList> BatchRename::apply(FileUndo& history)
{
    error_.reset();
    QList<Item> items;
    if (const std::optional<QString> refusal = problem())
        return fail(FileOpError{*refusal}, items, history);

    for (int i = 0; i < urls_.size(); ++i) {
        Item item;
        item.old = FileNames::absolute(urls_[i]);
        item.newName = newName(urls_[i], i);
        // An unchanged item is neither moved nor part of the result, but it still uses up its
        // number, since the index counts the whole list.
        if (item.newName == FileNames::nameOf(item.old))
            continue;
        const QString folder = FileNames::folderOf(item.old);
        item.temporary = FileNames::child(folder, batchAsideName());
        item.target = FileNames::child(folder, item.newName);
        items.append(item);
    }

    // Out of the way first, so that no new name is still held by an item of the list.
    for (Item& item : items) {
        // Swapping "a" and "b" needs this pass: a direct move of "a" would find "b" taken.
        if (const int error = move_(item.old, item.temporary))
            return fail(FileOpError::system(error), items, history);
        item.state = Item::aside;
    }
    QStringList renamed;
    QList<FilePair> undo;
    for (Item& item : items) {
        if (const int error = move_(item.temporary, item.target)) {
            // The batch's own items are all aside or renamed by now, so the holder of the name is
            // something else.
            const FileOpError cause = error == EEXIST
                                          ? FileOpError{tr("“%1” already exists in this folder.")
                                                            .arg(platform::shownPath(item.newName))}
                                          : FileOpError::system(error);
            return fail(cause, items, history);
        }
        item.state = Item::renamed;
        renamed.append(item.target);
        // Each pair names the present place first and the old one second, as in fail().
        undo.append({item.target, item.old});
    }
    history.record(tr("Batch Rename"), FileUndoAction::moving(undo));
    return renamed;
}

// If the second of three items finds its target taken, the states are renamed, aside, aside. The
// first loop brings the first item aside, and the second gives all three their old names.
FileResult<QStringList> BatchRename::fail(const FileOpError& cause, QList<Item>& items,
                                          FileUndo& history)
{
    // Back to the temporary names first, so that no old name is held by an item of the list,
    // then every item to its old name.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        // A failed move leaves the state as it was, so the next loop skips this item and it ends
        // up in `left`.
        if (item->state == Item::renamed && move_(item->target, item->temporary) == 0)
            item->state = Item::aside;
    }
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (item->state == Item::aside && move_(item->temporary, item->old) == 0)
            item->state = Item::original;
    }
    // What could not be put back stays where it is, for Undo to put back later.
    QList<FilePair> left;
    for (const Item& item : items) {
        if (item.state == Item::renamed)
            left.append({item.target, item.old});
        else if (item.state == Item::aside)
            left.append({item.temporary, item.old});
    }
    history.record(tr("Batch Rename"), FileUndoAction::moving(left));

    QString message = tr("Some files could not be renamed: %1").arg(cause.localizedDescription());
    if (!left.isEmpty())
        message += QLatin1Char(' ') +
                   tr("Some items could not get their names back; Undo can still give them back.");
    error_ = message;
    // The code of the cause is passed on with the new message, so callers can still tell failures
    // apart.
    return FileOpError{message, cause.code};
}
