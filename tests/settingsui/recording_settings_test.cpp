// The capture role's recorder settings form: its main section's rows and what they write (into
// the capture role's store only), the sound switches a quick GIF greys out, the GIF width
// stepper, the style's explanation, and the hosted sections kept in their fixed order.
#include "settings/app_prefs.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "settingsui/capture_settings_view.h"
#include "settingsui/recording_settings.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>

namespace {

using Slot = RecordingSettings::Slot;

// Tests seed capture_, the store the form is built on, before calling open(), and read results
// back through prefs(). changes_ counts changes to capture_ from both the seeding and the form, so
// expected totals include the test's own updates. shell_ is there to show that it stays as it was.
class RecordingSettingsTest : public testing_support::SimDesktopTest {
protected:
    RecordingSettingsTest()
    {
        // Connected before a test body runs, so the first seeding update already counts. shell_
        // has no such counter, which is why the test about it compares its whole tree instead.
        QObject::connect(&capture_, &PrefsStore::configChanged, [this] { ++changes_; });
    }

    // Builds a new view over capture_ and returns its form. A second call destroys the earlier
    // view once the new one is built, so a form reference from an earlier call must not be used
    // afterwards.
    RecordingSettings& open()
    {
        RecordingSettings::Services services;
        services.styleLabel = [](RecordingStyle style) {
            return style == RecordingStyle::quick ? QStringLiteral("Quick")
                                                  : QStringLiteral("Editor");
        };
        // The text names the style it was asked about, so a test can tell from the label alone
        // which style the form passed in.
        services.styleExplanation = [](RecordingStyle style) {
            return QStringLiteral("explains ") + (style == RecordingStyle::quick
                                                      ? QStringLiteral("quick")
                                                      : QStringLiteral("edit"));
        };
        services.openRecorder = [this] { ++recorderOpened_; };
        view_ = std::make_unique<CaptureSettingsView>(capture_, std::move(services));
        view_->resize(640, 900);
        // isVisible() is false for a child of a window that was never shown, so the checks on the
        // GIF width row would fail without this.
        view_->show();
        return view_->form();
    }
    // Plays a user's choice. QComboBox emits activated for user interaction and not for
    // setCurrentIndex, so the signal is emitted by hand after the index is set.
    void choose(QComboBox* picker, int index)
    {
        picker->setCurrentIndex(index);
        emit picker->activated(index);
    }
    const RecordingPrefs& prefs() const { return capture_.config().recording; }

    // Two roles' stores: the form stands over the capture role's.
    PrefsStore shell_{platform().scheduler()};
    PrefsStore capture_{platform().scheduler()};
    int changes_ = 0;
    int recorderOpened_ = 0;
    // Declared after the stores, so the view is destroyed first, while the store it stands over
    // still exists.
    std::unique_ptr<CaptureSettingsView> view_;
};

TEST_F(RecordingSettingsTest, TheMainSectionShowsTheStoredValues)
{
    // The format and system audio are left alone, so their expectations below read the defaults:
    // the first format, and system audio on.
    capture_.update([](AppPrefs& config) {
        config.recording.style = RecordingStyle::edit;
        config.recording.fps = 60;
        config.recording.showCursor = false;
    });
    RecordingSettings& form = open();
    EXPECT_EQ(form.style()->count(), 2);
    EXPECT_EQ(form.style()->itemText(0), QStringLiteral("Quick"));
    EXPECT_EQ(form.style()->currentIndex(), 1);
    EXPECT_EQ(form.explanation()->text(), QStringLiteral("explains edit"));
    EXPECT_EQ(form.format()->currentIndex(), 0);
    EXPECT_EQ(form.fps()->currentText(), QStringLiteral("60"));
    EXPECT_FALSE(form.showCursor()->isChecked());
    EXPECT_TRUE(form.systemAudio()->isChecked());
    EXPECT_FALSE(form.gifWidth()->isVisible());
    // A rate none of the four shows no choice and is kept.
    capture_.update([](AppPrefs& config) { config.recording.fps = 25; });
    // -1 is QComboBox's index for no selection.
    EXPECT_EQ(form.fps()->currentIndex(), -1);
    EXPECT_EQ(prefs().fps, 25);
    // Both changes are the test's own updates. A form that wrote a rate back while refreshing
    // would push the count past 2.
    EXPECT_EQ(changes_, 2);
}

TEST_F(RecordingSettingsTest, EveryControlWritesTheCaptureRolesStoreAlone)
{
    RecordingSettings& form = open();
    // The encoded tree allows one comparison over the whole configuration, whichever field a
    // control might have touched.
    const QJsonValue shellBefore = encodeJson(shell_.config());
    choose(form.style(), 1);
    EXPECT_EQ(prefs().style, RecordingStyle::edit);
    EXPECT_EQ(form.explanation()->text(), QStringLiteral("explains edit"));
    choose(form.format(), 1);
    EXPECT_EQ(prefs().format, RecordingFormat::gif);
    choose(form.fps(), 3);
    EXPECT_EQ(prefs().fps, 120);
    form.microphone()->click();
    EXPECT_TRUE(prefs().microphone);
    form.systemAudio()->click();
    EXPECT_FALSE(prefs().systemAudio);
    form.camera()->click();
    EXPECT_TRUE(prefs().camera);
    form.showCursor()->click();
    EXPECT_FALSE(prefs().showCursor);
    // One step of 80 above the default of 960 gives 1040.
    form.gifWidth()->stepper()->stepUp();
    EXPECT_EQ(prefs().gifMaxWidth, 1040);
    // Eight controls were used, with one change each. A control that wrote twice, or a refresh
    // that wrote back, would raise this.
    EXPECT_EQ(changes_, 8);
    EXPECT_EQ(encodeJson(shell_.config()), shellBefore);
    // The recorder opens; no setting changes.
    form.openRecorder()->click();
    EXPECT_EQ(recorderOpened_, 1);
    EXPECT_EQ(changes_, 8);
}

TEST_F(RecordingSettingsTest, AQuickGifGreysTheSoundsOutAndKeepsThem)
{
    // The microphone is switched on first so that both sounds are on when they grey out; a switch
    // that was already off could not show that its value is kept.
    capture_.update([](AppPrefs& config) {
        config.recording.microphone = true;
        config.recording.format = RecordingFormat::gif;
    });
    RecordingSettings& form = open();
    // Only the quick style together with GIF makes the sounds unusable. Going from the second case
    // to the third sets the style first, so the form passes through quick and GIF again before mp4
    // frees the switches.
    const struct {
        RecordingStyle style;
        RecordingFormat format;
        bool usable;
    } cases[] = {
        {RecordingStyle::quick, RecordingFormat::gif, false},
        {RecordingStyle::edit, RecordingFormat::gif, true},
        {RecordingStyle::quick, RecordingFormat::mp4, true},
        {RecordingStyle::edit, RecordingFormat::mp4, true},
    };
    for (const auto& c : cases) {
        // The enum values serve as picker indexes, so the pickers must list their entries in the
        // enums' order.
        choose(form.style(), int(c.style));
        choose(form.format(), int(c.format));
        const std::string name = std::to_string(int(c.style)) + std::to_string(int(c.format));
        EXPECT_EQ(form.systemAudio()->isEnabled(), c.usable) << name;
        EXPECT_EQ(form.microphone()->isEnabled(), c.usable) << name;
        EXPECT_TRUE(form.systemAudio()->isChecked()) << name;
        EXPECT_TRUE(form.microphone()->isChecked()) << name;
        EXPECT_EQ(form.gifWidth()->isVisible(), c.format == RecordingFormat::gif) << name;
        // The quick rows stay usable in both styles.
        EXPECT_TRUE(form.format()->isEnabled());
        EXPECT_TRUE(form.fps()->isEnabled());
    }
    EXPECT_TRUE(prefs().systemAudio);
    EXPECT_TRUE(prefs().microphone);
}

TEST_F(RecordingSettingsTest, TheGifWidthMovesInEightiesWithinItsRange)
{
    capture_.update([](AppPrefs& config) { config.recording.format = RecordingFormat::gif; });
    RecordingSettings& form = open();
    QSpinBox* width = form.gifWidth()->stepper();
    EXPECT_EQ(form.gifWidth()->titleLabel()->text(), QStringLiteral("Max GIF width: 960 px"));
    // 960 less one step of 80 is 880.
    width->stepDown();
    EXPECT_EQ(prefs().gifMaxWidth, 880);
    // From the top of the range a step up would reach 2000, and from the bottom a step down would
    // reach 240. Both must stay at the limit, 1920 and 320.
    width->setValue(1920);
    width->stepUp();
    EXPECT_EQ(prefs().gifMaxWidth, 1920);
    width->setValue(320);
    width->stepDown();
    EXPECT_EQ(prefs().gifMaxWidth, 320);
    EXPECT_EQ(form.gifWidth()->titleLabel()->text(), QStringLiteral("Max GIF width: 320 px"));
}

TEST_F(RecordingSettingsTest, HostedSectionsStandInTheirSlotsOrder)
{
    RecordingSettings& form = open();
    const auto section = [](const QString& name) {
        auto* widget = new QLabel(name);
        widget->setObjectName(name);
        return widget;
    };
    // Handed in out of order, and one handed in again.
    form.place(Slot::files, section("files"));
    form.place(Slot::camera, section("camera"));
    form.place(Slot::hiddenApps, section("hidden"));
    form.place(Slot::start, section("start"));
    form.place(Slot::library, section("library"));
    // A slot that was never filled answers null.
    QPointer<QWidget> first = form.section(Slot::edit);
    EXPECT_EQ(first, nullptr);
    // QPointer clears itself when its widget is destroyed. No events are processed before the
    // check, so the replaced section has to be deleted within place(), not later.
    QPointer<QWidget> oldStart = form.section(Slot::start);
    form.place(Slot::start, section("start2"));
    EXPECT_EQ(oldStart, nullptr);

    QStringList order;
    QLayout* column = form.widget()->layout();
    // Layout items such as spacers have no widget and are skipped.
    for (int i = 0; i < column->count(); ++i)
        if (QWidget* widget = column->itemAt(i)->widget())
            order << widget->objectName();
    // The form's own section comes first, the empty edit slot takes no place, and the replacement
    // stands where the first start section stood.
    EXPECT_EQ(order, (QStringList{"recordingMain", "camera", "library", "start2", "files",
                                  "hidden"}));
    // The main section and five hosted ones; replacing a section adds none.
    EXPECT_EQ(form.sectionCount(), 6);
}

} // namespace

namespace {

TEST_F(RecordingSettingsTest, PicturesOfTheForm)
{
    const QDir pictures(testing_support::buildPath(u"screenshots"));
    // Saving does not create folders, so the target must exist first.
    pictures.mkpath(QStringLiteral("."));
    for (const RecordingFormat format : {RecordingFormat::mp4, RecordingFormat::gif}) {
        capture_.update([format](AppPrefs& config) { config.recording.format = format; });
        RecordingSettings& form = open();
        // Lets pending layout and paint events run before the form is grabbed.
        QCoreApplication::processEvents();
        const QImage picture = form.widget()->grab().toImage();
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(picture.save(pictures.filePath(
            format == RecordingFormat::gif ? QStringLiteral("recording_settings_gif.png")
                                           : QStringLiteral("recording_settings_mp4.png"))));
    }
}

} // namespace
