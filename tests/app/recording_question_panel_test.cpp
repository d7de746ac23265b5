/*
 * Puts questions to the recording question panel and checks what it shows, which answer comes back
 * and when, and where it is placed. The fixture installs the panel; its ask helper hands a
 * question over, keeps it alive and has the answer noted under the question's number. Answers
 * arrive when the event loop turns, not inside the click, so a test acts on the panel, calls
 * settle and then reads the noted answers. The placement test needs no fixture and checks
 * arithmetic alone.
 */
#include "app/recording_question_panel.h"
#include "recorder/recording_privacy.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Saves an offscreen picture of the panel to look at.
void savePanelPicture(QWidget& panel, const QString& name)
{
    // QPixmap::save does not create directories, so the folder has to exist first. The result of
    // the save is dropped, so a picture that cannot be written fails no test.
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    panel.grab().save(testing_support::buildPath(u"screenshots/") + name + QStringLiteral(".png"));
}

// Questions asked through the installed panel, their answers noted.
class RecordingQuestionPanelTest : public testing_support::SimDesktopTest {
protected:
    RecordingQuestionPanelTest() { RecordingQuestionPanel::install(); }
    ~RecordingQuestionPanelTest() override
    {
        // Closes whatever a test left open, without an answer. The list also holds questions that
        // were answered long ago, so finish has to accept a question that is already closed.
        for (const std::shared_ptr<RecordingQuestion>& question : asked)
            question->finish(std::nullopt);
        // The installed panel is static state that would outlive this fixture, so it is taken back
        // for the next test.
        RecordingQuestion::setPanel({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Asks like the recorder does: the panel shows it.
    std::shared_ptr<RecordingQuestion> ask(RecordingQuestion::Text text)
    {
        // Taken before the push, so the first question is 0 and the second 1. The callback copies
        // the number, which lets a test tell whose answer arrived.
        const int index = int(asked.size());
        auto question = std::make_shared<RecordingQuestion>(
            std::move(text), [this, index](bool value) { answers.push_back({index, value}); });
        asked.push_back(question);
        RecordingQuestion::panel().show(question);
        return question;
    }
    static RecordingQuestion::Text startOver()
    {
        return {QStringLiteral("Start over?"), QStringLiteral("This take will be deleted."),
                QStringLiteral("Start Over"), false};
    }
    // Turns the loop until the answers given so far have come.
    void settle()
    {
        // The order matters: this delivers queued answers, and the next line then deletes objects
        // released with deleteLater, which processEvents alone leaves waiting when no event loop
        // is running.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<std::shared_ptr<RecordingQuestion>> asked;
    std::vector<std::pair<int, bool>> answers;
};

TEST_F(RecordingQuestionPanelTest, EachWayOfAnsweringGivesOneAnswerAfterThePanelWent)
{
    struct Case {
        const char* name;
        std::function<void(RecordingQuestionPanel&)> act;
        bool answer;
    };
    const std::vector<Case> cases{
        {"the question's button", [](RecordingQuestionPanel& panel) { panel.confirmButton()->click(); }, true},
        {"the button clicked twice",
         [](RecordingQuestionPanel& panel) {
             // The button is fetched once, since no panel is shown after the first click. It still
             // exists for the second click because the panel is deleted later, in settle. That
             // second click must not add another answer.
             QPushButton* button = panel.confirmButton();
             button->click();
             button->click();
         },
         true},
        {"Cancel", [](RecordingQuestionPanel& panel) { panel.cancelButton()->click(); }, false},
        {"Escape", [](RecordingQuestionPanel& panel) { QTest::keyClick(&panel, Qt::Key_Escape); }, false},
        {"Return", [](RecordingQuestionPanel& panel) { QTest::keyClick(panel.confirmButton(), Qt::Key_Return); }, true},
        {"the window closed", [](RecordingQuestionPanel& panel) { panel.close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The questions of earlier rounds stay in the asked list, so the number noted with an
        // answer grows from case to case. That is why only the answer's value is compared below.
        answers.clear();
        const std::shared_ptr<RecordingQuestion> question = ask(startOver());
        // A QPointer turns null when its widget is deleted, so the check after settle proves that
        // the panel is gone and not merely hidden.
        QPointer<RecordingQuestionPanel> panel = RecordingQuestionPanel::shown();
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->isVisible());
        c.act(*panel);
        // Nothing is answered from within the button's action.
        EXPECT_TRUE(answers.empty());
        // The question closes and the panel stops being the shown one at once, while the answer is
        // still on its way.
        EXPECT_FALSE(question->isOpen());
        EXPECT_EQ(RecordingQuestionPanel::shown(), nullptr);
        settle();
        EXPECT_FALSE(panel);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].second, c.answer);
    }
}

TEST_F(RecordingQuestionPanelTest, ANewerQuestionReplacesTheOpenOneWithoutAnAnswer)
{
    const std::shared_ptr<RecordingQuestion> first = ask(startOver());
    QPointer<RecordingQuestionPanel> firstPanel = RecordingQuestionPanel::shown();
    // The recorder closes the open question before it asks the next one.
    first->finish(std::nullopt);
    ask({QStringLiteral("Delete this recording?"), std::nullopt, QStringLiteral("Delete"), true});
    settle();
    EXPECT_FALSE(firstPanel);
    ASSERT_TRUE(RecordingQuestionPanel::shown());
    EXPECT_EQ(RecordingQuestionPanel::shown()->confirmButton()->text(), QStringLiteral("Delete"));
    RecordingQuestionPanel::shown()->confirmButton()->click();
    settle();
    // The first question had number 0 and was finished without a value, so the single entry
    // belongs to number 1, confirmed with true.
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{1, true}}));
}

TEST_F(RecordingQuestionPanelTest, ThePanelIsKeptOutOfTheRecordingWhileShown)
{
    ask(startOver());
    RecordingQuestionPanel* panel = RecordingQuestionPanel::shown();
    ASSERT_TRUE(panel && panel->windowHandle());
    // Read while the panel is up, because settle deletes it and the number is needed once more
    // afterwards.
    const quint32 number = quint32(panel->windowHandle()->winId());
    EXPECT_TRUE(RecordingPrivacy::hiddenWindows().contains(number));
    panel->cancelButton()->click();
    settle();
    EXPECT_FALSE(RecordingPrivacy::hiddenWindows().contains(number));
}

TEST_F(RecordingQuestionPanelTest, ThePanelShowsTheQuestionsTexts)
{
    ask(startOver());
    RecordingQuestionPanel* panel = RecordingQuestionPanel::shown();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->confirmButton()->text(), QStringLiteral("Start Over"));
    EXPECT_EQ(panel->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(panel->confirmButton()->isDefault());
    savePanelPicture(*panel, QStringLiteral("recording_question_start_over"));
    panel->cancelButton()->click();
    settle();

    ask({QStringLiteral("Delete this recording?"), std::nullopt, QStringLiteral("Delete"), true});
    panel = RecordingQuestionPanel::shown();
    ASSERT_TRUE(panel);
    savePanelPicture(*panel, QStringLiteral("recording_question_delete"));
    panel->cancelButton()->click();
    settle();

    // A long title is not cut by the title bar: the panel is as wide as it needs.
    ask({QStringLiteral("A recording was interrupted, and another one, and a third one too"),
         std::nullopt, QStringLiteral("Recover"), false});
    panel = RecordingQuestionPanel::shown();
    ASSERT_TRUE(panel);
    // Measures the title in a bold version of the panel's own font, as an estimate of the room a
    // title bar needs for it.
    QFont bold = panel->font();
    bold.setBold(true);
    EXPECT_GT(panel->width(), QFontMetrics(bold).horizontalAdvance(panel->windowTitle()));
}

// A question with its own second button and a check box: the box's state goes with the answer.
TEST_F(RecordingQuestionPanelTest, AQuestionsCheckBoxIsTickedBeforeItsAnswer)
{
    RecordingQuestion::Text text{QStringLiteral("Record without your voice?"),
                                 QStringLiteral("The microphone is off or missing."),
                                 QStringLiteral("Record anyway"), false, QStringLiteral("Back"),
                                 QStringLiteral("Don't ask again")};
    const std::shared_ptr<RecordingQuestion> question = ask(text);
    RecordingQuestionPanel* panel = RecordingQuestionPanel::shown();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->cancelButton()->text(), QStringLiteral("Back"));
    ASSERT_NE(panel->suppressionBox(), nullptr);
    EXPECT_EQ(panel->suppressionBox()->text(), QStringLiteral("Don't ask again"));
    EXPECT_FALSE(question->suppressed());
    panel->suppressionBox()->click();
    savePanelPicture(*panel, QStringLiteral("recording_question_microphone"));
    // Escape answers false, yet the tick made before it must survive: the box's state is kept on
    // the question, apart from the answer.
    QTest::keyClick(panel, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(question->suppressed());
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{0, false}}));

    // Without one, no box; framed by the window manager unless it stands over the overlay,
    // which the manager leaves alone.
    ask(startOver());
    ASSERT_TRUE(RecordingQuestionPanel::shown());
    EXPECT_EQ(RecordingQuestionPanel::shown()->suppressionBox(), nullptr);
    EXPECT_FALSE(RecordingQuestionPanel::shown()->windowFlags() & Qt::BypassWindowManagerHint);
    // Built by hand because ask shows a question immediately, and the overlay flag has to be set
    // before the panel is made. Adding it to the asked list lets the fixture's destructor finish
    // it too.
    auto over = std::make_shared<RecordingQuestion>(startOver(), [](bool) {});
    over->overOverlay = true;
    asked.push_back(over);
    RecordingQuestion::panel().show(over);
    ASSERT_TRUE(RecordingQuestionPanel::shown());
    EXPECT_TRUE(RecordingQuestionPanel::shown()->windowFlags() & Qt::BypassWindowManagerHint);
}

// The panel's centre lies a sixth of the visible height above the middle. For 1920 by 1080 that is
// 540 - 180 = 360, and a height of 160 puts the top at 360 - 80 = 280; the left edge is (1920 -
// 400) / 2 = 760. In the last case the centre is 300 - 100 = 200 and the top 200 - 250 = -50, so
// the result is not clamped to the screen.
TEST(RecordingQuestionPanelPlacement, CentredOneSixthOfTheVisibleHeightAboveTheMiddle)
{
    struct Case {
        QRect visible;
        QSize size;
        QPoint expected;
    };
    const std::vector<Case> cases{
        {{0, 0, 1920, 1080}, {400, 160}, {760, 280}},
        // A screen right of the first, its free part under a top panel.
        {{1920, 30, 1280, 990}, {320, 120}, {2400, 300}},
        // A panel taller than the sixth's room still keeps its centre there.
        {{0, 0, 800, 600}, {300, 500}, {250, -50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible.x() << "," << c.visible.y());
        EXPECT_EQ(RecordingQuestionPanel::placement(c.visible, c.size), c.expected);
    }
}

} // namespace
