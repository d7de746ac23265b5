/*
 * Drives the recording editor's audio panel through its named child widgets and checks what it
 * shows against the mix the model holds. A test opens a package with chosen sound sources, works
 * sliders, buttons and actions or edits the model directly, then reads back labels, visibility and
 * the number of undo steps. Model and panel are both null until open has run, and open replaces
 * the two together, so it comes before the other helpers. One test saves pictures, and the last
 * looks for cut texts at the sidebar's width in two languages.
 */
#include "brand/brand_fonts.h"
#include "brand/elided_line.h"
#include "brand/text_styles.h"
#include "editor/editor_packages.h"
#include "editor/tracks/audio/audio_packages.h"
#include "editor/ui/sidebar_fit.h"
#include "editor/tracks/audio/ui/recording_audio_panel.h"
#include "editor/ui/controls/recording_centred_slider.h"
#include "editor/ui/fake_preview.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QThreadPool>
#include <QToolButton>

#include <gtest/gtest.h>

namespace audio_panel_test {

void saveShot(QWidget& widget, const QString& name)
{
    // Laid out as it would be shown, its wrapped lines too.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // QPixmap::save makes no folders, so the target folder has to be there first; mkpath is
    // content when it already is.
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    widget.grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
}

class AudioPanelTest : public testing_support::SimDesktopTest {
protected:
    void open(audio_testing::Sources sources, const char* name = "Panel")
    {
        // The panel was built on *model_, so it has to go before the next line replaces the model
        // and destroys the old one.
        panel_.reset();
        model_ = editor_testing::loadedModel(audio_testing::makePackage(root(), name, sources));
        settle();
        panel_ = std::make_unique<RecordingAudioPanel>(*model_);
        panel_->resize(286, 900);
        panel_->show();
    }
    static void settle() { audio_testing::settle(); }
    RecordingEditorModel& model() { return *model_; }
    RecordingAudioMix mix() const { return model_->audioMix(); }
    std::size_t steps() const { return model_->history().undoStack.size(); }
    // Finds a widget or action by its object name, anywhere below the panel. The name must exist
    // with type T: a null result is recorded as a failure but doesn't end the test, and callers
    // use the pointer at once.
    template <typename T = QWidget> T* child(const QString& name)
    {
        T* found = panel_->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Asks whether the widget would be seen if the panel were, so a hidden parent between the two
    // counts as hidden and the state of the panel's own window does not.
    bool shown(const QString& name) { return child(name)->isVisibleTo(panel_.get()); }
    QString text(const QString& name) { return child<QLabel>(name)->text(); }
    void setMusic(const QString& name = "Theme.wav")
    {
        // Starts at 0 s and plays 0 … 83 s of a 95 s file, so the played stretch and the file's
        // length can be told apart.
        audio_testing::setMusic(model(), audio_testing::music(0, 0, 83, 95, name));
    }
    // Drags the slider through `values` (its own steps) and lets go.
    void drag(const QString& name, std::initializer_list<int> values)
    {
        QSlider* slider = child<QSlider>(name);
        // Marking the slider as down and up again emits sliderPressed and sliderReleased, as a
        // real drag would, with no mouse events. An empty list gives a press and release without a
        // move.
        slider->setSliderDown(true);
        for (const int value : values)
            slider->setValue(value);
        slider->setSliderDown(false);
    }

    // Declared first so that it is destroyed last: members go in reverse order, the panel before
    // the model and the model before the engine.
    editor_testing::InstalledFakeEngine engine_;
    std::unique_ptr<RecordingEditorModel> model_;
    std::unique_ptr<RecordingAudioPanel> panel_;
};

TEST_F(AudioPanelTest, TheSectionsFollowTheRecordingsSoundsAndTheMusic)
{
    struct Case {
        const char* what;
        audio_testing::Sources sources;
        bool music;
        std::vector<const char*> sections;
        std::vector<const char*> offsetRows;
    };
    const Case cases[] = {
        {"a microphone alone", {.microphone = true}, false, {"microphone", "sync"}, {"microphone"}},
        {"music alone", {}, true, {"music"}, {}},
        {"every sound and music",
         {true, true, true},
         true,
         {"microphone", "sound", "video", "music", "sync"},
         {"microphone", "sound"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.sources, QByteArray("P") + QByteArray::number(n++));
        if (c.music)
            setMusic();
        for (const char* section : {"microphone", "sound", "video", "music", "sync"}) {
            const bool wanted =
                std::find_if(c.sections.begin(), c.sections.end(), [&](const char* s) {
                    // Compares the characters: == on two char pointers would compare addresses,
                    // and equal literals need not share one.
                    return qstrcmp(s, section) == 0;
                }) != c.sections.end();
            EXPECT_EQ(shown(QStringLiteral("section-") + section), wanted) << section;
        }
        // Music alone has no sync section, so its offset rows are not looked at. The camera row is
        // expected hidden in both remaining cases, as neither lists it.
        if (c.sources.microphone || c.sources.sound) {
            for (const char* row : {"microphone", "sound", "camera"}) {
                const bool wanted =
                    std::find_if(c.offsetRows.begin(), c.offsetRows.end(), [&](const char* s) {
                        return qstrcmp(s, row) == 0;
                    }) != c.offsetRows.end();
                EXPECT_EQ(shown(QStringLiteral("offsetRow-") + row), wanted) << row;
            }
        }
        if (c.music) {
            EXPECT_EQ(shown("ducking"), c.sources.microphone);
        }
        // Without music there is no music section at all, not one that says where it is added.
        EXPECT_FALSE(panel_->findChild<QWidget*>(QStringLiteral("section-noMusic")));
        EXPECT_FALSE(panel_->findChild<QLabel*>(QStringLiteral("noMusicText")));
    }
}

TEST_F(AudioPanelTest, MutingKeepsTheVolumeAndAResetOnAMutedSourceLeavesItMuted)
{
    open({.microphone = true});
    // The slider counts tenths of a decibel: −60 is −6 dB.
    drag("slider-microphone", {-30, -58, -60});
    EXPECT_EQ(mix().microphone.volume, -6);
    EXPECT_EQ(text("value-microphone"), "−6 dB");
    QToolButton* mute = child<QToolButton>("mute-microphone");
    EXPECT_EQ(mute->toolTip(), "Mute this source");
    mute->click();
    EXPECT_TRUE(mix().microphone.muted);
    // Muting is a flag beside the volume, not a volume of −60: the −6 dB stays stored for the
    // unmute.
    EXPECT_EQ(mix().microphone.volume, -6);
    EXPECT_FALSE(child<QSlider>("slider-microphone")->isEnabled());
    EXPECT_EQ(text("value-microphone"), "Muted");
    EXPECT_EQ(mute->toolTip(), "Hear this source again");
    EXPECT_EQ(mute->accessibleName(), "Unmute");
    child<QAction>("reset-microphone")->trigger();
    EXPECT_EQ(mix().microphone.volume, 0);
    EXPECT_TRUE(mix().microphone.muted);
    mute->click();
    EXPECT_EQ(text("value-microphone"), "0 dB");
    // The drag, the mute, the reset and the unmute: a step each.
    EXPECT_EQ(steps(), 4u);
}

TEST_F(AudioPanelTest, VolumeAndFadeDragsSnapAndAreOneStepEach)
{
    open({.microphone = true});
    struct Case {
        int tenths; // of a decibel, where the drag ends
        double stored;
        const char* shown;
    };
    // Whole decibels are stored, with a wider catch at zero: 0.6 dB goes to 0 though rounding
    // would give 1, while 0.8 dB gives 1 and −1.5 dB gives −2. The bottom, −60, is shown as −∞.
    const Case cases[] = {{6, 0, "0 dB"},
                          {8, 1, "+1 dB"},
                          {-15, -2, "−2 dB"},
                          {-600, -60, "−∞ dB"},
                          {120, 12, "+12 dB"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenths);
        const std::size_t before = steps();
        // A press and release without a move, on the slider of a source this package lacks: it has
        // to add no step to the count checked below.
        drag("slider-sound", {});
        drag("slider-microphone", {c.tenths / 2, c.tenths});
        EXPECT_EQ(mix().microphone.volume, c.stored);
        EXPECT_EQ(text("value-microphone"), c.shown);
        // At most one, not exactly one: the first case ends at 0 dB, where the mix already was,
        // and so makes no step.
        EXPECT_LE(steps() - before, 1u);
    }
    setMusic();
    const std::size_t before = steps();
    drag("slider-fadeIn", {100, 200, 234});
    // The fade slider counts hundredths of a second and the value is kept to a tenth: 234 is 2.34
    // s, stored as 2.3.
    EXPECT_DOUBLE_EQ(mix().music->fadeIn, 2.3);
    EXPECT_EQ(text("value-fadeIn"), "2.3 s");
    EXPECT_EQ(steps(), before + 1);
    model().undo();
    EXPECT_EQ(mix().music->fadeIn, 0.5);
}

TEST_F(AudioPanelTest, TheOffsetsSliderStepperAndResetsEditTheSync)
{
    open({.microphone = true});
    EXPECT_FALSE(shown("resetSync"));
    auto* slider = child<RecordingCentredSlider>("offset-microphone");
    // The signals are emitted by hand: changed carries seconds while the drag runs, ended closes
    // it. Two changes and one end make a single step, and 0.12 s reads as +120 ms.
    emit slider->changed(0.1);
    emit slider->changed(0.12);
    emit slider->ended();
    EXPECT_DOUBLE_EQ(mix().microphone.offset, 0.12);
    EXPECT_EQ(text("offsetValue-microphone"), "+120 ms");
    EXPECT_EQ(steps(), 1u);
    EXPECT_TRUE(shown("resetSync"));
    child<QDoubleSpinBox>("offsetStep-microphone")->stepUp();
    EXPECT_DOUBLE_EQ(mix().microphone.offset, 0.13);
    child<QAction>("reset-offset-microphone")->trigger();
    EXPECT_EQ(mix().microphone.offset, 0);
    EXPECT_FALSE(shown("resetSync"));
    // A camera offset without a camera row still shows the reset, which clears it too.
    model().changeAudio(false, [](RecordingAudioMix& m) { m.cameraOffset = 0.2; });
    EXPECT_FALSE(shown("offsetRow-camera"));
    EXPECT_TRUE(shown("resetSync"));
    child<QPushButton>("resetSync")->click();
    EXPECT_EQ(mix().cameraOffset, 0);
    // The drag, the stepper, the offset's reset, the camera change and the sync reset.
    EXPECT_EQ(steps(), 5u);
}

TEST_F(AudioPanelTest, TheCleanupPickerAndTheMusicBlockEditTheMix)
{
    open({.microphone = true});
    child<QPushButton>("cleanup-strong")->click();
    EXPECT_EQ(mix().cleanup, RecordingAudioMix::Cleanup::strong);
    EXPECT_TRUE(child<QPushButton>("cleanup-strong")->isChecked());

    setMusic("");
    EXPECT_EQ(child<ElidedLine>("musicName")->text(), "Audio file");
    // 83 s is 1:23: the played stretch is shown, not the file's 95 s.
    EXPECT_EQ(text("musicLength"), "1:23");
    // The figures are caption texts in digits of one width; the length takes the room its text
    // needs, the values their boxes.
    for (const char* figure : {"musicLength", "value-microphone", "offsetValue-microphone"}) {
        const QLabel* label = child<QLabel>(figure);
        EXPECT_EQ(label->font(), BrandFonts::equalDigits(TextStyles::font(TextStyle::caption, QLabel().font())))
            << figure;
    }
    EXPECT_EQ(child<QLabel>("musicLength")->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(text("duckingNote"), "12 dB lower while the microphone hears your voice.");
    child<QToolButton>("mute-microphone")->click();
    EXPECT_EQ(text("duckingNote"), "The microphone is muted: the music stays as it is.");
    EXPECT_TRUE(child<QCheckBox>("ducking")->isChecked());
    child<QCheckBox>("ducking")->click();
    EXPECT_FALSE(mix().music->ducking);
    child<QToolButton>("mute-music")->click();
    EXPECT_TRUE(mix().music->level.muted);
    const std::size_t before = steps();
    child<QPushButton>("removeMusic")->click();
    EXPECT_FALSE(mix().music.has_value());
    EXPECT_FALSE(shown("section-music"));
    EXPECT_EQ(steps(), before + 1);

    bool asked = false;
    model().setMusicChooser([&](const QString&, const QStringList&,
                                std::function<void(const QString&)>) { asked = true; });
    setMusic();
    child<QPushButton>("replaceMusic")->click();
    EXPECT_TRUE(asked);
}

TEST_F(AudioPanelTest, PicturesOfThePanelWithoutMusicWithItAndWithItDamaged)
{
    open({true, true, false});
    saveShot(*panel_, "audio-panel-no-music");
    EXPECT_FALSE(shown("section-music"));

    const QString song = audio_testing::writeWav(QDir(root()).filePath("Evening Theme.wav"), 2);
    ASSERT_TRUE(audio_testing::importInto(model(), song));
    settle();
    EXPECT_TRUE(shown("section-music"));
    EXPECT_FALSE(shown("musicProblem"));
    saveShot(*panel_, "audio-panel-music");

    // The package's copy goes bad: the next build finds it so.
    QFile copy(QDir(model().url()).filePath("music-0badf11e.wav"));
    // WriteOnly creates the file in the package's folder; its words under a .wav name are what the
    // build reports as damaged.
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("no longer a sound");
    copy.close();
    model().changeMusic(
        false, [](RecordingMusic& music) { music.file = QStringLiteral("music-0badf11e.wav"); });
    // The problem is known only once a build has tried the file, so the wait settles and looks
    // again until it is there.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        settle();
        return model().musicProblem().has_value();
    }));
    EXPECT_TRUE(shown("musicProblem"));
    EXPECT_EQ(model().musicFileProblem(), RecordingMusicFiles::Problem::damaged);
    saveShot(*panel_, "audio-panel-music-damaged");
}

// Every section at the sidebar's width and the editor's smallest height, in English and French.
TEST_F(AudioPanelTest, FitsTheSidebarInEnglishAndFrench)
{
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "in French" : "in English");
        // Set before open, so the panel's texts are made in this language, and kept by name to the
        // end of the loop body.
        const editor_testing::InFrench language(french);
        open({true, true, true}, french ? "Fr" : "En");
        setMusic();
        panel_->resize(286, 480);
        settle();
        EXPECT_EQ(editor_testing::sidebarCuts(*panel_), QStringList());
        open({true, true, true}, french ? "FrNone" : "EnNone");
        panel_->resize(286, 480);
        settle();
        EXPECT_EQ(editor_testing::sidebarCuts(*panel_), QStringList()) << "without music";
        panel_.reset();
    }
}

} // namespace audio_panel_test
