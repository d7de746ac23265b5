/*
 * Follows a key press through the editor: first the decoding of key and modifiers into a command,
 * then what the model does with that command. The model tests load a project, put one item into
 * the track of each effect family and split the clip, so that there is something of every kind to
 * select. A command's return value tells whether the key was used, which is a separate matter from
 * whether anything changed. Selection is the shared state behind most of the tests: popovers,
 * typing and sidebar tabs follow it.
 */
#include "editor/editor_packages.h"
#include "editor/recording_editor_key.h"
#include "editor/recording_editor_model.h"
#include "recorder/recording_package.h"
#include "support/test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using Family = RecordingEffects::Family;
using Key = RecordingEditorKey;
using Selection = RecordingEditorModel::Selection;

namespace {

// One key press and the command it must give. An empty command means the press isn't the editor's,
// and those rows matter as much as the others: they catch a decoder that ignores an extra
// modifier.
struct Decoded {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<Key> command;
};

// Ctrl is the Mac's Command and Meta its Control.
const Decoded decodedKeys[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier, Key::playPause},
    {"Shift-Space", Qt::Key_Space, Qt::ShiftModifier, std::nullopt},
    {"Ctrl-Space", Qt::Key_Space, Qt::ControlModifier, std::nullopt},
    {"Backspace", Qt::Key_Backspace, Qt::NoModifier, Key::remove},
    {"Delete", Qt::Key_Delete, Qt::NoModifier, Key::remove},
    {"Shift-Delete", Qt::Key_Delete, Qt::ShiftModifier, std::nullopt},
    {"Esc", Qt::Key_Escape, Qt::NoModifier, Key::escape},
    {"Left", Qt::Key_Left, Qt::NoModifier, Key::frameBack},
    {"Right", Qt::Key_Right, Qt::NoModifier, Key::frameForward},
    {"keypad Right", Qt::Key_Right, Qt::KeypadModifier, Key::frameForward},
    {"Shift-Left", Qt::Key_Left, Qt::ShiftModifier, Key::secondBack},
    {"Shift-Right", Qt::Key_Right, Qt::ShiftModifier, Key::secondForward},
    {"Alt-Left", Qt::Key_Left, Qt::AltModifier, std::nullopt},
    {"S", Qt::Key_S, Qt::NoModifier, Key::split},
    {"Shift-S", Qt::Key_S, Qt::ShiftModifier, std::nullopt},
    {"Meta-S", Qt::Key_S, Qt::MetaModifier, std::nullopt},
    {"Ctrl-B", Qt::Key_B, Qt::ControlModifier, Key::split},
    {"B", Qt::Key_B, Qt::NoModifier, std::nullopt},
    {"Shift-Ctrl-B", Qt::Key_B, Qt::ShiftModifier | Qt::ControlModifier, std::nullopt},
    {"Ctrl-Z", Qt::Key_Z, Qt::ControlModifier, Key::undo},
    {"Shift-Ctrl-Z", Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier, Key::redo},
    {"Meta-Z", Qt::Key_Z, Qt::MetaModifier, std::nullopt},
    {"Alt-Ctrl-Z", Qt::Key_Z, Qt::AltModifier | Qt::ControlModifier, std::nullopt},
    {"Z", Qt::Key_Z, Qt::NoModifier, std::nullopt},
    {"Return", Qt::Key_Return, Qt::NoModifier, std::nullopt},
};

// The id, start and end are inserted last and so win over the same keys in the argument. A fresh
// id for each call keeps two items of one family apart.
QJsonObject itemWith(const QJsonObject& more = {})
{
    QJsonObject item = more;
    item.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    item.insert("start", 0.5);
    item.insert("end", 1.5);
    return item;
}

// Reads the id back as a QUuid, for which neither upper case nor missing braces make a difference.
// The model's selections can then be compared with it directly.
QUuid idOf(const QJsonObject& item)
{
    return QUuid::fromString(item.value("id").toString());
}

} // namespace

// Modifiers must match exactly, with one exception in the table: the keypad flag on an arrow is
// ignored. Qt sets that flag for keys on the keypad, and the arrow should work there too.
TEST(RecordingEditorKeyTest, EachPressDecodesToItsCommandOnlyWithExactlyItsModifiers)
{
    for (const Decoded& row : decodedKeys)
        EXPECT_EQ(RecordingEditorKeys::decode(row.key, row.modifiers), row.command) << row.what;
}

class EditorKeysTest : public testing_support::SimDesktopTest {
protected:
    std::unique_ptr<RecordingEditorModel> open(const QString& package) { return editor_testing::loadedModel(package); }
    // One item in each family's track, selected by nobody yet.
    std::map<Selection, QUuid> fill(RecordingEditorModel& model)
    {
        // The map goes from selection kind to the id of the item made for it. Clips belong to no
        // effect family, so their id is added separately after the loop.
        std::map<Selection, QUuid> ids;
        for (const Family family : RecordingEffects::families) {
            const QJsonObject item = itemWith();
            model.changeItems(family, false, std::nullopt,
                              [&](const QJsonArray& items) { return std::optional(QJsonArray(items) << item); });
            // Looks up which kind selects this family, since the two enums are separate.
            for (const Selection kind : RecordingEditorModel::selectionOrder)
                if (RecordingEditorModel::familyOf(kind) == family)
                    ids[kind] = idOf(item);
        }
        // Cuts the project into two clips. DeleteRemovesTheSelectedItemOfAnyKindInOneStep relies
        // on this, because the last clip can't be removed.
        model.split(1.5);
        ids[Selection::clip] = model.clips().front().id;
        return ids;
    }
    int setSelections(const RecordingEditorModel& model)
    {
        // Asks for each kind in turn, so a selection that was left behind in another kind raises
        // the number above 1.
        int set = 0;
        for (const Selection kind : RecordingEditorModel::selectionOrder)
            set += model.selected(kind) ? 1 : 0;
        return set;
    }

    editor_testing::InstalledLibrary library_{root()};
};

TEST_F(EditorKeysTest, NoKeyIsUsedBeforeAProjectHasLoaded)
{
    // The model is made but load() isn't called. Rows without a command are passed over, as there
    // is nothing to hand to the model.
    RecordingEditorModel model(editor_testing::makePackage(root(), "Loading"));
    for (const Decoded& row : decodedKeys) {
        if (row.command) {
            EXPECT_FALSE(model.handle(*row.command)) << row.what;
        }
    }
    EXPECT_EQ(model.playhead(), 0);
    EXPECT_FALSE(model.splitMode());
}

TEST_F(EditorKeysTest, OneSelectionAtMostAcrossEveryKind)
{
    auto model = open(editor_testing::makePackage(root(), "Chosen"));
    const std::map<Selection, QUuid> ids = fill(*model);
    // Tries each ordered pair, including a kind followed by itself, where selecting the same id
    // again must keep it selected.
    for (const Selection first : RecordingEditorModel::selectionOrder)
        for (const Selection then : RecordingEditorModel::selectionOrder) {
            model->select(first, ids.at(first));
            model->select(then, ids.at(then));
            EXPECT_EQ(setSelections(*model), 1) << int(first) << " then " << int(then);
            EXPECT_EQ(model->selected(then), ids.at(then));
        }
    // Emptying leaves none; writing the same clip again changes nothing.
    model->select(Selection::clip, ids.at(Selection::clip));
    model->select(Selection::clip, ids.at(Selection::clip));
    EXPECT_EQ(model->selected(Selection::clip), ids.at(Selection::clip));
    model->select(Selection::clip, std::nullopt);
    EXPECT_EQ(setSelections(*model), 0);
}

TEST_F(EditorKeysTest, SelectionsClosePopoversDropTypingTargetsAndBringTabsForward)
{
    auto model = open(editor_testing::makePackage(root(), "Followed"));
    std::map<Selection, QUuid> ids = fill(*model);
    const QJsonObject secondZoom = itemWith();
    model->changeItems(Family::zoom, false, std::nullopt,
                       [&](const QJsonArray& items) { return std::optional(QJsonArray(items) << secondZoom); });

    // A zoom's popover stays while the selection moves to another zoom, and goes with it.
    model->select(Selection::zoom, ids.at(Selection::zoom));
    // The popover's name begins with the zoom's id in the upper-case form that the items use.
    model->setZoomPopover(ids.at(Selection::zoom).toString(QUuid::WithoutBraces).toUpper() + "-0");
    model->select(Selection::zoom, idOf(secondZoom));
    // The popover stays open although its name still holds the first zoom's id: what counts is
    // that the selection is still a zoom.
    EXPECT_TRUE(model->zoomPopover());
    model->select(Selection::clip, ids.at(Selection::clip));
    EXPECT_FALSE(model->zoomPopover());
    model->select(Selection::scene, ids.at(Selection::scene));
    model->setScenePopover(QStringLiteral("scene-0"));
    model->select(Selection::scene, std::nullopt);
    EXPECT_FALSE(model->scenePopover());

    // The text to type stays while its own text is selected again, and goes with any other.
    model->select(Selection::text, ids.at(Selection::text));
    model->setTextToType(ids.at(Selection::text));
    // Selecting the same text again must not clear the typing target. A new text is selected and
    // marked for typing, and a repeated selection would otherwise stop the typing before it began.
    model->select(Selection::text, ids.at(Selection::text));
    EXPECT_EQ(model->textToType(), ids.at(Selection::text));
    model->select(Selection::mask, ids.at(Selection::mask));
    EXPECT_FALSE(model->textToType());
    model->select(Selection::caption, ids.at(Selection::caption));
    model->setCaptionToType(ids.at(Selection::caption));
    model->select(Selection::caption, std::nullopt);
    EXPECT_FALSE(model->captionToType());

    // A typing session ends when its text's selection changes.
    model->select(Selection::text, ids.at(Selection::text));
    // Passing true and the text's id opens a typing session, unlike the false and nullopt of the
    // single edits in fill(). The ASSERT below makes sure that a session is open, or its end would
    // prove nothing.
    model->changeItems(Family::texts, true, ids.at(Selection::text), [](const QJsonArray& items) {
        QJsonObject text = items.first().toObject();
        text.insert("content", "typed");
        return std::optional(QJsonArray{text});
    });
    ASSERT_TRUE(model->typing());
    model->select(Selection::zoom, ids.at(Selection::zoom));
    EXPECT_FALSE(model->typing());

    // Captions and key segments bring their tabs forward, behind the export tab while it shows.
    model->select(Selection::caption, ids.at(Selection::caption));
    EXPECT_EQ(model->sidebar(), RecordingEditorSidebar::captions);
    model->select(Selection::key, ids.at(Selection::key));
    EXPECT_EQ(model->sidebar(), RecordingEditorSidebar::keys);
    // Canvas is set first so that the result can be told apart. While the export panel shows,
    // selecting a caption changes only the remembered tab, and closing the panel then leads to
    // captions and not back to canvas.
    model->setSidebar(RecordingEditorSidebar::canvas);
    model->showExport();
    model->select(Selection::caption, ids.at(Selection::caption));
    EXPECT_EQ(model->sidebar(), RecordingEditorSidebar::exportPanel);
    EXPECT_EQ(model->lastTab(), RecordingEditorSidebar::captions);
    // Emptying one changes no tab.
    model->select(Selection::caption, std::nullopt);
    model->closeExport();
    EXPECT_EQ(model->sidebar(), RecordingEditorSidebar::captions);
}

TEST_F(EditorKeysTest, DeleteRemovesTheSelectedItemOfAnyKindInOneStep)
{
    auto model = open(editor_testing::makePackage(root(), "Deleted"));
    // With nothing selected the key isn't used, so the caller is free to pass it on.
    EXPECT_FALSE(model->handle(Key::remove));
    const std::map<Selection, QUuid> ids = fill(*model);
    for (const Selection kind : RecordingEditorModel::selectionOrder) {
        // Clips are left out for two reasons: they have no family to look up in the line below,
        // and they follow their own rule about the last one.
        if (kind == Selection::clip)
            continue;
        const Family family = *RecordingEditorModel::familyOf(kind);
        model->select(kind, ids.at(kind));
        // Counted after the selection, so the one added step is the removal alone.
        const std::size_t steps = model->history().undoStack.size();
        EXPECT_TRUE(model->handle(Key::remove)) << int(kind);
        EXPECT_TRUE(model->effects().track(family).items.isEmpty()) << int(kind);
        EXPECT_FALSE(model->selected(kind));
        EXPECT_EQ(model->history().undoStack.size(), steps + 1);
    }
    // A clip, while two are left; the last one stays, the key used all the same.
    ASSERT_EQ(model->clips().size(), 2u);
    model->select(Selection::clip, ids.at(Selection::clip));
    EXPECT_TRUE(model->handle(Key::remove));
    ASSERT_EQ(model->clips().size(), 1u);
    // The removed clip's id is gone, so the one that is left has to be selected anew before the
    // key is tried on it.
    model->select(Selection::clip, model->clips().front().id);
    const std::size_t steps = model->history().undoStack.size();
    // The key counts as used although nothing is removed, and no step is recorded. The undo below
    // therefore brings back the clip removed before it.
    EXPECT_TRUE(model->handle(Key::remove));
    EXPECT_EQ(model->clips().size(), 1u);
    EXPECT_EQ(model->history().undoStack.size(), steps);
    EXPECT_TRUE(model->handle(Key::undo));
    EXPECT_EQ(model->clips().size(), 2u);
    EXPECT_TRUE(model->handle(Key::redo));
    EXPECT_EQ(model->clips().size(), 1u);
}

TEST_F(EditorKeysTest, EscPeelsThePopoverThenSplitModeThenTheSelection)
{
    auto model = open(editor_testing::makePackage(root(), "Peeled"));
    EXPECT_FALSE(model->handle(Key::escape));
    const std::map<Selection, QUuid> ids = fill(*model);
    // Sets up all three layers at once: a selection, its popover and split mode. Each press must
    // take away exactly one and leave the others, so the order in which they go can be seen.
    model->select(Selection::zoom, ids.at(Selection::zoom));
    model->setZoomPopover(QStringLiteral("zoom-0"));
    model->setSplitMode(true);
    EXPECT_TRUE(model->handle(Key::escape));
    EXPECT_FALSE(model->zoomPopover());
    EXPECT_TRUE(model->splitMode());
    EXPECT_EQ(model->selected(Selection::zoom), ids.at(Selection::zoom));
    EXPECT_TRUE(model->handle(Key::escape));
    EXPECT_FALSE(model->splitMode());
    EXPECT_EQ(model->selected(Selection::zoom), ids.at(Selection::zoom));
    EXPECT_TRUE(model->handle(Key::escape));
    EXPECT_EQ(setSelections(*model), 0);
    // With nothing left to close, the key is no longer used.
    EXPECT_FALSE(model->handle(Key::escape));
}

TEST_F(EditorKeysTest, ArrowsStepByAFrameOrASecondWithinTheCut)
{
    struct Case {
        int fps;
        Key key;
        double from;
        double to;
    };
    // At 60 frames a second one frame from 1 leads to about 1.0167. Steps stop at the ends of the
    // cut, which is 3 seconds long: a second back from 0.5 gives 0, and a second forward from 2.5
    // gives 3. The last row has no usable frame rate, so a frame step moves a whole second, from 1
    // to 2.
    const Case cases[] = {
        {60, Key::frameForward, 1, 1 + 1.0 / 60}, {60, Key::frameBack, 1, 1 - 1.0 / 60},
        {60, Key::secondForward, 1, 2},           {60, Key::secondBack, 0.5, 0},
        {60, Key::frameBack, 0, 0},               {60, Key::secondForward, 2.5, 3},
        {0, Key::frameForward, 1, 2},
    };
    for (const Case& row : cases) {
        // The row's index goes into the package name, so no two cases share a folder. The package
        // is made with a rate of at least 1, and the rate of 0 is written into it afterwards.
        auto model = open(editor_testing::makePackage(root(), QStringLiteral("Stepped %1").arg(&row - cases), 3,
                                                      {}, std::max(row.fps, 1)));
        if (row.fps == 0) {
            // A project whose frame rate reads 0 steps by a second.
            RecordingProject project = editor_testing::readProject(model->url());
            project.fps = 0;
            ASSERT_TRUE(RecordingPackage::write(project, model->url(), nullptr));
            // Opened again because the first model had already read the old frame rate.
            model = open(model->url());
        }
        model->seek(row.from);
        EXPECT_TRUE(model->handle(row.key));
        // Compared with a small tolerance, since 1/60 has no exact value in binary.
        EXPECT_NEAR(model->playhead(), row.to, 1e-9) << int(row.key) << " at " << row.fps;
        EXPECT_FALSE(model->playing());
    }
}
