/*
 * Sets the transport bar over a recording model and its clock, then acts on one side and reads the
 * other: clicks and slider moves must reach the model, and what the model, clock or player does
 * must show in the bar. Loaded models come from one helper that returns after loading has ended,
 * so a bar made on one starts out enabled. Most buttons are found by accessible name, which makes
 * those names part of what is tested.
 */
#include "editor/editor_packages.h"
#include "editor/ui/fake_preview.h"
#include "editor/ui/recording_transport_bar.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_info.h"
#include "support/mac_words.h"
#include "support/test_support.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Null when no button has exactly this name. The play button is called "Play" or "Pause" by its
// state, so it can be found as "Play" only while nothing plays.
QToolButton* buttonNamed(QWidget& bar, const QString& name)
{
    for (QToolButton* button : bar.findChildren<QToolButton*>())
        if (button->accessibleName() == name)
            return button;
    return nullptr;
}

} // namespace

class TransportBarTest : public testing_support::SimDesktopTest {
protected:
    std::unique_ptr<RecordingEditorModel> loaded(const QString& package)
    {
        auto model = std::make_unique<RecordingEditorModel>(package);
        // The spy listens before load() is called, so an end signalled during that call is counted
        // too.
        QSignalSpy ended(model.get(), &RecordingEditorModel::loadEnded);
        model->load();
        // EXPECT, since gtest's ASSERT macros return without a value and so cannot stand in a
        // function that returns the model.
        EXPECT_TRUE(testing_support::waitUntil([&] { return ended.count() > 0; }));
        EXPECT_TRUE(model->isLoaded());
        return model;
    }
};

TEST_F(TransportBarTest, WithoutAProjectEveryControlIsDisabledAndTheTimesAreNought)
{
    // load() is not called here, so the model has no project when the bar is made.
    RecordingEditorModel model(QDir(root()).filePath("Nothing.tavelincapture"));
    RecordingTransportBar bar(model, model.clock());
    EXPECT_EQ(bar.timeLabel()->text(), QStringLiteral("0:00.0 / 0:00.0"));
    EXPECT_FALSE(bar.isEnabled());
    const QList<QWidget*> controls = bar.findChildren<QWidget*>();
    // Without a least count the loop below would pass on an empty list.
    ASSERT_GE(controls.size(), 9);
    for (QWidget* control : controls)
        EXPECT_FALSE(control->isEnabled()) << control->accessibleName().toStdString();
}

// Tool tips and accessible names as the bar shows them; the keys as this keyboard names them.
TEST_F(TransportBarTest, EachControlSaysWhatItDoes)
{
    const QString package = editor_testing::makePackage(root(), "Named");
    for (const bool mac : {true, false}) {
        // Set before the bar is made; each pass loads the package anew and builds its own bar.
        desktop().systemInfo().setMac(mac);
        const auto model = loaded(package);
        RecordingTransportBar bar(*model, model->clock());
        EXPECT_TRUE(bar.isEnabled());
        EXPECT_EQ(bar.timeLabel()->accessibleName(), QStringLiteral("Time"));
        EXPECT_EQ(bar.timeLabel()->width(), 150);
        const struct {
            const char* name;
            const char* help;
        } controls[] = {
            {"Previous edit point", "Previous edit point"},
            {"Play", "Play (Space)"},
            {"Next edit point", "Next edit point"},
            {"Split",
             mac ? "Split at the playhead (S or ⌘B)" : "Split at the playhead (S or Ctrl+B)"},
            {"Split mode", "Split mode: click a clip to cut it, Esc to finish"},
        };
        for (const auto& control : controls) {
            QToolButton* button = buttonNamed(bar, QString::fromUtf8(control.name));
            ASSERT_TRUE(button) << control.name;
            EXPECT_TRUE(button->isEnabled()) << control.name;
            EXPECT_FALSE(button->icon().isNull()) << control.name;
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(control.help));
        }
        EXPECT_EQ(buttonNamed(bar, "Split")->text(), QStringLiteral("Split"));
        EXPECT_EQ(bar.playButton()->size(), QSize(36, 24));
        auto* zoom = bar.findChild<QSlider*>();
        ASSERT_TRUE(zoom);
        EXPECT_EQ(zoom->toolTip(), QStringLiteral("Timeline zoom"));
        EXPECT_EQ(zoom->accessibleName(), QStringLiteral("Timeline zoom"));
        EXPECT_EQ(zoom->width(), 120);
        // The Mac pass rightly has ⌘ in Split's tool tip, so only the other pass must be free of
        // Mac words.
        if (!mac) {
            bar.show();
            EXPECT_EQ(testing_support::macWordsIn(bar), QStringList());
        }
    }
}

TEST_F(TransportBarTest, TheTimeFollowsTheClockAndTheControlsTheModel)
{
    // An hour's recording at one picture a second, quick to write.
    const auto model = loaded(editor_testing::makePackage(root(), "Hour", 3725.96, {}, 1));
    RecordingTransportBar bar(*model, model->clock());
    // 3725.96 s is 1 h, 2 min and 5.96 s. Tenths are cut, not rounded, or the end would read
    // 1:02:06.0.
    EXPECT_EQ(bar.timeLabel()->text(), QStringLiteral("0:00.0 / 1:02:05.9"));
    model->seek(75.36);
    // Cut again: 75.36 s is 1 min 15.36 s, which rounding would show as 1:15.4.
    EXPECT_EQ(bar.timeLabel()->text(), QStringLiteral("1:15.3 / 1:02:05.9"));

    // Split cuts at the playhead.
    buttonNamed(bar, "Split")->click();
    ASSERT_EQ(model->clips().size(), 2u);
    EXPECT_NEAR(model->clips()[0].end, 75.36, 1e-6);

    // Split mode and the zoom go both ways.
    QToolButton* splitMode = buttonNamed(bar, "Split mode");
    splitMode->click();
    EXPECT_TRUE(model->splitMode());
    model->setSplitMode(false);
    EXPECT_FALSE(splitMode->isChecked());
    auto* zoom = bar.findChild<QSlider*>();
    // A whole-number division: the zoom comes out at exactly 0.25 only while the slider's maximum
    // divides by 4.
    zoom->setValue(zoom->maximum() / 4);
    EXPECT_DOUBLE_EQ(model->zoom(), 0.25);
    model->setZoom(1);
    EXPECT_EQ(zoom->value(), zoom->maximum());
}

// The play button shows what a press would do, also when the player pauses by itself at the
// end of the cut.
TEST_F(TransportBarTest, PlayAndPauseFollowThePlayer)
{
    // Declared before the model, so it is destroyed after it.
    editor_testing::InstalledFakeEngine engine;
    const auto model = loaded(editor_testing::makePackage(root(), "Played"));
    if (!model->player())
        GTEST_SKIP() << "the model plays through no engine yet";
    RecordingTransportBar bar(*model, model->clock());
    EXPECT_EQ(bar.playSymbol(), QStringLiteral("play.fill"));
    // Pressed until the first build is in place, which playing waits for.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // The button toggles, so a click while already playing would pause again.
        if (!model->playing())
            bar.playButton()->click();
        return model->playing();
    }));
    EXPECT_EQ(bar.playSymbol(), QStringLiteral("pause.fill"));
    EXPECT_EQ(bar.playButton()->toolTip(), QStringLiteral("Pause (Space)"));
    EXPECT_EQ(bar.playButton()->accessibleName(), QStringLiteral("Pause"));

    // Paused on the player itself, past the bar and the model, so the change has to travel back
    // through both. The unchecked cast relies on the fake engine having made this player.
    static_cast<editor_testing::FakePreviewPlayer*>(model->player())->setPlaying(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !model->playing(); }));
    EXPECT_EQ(bar.playSymbol(), QStringLiteral("play.fill"));
    EXPECT_EQ(bar.playButton()->toolTip(), QStringLiteral("Play (Space)"));
    EXPECT_EQ(bar.playButton()->accessibleName(), QStringLiteral("Play"));
}
