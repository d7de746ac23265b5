#pragma once

#include "explorer/fileops/file_undo_action.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <optional>

// The explorer's one history of file actions that can be taken back, shared by all its
// windows, kept in memory only. Main thread only; the file work runs on a background thread.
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
        FileUndoAction action;
    };
    QFuture<FileResult<QStringList>> run(QList<Entry>* from, QList<Entry>* to);

    QList<Entry> undoStack_;
    QList<Entry> redoStack_;
    bool working_ = false;
    QThreadPool pool_;
};
