/*
 * Holds the undo and redo lists and runs their file work on two pools of one thread each. `record`
 * files an entry and starts identifying its items; `undo` and `redo` both go through `run`, which
 * takes the newest entry off one list, applies it in the background and then, back on this
 * object's thread, files the opposite action on the other list. Each entry's `identified` future
 * makes sure that identifying ends before applying starts.
 */
#include "explorer/fileops/file_undo.h"

#include <QCoreApplication>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

FileUndo& FileUndo::shared()
{
    static FileUndo history;
    return history;
}

FileUndo::FileUndo()
{
    identifying_.setMaxThreadCount(1);
    pool_.setMaxThreadCount(1);
}

FileUndo::~FileUndo()
{
    waitForWork();
}

void FileUndo::record(const QString& name, FileUndoAction action)
{
    if (action.isEmpty())
        return;
    // Shared with the worker, so an entry dropped by the limit or by `clear` stays alive until its
    // identification ends.
    auto recorded = std::make_shared<FileUndoAction>(std::move(action));
    QFuture<void> identified =
        QtConcurrent::run(&identifying_, [recorded] { recorded->identify(); });
    undoStack_.append({name, std::move(recorded), std::move(identified)});
    // The 101st entry pushes out the oldest.
    if (undoStack_.size() > limit)
        undoStack_.removeFirst();
    redoStack_.clear();
    emit historyChanged();
}

void FileUndo::recordTransfer(bool move, const QList<FilePair>& placed)
{
    if (move) {
        // A pair placed from /a/x to /b/x is filed as /b/x to /a/x.
        QList<FilePair> back;
        for (const FilePair& pair : placed)
            back.append({pair.to, pair.from});
        record(QCoreApplication::translate("FileUndo", "Move"), FileUndoAction::moving(back));
    } else {
        QStringList copies;
        for (const FilePair& pair : placed)
            copies.append(pair.to);
        record(QCoreApplication::translate("FileUndo", "Copy"), FileUndoAction::trashing(copies));
    }
}

void FileUndo::clear()
{
    if (undoStack_.isEmpty() && redoStack_.isEmpty())
        return;
    undoStack_.clear();
    redoStack_.clear();
    emit historyChanged();
}

void FileUndo::waitForWork()
{
    pool_.waitForDone();
    identifying_.waitForDone();
}

void FileUndo::setWorking(bool working)
{
    if (working_ == working)
        return;
    working_ = working;
    emit isWorkingChanged();
}

std::optional<QString> FileUndo::undoName() const
{
    return undoStack_.isEmpty() ? std::nullopt : std::optional(undoStack_.last().name);
}

std::optional<QString> FileUndo::redoName() const
{
    return redoStack_.isEmpty() ? std::nullopt : std::optional(redoStack_.last().name);
}

QFuture<FileResult<QStringList>> FileUndo::undo()
{
    return run(&undoStack_, &redoStack_);
}

QFuture<FileResult<QStringList>> FileUndo::redo()
{
    return run(&redoStack_, &undoStack_);
}

QFuture<FileResult<QStringList>> FileUndo::run(QList<Entry>* from, QList<Entry>* to)
{
    // Returns before any signal or change of the working state.
    if (from->isEmpty())
        return QtFuture::makeReadyFuture(FileResult<QStringList>(QStringList()));
    // Off its list while it runs, so that a record meanwhile cannot lose it.
    Entry entry = from->takeLast();
    emit historyChanged();
    setWorking(true);
    return QtConcurrent::run(&pool_,
                             [action = entry.action, identified = entry.identified]() mutable {
                                 // Cannot block itself, as identification runs on the other pool.
                                 identified.waitForFinished();
                                 return action->apply();
                             })
        .then(this, [this, entry, from, to](const FileResult<FileUndoAction::Applied>& applied) {
            if (!applied) {
                // The opposite exists only after success, so a failed step goes back as it was,
                // identities included, and can be tried again.
                from->append(entry);
            } else {
                // Identified already, on the background thread.
                to->append({entry.name,
                            std::make_shared<FileUndoAction>(applied.value().opposite),
                            QtFuture::makeReadyFuture()});
            }
            emit historyChanged();
            setWorking(false);
            if (!applied)
                return FileResult<QStringList>(applied.error());
            return FileResult<QStringList>(applied.value().select);
        });
}
