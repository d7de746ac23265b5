/*
 * Checks an undo history for file operations against files on disk, with the platform's Trash
 * simulated. A test lays out the files as a finished copy, move or delete would leave them, then
 * records the action that takes it back. Undo and redo hand back futures, which the fixture waits
 * for before a test looks at the result or the files. A refused undo or redo must leave both the
 * files and the history as they were.
 */
#include "explorer/explorer_fixture.h"
#include "explorer/fileops/file_tree.h"
#include "explorer/fileops/file_undo.h"
#include "platform/sim/sim_trash.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using explorer_testing::ExplorerTest;

class FileUndoTest : public ExplorerTest {
protected:
    FileUndoTest() : ExplorerTest(Backends::simulated) {}

    // If the wait runs out, the test is marked as failed but goes on, and result() then blocks
    // until the future has one. By the time the future is finished the history must already count
    // as idle.
    FileResult<QStringList> finish(QFuture<FileResult<QStringList>> future)
    {
        EXPECT_TRUE(testing_support::waitUntil([&] { return future.isFinished(); }));
        EXPECT_FALSE(history().isWorking());
        return future.result();
    }
    FileResult<QStringList> undo() { return finish(history().undo()); }
    FileResult<QStringList> redo() { return finish(history().redo()); }
    FileUndo& history() { return *history_; }
    void forget() { history_ = std::make_unique<FileUndo>(); }
    // Success gives a text of its own, so an undo that should have been refused shows up as a
    // plain mismatch, and error() is read on a failure only.
    static QString messageOf(const FileResult<QStringList>& result)
    {
        return result ? QString("(done)") : result.error().message;
    }

    // Another item takes the name `relative`, made while the first still exists, so that it
    // cannot be given the same inode.
    void replaceItem(const QString& relative)
    {
        makeFile("other.txt", "another");
        // QFile::rename does not overwrite, so the name has to be freed first.
        QFile::remove(path(relative));
        QFile::rename(path("other.txt"), path(relative));
    }

private:
    std::unique_ptr<FileUndo> history_ = std::make_unique<FileUndo>();
};

TEST_F(FileUndoTest, WhatTheHistoryKeeps)
{
    history().record("Copy", FileUndoAction::trashing({}));
    EXPECT_FALSE(history().undoName());

    // One more than the 100 entries the history holds. Each entry has a file of its own, so the
    // files left at the end tell which entries were undone.
    for (int i = 1; i <= 101; ++i)
        history().record(QString("New File %1").arg(i),
                         FileUndoAction::trashing({makeFile(QString("f%1").arg(i))}));
    EXPECT_EQ(history().undoName(), "New File 101");
    ASSERT_TRUE(undo().ok());
    EXPECT_EQ(history().redoName(), "New File 101");

    // An empty record leaves what can be redone; any other forgets it.
    history().record("Copy", FileUndoAction::trashing({}));
    EXPECT_EQ(history().redoName(), "New File 101");
    makeFile("b.txt");
    history().record("New Folder", FileUndoAction::trashing({path("b.txt")}));
    EXPECT_FALSE(history().redoName());

    // Entries 2 to 100 are left, plus the last one: the first was dropped at the 101st.
    int undone = 0;
    while (history().undoName()) {
        undo();
        ++undone;
    }
    EXPECT_EQ(undone, 100);
    EXPECT_TRUE(QFile::exists(path("f1"))) << "dropped from the history";
    EXPECT_FALSE(QFile::exists(path("f2")));
    // Undo with nothing left is a success with an empty list, not an error.
    EXPECT_TRUE(undo().ok());
    EXPECT_TRUE(undo().value().isEmpty());
    EXPECT_TRUE(redo().ok());
}

TEST_F(FileUndoTest, RefusalsNameTheItemAndTouchNothing)
{
    struct Case {
        const char* what;
        // Called once new.txt and keep.txt exist; meanwhile runs after the history has taken note
        // of them.
        std::function<FileUndoAction()> record;
        std::function<void()> meanwhile;
        QString message;
    };
    const Case cases[] = {
        {"renamed item deleted since",
         [this] {
             // A pair gives the place the item is in now, then the place undo moves it back to.
             return FileUndoAction::moving({{path("new.txt"), path("old.txt")}});
         },
         [this] { QFile::remove(path("new.txt")); },
         "Cannot undo: “new.txt” has been moved or deleted since."},
        {"old name taken since",
         [this] {
             return FileUndoAction::moving({{path("new.txt"), path("old.txt")}});
         },
         [this] { makeFile("old.txt", "someone else's"); },
         "Cannot undo: “old.txt” already exists in files."},
        {"another item under the same name",
         [this] {
             return FileUndoAction::moving({{path("new.txt"), path("old.txt")}});
         },
         [this] { replaceItem("new.txt"); },
         "Cannot undo: “new.txt” has been moved or deleted since."},
        {"copy deleted since",
         [this] {
             // keep.txt comes first and is still intact, so an undo that checked each item just
             // before trashing it would already have moved this one.
             return FileUndoAction::trashing({path("keep.txt"), path("new.txt")});
         },
         [this] { QFile::remove(path("new.txt")); },
         "Cannot undo: “new.txt” has been moved or deleted since."},
        {"copy replaced since",
         [this] {
             return FileUndoAction::trashing({path("keep.txt"), path("new.txt")});
         },
         [this] { replaceItem("new.txt"); },
         "Cannot undo: “new.txt” has been moved or deleted since."},
        {"second of several moved back taken",
         [this] {
             // The first pair could go back without trouble; the taken name is in the second.
             // keep.txt must stay all the same.
             return FileUndoAction::moving({{path("keep.txt"), path("sub/keep.txt")},
                                            {path("new.txt"), path("sub/new.txt")}});
         },
         [this] { makeFile("sub/new.txt", "x"); }, "Cannot undo: “new.txt” already exists in sub."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeFile("new.txt", "mine");
        makeFile("keep.txt", "keep");
        history().record("Rename", c.record());
        // The history notes the items on a thread of its own as it records; what changes
        // after that is seen.
        history().waitForWork();
        c.meanwhile();
        const QStringList before = entries();

        EXPECT_EQ(messageOf(undo()), c.message);
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(history().undoName(), "Rename") << "kept for another try";
        EXPECT_TRUE(desktop().trash().items().isEmpty());

        // The refused entry would still be in the history for the next case, so each case starts
        // with a new one and an empty folder.
        forget();
        for (const QString& name : entries())
            FileTree::remove(path(name));
    }
}

TEST_F(FileUndoTest, UndoingADeleteRecreatesTheRemovedFolder)
{
    makeFile("Projects/2024/plan.txt", "plan");
    makeFile("Projects/2024/notes.txt", "notes");
    platform::Trash& trash = platform::Platform::current().trash();
    QList<FilePair> restore;
    for (const char* name : {"Projects/2024/plan.txt", "Projects/2024/notes.txt"}) {
        const auto trashed = trash.moveToTrash(path(name));
        ASSERT_TRUE(trashed.ok());
        // moveToTrash tells where the item ended up, and that place is the first of the pair.
        restore.append({trashed.path, path(name)});
    }
    history().record("Delete", FileUndoAction::restoring(restore));
    // Both files are in the Trash by now; this takes away the folders they were in, so undo has to
    // make Projects/2024 again.
    FileTree::remove(path("Projects"));

    const auto restored = undo();
    ASSERT_TRUE(restored.ok()) << restored.error().message.toStdString();
    EXPECT_EQ(restored.value(),
              (QStringList{path("Projects/2024/plan.txt"), path("Projects/2024/notes.txt")}));
    EXPECT_EQ(contents("Projects/2024/plan.txt"), "plan");
    EXPECT_TRUE(desktop().trash().items().isEmpty());

    // Redone, then one item goes meanwhile: refused before anything is trashed.
    QFile::remove(path("Projects/2024/notes.txt"));
    EXPECT_EQ(messageOf(redo()), "Cannot undo: “notes.txt” has been moved or deleted since.");
    EXPECT_EQ(contents("Projects/2024/plan.txt"), "plan");
    EXPECT_EQ(history().redoName(), "Delete");
}

TEST_F(FileUndoTest, UndoAndRedoOfAMoveOfSeveralItems)
{
    makeFile("to/a.txt", "a");
    makeFile("to/b.txt", "b");
    history().record("Move", FileUndoAction::moving({{path("to/a.txt"), path("from/a.txt")},
                                                     {path("to/b.txt"), path("from/b.txt")}}));
    const auto back = undo();
    ASSERT_TRUE(back.ok());
    // The result lists where the items arrived, in the order of the record. The test made no from
    // folder, so undo had to.
    EXPECT_EQ(back.value(), (QStringList{path("from/a.txt"), path("from/b.txt")}));
    EXPECT_EQ(entries("from"), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(history().redoName(), "Move");

    const auto again = redo();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), (QStringList{path("to/a.txt"), path("to/b.txt")}));
    EXPECT_EQ(entries("to"), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(history().undoName(), "Move");
}

TEST_F(FileUndoTest, ACopyUndoneGoesToTheTrashAndComesBackOnRedo)
{
    makeFile("dest/a.txt", "a");
    // The pair here is source first, then destination, the reverse of what moving() takes. false
    // records a copy, and a.txt itself is never made: undoing needs the copy alone.
    history().recordTransfer(false, {{path("a.txt"), path("dest/a.txt")}});
    EXPECT_EQ(history().undoName(), "Copy");
    ASSERT_TRUE(undo().ok());
    EXPECT_TRUE(entries("dest").isEmpty());
    ASSERT_EQ(desktop().trash().items().size(), 1);

    const auto redone = redo();
    ASSERT_TRUE(redone.ok());
    EXPECT_EQ(redone.value(), QStringList{path("dest/a.txt")});
    // With no source file to copy again, the contents can only have come back from the Trash.
    EXPECT_EQ(contents("dest/a.txt"), "a");
    // And again: the restored copy is the same item, so it goes back to the Trash.
    ASSERT_TRUE(undo().ok());
    EXPECT_TRUE(entries("dest").isEmpty());
}

} // namespace
