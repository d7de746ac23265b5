#pragma once

#include "explorer/fileops/file_undo_action.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

// The explorer's one history of file actions that can be taken back, shared by all its
// windows, kept in memory only. Main thread only. Nothing here looks at the disk on the main
// thread: the file work runs on a background thread, one piece at a time in the order asked,
// and recording an action has another background thread note at once which items it names
// (see FileUndoAction::identify), which its undo waits for; that one never waits behind an
// undo that takes long.
class FileUndo final : public QObject {
    Q_OBJECT

public:
    static constexpr int limit = 100;

    static FileUndo& shared();

    FileUndo();
    ~FileUndo() override;

    // Files the action that takes back the one just done, under the name the user sees
    // ("Copy", "Delete"...), and forgets what could be redone. An empty action is not filed.
    void record(const QString& name, FileUndoAction action);
    // "Move" (the pairs reversed) or "Copy" (the copies to the Trash) for what a transfer
    // placed.
    void recordTransfer(bool move, const QList<FilePair>& placed);

    // Takes the newest action back, or does the newest undone one again, and gives the items
    // to show. With an empty history, nothing and no items. A refusal or failure leaves the
    // entry where it was.
    QFuture<FileResult<QStringList>> undo();
    QFuture<FileResult<QStringList>> redo();

    // Forgets every step, both ways (a step being taken back or redone is not touched).
    void clear();

    // Waits until the file work asked for so far is done (before the explorer quits).
    void waitForWork();

    bool isWorking() const { return working_; }
    void setWorking(bool working);
    std::optional<QString> undoName() const;
    std::optional<QString> redoName() const;

signals:
    void isWorkingChanged();
    void historyChanged();

private:
    struct Entry {
        QString name;
        // Read and written on the background threads only: identified, then applied.
        std::shared_ptr<FileUndoAction> action;
        QFuture<void> identified;
    };
    QFuture<FileResult<QStringList>> run(QList<Entry>* from, QList<Entry>* to);

    QList<Entry> undoStack_;
    QList<Entry> redoStack_;
    bool working_ = false;
    // Declared first, gone last: a piece of file work may wait for an identification.
    QThreadPool identifying_;
    QThreadPool pool_;
};
