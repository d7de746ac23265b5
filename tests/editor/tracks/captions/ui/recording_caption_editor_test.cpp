// The selected caption's editor and its word list: typing is one undo step per run, the words
// follow the playhead.
#include "editor/tracks/captions/ui/recording_caption_editor.h"

#include "caption_json.h"
#include "core/capture_toast.h"
#include "editor/editor_packages.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "editor/tracks/captions/ui/recording_captions_panel.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace caption_editor_test {

namespace Ops = RecordingCaptionOperations;
using Selection = RecordingEditorModel::Selection;

using caption_testing::captionJson;

// Drives the selected caption's editor, its word chips, the flow that wraps them and the panel
// that swaps editors, on a model loaded from a 6 s package. The fixture stores two captions, 1…3 s
// and 4…5 s, and the tests build their widgets on that model. Edits go in as key presses, clicks
// or menu actions and are read back from the stored captions and the length of the undo stack. A
// typing run stays open until the field loses focus or another edit arrives, so where `leave` is
// called decides how many steps are counted.
class CaptionEditor : public testing_support::SimDesktopTest {
protected:
    CaptionEditor()
    {
        // With 0.8 of each share spoken, "one" lasts 1…1.4 s and "two" starts at 1.5 s. The 0.1 s
        // gaps let a test put the playhead between two words.
        const QJsonArray captions{captionJson(1, 3, {"one", "two", "three", "four"}, 0.8), captionJson(4, 5, {"five", "six"}, 0.8)};
        model_ = editor_testing::loadedModel(editor_testing::makePackage(
            root(), "Editor", 6, {{"captions", QJsonObject{{"captions", captions}}}}));
    }
    RecordingCaptions captions() const { return Ops::track(*model_).captions; }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    static void leave(QWidget* field)
    {
        // The event goes straight to the field, so a run can be ended without a window that is
        // shown or active.
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(field, &out);
    }

    std::unique_ptr<RecordingEditorModel> model_;
};

TEST_F(CaptionEditor, TypingIsOneStepPerRunAndKeepsTheUsersSpaces)
{
    RecordingCaptionEditor editor(*model_, captions()[0].id);
    QPlainTextEdit* field = editor.field();
    EXPECT_EQ(field->toPlainText(), "one two three four");
    EXPECT_TRUE(editor.join()->isEnabled());

    const std::size_t before = steps();
    field->selectAll();
    QTest::keyClicks(field, "Hi there ");
    EXPECT_EQ(field->toPlainText(), "Hi there ");
    // The caption drops the trailing space while the field keeps it. Were the field refilled from
    // the caption here, the "you" typed next would stick to "there".
    EXPECT_EQ(captions()[0].text(), "Hi there");
    leave(field);
    EXPECT_EQ(steps(), before + 1);

    // A second run after leaving the field is a second step; a split after typing a third.
    QTest::keyClicks(field, "you");
    leave(field);
    EXPECT_EQ(steps(), before + 2);
    // This run is left open on purpose: the split has to close it first. The typing is then the
    // third step and the split the fourth, hence `before + 4`.
    QTest::keyClicks(field, " all");
    model_->seek(2.01);
    // Picked by position among the editor's push buttons, so a button added ahead of it would be
    // clicked instead.
    editor.findChildren<QPushButton*>().at(1)->click(); // Split
    EXPECT_EQ(steps(), before + 4);

    // Undo brings the words back, and the field shows them.
    model_->undo();
    // The first undo took back the split; this one takes back " all" and leaves the text of the
    // second run.
    model_->undo();
    EXPECT_EQ(field->toPlainText(), "Hi there you");
}

TEST_F(CaptionEditor, JoinIsOffOnTheLastAndDeletingEmptiesTheEditor)
{
    RecordingCaptionEditor last(*model_, captions()[1].id);
    EXPECT_FALSE(last.join()->isEnabled());
    auto* trash = last.findChild<QToolButton*>();
    ASSERT_TRUE(trash);
    ASSERT_EQ(trash->accessibleName(), "Delete this caption");
    trash->click();
    EXPECT_EQ(captions().size(), 1u);
    // The editor itself is never shown, so `isVisible` would be false in any case. `isVisibleTo`
    // tells whether the field would appear along with its editor.
    EXPECT_FALSE(last.field()->isVisibleTo(&last));
}

TEST_F(CaptionEditor, ThePanelMakesAFreshEditorForEachSelectedCaption)
{
    RecordingCaptionsPanel panel(*model_);
    EXPECT_FALSE(panel.editor());
    model_->select(Selection::caption, captions()[0].id);
    ASSERT_TRUE(panel.editor());
    QTest::keyClicks(panel.editor()->field(), " more");
    // The run " more" is still open here. The editor is fetched from the panel again after each
    // selection, since the earlier one is replaced.
    model_->select(Selection::caption, captions()[1].id);
    ASSERT_TRUE(panel.editor());
    EXPECT_EQ(panel.editor()->field()->toPlainText(), "five six");
    model_->select(Selection::caption, std::nullopt);
    EXPECT_FALSE(panel.editor());
}

TEST_F(CaptionEditor, ANewCaptionAtThePlayheadTakesTheKeyboardWithItsTextSelected)
{
    QWidget window;
    RecordingCaptionsPanel panel(*model_, &window);
    window.resize(300, 600);
    window.show();
    QApplication::setActiveWindow(&window);
    // Past the end of the last caption at 5 s and inside the 6 s recording, so there is room for a
    // new one.
    model_->seek(5.5);
    Ops::addCaption(*model_);
    ASSERT_TRUE(panel.editor());
    QPlainTextEdit* field = panel.editor()->field();
    // Focus and selection may arrive only through the event loop, so the test waits for them, up
    // to 5 s. The model's request to type must be used up by then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->textCursor().selectedText() == "Your caption"; }, 5000));
    EXPECT_FALSE(model_->captionToType());
}

TEST_F(CaptionEditor, TheWordUnderThePlayheadIsTheLastStartedWhileTheCaptionLasts)
{
    // Words of 0.5 s at 1, 1.5, 2 and 2.5, each spoken for 0.4 s.
    const RecordingCaption caption = captions()[0];
    // 1.45 falls in the pause after "one" and still gives word 0; 2.95 is past the last word's end
    // at 2.9 but inside the caption, so word 3. The caption's end is exclusive: 3.0 gives none.
    const struct {
        double time;
        std::optional<int> word;
    } cases[] = {{1.0, 0}, {1.45, 0}, {1.5, 1}, {2.95, 3}, {3.0, std::nullopt}, {0.99, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(RecordingCaptionWordList::current(caption, model_->cut(), c.time), c.word) << c.time;
    // Past the end of a cut that stops at 2.2 s the playhead shows the cut's last moment.
    RecordingClip early;
    early.start = 0;
    early.end = 2.2;
    const RecordingCut shorter({early}, {});
    // Time 4 is brought back to 2.2 s, where word 2, started at 2.0, is the current one. Taken as
    // it stands, 4 would lie outside the caption and give none.
    EXPECT_EQ(RecordingCaptionWordList::current(caption, shorter, 4), 2);

    RecordingCaptionWordList list(*model_, caption);
    model_->seek(1.6);
    EXPECT_TRUE(list.chips()[1]->isChecked());
    EXPECT_FALSE(list.chips()[0]->isChecked());
    list.chips()[2]->click();
    // A chip seeks 1 ms past its word's start at 2 s, so the playhead lands inside that word.
    EXPECT_NEAR(model_->playhead(), 2.001, 1e-6);
    EXPECT_TRUE(list.chips()[2]->isChecked());
}

TEST_F(CaptionEditor, AChipSplitsTheCaptionBeforeItsWord)
{
    RecordingCaptionWordList list(*model_, captions()[0]);
    QMenu first;
    list.fillMenu(first, 0);
    // No word precedes the first, so a split there would leave an empty caption.
    EXPECT_FALSE(first.actions().front()->isEnabled());
    QMenu second;
    list.fillMenu(second, 1);
    ASSERT_EQ(second.actions().front()->text(), "Split before this word");
    const std::size_t before = steps();
    second.actions().front()->trigger();
    ASSERT_EQ(captions().size(), 3u);
    EXPECT_EQ(captions()[0].text(), "one");
    EXPECT_EQ(captions()[1].text(), "two three four");
    EXPECT_EQ(steps(), before + 1);
}

TEST_F(CaptionEditor, TheFlowWrapsWhenTheNextDoesNotFit)
{
    QWidget holder;
    auto* flow = new RecordingCaptionFlow(4, &holder);
    EXPECT_EQ(flow->sizeWithin(210), QSize(0, 0));
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QWidget(&holder);
        chip->setFixedSize(100, 20);
        flow->addWidget(chip);
    }
    // Two chips and the gap take 100 + 4 + 100 = 204 of the 210; a third would need 308 and wraps.
    // Two rows and a gap make 20 + 4 + 20 = 44 high.
    EXPECT_EQ(flow->sizeWithin(210), QSize(204, 44));
    EXPECT_EQ(flow->sizeHint(), QSize(204, 44));
    RecordingCaptionFlow wide(4);
    auto* chip = new QWidget(&holder);
    chip->setFixedSize(300, 20);
    wide.addWidget(chip);
    // A chip wider than the row stays on the first line, and the reported width is held to the 200
    // offered.
    EXPECT_EQ(wide.sizeWithin(200), QSize(200, 20));
}

TEST_F(CaptionEditor, Pictures)
{
    // Saving a pixmap does not create missing folders.
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    model_->seek(1.6);
    RecordingCaptionEditor editor(*model_, captions()[0].id);
    editor.resize(280, editor.sizeHint().height());
    EXPECT_TRUE(editor.grab().save(testing_support::buildPath(u"screenshots/caption-editor.png")));
}

} // namespace caption_editor_test
