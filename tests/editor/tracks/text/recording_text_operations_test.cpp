#include "editor/editor_packages.h"
#include "editor/tracks/text/recording_text_operations.h"
#include "core/capture_toast.h"
#include "support/test_support.h"

#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace text_operations_test {

namespace Ops = RecordingTextOperations;
using Edge = RecordingClipEdits::Edge;
using Selection = RecordingEditorModel::Selection;

QJsonObject clip(double start, double end, double speed = 1)
{
    return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"start", start},
                       {"end", end},
                       {"speed", speed}};
}

class TextOperationsTest : public testing_support::SimDesktopTest {
protected:
    // A 20 s recording; `edits` over the defaults.
    RecordingEditorModel& open(const QJsonObject& edits = {})
    {
        CaptureToast::shared().clearLastMessage();
        model_ = editor_testing::loadedModel(editor_testing::makePackage(root(), "Texts", 20, edits, 5));
        return *model_;
    }
    RecordingTexts texts() const { return Ops::track(*model_).texts; }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    const RecordingText& only() const
    {
        static RecordingText kept;
        const RecordingTexts list = texts();
        EXPECT_EQ(list.size(), 1u);
        kept = list.empty() ? RecordingText() : list.front();
        return kept;
    }
    std::unique_ptr<RecordingEditorModel> model_;
};

TEST_F(TextOperationsTest, AddingAtThePlayheadFitsTheTextIntoItsClip)
{
    RecordingEditorModel& m = open(QJsonObject{{"clips", QJsonArray{clip(0, 10), clip(10, 20, 2), clip(12, 12.2)}}});
    CaptureToast::shared().clearLastMessage();
    // 1 s before the end of the first clip: the last 3 s of it.
    m.seek(9);
    Ops::addText(m);
    EXPECT_NEAR(only().start, 7, 1e-9);
    EXPECT_NEAR(only().end, 10, 1e-9);
    EXPECT_EQ(only().content, "Your text");
    EXPECT_EQ(m.selected(Selection::text), only().id);
    EXPECT_EQ(m.textToType(), only().id);
    // The playhead goes where the entrance has ended.
    EXPECT_NEAR(m.playhead(), 7.4, 1e-6);
    EXPECT_EQ(steps(), 1u);

    // On a clip of speed 2: 6 s of recording, 3 s on screen.
    m.seek(10.5);
    Ops::addText(m);
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_NEAR(texts()[1].end - texts()[1].start, 6, 1e-9);

    // A clip 0.2 s long has no room.
    m.seek(15.05);
    Ops::addText(m);
    EXPECT_EQ(texts().size(), 2u);
    EXPECT_EQ(CaptureToast::shared().lastMessage(), "There's no room for a text here.");

    // A range drawn backwards, held to the clip under its start.
    Ops::addText(m, 4, 2);
    ASSERT_EQ(texts().size(), 3u);
    EXPECT_NEAR(texts()[2].start, 2, 1e-9);
    EXPECT_NEAR(texts()[2].end, 4, 1e-9);
    Ops::addText(m, 9, 12);
    EXPECT_NEAR(texts()[3].end, 10, 1e-9);
    CaptureToast::shared().clearLastMessage();
    Ops::addText(m, 3, 3.1);
    EXPECT_EQ(texts().size(), 4u);
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
}

TEST_F(TextOperationsTest, MovesTrimsAndTypingAreOneStepEach)
{
    RecordingEditorModel& m = open();
    m.seek(2);
    Ops::addText(m);
    const QUuid id = only().id;
    Ops::moveText(m, id, -100);
    EXPECT_NEAR(only().start, 0, 1e-9);
    Ops::moveText(m, id, 100);
    EXPECT_NEAR(only().end, 20, 1e-9);
    Ops::trimText(m, id, Edge::start, 100);
    EXPECT_NEAR(only().end - only().start, 0.3, 1e-9);
    const std::size_t before = steps();
    Ops::moveText(m, id, std::nan(""));
    EXPECT_EQ(steps(), before);

    // Typing two words is one step; typing into another text starts another.
    Ops::typeText(m, id, "H");
    Ops::typeText(m, id, "Hello");
    Ops::typeText(m, id, "Hello there");
    m.endChange();
    EXPECT_EQ(steps(), before + 1);
    EXPECT_EQ(only().content, "Hello there");
    m.undo();
    EXPECT_EQ(only().content, "Your text");
    m.redo();
    EXPECT_EQ(only().content, "Hello there");

    // Deleting the selected text empties the selection.
    m.select(Selection::text, id);
    Ops::deleteText(m, id);
    EXPECT_TRUE(texts().empty());
    EXPECT_FALSE(m.selected(Selection::text));
}

TEST_F(TextOperationsTest, WordsAndSizesTooLargeToDrawAreKeptAsGiven)
{
    // A picture this large is not drawn, but what the user typed or dragged to stays as it is.
    RecordingEditorModel& m = open();
    Ops::addText(m);
    const QUuid id = only().id;
    const QString words(5000, 'W');
    Ops::changeText(m, id, false, [](RecordingText& t) { t.look.size = 400; });
    Ops::typeText(m, id, words);
    EXPECT_EQ(only().content.size(), words.size());
    EXPECT_FALSE(CaptureToast::shared().lastMessage());

    Ops::changeText(m, id, false, [&](RecordingText& t) { t.content = words + "!"; });
    Ops::resizeText(m, id, 8, 0.5, 0.5);
    Ops::resizeText(m, id, 400, 0.5, 0.5);
    EXPECT_EQ(only().look.size, 400);
    Ops::resizeCard(m, id, 8);
    Ops::resizeCard(m, id, 400);
    EXPECT_EQ(only().look.size, 400);
    m.endChange();
}

TEST_F(TextOperationsTest, StylesAlignmentAndPlacement)
{
    RecordingEditorModel& m = open();
    Ops::addText(m);
    const QUuid id = only().id;
    Ops::applyTextStyle(m, id, RecordingTextStyle::title);
    EXPECT_EQ(only().content, "Your title");
    EXPECT_EQ(only().look, RecordingTextStyles::look(RecordingTextStyle::title));
    Ops::applyTextStyle(m, id, RecordingTextStyle::lowerThird);
    EXPECT_EQ(only().x, 0.06);
    EXPECT_EQ(only().y, 0.83);
    Ops::typeText(m, id, "Mine");
    Ops::applyTextStyle(m, id, RecordingTextStyle::subtitle);
    EXPECT_EQ(only().content, "Mine");

    const QSizeF frame = m.canvasLayout()->size;
    const QRectF box = RecordingTextLayout::boxIn(only(), frame);
    Ops::alignText(m, id, RecordingTextLook::Alignment::left);
    EXPECT_NEAR(RecordingTextLayout::boxIn(only(), frame).left(), box.left(), 1e-6);
    EXPECT_NEAR(only().x * frame.width(), box.left(), 1e-6);

    // The boxes at the playhead, and a live drag closed as one step.
    // A left-aligned text's box starts at its anchor and is centred on it upright.
    const std::vector<RecordingTextPlacement> boxes = Ops::textBoxes(m, m.playhead());
    ASSERT_EQ(boxes.size(), 1u);
    const QSizeF laid = RecordingTextLayout(only().content, only().look, frame).box;
    EXPECT_NEAR(boxes.front().box.left(), only().x * frame.width(), 1e-6);
    EXPECT_NEAR(boxes.front().box.top(), only().y * frame.height() - laid.height() / 2, 1e-6);
    EXPECT_EQ(boxes.front().box.size(), laid);
    EXPECT_TRUE(Ops::textBoxes(m, 19.9).empty());
    const std::size_t before = steps();
    QSignalSpy commits(&m, &RecordingEditorModel::stateChanged);
    Ops::placeText(m, id, -0.2, 1.7);
    EXPECT_EQ(only().x, 0);
    EXPECT_EQ(only().y, 1);
    EXPECT_EQ(commits.count(), 1);
    Ops::placeText(m, id, -0.2, 1.7);
    EXPECT_EQ(commits.count(), 1) << "the same place again commits nothing";
    Ops::placeText(m, id, 0.3, 0.4);
    Ops::resizeText(m, id, 4, 0.3, 0.4);
    EXPECT_EQ(only().look.size, 8);
    m.endChange();
    EXPECT_EQ(steps(), before + 1);
    Ops::resizeText(m, id, 1000, 0.3, 0.4);
    EXPECT_EQ(only().look.size, 400);
    m.endChange();
    m.hide(RecordingEffects::Family::texts, true);
    EXPECT_TRUE(Ops::textBoxes(m, m.playhead()).empty());
}

TEST_F(TextOperationsTest, CardsHoldTheVideoAndMoveAmongClips)
{
    RecordingEditorModel& m = open(QJsonObject{{"clips", QJsonArray{clip(0, 10), clip(10, 20, 2)}}});
    m.seek(4);
    Ops::addCard(m);
    const QUuid first = only().id;
    EXPECT_TRUE(only().isCard());
    EXPECT_NEAR(only().start, 4, 1e-9);
    EXPECT_NEAR(only().end, 7, 1e-9);
    EXPECT_EQ(only().content, "Your title");
    // The playhead is inside its hold, and a second card there comes after it.
    ASSERT_EQ(m.cut().holds().size(), 1u);
    EXPECT_NEAR(m.playhead(), 4.4, 1e-6);
    Ops::addCard(m);
    ASSERT_EQ(texts().size(), 2u);
    const QUuid second = texts()[1].id;
    EXPECT_NEAR(texts()[1].start, 4, 1e-9);
    // Only the held card is boxed, centred.
    const std::vector<RecordingTextPlacement> boxes = Ops::textBoxes(m, 5);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().text.id, first);
    EXPECT_NEAR(boxes.front().box.center().x(), m.canvasLayout()->size.width() / 2, 1e-6);

    // The second card dragged onto the first half of the first's hold goes before it.
    Ops::moveCard(m, second, -3 + 0.5);
    EXPECT_EQ(texts()[0].id, second);
    // Dragged far into the second clip, it takes the moment there.
    Ops::moveCard(m, second, 12);
    const RecordingText moved = texts()[1].id == second ? texts()[1] : texts()[0];
    EXPECT_GT(moved.start, 10);
    EXPECT_NEAR(moved.end - moved.start, 3, 1e-9);

    // Lengths and sizes held to their bounds.
    Ops::setCardLength(m, first, 0);
    EXPECT_NEAR(texts()[0].id == first ? texts()[0].end - texts()[0].start : texts()[1].end - texts()[1].start, 0.3, 1e-9);
    Ops::trimText(m, first, Edge::end, 100);
    Ops::resizeCard(m, first, 2);
    m.endChange();
    for (const RecordingText& t : texts())
        if (t.id == first) {
            EXPECT_NEAR(t.end - t.start, 60, 1e-9);
            EXPECT_EQ(t.look.size, 8);
        }

    // Hidden, a card can't be moved.
    m.hide(RecordingEffects::Family::texts, true);
    const RecordingTexts kept = texts();
    Ops::moveCard(m, first, 1);
    EXPECT_EQ(texts(), kept);
}

TEST_F(TextOperationsTest, TextsTurnIntoCardsAndBack)
{
    RecordingEditorModel& m = open(QJsonObject{{"clips", QJsonArray{clip(0, 20, 2)}}});
    Ops::addText(m, 1, 4);
    const QUuid id = only().id;
    EXPECT_NEAR(only().end - only().start, 6, 1e-9);
    Ops::setTextLayout(m, id, RecordingText::Layout::card);
    EXPECT_TRUE(only().isCard());
    EXPECT_NEAR(only().end - only().start, 3, 1e-9);
    Ops::setTextLayout(m, id, RecordingText::Layout::onVideo);
    EXPECT_FALSE(only().isCard());
    EXPECT_NEAR(only().end - only().start, 6, 1e-9);
    Ops::setCardLength(m, id, 5);
    EXPECT_NEAR(only().end - only().start, 6, 1e-9);
}

TEST_F(TextOperationsTest, MomentAndADamagedTextList)
{
    RecordingEditorModel& m = open(QJsonObject{
        {"clips", QJsonArray{clip(0, 20, 2)}},
        {"texts", QJsonObject{{"texts", QJsonArray{QJsonObject{{"start", 1}},
                                                   QJsonObject{{"start", 2}, {"end", 4}, {"layout", "card"}}}},
                              {"shown", true}}}});
    const std::optional<Ops::Moment> moment = Ops::moment(m, 1);
    ASSERT_TRUE(moment);
    EXPECT_NEAR(moment->at, 2, 1e-9);
    EXPECT_NEAR(moment->tolerance, 0.5 / double(m.project()->fps) * 2, 1e-12);
    // The list can't be read: no texts, said, and the rest of the project is there.
    EXPECT_TRUE(texts().empty());
    EXPECT_TRUE(Ops::damage(m));
    EXPECT_EQ(CaptureToast::shared().lastMessage(), *Ops::damage(m));
    EXPECT_EQ(m.clips().size(), 1u);
    EXPECT_EQ(m.effects().texts.items.size(), 2);
    // Nor does its card hold the video.
    EXPECT_TRUE(m.cut().holds().empty());

    // A readable list is made valid for the recording as the project is shown, quietly.
    RecordingEditorModel& fit = open(QJsonObject{
        {"texts", QJsonObject{{"texts", QJsonArray{QJsonObject{{"start", -2}, {"end", 0.2}},
                                                   QJsonObject{{"start", 15}, {"end", 30}}}}}}});
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts().front().end, Ops::recording(fit));
    EXPECT_FALSE(CaptureToast::shared().lastMessage());
    EXPECT_FALSE(fit.canUndo());

    // A card stored without an id is given one for good: the cut holds for it and the painter
    // knows it by the same id.
    RecordingEditorModel& named = open(QJsonObject{
        {"texts", QJsonObject{{"texts", QJsonArray{QJsonObject{{"start", 2}, {"end", 4}, {"layout", "card"}}}}}}});
    ASSERT_EQ(named.cut().holds().size(), 1u);
    EXPECT_EQ(named.cut().holds().front().card, texts().front().id);
    EXPECT_EQ(texts().front().id, Ops::track(named).texts.front().id);
}

} // namespace text_operations_test
