#pragma once

#include "explorer/fileops/file_op_error.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FileUndo;

// How a batch rename makes each item's new name from its current one.
struct BatchRenamePattern {
    static constexpr int maxStart = 99999;
    static constexpr int minDigits = 1;
    static constexpr int maxDigits = 6;

    QString newBaseName; // replaces every base name when not empty
    QString find;        // every occurrence, case-sensitive, becomes `replace`
    QString replace;
    QString prefix;         // before the name
    QString suffix;         // after it, before the counter
    bool numbering = false; // adds `separator` and the item's number
    int start = 1;          // the first item's number, 0 to maxStart
    int digits = 2;         // the least number of digits, zero-padded
    QString separator = QStringLiteral(" ");
    bool keepExtension = true; // a file's extension stays out of all of the above
};

// Several items renamed by one pattern: the preview of their new names, the check that the
// names can be given, and the rename itself, in two phases so that items may exchange names.
// Every item that changes its name first moves to a hidden temporary name in its folder, then
// to its new name; when a step fails, every item goes back to its old name, and whatever
// cannot be put back is left for one undo step. Main thread.
class BatchRename final {
    Q_DECLARE_TR_FUNCTIONS(BatchRename)

public:
    // Renames `from` to `to` without replacing anything at `to`; 0 or the system's error
    // number.
    using Move = std::function<int(const QString& from, const QString& to)>;

    // The items to rename, in the order they are numbered.
    explicit BatchRename(QStringList urls);

    const QStringList& urls() const { return urls_; }
    const BatchRenamePattern& pattern() const { return pattern_; }
    // Takes a pattern, its counter brought within its bounds.
    void setPattern(BatchRenamePattern pattern);

    // "Rename 5 items".
    QString title() const;
    // The new name of the item at `url`, the `index`th of the list.
    QString newName(const QString& url, int index) const;
    // Every item's new name, in order.
    QStringList newNames() const;
    // Two items would get the same name (letter case aside), or one an empty name.
    bool hasConflict() const;
    // A new name holds a "/" or a NUL, or is "." or "..": it would not name an item of its
    // folder.
    bool hasInvalidName() const;
    // The sentence to show under the preview while the rename cannot be done.
    std::optional<QString> problem() const;

    // Renames the items and files one undo step in `history` for it; gives the new paths of
    // the items whose name changed, in order. A failure gives the sentence to show, which
    // `error` keeps too.
    FileResult<QStringList> apply(FileUndo& history);
    FileResult<QStringList> apply();
    const std::optional<QString>& error() const { return error_; }

    // The file system's rename, for tests that make one of its steps fail.
    void setMove(Move move) { move_ = std::move(move); }

private:
    struct Item;

    FileResult<QStringList> fail(const FileOpError& cause, QList<Item>& items, FileUndo& history);

    QStringList urls_;
    BatchRenamePattern pattern_;
    Move move_;
    std::optional<QString> error_;
};
