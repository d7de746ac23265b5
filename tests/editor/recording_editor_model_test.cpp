/*
 * Drives a recording editor model through whole editing sessions on packages built on disk, then
 * compares its state, its undo history, the stored project and the messages shown with what each
 * action should give. Most tests open a package through the shared fixture, change the model, move
 * the test's clock past the half-second save delay and drain the save queue before they look at
 * the disk. Reports from the queue and from loading reach the model through the main thread's
 * event loop, so a test waits for them or processes events first. The toast and the system log are
 * shared state: tests clear the one, and remember the length of the other, before the action they
 * watch.
 */
#include "editor/editor_packages.h"
#include "../media/test_media.h"
#include "editor/recording_editor_model.h"
#include "core/capture_toast.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_trash.h"
#include "media/fragmented_movie.h"
#include "recorder/recording_package.h"
#include "recorder/recording_project_builder.h"
#include "recorder/recording_take_folder.h"
#include "support/ordinary_user.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using editor_testing::filesOf;
using editor_testing::makePackage;
using Family = RecordingEffects::Family;

namespace {

// Builds the JSON of one timeline item with a fresh upper-case id. `more` is laid down first, so
// an id, start, end or kind in it gives way to the values made here.
QJsonObject itemOf(const QString& kind, double start, double end, const QJsonObject& more = {})
{
    QJsonObject item = more;
    item.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    item.insert("start", start);
    item.insert("end", end);
    item.insert("kind", kind);
    return item;
}

} // namespace

// The fixture of the model tests: a simulated desktop, a folder at `root()` for the packages, and
// a library installed over that folder.
class EditorModelTest : public testing_support::SimDesktopTest {
protected:
    // Returns once loading has ended, well or badly, so a test may ask `isLoaded` or `problemKind`
    // at once. Tests that need the time before that moment build the model themselves.
    std::unique_ptr<RecordingEditorModel> open(const QString& package) { return editor_testing::loadedModel(package); }
    // Lets queued writes end and their reports reach the model.
    void settle(RecordingEditorModel& model, int saves)
    {
        // The spy counts reports from here on, so it stands before the wait. Draining ends the
        // work on the queue, but the `saved` signal still has to come through the event loop,
        // hence the second wait. A failed save is reported as well and counts.
        QSignalSpy written(&model, &RecordingEditorModel::saved);
        RecordingEditorFiles::saveQueue().drain();
        EXPECT_TRUE(testing_support::waitUntil([&] { return written.count() >= saves; }));
    }
    // The stored project byte for byte, to show that nothing was written. A file that cannot be
    // opened gives empty bytes.
    QByteArray projectBytes(const QString& package)
    {
        QFile file(QDir(package).filePath("project.json"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Renames through the library and waits for its answer.
    void renameTo(RecordingEditorModel& model, const QString& name)
    {
        // The name is set first because `rename` takes no argument and works from the name the
        // model holds. A refused name ends the wait too; `renameProblem` then tells why.
        model.setName(name);
        model.rename();
        EXPECT_TRUE(testing_support::waitUntil([&] { return !model.renaming(); }));
    }

    // The base class is built before this member, so `root()` can already be used in its
    // initialiser.
    editor_testing::InstalledLibrary library_{root()};
};

// Each kind of edit: commit, undo gives back the state before exactly, redo the state after.
TEST_F(EditorModelTest, EveryEditKindUndoesAndRedoesToItsSnapshot)
{
    // The package starts with a card at 0 to 0.5 and one caption, so that there is a card for the
    // start trim to carry along, a texts track to hide and a captions track with a look to delete.
    QJsonObject edits;
    edits.insert("texts", QJsonObject{{"texts", QJsonArray{itemOf("text", 0, 0.5, {{"layout", "card"}})}}});
    edits.insert("captions", QJsonObject{{"captions", QJsonArray{itemOf("caption", 1, 2)}},
                                         {"look", QJsonObject{{"size", 30}}}, {"language", "fr"}});
    const QString package = makePackage(root(), "Edits", 4, edits);
    auto model = open(package);
    ASSERT_TRUE(model->isLoaded());

    // `name` goes into the failure messages, as the loop below runs many edits through the same
    // checks.
    struct EditKind {
        const char* name;
        std::function<void(RecordingEditorModel&)> edit;
    };
    // Every edit here must change the state of the freshly opened package, since the loop undoes
    // each before it tries the next. An edit that left the state alone would fail the first
    // assertion in the loop.
    const std::vector<EditKind> kinds{
        {"split at the playhead", [](RecordingEditorModel& m) { m.split(2.0); }},
        {"split a clip", [](RecordingEditorModel& m) { m.split(0, 1.0); }},
        {"trim the end", [](RecordingEditorModel& m) { m.trim(0, RecordingClipEdits::Edge::end, -1); }},
        {"trim the start with its card", [](RecordingEditorModel& m) { m.trim(0, RecordingClipEdits::Edge::start, 0.5); }},
        {"hide a track", [](RecordingEditorModel& m) { m.hide(Family::texts, true); }},
        {"show the pointer", [](RecordingEditorModel& m) { m.showPointer(false); }},
        {"add a track", [](RecordingEditorModel& m) { m.addTrack(Family::masks); }},
        {"delete a track", [](RecordingEditorModel& m) { m.deleteTrack(Family::captions); }},
        {"items of a track",
         [](RecordingEditorModel& m) {
             // The callback gets the track's present items and returns the whole new list, so it
             // copies and appends. The empty third argument means that the change belongs to no
             // typing session and is a step by itself.
             m.changeItems(Family::zoom, false, std::nullopt, [](const QJsonArray& items) {
                 QJsonArray more = items;
                 more.append(itemOf("zoom", 1, 2));
                 return std::optional<QJsonArray>(more);
             });
         }},
        {"the canvas",
         [](RecordingEditorModel& m) {
             m.changeLook(false, [](RecordingEditState& s) { s.canvas.padding = 40; });
         }},
    };
    for (const EditKind& kind : kinds) {
        // A copy, not a reference: the model's state moves on with the edit and is compared with
        // this one after the undo.
        const RecordingEditState before = model->state();
        const std::size_t steps = model->history().undoStack.size();
        kind.edit(*model);
        const RecordingEditState after = model->state();
        ASSERT_FALSE(after == before) << kind.name;
        EXPECT_EQ(model->history().undoStack.size(), steps + 1) << kind.name;
        // The model keeps a cut that follows from the clips and the cards. Comparing it with one
        // computed afresh shows that the edit renewed it along with the state.
        EXPECT_EQ(model->cut(), RecordingCut(after.clips, after.effects.cards())) << kind.name;
        model->undo();
        EXPECT_TRUE(model->state() == before) << kind.name;
        EXPECT_TRUE(model->canRedo());
        model->redo();
        EXPECT_TRUE(model->state() == after) << kind.name;
        // Takes the redone edit back, so the next kind starts from the opened package again, with
        // a history as long as before.
        model->undo();
    }
    // The trimmed start took the card standing there along, keeping its length.
    model->trim(0, RecordingClipEdits::Edge::start, 0.5);
    // The clip's start goes from 0 to 0.5, and the card at 0 to 0.5 moves by the same half second,
    // to 0.5 to 1.0.
    const QJsonObject card = model->effects().texts.items.at(0).toObject();
    EXPECT_EQ(card.value("start").toDouble(), 0.5);
    EXPECT_EQ(card.value("end").toDouble(), 1.0);
    // Deleting the captions keeps their look only.
    model->deleteTrack(Family::captions);
    // The look with size 30 is still there, while the language goes from "fr" to empty and the
    // caption itself is gone.
    EXPECT_EQ(model->effects().captions.more,
              (QJsonObject{{"look", QJsonObject{{"size", 30}}}, {"language", ""}, {"edited", false}}));
}

// The undo stack's length is the measure throughout: it grows when a gesture, a typing session or
// a finished edit is recorded, not with every call that changes the state.
TEST_F(EditorModelTest, GesturesAndTypingSessionsMakeOneStepEach)
{
    auto model = open(makePackage(root(), "Gestures"));
    // With `live` true this is one movement of a drag, which stays open until something ends it;
    // with false it is a finished edit.
    auto padding = [&](bool live, int value) {
        model->changeLook(live, [value](RecordingEditState& s) { s.canvas.padding = value; });
    };
    const RecordingEditState start = model->state();
    padding(true, 1);
    padding(true, 2);
    padding(true, 3);
    // An open gesture can be undone although the stack is still empty: the state from before it is
    // held apart until the gesture ends.
    EXPECT_TRUE(model->canUndo());
    EXPECT_TRUE(model->history().undoStack.empty());
    model->endChange();
    ASSERT_EQ(model->history().undoStack.size(), 1u);
    // What is recorded is the state before the first live movement. The paddings 1 and 2 on the
    // way to 3 leave no trace in the history.
    EXPECT_TRUE(model->history().undoStack.back() == start);

    // Live steps and a finished one undo together.
    padding(true, 4);
    // The finished change closes the open gesture and joins it: 3 to 4 to 5 is one entry, and
    // undoing it would lead back to 3.
    padding(false, 5);
    EXPECT_EQ(model->history().undoStack.size(), 2u);
    EXPECT_FALSE(model->liveBefore());

    // A live drag ending where it began is no step; an empty live change starts no gesture.
    padding(true, 6);
    // The padding was 5 when this drag began, so it ends with nothing changed and `endChange` has
    // nothing to record.
    padding(true, 5);
    model->endChange();
    EXPECT_EQ(model->history().undoStack.size(), 2u);
    // The padding is 5 already. A live change that alters nothing must not open a gesture, or the
    // next edit would be joined to it.
    padding(true, 5);
    EXPECT_FALSE(model->liveBefore());

    // Typing into A, then into B, then a finished edit of another kind: three steps.
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    // The item's id doubles as the key of the typing session. Calls in a row with the same key
    // belong to one session, and another key ends it and opens a new one.
    auto type = [&](const QUuid& key, const QString& words) {
        model->changeItems(Family::texts, false, key, [&](const QJsonArray&) {
            return std::optional<QJsonArray>(QJsonArray{QJsonObject{{"id", key.toString()}, {"words", words}}});
        });
    };
    type(a, "H");
    type(a, "He");
    type(a, "Hey");
    EXPECT_EQ(model->typing(), a);
    type(b, "X");
    // Two steps from before and A's session, which B's first letter closed. B's own session is
    // still open and not counted yet.
    EXPECT_EQ(model->history().undoStack.size(), 3u);
    model->hide(Family::masks, true);
    // Hiding the track first closes B's session, which makes four, and then adds its own step,
    // which makes five.
    EXPECT_EQ(model->history().undoStack.size(), 5u);
    EXPECT_FALSE(model->typing());

    // Undo during a gesture first records it.
    padding(true, 9);
    // The drag from 5 to 9 becomes a sixth step and is undone at once: the padding is 5 again,
    // five steps stay to undo and one waits to be redone.
    model->undo();
    EXPECT_EQ(model->canvas().padding, 5);
    EXPECT_EQ(model->history().undoStack.size(), 5u);
    EXPECT_EQ(model->history().redoStack.size(), 1u);

    // Three notches of a wheel over one control are one step once it rests; a notch over
    // another control, or a click after them, starts a step of its own.
    const int sliderA = 0;
    const int sliderB = 0;
    for (int notch = 1; notch <= 3; ++notch) {
        // Announces the control before the change it makes. The change itself comes as a finished
        // one, and this call is what joins it to the notches before it.
        model->wheelTurned(&sliderA);
        padding(false, 10 + notch);
        advance(RecordingEditorModel::wheelPause / 2);
    }
    // One and a half pauses have gone by since the first notch, but half a pause since the last.
    // The rest is measured from the last notch, so the step is still open.
    EXPECT_EQ(model->history().undoStack.size(), 5u);
    advance(RecordingEditorModel::wheelPause);
    EXPECT_EQ(model->history().undoStack.size(), 6u);
    EXPECT_EQ(model->canvas().padding, 13);
    // Three steps follow: 13 to 20 over the first control, closed by the turn over the second; 20
    // to 21, closed by `endWheel`; and the plain edit to 22. That takes the count from six to
    // nine, and two undos lead from 22 to 20.
    model->wheelTurned(&sliderA);
    padding(false, 20);
    model->wheelTurned(&sliderB);
    padding(false, 21);
    model->endWheel();
    padding(false, 22);
    EXPECT_EQ(model->history().undoStack.size(), 9u);
    model->undo();
    model->undo();
    EXPECT_EQ(model->canvas().padding, 20);
}

TEST_F(EditorModelTest, TheHistoryKeepsTheNewest200Steps)
{
    auto model = open(makePackage(root(), "Steps"));
    // The 201 edits put aside the opening state and then the paddings 1 to 200. With room for 200,
    // the opening state falls out and padding 1 becomes the oldest.
    for (int i = 1; i <= 201; ++i)
        model->changeLook(false, [i](RecordingEditState& s) { s.canvas.padding = i; });
    ASSERT_EQ(model->history().undoStack.size(), 200u);
    EXPECT_EQ(model->history().undoStack.front().canvas.padding, 1);
    for (int i = 0; i < 200; ++i)
        model->undo();
    EXPECT_FALSE(model->canUndo());
    EXPECT_EQ(model->canvas().padding, 1);
    // One undo more than there are steps must leave the state as it is.
    model->undo();
    EXPECT_EQ(model->canvas().padding, 1);
}

// The recording is 4 s long and its split at 2 gives clips of 0 to 2 and 2 to 4. The figures in
// the rest of the test follow from that.
TEST_F(EditorModelTest, SelectionsOfDeletedItemsAndThePlayheadFollowTheState)
{
    auto model = open(makePackage(root(), "Follow", 4));
    model->split(2.0);
    const QUuid second = model->clips()[1].id;
    model->select(RecordingEditorModel::Selection::clip, second);
    // The playhead stands at the very end, so any cut that gets shorter has to pull it back: to 3
    // when the second clip loses its last second, and to 2 when that clip goes.
    model->setPlayhead(4);
    model->trim(1, RecordingClipEdits::Edge::end, -1);
    EXPECT_DOUBLE_EQ(model->playhead(), 3);
    // `remove` works out the new clips from the old ones without touching the model; `apply` makes
    // them the model's state.
    model->apply(RecordingClipEdits::remove(model->clips(), 1));
    EXPECT_FALSE(model->selected(RecordingEditorModel::Selection::clip));
    EXPECT_DOUBLE_EQ(model->playhead(), 2);
    // Splits too near an edge, or outside the clicked clip, change nothing.
    const std::size_t steps = model->history().undoStack.size();
    model->split(0.05);
    model->split(0, 2.5);
    // One clip is left by now, so index 5 names none. This call and the one with a movement that
    // is not a number must be ignored without leaving an empty step in the history.
    model->trim(5, RecordingClipEdits::Edge::end, 1);
    model->trim(0, RecordingClipEdits::Edge::start, qQNaN());
    EXPECT_EQ(model->history().undoStack.size(), steps);
    // A trim stops at the recording's ends and 0.1 s from the other edge.
    model->trim(0, RecordingClipEdits::Edge::start, -10);
    EXPECT_EQ(model->clips()[0].start, 0);
    // The clip ends at 2, so a start pushed 10 s to the right stops at 1.9.
    model->trim(0, RecordingClipEdits::Edge::start, 10);
    EXPECT_DOUBLE_EQ(model->clips()[0].start, 1.9);
    // The split left this clip ending at 2, yet its end may go out again to 4, the end of the
    // recording: a trim is bounded by the recording and not by the earlier cut.
    model->trim(0, RecordingClipEdits::Edge::end, 10);
    EXPECT_DOUBLE_EQ(model->clips()[0].end, 4);
}

TEST_F(EditorModelTest, ABurstOfEditsSavesOnceHalfASecondAfterTheLast)
{
    const QString package = makePackage(root(), "Burst");
    auto model = open(package);
    const QByteArray before = projectBytes(package);
    QSignalSpy written(model.get(), &RecordingEditorModel::saved);
    for (int i = 1; i <= 10; ++i) {
        model->changeLook(false, [i](RecordingEditState& s) { s.canvas.padding = i; });
        // At 100 ms apart the edits come well within the delay, so each of them puts the save off
        // again. The first was made a second before the burst is over.
        advance(100ms);
    }
    // With the 100 ms after the tenth edit this makes 499 ms, one short of the delay. Draining the
    // queue and processing events would bring out a save that had started too early.
    advance(399ms);
    RecordingEditorFiles::saveQueue().drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(projectBytes(package), before);
    // The 500th millisecond since the last edit starts the save.
    advance(1ms);
    settle(*model, 1);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(editor_testing::readProject(package).edits.value("canvas").toObject().value("padding").toInt(), 10);
    // A long quiet time follows, to show that the one save left nothing waiting behind it.
    advance(5s);
    RecordingEditorFiles::saveQueue().drain();
    QCoreApplication::processEvents();
    EXPECT_EQ(written.count(), 1);

    // Closing within the half second writes at once; closing later writes nothing more.
    model->showPointer(false);
    // The clock is not moved here, so the write can come from `close` alone. Draining the queue is
    // enough, since the file is looked at and not the signal.
    model->close();
    RecordingEditorFiles::saveQueue().drain();
    EXPECT_FALSE(editor_testing::readProject(package).edits.value("showPointer").toBool());
}

// Project writes run on the editors' own save queue, at a lower weight than the main thread.
TEST(EditorSaveQueueTest, ProjectWritesGiveWayToOtherWork)
{
    // On Linux the nice value belongs to the thread, and `getpriority` takes a thread id, so the
    // queue's thread and this one can be compared within one process. A higher value means a lower
    // weight.
    const int mine = getpriority(PRIO_PROCESS, id_t(::gettid()));
    int writer = mine;
    // `sync` runs the call on the queue's thread and waits for it, so `writer` can be read on the
    // next line.
    RecordingEditorFiles::saveQueue().sync([&] { writer = getpriority(PRIO_PROCESS, id_t(::gettid())); });
    if (mine >= 10)
        GTEST_SKIP() << "this process already runs at nice " << mine;
    EXPECT_GT(writer, mine);
    // The main thread's own value must stay as it was: an ordinary process may raise its nice
    // value but, as a rule, not lower it again.
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(::gettid())), mine);
}

TEST_F(EditorModelTest, AFailedSaveSaysWhyKeepsNotSavedAndRetries)
{
    // The superuser may write into a folder whose write permission is missing, and the save
    // expected to fail here would then succeed.
    TAVELIN_RUN_AS_ORDINARY_USER();
    const QString package = makePackage(root(), "Locked");
    auto model = open(package);
    // The toast is one for the whole process and may still hold a message from an earlier test.
    CaptureToast::shared().clearLastMessage();
    // Without write permission on the folder no file can be made or replaced in it, although the
    // project file itself stays writable.
    QFile::setPermissions(package, QFile::ReadOwner | QFile::ExeOwner);
    model->showPointer(false);
    advance(500ms);
    // The failed attempt is reported through `saved` too, so the wait ends. The outcome is read
    // from `unsaved`.
    settle(*model, 1);
    EXPECT_TRUE(model->unsaved());
    EXPECT_EQ(CaptureToast::shared().lastMessage(),
              QStringLiteral("The project couldn't be saved: its folder is read-only."));
    CaptureToast::shared().clearLastMessage();
    // Another edit brings another attempt after the delay. It fails for the same reason, but this
    // time without a toast.
    model->showPointer(true);
    advance(500ms);
    settle(*model, 1);
    EXPECT_TRUE(model->unsaved());
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
    // The waiting save that a close question's "Try Again" makes reports its outcome.
    EXPECT_EQ(model->saveNow(true), false);

    // A copy elsewhere holds the edits. It is written on the save queue, after what was
    // queued there before it, and told on the main thread.
    QSemaphore held;
    // Blocks the queue until `held` is released. The checks that nothing has been told or written
    // yet then don't depend on timing.
    RecordingEditorFiles::saveQueue().async([&held] { held.acquire(); });
    // The outer optional tells whether the answer has come, the inner one whether there is a path:
    // empty inside means that the copy failed and `error` says why.
    std::optional<std::optional<QString>> copy;
    QString error;
    model->saveCopy(root(), [&](const std::optional<QString>& path, const QString& why) {
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
        copy = path;
        error = why;
    });
    EXPECT_FALSE(copy);
    // The copy goes into the folder that already holds "Locked", so it takes the next free name,
    // with a 2.
    EXPECT_FALSE(QFileInfo::exists(QDir(root()).filePath("Locked 2.tavelincapture")));
    held.release();
    ASSERT_TRUE(testing_support::waitUntil([&] { return copy.has_value(); }));
    ASSERT_TRUE(*copy) << error.toStdString();
    EXPECT_EQ(QFileInfo(**copy).fileName(), QStringLiteral("Locked 2.tavelincapture"));
    // The copy is a whole package, with the movie as well as the edited project.
    EXPECT_TRUE(QFile::exists(QDir(**copy).filePath("recording.mov")));
    // A folder it cannot write in is said, in so many words.
    const QString shut = QDir(root()).filePath("shut");
    ASSERT_TRUE(QDir().mkdir(shut));
    QFile::setPermissions(shut, QFile::ReadOwner | QFile::ExeOwner);
    // Emptied again, or the wait below would end on the first copy's answer.
    copy.reset();
    model->saveCopy(shut, [&](const std::optional<QString>& path, const QString& why) {
        copy = path;
        error = why;
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return copy.has_value(); }));
    EXPECT_FALSE(*copy);
    EXPECT_EQ(error, QStringLiteral("The folder can't be written to."));
    QFile::setPermissions(shut, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // With the folder writable again, the same model saves what the failed attempts left waiting;
    // no new edit is needed.
    QFile::setPermissions(package, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(model->saveNow(true), true);
    EXPECT_FALSE(model->unsaved());

    // Told once for the open editor: a failure after a good save is logged and marked "Not
    // saved", with no second toast.
    QFile::setPermissions(package, QFile::ReadOwner | QFile::ExeOwner);
    model->showPointer(false);
    advance(500ms);
    settle(*model, 1);
    EXPECT_TRUE(model->unsaved());
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
    QFile::setPermissions(package, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Every row goes the same way: a good package is damaged, its files are noted, and the model must
// refuse it, name the reason and leave the files alone through edits, a save and a close. Where
// the damage is in the project, a second model then asks for a repair.
TEST_F(EditorModelTest, DamagedPackagesSayWhyAndStayUntouched)
{
    struct Damage {
        const char* name;
        std::function<void(const QString&)> make;
        RecordingEditorModel::LoadProblem problem;
        // What the log names of a damaged project: the file and the key at fault.
        const char* named = "";
        // What "Repair" says when it cannot make a project that opens; empty: it opens after.
        const char* unrepaired = "";
    };
    // Returns the damage as a function that runs later, in the loop, so the bytes are captured by
    // value.
    auto replaceProject = [](const QByteArray& bytes) {
        return [bytes](const QString& package) {
            QFile file(QDir(package).filePath("project.json"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        };
    };
    // The package's own project with `bytes` laid over it, key by key.
    auto patchProject = [](const QByteArray& bytes) {
        // Starting from a valid project keeps the rest of it in order, so the one patched key is
        // what the log must name. Objects are merged, but an array takes the old one's place:
        // `tracks` patched to a lone screen entry leaves that track without its file.
        return [bytes](const QString& package) {
            QFile file(QDir(package).filePath("project.json"));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            const QJsonObject merged = RecordingJSON::merge(QJsonDocument::fromJson(file.readAll()).object(),
                                                            QJsonDocument::fromJson(bytes).object());
            // Reading left the position at the end. Shrinking the file to nothing brings it back
            // to the start, so the merged project replaces the old text instead of following it.
            file.resize(0);
            file.write(QJsonDocument(merged).toJson());
        };
    };
    const std::vector<Damage> damages{
        {"no project file", [](const QString& p) { QFile::remove(QDir(p).filePath("project.json")); },
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: No such file or directory"},
        {"a truncated project file",
         [](const QString& p) {
             // Half of the file leaves the JSON object unclosed, so it cannot be parsed.
             QFile file(QDir(p).filePath("project.json"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.resize(file.size() / 2);
         },
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: it is not JSON"},
        {"not an object", replaceProject("[1, 2]"), RecordingEditorModel::LoadProblem::damaged,
         "“project.json”: it holds no JSON object"},
        {"incomplete", replaceProject(R"({"width": 0})"), RecordingEditorModel::LoadProblem::damaged,
         "“project.json”: “tracks” hold no screen track"},
        {"too wide", patchProject(R"({"width": 40000})"), RecordingEditorModel::LoadProblem::damaged,
         "“project.json”: “width” is 40000, not from 1 to 32768"},
        {"a width of text", patchProject(R"({"width": "wide"})"), RecordingEditorModel::LoadProblem::damaged,
         "“project.json”: “width” is not a whole number"},
        {"a track of no kind", patchProject(R"({"tracks": [{"kind": "screen", "file": "recording.mov"}, {"kind": "radio", "file": "a.mov"}]})"),
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: “tracks[1].kind” is not a kind of track (“radio”)"},
        {"a track without its file", patchProject(R"({"tracks": [{"kind": "screen"}]})"),
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: “tracks[0].file” is missing"},
        {"edits of no kind", patchProject(R"({"edits": {"zoom": 3}})"),
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: “edits.zoom” is not an object"},
        {"a clip that does not decode", patchProject(R"({"edits": {"clips": [{"start": 0, "end": 1}, {"start": "x"}]}})"),
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: “edits.clips[1].start” is not a number"},
        // Complete, but for a clip the editor cannot read.
        {"a clip whose id is not a UUID", patchProject(R"({"edits": {"clips": [{"start": 0.2, "end": 0.5, "speed": 1, "id": "A"}]}})"),
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: “edits.clips[0].id” is not a UUID"},
        {"no project file and no movie that reads",
         [](const QString& p) {
             // Repair builds the project from the movie. With both spoilt it has nothing to start
             // from and must say so.
             QFile::remove(QDir(p).filePath("project.json"));
             QFile movie(QDir(p).filePath("recording.mov"));
             ASSERT_TRUE(movie.open(QIODevice::WriteOnly | QIODevice::Truncate));
             movie.write("not a movie");
         },
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: No such file or directory",
         "The project couldn't be repaired: its recording is missing or damaged."},
        // Past what a project holds, blank as its padding is: refused before it is parsed.
        {"a project file past 16 MB",
         [](const QString& p) {
             QFile file(QDir(p).filePath("project.json"));
             ASSERT_TRUE(file.open(QIODevice::Append));
             // One byte more than 16 MB of blanks, 16777217 in all. Blanks after the object are
             // valid JSON, so nothing but the size can be the reason for refusing the file.
             file.write(QByteArray((16 << 20) + 1, ' '));
         },
         RecordingEditorModel::LoadProblem::damaged, "“project.json” is larger than 16 MB, more than a project holds"},
        {"no project file and the movie a link to one outside",
         [](const QString& p) {
             QFile::remove(QDir(p).filePath("project.json"));
             // The movie itself stays good and lies beside the package. What stops the repair is
             // the link that now stands in its place.
             const QString outside = p + QStringLiteral(".outside.mov");
             ASSERT_TRUE(QFile::rename(QDir(p).filePath("recording.mov"), outside));
             ASSERT_TRUE(QFile::link(outside, QDir(p).filePath("recording.mov")));
         },
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: No such file or directory",
         "The project couldn't be repaired: its folder or its recording is a link, and links aren't followed."},
        {"a mix with a clean-up of no kind", patchProject(R"({"edits": {"audio": {"cleanup": "medium", "music": {"file": "m.m4a"}}}})"),
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: “edits.audio.cleanup” cannot be read"},
        {"a mix with a source of text", patchProject(R"({"edits": {"audio": {"microphone": "loud", "cameraOffset": 0.2}}})"),
         RecordingEditorModel::LoadProblem::damaged, "“project.json”: “edits.audio.microphone” cannot be read"},
        {"no recording", [](const QString& p) { QFile::remove(QDir(p).filePath("recording.mov")); },
         RecordingEditorModel::LoadProblem::unplayable},
        {"an unknown codec",
         [](const QString& p) {
             QFile file(QDir(p).filePath("recording.mov"));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             QByteArray bytes = file.readAll();
             ASSERT_TRUE(bytes.contains("avc1"));
             // The new name has four letters like the old, so sizes and offsets in the movie stay
             // right and the codec is the one thing that is unknown.
             bytes.replace("avc1", "zq9x");
             file.seek(0);
             file.write(bytes);
         },
         RecordingEditorModel::LoadProblem::unplayable},
    };
    for (const Damage& damage : damages) {
        const QString package = makePackage(root(), QString::fromLatin1(damage.name));
        damage.make(package);
        const QMap<QString, QByteArray> files = filesOf(package);
        // Remembers how many errors the log holds, so that entries of earlier rows are not taken
        // for this one's.
        const qsizetype logged = desktop().systemLog().errors().size();
        auto model = open(package);
        EXPECT_FALSE(model->isLoaded()) << damage.name;
        if (damage.problem == RecordingEditorModel::LoadProblem::damaged) {
            const QStringList errors = desktop().systemLog().errors().mid(logged);
            ASSERT_FALSE(errors.isEmpty()) << damage.name;
            EXPECT_TRUE(errors.last().contains(QString::fromUtf8(damage.named))) << errors.last().toStdString();
            EXPECT_TRUE(errors.last().contains(package)) << errors.last().toStdString();
        }
        EXPECT_EQ(model->problemKind(), damage.problem) << damage.name;
        EXPECT_EQ(model->problem(), RecordingEditorModel::text(damage.problem)) << damage.name;
        EXPECT_EQ(model->canRepair(), damage.problem == RecordingEditorModel::LoadProblem::damaged);
        // Edits, a wait longer than the save delay, a forced save and a close: none of them may
        // write through a model that loaded nothing, or the damaged files would be lost.
        model->showPointer(false);
        model->split(1);
        advance(1s);
        model->saveNow(true);
        model->close();
        RecordingEditorFiles::saveQueue().drain();
        EXPECT_EQ(filesOf(package), files) << damage.name;
        // An unplayable recording is not the project's fault and a new project would not mend it,
        // so those rows end here.
        if (!model->canRepair())
            continue;
        // "Repair" ends with a project that opens, or says why it cannot.
        auto repairing = open(package);
        QSignalSpy reloaded(repairing.get(), &RecordingEditorModel::loadEnded);
        CaptureToast::shared().clearLastMessage();
        repairing->repair();
        // An empty text begins with the closing zero, so this is true for the rows that expect a
        // refusal.
        if (*damage.unrepaired) {
            // A repair that fails ends with a toast and without `loadEnded`, so the toast is what
            // can be waited for.
            ASSERT_TRUE(testing_support::waitUntil([] { return CaptureToast::shared().lastMessage().has_value(); }))
                << damage.name;
            EXPECT_EQ(reloaded.count(), 0) << damage.name;
            EXPECT_FALSE(repairing->repairing()) << damage.name;
            EXPECT_EQ(*CaptureToast::shared().lastMessage(), QString::fromUtf8(damage.unrepaired)) << damage.name;
            // The offer to repair stays after a failure, so the user can try again once the cause
            // is removed.
            EXPECT_TRUE(repairing->canRepair()) << damage.name;
            continue;
        }
        ASSERT_TRUE(testing_support::waitUntil([&] { return reloaded.count() > 0; })) << damage.name;
        EXPECT_TRUE(repairing->isLoaded()) << damage.name;
        // A second model reads the package anew, which shows that the repaired project is on the
        // disk and not just in the first model.
        EXPECT_TRUE(open(package)->isLoaded()) << damage.name;
    }
    // Repair makes the project again from the movie and opens it.
    const QString broken = makePackage(root(), "Broken");
    QFile::remove(QDir(broken).filePath("project.json"));
    auto model = open(broken);
    QSignalSpy ended(model.get(), &RecordingEditorModel::loadEnded);
    // The movie is read and the project written on the save queue, never on the main thread,
    // and a second asking while it runs starts nothing more.
    QSemaphore held;
    // Holds the queue so that the repair stays under way: the second call really comes while the
    // first runs, and the missing file shows that the main thread has written nothing.
    RecordingEditorFiles::saveQueue().async([&held] { held.acquire(); });
    model->repair();
    EXPECT_TRUE(model->repairing());
    model->repair();
    EXPECT_FALSE(QFileInfo::exists(QDir(broken).filePath("project.json")));
    held.release();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
    // One end of loading for two calls to `repair`.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(model->repairing());
    EXPECT_TRUE(model->isLoaded());
    EXPECT_FALSE(model->problem());

    // A damaged project file is kept beside the new one, and the user is told where.
    const QString spoilt = makePackage(root(), "Spoilt");
    QFile project(QDir(spoilt).filePath("project.json"));
    ASSERT_TRUE(project.open(QIODevice::ReadWrite));
    // Unlike the package before, this one still has a project file, with half its text. Repair
    // must move it aside and not overwrite what could still be read from it.
    project.resize(project.size() / 2);
    project.close();
    auto again = open(spoilt);
    ASSERT_TRUE(again->canRepair());
    QSignalSpy repaired(again.get(), &RecordingEditorModel::loadEnded);
    CaptureToast::shared().clearLastMessage();
    again->repair();
    ASSERT_TRUE(testing_support::waitUntil([&] { return repaired.count() > 0; }));
    EXPECT_TRUE(again->isLoaded());
    EXPECT_TRUE(QFileInfo(QDir(spoilt).filePath("project.damaged-1.json")).isFile());
    ASSERT_TRUE(CaptureToast::shared().lastMessage());
    EXPECT_TRUE(CaptureToast::shared().lastMessage()->contains("project.damaged-1.json"));
}

// A file the project names that is a link (to a good file outside the package), a FIFO or a
// folder is no file of the package, the music's as much as the project's and the movie's; the
// log names the member and what it is.
TEST_F(EditorModelTest, AMemberThatIsALinkOrNoPlainFileIsRefusedAndTheLogSaysWhatItIs)
{
    const QString music = QStringLiteral("music-00000000.m4a");
    enum class Form { link, fifo, folder };
    struct Member {
        QString name;
        std::optional<RecordingEditorModel::LoadProblem> problem; // none: the music
    };
    const Member members[] = {
        {QStringLiteral("project.json"), RecordingEditorModel::LoadProblem::damaged},
        {QStringLiteral("recording.mov"), RecordingEditorModel::LoadProblem::unplayable},
        {music, std::nullopt},
    };
    const std::pair<Form, const char*> forms[] = {
        {Form::link, "is a link"}, {Form::fifo, "is not a regular file"}, {Form::folder, "is not a regular file"}};
    int n = 0;
    for (const Member& member : members) {
        for (const auto& [form, said] : forms) {
            const QString package = makePackage(root(), QStringLiteral("Member %1").arg(++n));
            const QString path = QDir(package).filePath(member.name);
            const QString outside = QDir(root()).filePath(QStringLiteral("outside-%1").arg(n));
            // The packages come without music, so a sound has to be written before there is a file
            // to move out.
            if (member.name == music)
                editor_testing::writeSound(path, 1);
            ASSERT_TRUE(QFile::rename(path, outside));
            switch (form) {
            case Form::link:
                // The link leads to the good file. If it were followed, the package would open and
                // the test would fail.
                ASSERT_TRUE(QFile::link(outside, path));
                break;
            case Form::fifo:
                // A plain open of a FIFO for reading waits until someone writes to it, so the kind
                // of file has to be found out without such an open, or the test would hang.
                ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
                break;
            case Form::folder:
                ASSERT_TRUE(QDir().mkdir(path));
                break;
            }
            const std::string row = (member.name + QLatin1Char(' ') + QLatin1String(said)).toStdString();
            const qsizetype logged = desktop().systemLog().errors().size();
            const QString expected = QStringLiteral("“%1” %2").arg(member.name, QLatin1String(said));
            if (member.problem) {
                auto model = open(package);
                EXPECT_EQ(model->problemKind(), member.problem) << row;
            } else {
                // Music is read by itself here, as a missing tune is reported by the media reader
                // and is no load problem of the model.
                RecordingMusic linked;
                linked.file = member.name;
                linked.length = 1;
                const RecordingMedia::Music read = RecordingMedia::read(linked, package);
                EXPECT_EQ(read.problem, RecordingMedia::Music::Problem::missing) << row;
                // The same file in its place plays.
                ASSERT_TRUE(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
                ASSERT_TRUE(QFile::copy(outside, path));
                EXPECT_FALSE(RecordingMedia::read(linked, package).problem) << row;
            }
            const QStringList errors = desktop().systemLog().errors().mid(logged);
            ASSERT_FALSE(errors.isEmpty()) << row;
            // The first entry since the mark is compared, because the refusal comes before
            // anything that could follow from it.
            EXPECT_TRUE(errors.first().contains(expected)) << errors.first().toStdString();
        }
    }
}

// Opening a package sweeps what a save cut off by a crash left in it: only the project file's
// own temporary files by their exact names, only those older than this process.
TEST_F(EditorModelTest, OpeningSweepsTheLeftoversOfAnUnfinishedSave)
{
    const QString package = makePackage(root(), "Crashed");
    // `old` sets the file's time back by an hour, and `swept` says whether opening the package
    // should delete it.
    struct Leftover {
        const char* name;
        bool old;
        bool swept;
    };
    // A name to be swept has a leading dot, the project file's name, twelve lower-case hexadecimal
    // digits and the ending. The later rows each break one part: another file, upper-case letters,
    // eleven digits, no digits, no dot.
    const Leftover leftovers[] = {
        {".project.json.0123456789ab.partial", true, true},
        {".project.json.fedcba987654.partial", true, true},
        // Written since this process started: a save under way, perhaps another process's.
        {".project.json.00000000000a.partial", false, false},
        // Not the project save's.
        {".pointer.json.0123456789ab.partial", true, false},
        {".project.json.0123456789AB.partial", true, false},
        {".project.json.0123456789a.partial", true, false},
        {".project.json.partial", true, false},
        {"project.json.0123456789ab.partial", true, false},
    };
    for (const Leftover& leftover : leftovers) {
        QFile file(QDir(package).filePath(leftover.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"half\":");
        // The bytes must be on the disk before the time is set. Written later, when the file
        // closes, they would make it look new again.
        file.flush();
        if (leftover.old) {
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                         QFileDevice::FileModificationTime));
        }
    }
    // A link of the name is not followed to its target.
    const QString outside = QDir(root()).filePath("outside.partial");
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    // The name fits the pattern exactly. Neither the link nor the file it leads to may go.
    ASSERT_TRUE(QFile::link(outside, QDir(package).filePath(".project.json.aaaaaaaaaaaa.partial")));

    auto model = open(package);
    EXPECT_TRUE(model->isLoaded());
    for (const Leftover& leftover : leftovers)
        EXPECT_EQ(QFileInfo::exists(QDir(package).filePath(leftover.name)), !leftover.swept) << leftover.name;
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo(QDir(package).filePath(".project.json.aaaaaaaaaaaa.partial")).isSymLink());
}

TEST_F(EditorModelTest, RenamesAndFollowsAMovedPackage)
{
    const QString package = makePackage(root(), "First");
    makePackage(root(), "Other");
    auto model = open(package);
    // The folder already holds "Other". The refused name is dropped from the model, which shows
    // "First" again.
    renameTo(*model, QStringLiteral("Other"));
    EXPECT_EQ(model->renameProblem(), QStringLiteral("Another recording already has this name."));
    EXPECT_EQ(model->name(), QStringLiteral("First"));
    // A blank name counts as no wish to rename: the old name returns without a problem being told.
    renameTo(*model, QStringLiteral("   "));
    EXPECT_FALSE(model->renameProblem());
    EXPECT_EQ(model->name(), QStringLiteral("First"));

    // The library renames, so its index follows the package.
    library_.library().remember(package);
    // Makes sure the old path is in the index, so that finding the new one there later shows the
    // index was changed.
    ASSERT_EQ(library_.index(), QStringList{RecordingLibrary::standardised(package)});
    renameTo(*model, QStringLiteral("Renamed"));
    EXPECT_FALSE(model->renameProblem());
    EXPECT_EQ(model->url(), QDir(root()).filePath("Renamed.tavelincapture"));
    EXPECT_EQ(model->name(), QStringLiteral("Renamed"));
    EXPECT_TRUE(QFileInfo(model->url()).isDir());
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_EQ(library_.index(), QStringList{model->url()});

    // Moved outside the editor: the next save goes where it now is.
    QDir().mkpath(QDir(root()).filePath("elsewhere"));
    const QString moved = QDir(root()).filePath("elsewhere/Moved.tavelincapture");
    // Behind the model's back: the folder moves while the model still holds the old path, and it
    // finds out at the next save.
    ASSERT_TRUE(QDir().rename(model->url(), moved));
    QStringList told;
    model->setMovedHandler([&](const QString& from, const QString& to) {
        told << from << to;
        model->moved(to);
    });
    // The edit is there to bring on a save, the moment at which the move is noticed.
    model->showPointer(false);
    advance(500ms);
    settle(*model, 1);
    // The second entry is the new path. `value` gives an empty string if the handler did not run,
    // so the test fails there instead of reading past the end.
    EXPECT_EQ(told.value(1), moved);
    EXPECT_EQ(model->name(), QStringLiteral("Moved"));
    EXPECT_FALSE(editor_testing::readProject(moved).edits.value("showPointer").toBool());

    // The Trash drops a pending save, and the library asks the editor to close first.
    QStringList closed;
    // Of the three callbacks the first two stay empty; the third is told which package the editor
    // has to let go of.
    library_.library().setEditor({{}, {}, [&](const QString& package) { closed << package; }});
    const QByteArray before = projectBytes(moved);
    // Leaves a save waiting, as the clock is not moved on. A close would normally write it at
    // once, but after `moveToTrash` it must not.
    model->showPointer(true);
    model->moveToTrash();
    model->close();
    RecordingEditorFiles::saveQueue().drain();
    EXPECT_TRUE(testing_support::waitUntil([&] { return !QFileInfo::exists(moved); }));
    EXPECT_EQ(closed, QStringList{moved});
    const auto& trash = dynamic_cast<platform::SimTrash&>(platform::Platform::current().trash());
    ASSERT_EQ(trash.items().size(), 1);
    QFile trashed(QDir(trash.items().first().trashedPath).filePath("project.json"));
    ASSERT_TRUE(trashed.open(QIODevice::ReadOnly));
    // The project in the Trash has the bytes from before the last edit, so the waiting save was
    // dropped and did not follow the package there.
    EXPECT_EQ(trashed.readAll(), before);
}

TEST_F(EditorModelTest, ALoadThatEndsAfterTheCloseChangesNothing)
{
    const QString package = makePackage(root(), "Closed early");
    // Made by hand, since `open` would wait for the loading that has to be cut short here.
    RecordingEditorModel model(package);
    QSignalSpy ended(&model, &RecordingEditorModel::loadEnded);
    model.load();
    model.close();
    // The order counts: the pool must have finished reading before the events are processed, or
    // the late result might not be in the queue yet and the test would pass without trying it.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.count(), 0);
    EXPECT_FALSE(model.project());
    EXPECT_FALSE(model.problem());
}

TEST_F(EditorModelTest, TrackAdditionsNeedWhatTheyShow)
{
    auto model = open(makePackage(root(), "Tracks"));
    // This package has nothing for a scenes or a keys track to show, so both calls are refused and
    // leave no step.
    model->addTrack(Family::scenes);
    model->addTrack(Family::keys);
    EXPECT_TRUE(model->history().undoStack.empty());
    model->showExport();
    model->addTrack(Family::captions);
    // Adding the track does not push the export panel aside; it changes the tab that the sidebar
    // remembers behind it.
    EXPECT_EQ(model->sidebar(), RecordingEditorSidebar::exportPanel);
    EXPECT_EQ(model->lastTab(), RecordingEditorSidebar::captions);
    model->hide(Family::keys, true);
    model->deleteTrack(Family::keys);
    EXPECT_TRUE(model->effects().keys.hidden);
    model->hide(Family::zoom, false);
    EXPECT_EQ(model->history().undoStack.size(), 3u);

    // A delete empties its own family's selection only; hiding keeps it.
    const QJsonObject zoom = itemOf("zoom", 1, 2);
    // Puts one zoom item on the track, with an id known here, so that it can be selected.
    model->changeItems(Family::zoom, false, std::nullopt,
                       [&](const QJsonArray&) { return std::optional<QJsonArray>(QJsonArray{zoom}); });
    const QUuid id = QUuid::fromString(zoom.value("id").toString());
    model->select(RecordingEditorModel::Selection::zoom, id);
    model->hide(Family::zoom, true);
    // Deleting another family's track must leave the zoom selected, though its track is hidden.
    model->deleteTrack(Family::captions);
    EXPECT_EQ(model->selected(RecordingEditorModel::Selection::zoom), id);
    model->deleteTrack(Family::zoom);
    EXPECT_FALSE(model->selected(RecordingEditorModel::Selection::zoom));
    EXPECT_FALSE(model->effects().zoom.present());
    model->undo();
    // Undo takes back the deletion alone. The hiding was a step before it, so the item returns on
    // a track that is still hidden.
    EXPECT_EQ(model->effects().zoom.items, QJsonArray{zoom});
    EXPECT_TRUE(model->effects().zoom.hidden);
}

TEST_F(EditorModelTest, OpeningForExportShowsItsTabOnceLoaded)
{
    auto model = std::make_unique<RecordingEditorModel>(makePackage(root(), "Export"));
    // Before loading has ended this call changes nothing, and the sidebar stays on the canvas tab.
    // The wish has to be left with `setExportWhenLoaded` instead.
    model->showExport();
    EXPECT_EQ(model->sidebar(), RecordingEditorSidebar::canvas);
    model->setExportWhenLoaded(true);
    QSignalSpy ended(model.get(), &RecordingEditorModel::loadEnded);
    model->load();
    ASSERT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
    EXPECT_EQ(model->sidebar(), RecordingEditorSidebar::exportPanel);
    EXPECT_EQ(model->lastTab(), RecordingEditorSidebar::canvas);
    // The wish is used up by the load, so a later one would not open the panel again.
    EXPECT_FALSE(model->exportWhenLoaded());
}

// A recording made with the voice clean-up asked for opens with the microphone cleaned up, and
// the first audio edit keeps the clean-up and the other stored values.
TEST_F(EditorModelTest, ANewRecordingsVoiceCleanUpReachesTheMix)
{
    constexpr int fps = 10;
    RecordingPrefs prefs;
    prefs.voiceCleanup = true;
    RecordingManifest manifest = RecordingManifest::starting(prefs, RecordingKind::screen, QStringLiteral("Screen"),
                                                             QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));
    manifest.state = RecordingManifest::State::stopped;
    manifest.style = RecordingStyle::edit;
    manifest.length = 1;
    manifest.fps = fps;
    manifest.timeline = {{50, 51, 0}};
    QString error;
    const std::unique_ptr<RecordingTakeFolder> take = RecordingTakeFolder::create(QDir(root()).filePath("takes"), manifest, &error);
    ASSERT_TRUE(take) << error.toStdString();
    media::VideoEncoding encoding;
    encoding.width = 160;
    encoding.height = 96;
    encoding.fps = fps;
    encoding.bitRate = 200000;
    auto pictures = media::FragmentedMovie::createVideo(take->piecePath(RecordingTakeTrack::video, 1, 0), encoding, &error);
    ASSERT_TRUE(pictures) << error.toStdString();
    // Ten pictures at 10 a second fill the take's one second; picture 3 stands at three tenths of
    // `nanoScale`.
    for (int i = 0; i < fps; ++i)
        ASSERT_TRUE(pictures->writePicture(*test_media::paintedPicture(160, 96, i), qint64(i) * media::nanoScale / fps, &error));
    ASSERT_TRUE(pictures->finish(media::nanoScale, &error)) << error.toStdString();
    auto voice = media::FragmentedMovie::createSound(take->piecePath(RecordingTakeTrack::microphone, 1, 0),
                                                     media::SoundEncoding{}, &error);
    ASSERT_TRUE(voice) << error.toStdString();
    const media::AudioFormat format{48000, 2, AV_SAMPLE_FMT_FLT};
    // Fifty blocks of 960 frames are 48000, one second at 48 kHz, as long as the pictures.
    for (int block = 0; block < 50; ++block)
        ASSERT_TRUE(voice->writeSound(*test_media::toneBuffer(format, 960, qint64(block) * 960, 660), &error));
    ASSERT_TRUE(voice->finish(0, &error)) << error.toStdString();
    RecordingProjectBuilder::Options options;
    options.destination = QDir(root()).filePath("Recordings");
    const RecordingProjectBuilder::Result built = RecordingProjectBuilder::build(take->path(), prefs, options);
    ASSERT_FALSE(built.error) << built.why.toStdString();
    // Waits for the removal that the build may have left running, so that it does not work on
    // beside the rest of the test.
    if (built.removed.valid())
        built.removed.wait();

    auto model = open(built.path);
    ASSERT_TRUE(model->isLoaded());
    EXPECT_EQ(model->audioMix().cleanup, RecordingAudioMix::Cleanup::light);
    // Touches the microphone's volume and nothing else. The whole mix is then stored, and the
    // clean-up must not fall back to its default on the way.
    model->changeAudio(false, [](RecordingAudioMix& mix) { mix.microphone.volume = -6; });
    ASSERT_TRUE(model->saveNow(true));
    // Read from the package and not from the model, so the values checked are those that a later
    // opening would find.
    const QJsonObject audio = RecordingPackage::read(built.path)->edits.value("audio").toObject();
    const std::optional<RecordingAudioMix> stored = RecordingAudioMix::read(audio);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->cleanup, RecordingAudioMix::Cleanup::light);
    EXPECT_EQ(stored->microphone.volume, -6);
}

// The audio tab, the music row and the keys follow the recording's sound tracks, the edits'
// music and the key file's presses.
TEST_F(EditorModelTest, TheAudioTabMusicRowAndKeysFollowThePackage)
{
    using Kind = RecordingProject::Track::Kind;
    // Presses differ in their time and in whether the key went down; the key is the same, as the
    // test does not depend on it.
    const auto press = [](double t, bool down) {
        RecordingKeysTrack::Press one;
        one.t = t;
        one.code = 4;
        one.characters = "a";
        one.down = down;
        return one;
    };
    // The last three fields are what the model must answer. `sounds` lists the kinds of track to
    // add beside the picture.
    struct Case {
        const char* name;
        std::vector<Kind> sounds;
        bool music;
        // Written as "keys.json" and named by the project; none: no key file.
        std::optional<QByteArray> keys;
        bool audioTab;
        bool musicShown;
        bool hasKeys;
    };
    // A key going down and up again counts as keys to show. The second file holds the release
    // alone, which does not.
    const QByteArray downAndUp = RecordingKeysTrack{{press(1, true), press(1.1, false)}, {}}.encode();
    const QByteArray onlyUp = RecordingKeysTrack{{press(1.1, false)}, {}}.encode();
    const std::vector<Case> cases = {
        {"picture only", {}, false, {}, false, false, false},
        {"microphone", {Kind::microphone}, false, {}, true, false, false},
        {"system sound", {Kind::sound}, false, {}, true, false, false},
        {"imported audio", {Kind::audio}, false, {}, true, false, false},
        {"music only", {}, true, {}, true, true, false},
        {"a key-down press", {}, false, downAndUp, false, false, true},
        {"only key-up presses", {}, false, onlyUp, false, false, false},
        {"no presses", {}, false, RecordingKeysTrack{}.encode(), false, false, false},
        {"a damaged key file", {}, false, QByteArray("{\"presses\": ["), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject edits;
        // The tune's file is not written into the package: the music row and the tab go by what
        // the edits say.
        if (c.music)
            edits.insert("audio", QJsonObject{{"music", QJsonObject{{"file", "music-0a1b2c3d.m4a"},
                                                                   {"name", "Tune.m4a"},
                                                                   {"length", 30}}}});
        const QString package =
            makePackage(root(), QStringLiteral("Facts %1").arg(&c - cases.data()), 2, edits);
        // The package is made with its picture alone, so the project is read back, given its
        // tracks and key file, and written again before the model opens it.
        RecordingProject project = editor_testing::readProject(package);
        QString error;
        for (std::size_t i = 0; i < c.sounds.size(); ++i) {
            const QString file = QStringLiteral("sound-%1.m4a").arg(i);
            editor_testing::writeSound(QDir(package).filePath(file));
            project.tracks.push_back({c.sounds[i], file, 0, 0, {}});
        }
        if (c.keys) {
            ASSERT_TRUE(RecordingPackage::writeMember(package, "keys.json", *c.keys, 0600, &error));
            // The project has to name the file; writing it into the package would not make it part
            // of the recording.
            project.keysFile = "keys.json";
        }
        ASSERT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();

        auto model = open(package);
        // Holds for the damaged key file too: it costs the keys and not the project.
        ASSERT_TRUE(model->isLoaded());
        EXPECT_EQ(model->hasAudioTab(), c.audioTab);
        EXPECT_EQ(model->musicShown(), c.musicShown);
        EXPECT_EQ(model->hasKeys(), c.hasKeys);
    }
}

// Before the media has loaded only the music can offer the audio tab; the music row comes and
// goes with the music, also through undo.
TEST_F(EditorModelTest, MusicAloneOffersTheAudioTabAndFollowsUndo)
{
    // Not loaded on purpose: without its project the model knows no sound tracks and no presses.
    RecordingEditorModel fresh(makePackage(root(), "Unloaded", 2));
    EXPECT_FALSE(fresh.hasAudioTab());
    EXPECT_FALSE(fresh.hasKeys());

    auto model = open(makePackage(root(), "Music", 2));
    ASSERT_TRUE(model->isLoaded());
    EXPECT_FALSE(model->hasAudioTab());
    // The music goes straight into the audio edits, as one finished step, so a single undo takes
    // away both the row and the tab.
    model->changeLook(false, [](RecordingEditState& state) {
        state.effects.audio.insert("music", QJsonObject{{"file", "music-0a1b2c3d.m4a"}, {"length", 30}});
    });
    EXPECT_TRUE(model->musicShown());
    EXPECT_TRUE(model->hasAudioTab());
    model->undo();
    EXPECT_FALSE(model->musicShown());
    EXPECT_FALSE(model->hasAudioTab());
}

// The presses of the pointer's buttons, in time order; a pointer file that cannot be read
// leaves them out and the project still opens.
TEST_F(EditorModelTest, PressTimesAreThePointersButtonDownsInOrder)
{
    const auto click = [](double t, bool down) {
        RecordingPointerTrack::Click one;
        one.t = t;
        one.down = down;
        return one;
    };
    struct Case {
        const char* name;
        QByteArray pointer;
        std::vector<double> presses;
        // What the log says was left out.
        const char* logged = "";
    };
    // Fills a valid pointer file up to an exact size with blanks. They do not disturb the JSON, so
    // the size alone decides whether it is read.
    const auto padded = [&click](qint64 size) {
        QByteArray bytes = RecordingPointerTrack{{}, {}, {click(1.0, true)}}.encode();
        return bytes + QByteArray(size - bytes.size(), ' ');
    };
    // In the first row the press at 3.0 comes before the one at 1.5 and a release at 3.2 lies
    // between them; 1.5 and 3.0 must come out, sorted and without the release.
    const std::vector<Case> cases = {
        {"presses and a release",
         RecordingPointerTrack{{}, {}, {click(3.0, true), click(3.2, false), click(1.5, true)}}.encode(),
         {1.5, 3.0}},
        {"only releases", RecordingPointerTrack{{}, {}, {click(1.0, false)}}.encode(), {}},
        {"a damaged pointer file", QByteArray("{\"clicks\": 3"), {}},
        // Padded with blanks to what a recording a tenth of a second shorter than the movie's 4 s
        // makes, and to past what one a tenth longer makes.
        {"a pointer file within what 4 s make", padded(RecordingPointerTrack::largestFileFor(3.9)), {1.0}},
        {"a pointer file past what 4 s make", padded(RecordingPointerTrack::largestFileFor(4.1) + 1), {},
         "Editor: “pointer.json” is larger than the "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString package = makePackage(root(), QStringLiteral("Presses %1").arg(&c - cases.data()), 4);
        RecordingProject project = editor_testing::readProject(package);
        QString error;
        ASSERT_TRUE(RecordingPackage::writeMember(package, "pointer.json", c.pointer, 0600, &error));
        project.pointerFile = "pointer.json";
        project.pointerInVideo = false;
        ASSERT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();

        const qsizetype logged = desktop().systemLog().errors().size();
        auto model = open(package);
        // Every row opens, also those whose pointer file is damaged or too large.
        ASSERT_TRUE(model->isLoaded());
        EXPECT_EQ(model->pressTimes(), c.presses);
        const QStringList errors = desktop().systemLog().errors().mid(logged);
        if (*c.logged) {
            ASSERT_FALSE(errors.isEmpty());
            EXPECT_TRUE(errors.last().contains(QString::fromUtf8(c.logged))) << errors.last().toStdString();
            EXPECT_TRUE(errors.last().contains("left out")) << errors.last().toStdString();
        }
    }
}

// The library lists a project with the length of its edited cut.
TEST_F(EditorModelTest, TheLibraryListsAProjectWithItsEditedLength)
{
    RecordingLibrary::setEditedLength(&RecordingEditState::editedLength);
    const auto clip = [](double start, double end, double speed = 1) {
        return QJsonObject{{"start", start}, {"end", end}, {"speed", speed}};
    };
    struct Case {
        const char* name;
        QJsonObject edits;
        double duration;
    };
    // The recording is 4 s long. Clips of 1 and 2 s give 3, double speed gives 2, and a card of
    // 1.5 s adds its length: 5.5 uncut, 4.5 with the cut. A hidden texts track adds nothing, and a
    // clip that cannot be read leaves the recording's own length.
    const Case cases[] = {
        {"Unedited", {}, 4},
        {"Cut", {{"clips", QJsonArray{clip(0, 1), clip(2, 4)}}}, 3},
        {"Faster", {{"clips", QJsonArray{clip(0, 4, 2)}}}, 2},
        {"Card", {{"texts", QJsonObject{{"texts", QJsonArray{itemOf("text", 1, 2.5, {{"layout", "card"}})}}}}}, 5.5},
        {"Card in a cut", {{"clips", QJsonArray{clip(0, 1), clip(2, 4)}},
                           {"texts", QJsonObject{{"texts", QJsonArray{itemOf("text", 1, 2.5, {{"layout", "card"}})}}}}}, 4.5},
        {"Hidden texts' card", {{"texts", QJsonObject{{"hidden", true},
                                                      {"texts", QJsonArray{itemOf("text", 1, 2.5, {{"layout", "card"}})}}}}}, 4},
        {"Unreadable clip", {{"clips", QJsonArray{QJsonObject{{"start", "soon"}}}}}, 4},
    };
    for (const Case& each : cases) {
        const RecordingLibrary::Item item =
            RecordingLibrary::project(makePackage(root(), each.name, 4, each.edits));
        ASSERT_TRUE(item.duration) << each.name;
        EXPECT_NEAR(*item.duration, each.duration, 1e-6) << each.name;
    }
    // The function is static and would otherwise stay set for the tests that run after this one.
    RecordingLibrary::setEditedLength({});
}
