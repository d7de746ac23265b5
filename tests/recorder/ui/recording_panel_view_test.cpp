// The set-up panel's view: which content wins, the main page's sources and style, the devices'
// rules for sound, access and missing devices, the help's shortcuts, the permission card's
// camera-only offer and the recording card's words and buttons in each recorder state; and
// offscreen pictures of its pages and cards, to look at.
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_cameras.h"
#include "recorder/recorder.h"
#include "recorder/recording_cameras.h"
#include "recorder/recording_prompter_controller.h"
#include "recorder/ui/recording_level_meter.h"
#include "recorder/ui/recording_panel_view.h"
#include "recorder/ui/recording_pickers.h"
#include "recorder/ui/recording_source_button.h"
#include "brand/tavelin_colors.h"
#include "settings/prefs_store.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Content = RecordingPanelView::Content;
using Phase = Recorder::Phase;

// A recorder whose state the test sets, counting what the card asks of it.
class CardRecorder final : public Recorder {
public:
    // The state is handed out as it stands at the moment of the call. Nothing here announces a
    // change, so a test that sets the state must then refresh the view, or click a button that
    // reads it again.
    RecordingBarState bar() override { return state; }
    // Fixed at 75 seconds, which the elapsed label must speak as 60 + 15: 1 minute, 15 seconds.
    double elapsed() override { return 75; }
    void stop() override { ++stops; }
    // Keeps the value asked for, not just a count: false in the list means the card asked to
    // resume, true that it asked to pause.
    void setPaused(bool paused) override { pauses.append(paused); }

    RecordingBarState state;
    int stops = 0;
    QList<bool> pauses;
};

// A prompter reduced to one flag. Showing and hiding it emit no signal, so a test either refreshes
// the view afterwards or emits visibilityChanged itself to play a change made elsewhere.
class PanelPrompter final : public RecordingPrompterController {
public:
    bool isVisible() override { return visible; }
    void show() override { visible = true; }
    void hide() override { visible = false; }
    bool visible = false;
};

// The view over a model and a store of its own, with the recorder and the prompter installed.
class PanelBench {
public:
    // The recorder and the prompter are installed before make() builds the view, so its first
    // reading of the recorder already finds the test's state. The body runs once all members
    // exist, so the installed pointers refer to finished objects.
    PanelBench() : scheduler(clock), store(scheduler)
    {
        Recorder::install(&recorder);
        RecordingPrompterController::install(&prompter);
    }
    // The order matters. The view goes first, while the recorder and the prompter it may still ask
    // are in place; then both global pointers are cleared before the members they point to are
    // destroyed. The next bench can then install its own.
    ~PanelBench()
    {
        view.reset();
        Recorder::install(nullptr);
        RecordingPrompterController::install(nullptr);
    }

    // Builds the model, then the view over it. Call it once for a bench: a second call would
    // destroy the first model while the view built over it still lives. Set the recorder's state,
    // the camera list and the stored defaults beforehand when the first display depends on them.
    RecordingPanelView& make()
    {
        RecordingPanelModel::Services m;
        // The answer is held in an optional, but here it is always a definite yes or no, so these
        // tests do not reach the case of access not yet known. Both this and the displays are read
        // through the bench at each call, not copied at make().
        m.screenAccess = [this] { return std::optional<bool>(screenGranted); };
        m.displays = [this] { return displays; };
        model = std::make_unique<RecordingPanelModel>(std::move(m));
        RecordingPanelView::Services s;
        // A key that was not set reads as a null string, as QHash gives a default-made value for
        // it.
        s.readDefault = [this](const QString& key) { return defaults.value(key); };
        s.writeDefault = [this](const QString& key, const QString& value) {
            defaults.insert(key, value);
        };
        // Together with the null camera list that is the bench's default, this stands for a search
        // that has finished and found nothing, which is what brings up the text about no camera.
        s.camerasLoaded = [] { return true; };
        // The pointer is copied here, so a test must set the bench's cameras before make();
        // setting it later does not reach the view. The list stays the test's own and has to
        // outlive the bench.
        s.cameras = cameras;
        // The request is noted and nothing else happens: no source is stored and no recording
        // starts, so a test sees just what the view asked for.
        s.panelSource = [this](RecordingKind kind) { sources.append(kind); };
        s.screenGrantingHelp = [] {
            return QStringLiteral("Tavelin records the screen only in an X11 session.");
        };
        s.close = [this](bool restoring) { closes.append(restoring); };
        view = std::make_unique<RecordingPanelView>(*model, store, std::move(s));
        view->resize(360, 500);
        return *view;
    }

    // Writes to the store and refreshes the view in the same call, so a test can check the result
    // on the next line without waiting. It needs make() first, since it uses the view; before
    // that, change the store directly.
    void setPrefs(const std::function<void(RecordingPrefs&)>& change)
    {
        store.update([&change](AppPrefs& prefs) { change(prefs.recording); });
        view->refresh();
    }

    // Finds hidden children too and gives null when there is none. Tests use that null to tell a
    // part that is absent from one that is merely disabled.
    template <class T> T* find(const QString& name) const
    {
        return view->findChild<T*>(name);
    }
    // The texts of the labels shown now.
    QStringList texts() const
    {
        // isVisibleTo asks whether a label would be seen if the view were shown, so this works for
        // views that a test does not show. Labels on a hidden page are left out.
        QStringList all;
        for (const QLabel* label : view->findChildren<QLabel*>())
            if (label->isVisibleTo(view.get()) && !label->text().isEmpty())
                all.append(label->text());
        return all;
    }
    // Matches the exact title among buttons that would be seen with the view, and gives null if
    // there is none. A title that changes with the state thus doubles as a check of that state.
    QPushButton* button(const QString& title) const
    {
        for (QPushButton* candidate : view->findChildren<QPushButton*>())
            if (candidate->text() == title && candidate->isVisibleTo(view.get()))
                return candidate;
        return nullptr;
    }

    platform::ManualClock clock;
    platform::ManualScheduler scheduler;
    PrefsStore store;
    CardRecorder recorder;
    PanelPrompter prompter;
    bool screenGranted = true;
    QList<RecordingDisplayChoice> displays;
    RecordingCameras* cameras = nullptr;
    QHash<QString, QString> defaults;
    QList<RecordingKind> sources;
    QList<bool> closes;
    std::unique_ptr<RecordingPanelModel> model;
    std::unique_ptr<RecordingPanelView> view;
};

TEST(RecordingPanelViewTest, HelpThenPermissionThenRecordingThenThePageWins)
{
    struct Case {
        bool help;
        bool granted;
        bool idle;
        RecordingPanelPage page;
        Content shown;
    };
    using Page = RecordingPanelPage;
    // Each of the first rows removes the winner of the row before while lower claims remain. Help
    // wins though access is missing and a recording runs; without help, missing access wins over
    // the recording; with access, the recording wins over the screens page. The last three rows
    // leave nothing but the page to decide.
    for (const Case& c : {Case{true, false, false, Page::windows, Content::help},
                          Case{false, false, false, Page::main, Content::permission},
                          Case{false, true, false, Page::screens, Content::recording},
                          Case{false, true, true, Page::main, Content::main},
                          Case{false, true, true, Page::screens, Content::screens},
                          Case{false, true, true, Page::windows, Content::windows}})
        EXPECT_EQ(RecordingPanelView::contentFor(c.help, c.granted, c.idle, c.page), c.shown)
            << c.help << c.granted << c.idle << int(c.page);

    PanelBench bench;
    bench.recorder.state.phase = Phase::starting;
    RecordingPanelView& view = bench.make();
    // Starting counts as a running recording; idle again gives the page back.
    EXPECT_EQ(view.content(), Content::recording);
    // The recorder of the bench does not announce the change, so the view has to be refreshed to
    // see it. The changes made through the model below are waited for instead, as the view may
    // take them in on a later turn.
    bench.recorder.state.phase = Phase::idle;
    view.refresh();
    EXPECT_EQ(view.content(), Content::main);
    bench.model->setShowsHelp(true);
    QTRY_COMPARE(view.content(), Content::help);
    bench.model->setShowsHelp(false);
    bench.model->screenAccessChanged(false);
    QTRY_COMPARE(view.content(), Content::permission);
}

TEST(RecordingPanelViewTest, OneSourceIsSelectedAndItFollowsTheSetting)
{
    PanelBench bench;
    RecordingPanelView& view = bench.make();
    // Collects every visible tile that is selected, so comparing with a list of one kind checks
    // both which tile it is and that no second one is selected.
    const auto selected = [&view] {
        QList<RecordingKind> kinds;
        for (const RecordingSourceButton* tile : view.findChildren<RecordingSourceButton*>())
            if (tile->isVisibleTo(&view) && tile->isSelected())
                kinds.append(tile->kind());
        return kinds;
    };
    view.show();
    EXPECT_EQ(selected(), QList<RecordingKind>{RecordingKind::screen});
    bench.setPrefs([](RecordingPrefs& prefs) { prefs.source = RecordingKind::area; });
    EXPECT_EQ(selected(), QList<RecordingKind>{RecordingKind::area});

    // A tile's click goes on with its source; the window tile's chevron only opens the picker.
    for (RecordingSourceButton* tile : view.findChildren<RecordingSourceButton*>()) {
        if (!tile->isVisibleTo(&view))
            continue;
        if (tile->kind() == RecordingKind::camera)
            QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(10, tile->height() - 10));
        // The picker button lies on the window tile, so its click must not count as a click on the
        // tile. The sources checked below hold the camera alone: a window entry there would mean
        // the chevron had chosen the source as well.
        if (tile->kind() == RecordingKind::window)
            QTest::mouseClick(tile->pickerButton(), Qt::LeftButton);
    }
    EXPECT_EQ(bench.sources, QList<RecordingKind>{RecordingKind::camera});
    EXPECT_EQ(bench.model->page(), RecordingPanelPage::windows);
    // The camera tile's click went to the panelSource service, and the view itself wrote nothing
    // to the store, so the area set earlier is still there.
    EXPECT_EQ(bench.store.config().recording.source, RecordingKind::area);
}

TEST(RecordingPanelViewTest, TheDisplayPickerMakesItsTilesOnceWhenThePageOpens)
{
    PanelBench bench;
    bench.displays = {{1, QStringLiteral("Built-in Display"), QStringLiteral("2880 \u00d7 1800")},
                      {2, QStringLiteral("DELL U2720Q"), QStringLiteral("3840 \u00d7 2160")}};
    RecordingPanelView& view = bench.make();
    view.show();
    bench.model->setPage(RecordingPanelPage::screens);
    QTRY_COMPARE(view.content(), Content::screens);
    auto* picker = view.findChild<RecordingScreenPicker*>();
    ASSERT_NE(picker, nullptr);
    QTRY_COMPARE(picker->tiles().size(), 2);
    // The size counts the tiles there are now, tilesMade those ever made. Making the two tiles
    // twice would still leave a size of 2 but give 4 here.
    EXPECT_EQ(picker->grid()->tilesMade(), 2);
}

TEST(RecordingPanelViewTest, AQuickGifHasNoSoundControlsAndAnEditGifHasThemAgain)
{
    PanelBench bench;
    RecordingPanelView& view = bench.make();
    view.show();
    struct Case {
        RecordingStyle style;
        RecordingFormat format;
        bool soundEnabled;
    };
    // Sound is off for the pair of quick and GIF alone. The second row changes just the style and
    // the third just the format from that pair, and both must bring the controls back after the
    // first row took them away.
    for (const Case& c : {Case{RecordingStyle::quick, RecordingFormat::gif, false},
                          Case{RecordingStyle::edit, RecordingFormat::gif, true},
                          Case{RecordingStyle::quick, RecordingFormat::mp4, true}}) {
        bench.setPrefs([&c](RecordingPrefs& prefs) {
            prefs.style = c.style;
            prefs.format = c.format;
            prefs.microphone = true;
        });
        EXPECT_EQ(bench.find<QWidget>(QStringLiteral("microphoneRow"))->isEnabled(), c.soundEnabled)
            << int(c.style) << int(c.format);
        EXPECT_EQ(bench.find<QWidget>(QStringLiteral("soundRow"))->isEnabled(), c.soundEnabled);
        // The microphone's details are taken out altogether for a quick GIF, even with the
        // microphone switched on, while the row itself stays and is disabled.
        EXPECT_EQ(bench.find<QWidget>(QStringLiteral("microphoneDetails")) != nullptr, c.soundEnabled);
        EXPECT_EQ(bench.texts().contains(QStringLiteral("GIF videos have no sound.")),
                  !c.soundEnabled);
    }
    // The stored switches keep their values through it all.
    EXPECT_TRUE(bench.store.config().recording.microphone);
}

TEST(RecordingPanelViewTest, CameraDetailsShowForTheCameraSourceAndAnUnknownIdReadsAsDefault)
{
    PanelBench bench;
    bench.defaults.insert(QStringLiteral("recordingCamera"), QStringLiteral("gone"));
    RecordingPanelView& view = bench.make();
    view.show();
    EXPECT_EQ(bench.find<QWidget>(QStringLiteral("cameraDetails")), nullptr);
    // The camera switch is set off on purpose: the camera as the source is enough to bring up the
    // details, which were absent just before.
    bench.setPrefs([](RecordingPrefs& prefs) {
        prefs.camera = false;
        prefs.source = RecordingKind::camera;
    });
    QWidget* details = bench.find<QWidget>(QStringLiteral("cameraDetails"));
    ASSERT_NE(details, nullptr);
    auto* picker = details->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    // With no platform installed the texts keep the Mac's words.
    EXPECT_EQ(picker->currentText(), QStringLiteral("Mac default"));
    // No camera at all once the list is read.
    EXPECT_TRUE(bench.texts().contains(QStringLiteral("No camera found.")));
    // The stored id is left alone: it counts again when that camera comes back.
    EXPECT_EQ(bench.defaults.value(QStringLiteral("recordingCamera")), QStringLiteral("gone"));
}

TEST(RecordingPanelViewTest, DeniedCameraAccessWinsOverNoCameraFoundAndSaysWhy)
{
    platform::SimCameras cameras;
    cameras.setAccess({platform::CameraAccess::State::denied,
                       QStringLiteral("/dev/video0 cannot be opened by this user")});
    // The list reads its cameras asynchronously, so the test waits until it is loaded before the
    // view is built. It is declared before the bench and is therefore destroyed after the view
    // that uses it.
    RecordingCameras list(cameras);
    list.refresh();
    ASSERT_TRUE(testing_support::waitUntil([&] { return list.isLoaded(); }));
    PanelBench bench;
    bench.cameras = &list;
    RecordingPanelView& view = bench.make();
    view.show();
    bench.setPrefs([](RecordingPrefs& prefs) { prefs.camera = true; });
    const QStringList shown = bench.texts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Camera access is off for Tavelin.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("/dev/video0 cannot be opened by this user")));
    EXPECT_FALSE(shown.contains(QStringLiteral("No camera found.")));
}

TEST(RecordingPanelViewTest, PickingTheDefaultMicrophoneStoresTheEmptyString)
{
    PanelBench bench;
    bench.defaults.insert(QStringLiteral("recordingMicrophone"), QStringLiteral("usb"));
    RecordingPanelView& view = bench.make();
    view.show();
    bench.setPrefs([](RecordingPrefs& prefs) { prefs.microphone = true; });
    QWidget* details = bench.find<QWidget>(QStringLiteral("microphoneDetails"));
    ASSERT_NE(details, nullptr);
    // A read list without a microphone says so instead of showing a meter.
    EXPECT_EQ(details->findChild<RecordingLevelMeter*>(), nullptr);
    EXPECT_TRUE(bench.texts().contains(QStringLiteral("No microphone found.")));
    auto* picker = details->findChild<QComboBox*>();
    ASSERT_NE(picker, nullptr);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal is
    // emitted directly to play the user picking the first entry.
    emit picker->activated(0);
    // The fallback tells a stored value from a removed key: had the choice deleted the entry,
    // value() would return "unset" and the check would fail. The earlier "usb" must be gone as
    // well.
    EXPECT_EQ(bench.defaults.value(QStringLiteral("recordingMicrophone"), QStringLiteral("unset")),
              QString());
}

TEST(RecordingPanelViewTest, HelpNamesTheShortcutsAndNoneForAMissingPauseShortcut)
{
    PanelBench bench;
    // Goes straight to the store because setPrefs needs a view, and there is none before make().
    bench.store.update([](AppPrefs& prefs) { prefs.recording.shortcuts.pause.reset(); });
    bench.make();
    bench.model->setShowsHelp(true);
    bench.view->refresh();
    EXPECT_TRUE(bench.texts().contains(QStringLiteral("Pause or resume, while recording: None")));
    // The expected label is taken from the store, so the test holds for whatever shortcut is the
    // default.
    const QString area = bench.store.config().recording.hotKey.label();
    EXPECT_TRUE(bench.texts().contains(QStringLiteral("Choose an area: %1").arg(area)));
    QPushButton* back = bench.button(QStringLiteral("Back"));
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_FALSE(bench.model->showsHelp());
}

TEST(RecordingPanelViewTest, TheCameraOnlyOfferNeedsNoComputerSound)
{
    struct Case {
        bool systemAudio;
        RecordingStyle style;
        RecordingFormat format;
        bool offered;
    };
    // Computer sound needs the screen's access, so the offer depends on whether it would be
    // recorded. A quick GIF has no sound, so the switch being on does not matter in the second
    // row; an edited GIF keeps its sound, so in the last row it does.
    for (const Case& c : {Case{false, RecordingStyle::edit, RecordingFormat::mp4, true},
                          Case{true, RecordingStyle::quick, RecordingFormat::gif, true},
                          Case{true, RecordingStyle::quick, RecordingFormat::mp4, false},
                          Case{true, RecordingStyle::edit, RecordingFormat::gif, false}}) {
        PanelBench bench;
        bench.screenGranted = false;
        bench.make();
        bench.setPrefs([&c](RecordingPrefs& prefs) {
            prefs.systemAudio = c.systemAudio;
            prefs.style = c.style;
            prefs.format = c.format;
        });
        ASSERT_EQ(bench.view->content(), Content::permission);
        // This system has no settings pane: the card says what is missing.
        EXPECT_NE(bench.find<QLabel>(QStringLiteral("grantingHelp")), nullptr);
        QPushButton* cameraOnly = bench.find<QPushButton>(QStringLiteral("cameraOnly"));
        // The offer is left out rather than disabled, and it must be an assertion: the click below
        // relies on the pointer agreeing with the table.
        ASSERT_EQ(cameraOnly != nullptr, c.offered) << c.systemAudio << int(c.style);
        if (cameraOnly) {
            cameraOnly->click();
            EXPECT_EQ(bench.sources, QList<RecordingKind>{RecordingKind::camera});
        }
    }
}

TEST(RecordingPanelViewTest, TheRecordingCardFollowsTheRecorder)
{
    struct Case {
        RecordingBarState bar;
        const char* word;
        bool stop;
        bool pause;
        const char* pauseTitle;
    };
    const auto bar = [](Phase phase, bool asking = false, bool restarting = false,
                        bool deleting = false) {
        RecordingBarState state;
        state.phase = phase;
        state.asking = asking;
        state.restarting = restarting;
        state.deleting = deleting;
        return state;
    };
    // Stop works while recording or paused, even with a question open or a restart under way;
    // pause needs the same phases with neither of these. The pause title follows the phase alone,
    // so a paused recording that restarts still reads "Resume" on a disabled button. Deleting is a
    // stopping phase with its own word, which replaces "Saving…".
    for (const Case& c : {Case{bar(Phase::starting), "Recording", false, false, "Pause"},
                          Case{bar(Phase::recording), "Recording", true, true, "Pause"},
                          Case{bar(Phase::paused), "Paused", true, true, "Resume"},
                          Case{bar(Phase::recording, true), "Recording", true, false, "Pause"},
                          Case{bar(Phase::paused, false, true), "Paused", true, false, "Resume"},
                          Case{bar(Phase::stopping), "Saving…", false, false, "Pause"},
                          Case{bar(Phase::stopping, false, false, true), "Deleting…", false, false,
                               "Pause"}}) {
        // A fresh bench for each row. It ends with the loop's turn, which matters because the
        // installed recorder is global: two benches alive together would share that one place, and
        // the first to go would clear it for the other.
        PanelBench bench;
        bench.recorder.state = c.bar;
        bench.make();
        ASSERT_EQ(bench.view->content(), Content::recording);
        // The words include an ellipsis outside ASCII, so they are read as UTF-8.
        const QString word = QString::fromUtf8(c.word);
        EXPECT_EQ(bench.find<QLabel>(QStringLiteral("state"))->text(), word);
        EXPECT_EQ(bench.find<QPushButton>(QStringLiteral("stop"))->isEnabled(), c.stop) << c.word;
        QPushButton* pause = bench.find<QPushButton>(QStringLiteral("pause"));
        EXPECT_EQ(pause->isEnabled(), c.pause) << c.word;
        EXPECT_EQ(pause->text(), QString::fromUtf8(c.pauseTitle));
        EXPECT_EQ(bench.find<QLabel>(QStringLiteral("pausedDot")) != nullptr,
                  c.bar.phase == Phase::paused);
        // The time, 75 s here, is spoken with the state.
        EXPECT_EQ(bench.find<QLabel>(QStringLiteral("elapsed"))->accessibleName(),
                  c.bar.phase == Phase::paused ? QStringLiteral("Paused, 1 minute, 15 seconds")
                                               : QStringLiteral("Recording, 1 minute, 15 seconds"));
    }

    // A click after the state moved on checks it again: a question now open refuses the pause.
    PanelBench bench;
    bench.recorder.state.phase = Phase::paused;
    bench.make();
    QPushButton* pause = bench.find<QPushButton>(QStringLiteral("pause"));
    pause->click();
    EXPECT_EQ(bench.recorder.pauses, QList<bool>{false});
    // No refresh follows, so the button still looks enabled and its click gets through. The
    // refusal must come from reading the recorder again in the click; the list keeps its single
    // entry. Stop remains allowed with the question open.
    bench.recorder.state.asking = true;
    pause->click();
    EXPECT_EQ(bench.recorder.pauses, QList<bool>{false});
    bench.find<QPushButton>(QStringLiteral("stop"))->click();
    EXPECT_EQ(bench.recorder.stops, 1);
    // The prompter button shows or hides it and says which it will do.
    bench.button(QStringLiteral("Show the prompter"))->click();
    EXPECT_TRUE(bench.prompter.visible);
    // The bench's prompter emitted nothing when it was shown, so the button's new title is asked
    // for with a refresh.
    bench.view->refresh();
    EXPECT_NE(bench.button(QStringLiteral("Hide the prompter")), nullptr);
    // Hidden elsewhere (its close button, the menu), the card says so on a later turn.
    bench.prompter.visible = false;
    // This time there is no refresh: the notifier's signal alone must update the card, once the
    // event loop has run.
    emit RecordingPrompterController::notifier().visibilityChanged();
    QApplication::processEvents();
    EXPECT_NE(bench.button(QStringLiteral("Show the prompter")), nullptr);
}

TEST(RecordingPanelViewTest, ThePrompterSwitchFollowsThePrompterShownOrHiddenElsewhere)
{
    PanelBench bench;
    bench.make();
    // Looks the switch up anew at each use instead of keeping a pointer, so the test also holds if
    // the view rebuilds its rows on a change.
    const auto prompterSwitch = [&bench] {
        QWidget* row = bench.find<QWidget>(QStringLiteral("prompterRow"));
        return row ? row->findChild<QCheckBox*>() : nullptr;
    };
    ASSERT_NE(prompterSwitch(), nullptr);
    EXPECT_FALSE(prompterSwitch()->isChecked());
    for (const bool shown : {true, false}) {
        bench.prompter.visible = shown;
        emit RecordingPrompterController::notifier().visibilityChanged();
        QApplication::processEvents();
        ASSERT_NE(prompterSwitch(), nullptr);
        EXPECT_EQ(prompterSwitch()->isChecked(), shown);
    }
}

TEST(RecordingPanelViewTest, TheCloseButtonClosesOnALaterTurnGivingTheFocusBack)
{
    PanelBench bench;
    RecordingPanelView& view = bench.make();
    view.show();
    QToolButton* close = nullptr;
    for (QToolButton* button : view.findChildren<QToolButton*>())
        if (button->toolTip() == QStringLiteral("Close"))
            close = button;
    ASSERT_NE(close, nullptr);
    close->click();
    // click() runs its handlers before it returns, so an empty list here shows that closing does
    // not happen inside the button's own click. The true that arrives later is the restoring
    // argument.
    EXPECT_TRUE(bench.closes.isEmpty());
    QTRY_COMPARE(bench.closes, QList<bool>{true});
}

// Pictures of the main page (quick, with the microphone and its meter; a quick GIF), the help,
// the permission card and the recording card while paused.
// The ink of a symbol: its most opaque pixel.
QColor inkOf(const QIcon& icon)
{
    // ARGB32 holds colours not multiplied by their alpha, so a translucent ink can be compared
    // with the palette's colour channel by channel.
    const QImage picture = icon.pixmap(QSize(26, 26)).toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts at alpha 0, so an empty picture gives a transparent colour. The most opaque pixel is
    // taken because the smoothed edges of a symbol are fainter than its ink.
    QColor ink(Qt::transparent);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).alpha() > ink.alpha())
                ink = picture.pixelColor(x, y);
    return ink;
}

// The four header symbols are drawn in the secondary ink of the appearance, light or dark, and
// the device rows' symbols in its primary ink.
TEST(RecordingPanelViewTest, TheSymbolsFollowTheAppearance)
{
    PanelBench bench;
    bench.make();
    const QStringList helps{"Help", "Tavelin Capture settings", "Recordings", "Close"};
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The first pass keeps the palette the view came with; the second replaces it on the same
        // view. The header's symbols are checked before any refresh, so they must follow the
        // palette change by themselves.
        if (dark) {
            QPalette palette = bench.view->palette();
            palette.setColor(QPalette::Window, QColor(30, 30, 32));
            palette.setColor(QPalette::WindowText, Qt::white);
            bench.view->setPalette(palette);
        }
        const QColor secondary = TavelinColors::secondary(bench.view->palette());
        int seen = 0;
        for (const QToolButton* button : bench.view->findChildren<QToolButton*>()) {
            if (!helps.contains(button->accessibleName()))
                continue;
            ++seen;
            const QColor ink = inkOf(button->icon());
            EXPECT_NEAR(ink.red(), secondary.red(), 8) << button->accessibleName().toStdString();
            EXPECT_NEAR(ink.green(), secondary.green(), 8);
            EXPECT_NEAR(ink.blue(), secondary.blue(), 8);
            EXPECT_NEAR(ink.alpha(), secondary.alpha(), 8);
        }
        // Without this count the loop would pass even if no button had a matching name.
        EXPECT_EQ(seen, 4);
        bench.view->refresh();
        const QColor primary = bench.view->palette().color(QPalette::WindowText);
        int rows = 0;
        for (const QLabel* label : bench.view->findChildren<QLabel*>()) {
            // The rows' symbols have no names to go by, so they are picked out as visible labels
            // 20 pixels wide that hold a picture.
            if (label->width() != 20 || label->pixmap().isNull() || !label->isVisibleTo(bench.view.get()))
                continue;
            ++rows;
            const QColor ink = inkOf(QIcon(label->pixmap()));
            EXPECT_NEAR(ink.red(), primary.red(), 8);
            EXPECT_NEAR(ink.green(), primary.green(), 8);
            EXPECT_NEAR(ink.blue(), primary.blue(), 8);
        }
        EXPECT_GE(rows, 3) << "the camera, microphone, sound and prompter rows";
        // The divider under the header is drawn in the text ink, faint.
        bench.view->layout()->activate();
        const QWidget* divider = nullptr;
        // The divider is found by its shape, 1 pixel high and over 100 wide. The sizes are right
        // only after the layout has been activated, since this view is not shown.
        for (const QWidget* child : bench.view->findChildren<QWidget*>())
            if (child->height() == 1 && child->width() > 100)
                divider = child;
        ASSERT_NE(divider, nullptr);
        QImage line(divider->size(), QImage::Format_ARGB32_Premultiplied);
        line.fill(Qt::transparent);
        // Empty flags leave out the window background and the children, so the transparent image
        // receives just what the divider paints itself. render() is not const, hence the cast.
        const_cast<QWidget*>(divider)->render(&line, {}, {}, QWidget::RenderFlags());
        const QColor drawn = line.pixelColor(line.width() / 2, 0);
        // The image stores colours multiplied by alpha. At alpha 30 one stored step stands for 255
        // / 30 = 8.5 steps of the real colour, so the reading can be some way off and the
        // tolerance is 10. The alpha itself is stored exactly and is compared exactly.
        EXPECT_NEAR(drawn.red(), primary.red(), 10);
        EXPECT_NEAR(drawn.blue(), primary.blue(), 10);
        EXPECT_EQ(drawn.alpha(), 30);
    }
}

TEST(RecordingPanelViewTest, PicturesOfThePagesAndCards)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    // Creates the folder itself along with any missing parents; saving into a folder that does not
    // exist would fail.
    folder.mkpath(QStringLiteral("."));
    // Each picture shows the content it is named for.
    const auto save = [&folder](RecordingPanelView& view, const char* name, Content shown) {
        // The refresh takes in changes made to the model, such as opening the help, and the events
        // processed after showing let the layout settle before the picture is grabbed. A picture
        // of the same name from an earlier run is overwritten.
        view.refresh();
        view.show();
        QApplication::processEvents();
        EXPECT_EQ(view.content(), shown) << name;
        EXPECT_TRUE(view.grab().toImage().save(folder.filePath(QString::fromLatin1(name))));
    };
    {
        PanelBench bench;
        bench.make();
        bench.setPrefs([](RecordingPrefs& prefs) {
            prefs.microphone = true;
            prefs.camera = true;
        });
        save(*bench.view, "recorder_panel_main.png", Content::main);
        bench.setPrefs([](RecordingPrefs& prefs) { prefs.format = RecordingFormat::gif; });
        save(*bench.view, "recorder_panel_main_gif.png", Content::main);
        bench.model->setShowsHelp(true);
        save(*bench.view, "recorder_panel_help.png", Content::help);
    }
    {
        // Access is refused before make(), so the card is there from the start. Each group of
        // pictures has a block of its own so that one bench is gone before the next installs its
        // recorder and prompter.
        PanelBench bench;
        bench.screenGranted = false;
        bench.make();
        // With computer sound off, the card includes the camera-only offer, so the picture shows
        // that button too.
        bench.setPrefs([](RecordingPrefs& prefs) { prefs.systemAudio = false; });
        save(*bench.view, "recorder_panel_permission.png", Content::permission);
    }
    {
        PanelBench bench;
        bench.recorder.state.phase = Phase::paused;
        bench.make();
        save(*bench.view, "recorder_panel_recording.png", Content::recording);
    }
}

} // namespace
