// The set-up panel's model on the manual clock: its pages, what each loads from the catalog and
// when answers are dropped, the display previews' refresh, the microphone meter's rule, the
// screen-recording access it follows and the application icons it keeps.
#include "recorder/recording_panel_model.h"

#include "platform/clock.h"
#include "platform/manual_scheduler.h"

#include <gtest/gtest.h>

namespace {

using Page = RecordingPanelPage;

// The model's world, scripted: catalog answers wait until the test hands them over.
class PanelWorld {
public:
    // Building the scheduler needs the clock, which is therefore declared before it.
    PanelWorld() : scheduler(clock) {}

    // The callbacks capture the world by pointer, so it must outlive the model. They look at its
    // fields on each call, which lets a test change a setting after the model has been built.
    RecordingPanelModel::Services services()
    {
        RecordingPanelModel::Services s;
        s.scheduler = &scheduler;
        s.prefs = [this] { return prefs; };
        s.displays = [this] { return displays; };
        // The QObject argument is ignored and the answer is stored until a test calls it. Nothing
        // here discards a late answer, so when one has no effect that is the model's own doing.
        s.windows = [this](const QStringList& excluded, QObject*, auto done) {
            events.append(QStringLiteral("windows"));
            askedExclusions = excluded;
            pendingWindows.append(std::move(done));
        };
        // The stop token is kept with the request, so a test can see later whether the model has
        // asked for it to stop.
        s.windowThumbnail = [this](quint32 id, std::stop_token cancel, QObject*, auto done) {
            windowAsks.append({id, cancel, std::move(done)});
        };
        // Display requests come without a stop token. The empty one stored here has no stop state
        // and would never report a stop.
        s.displayThumbnail = [this](quint32 id, QObject*, auto done) {
            displayAsks.append({id, {}, std::move(done)});
        };
        s.screenAccess = [this] { return screenAccess; };
        s.screenPreflight = [this] {
            ++preflights;
            return preflight;
        };
        s.microphoneGranted = [this] { return microphoneGranted; };
        // The continuation runs before the call returns, so a refresh adds no extra turn for a
        // test to wait for.
        s.refreshMicrophones = [this](std::function<void()> then) {
            ++microphoneRefreshes;
            then();
        };
        s.isRecording = [this] { return recording; };
        s.chosenMicrophone = [this] { return chosen; };
        s.startMeter = [this](const std::optional<QByteArray>& input) {
            meterRuns = true;
            meterInput = input;
        };
        // The last input is left as it was, so meterInput says something about the meter only
        // while meterRuns is true.
        s.stopMeter = [this] { meterRuns = false; };
        // The lookup is counted before the table is read, so a miss counts as well. For an unknown
        // process the table gives a null image.
        s.applicationIcon = [this](qint32 pid) {
            ++iconLookups;
            return icons.value(pid);
        };
        s.hidePeeks = [this] { events.append(QStringLiteral("hide peeks")); };
        // Only the sizes are kept. That is enough to tell the icon from the thumbnail as long as a
        // test gives them different sizes.
        s.pickWindow = [this](const RecordingWindowChoice& choice, const QImage& icon,
                              const QImage& thumbnail) {
            picked.append({choice.id, icon.size(), thumbnail.size()});
        };
        return s;
    }

    struct Ask {
        quint32 id = 0;
        std::stop_token cancel;
        std::function<void(QImage)> done;
    };
    struct Picked {
        quint32 id;
        QSize icon;
        QSize thumbnail;
    };

    // A QImage created from a size has uninitialized pixels, so it is filled. Tests recognize a
    // picture by its size, not by its colour.
    static QImage picture(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    }

    platform::ManualClock clock;
    platform::ManualScheduler scheduler;
    RecordingPrefs prefs;
    // The order matters: the previews are requested one by one in the order of this list.
    QList<RecordingDisplayChoice> displays{{1, QStringLiteral("One"), QStringLiteral("2 \u00d7 2")},
                                           {2, QStringLiteral("Two"), QStringLiteral("4 \u00d7 4")}};
    QStringList askedExclusions;
    QList<std::function<void(QList<RecordingWindowChoice>)>> pendingWindows;
    QList<Ask> windowAsks;
    QList<Ask> displayAsks;
    // Three states: true and false are known answers, and empty means there is no entry. In the
    // last case the model falls back on screenPreflight when the panel appears.
    std::optional<bool> screenAccess = true;
    bool preflight = true;
    int preflights = 0;
    bool microphoneGranted = true;
    int microphoneRefreshes = 0;
    bool recording = false;
    std::optional<QByteArray> chosen;
    bool meterRuns = false;
    std::optional<QByteArray> meterInput;
    QHash<qint32, QImage> icons;
    int iconLookups = 0;
    // Window requests, hidden peeks and whatever a test adds itself go into one list, so their
    // order relative to each other can be checked.
    QStringList events;
    QList<Picked> picked;
};

QList<RecordingWindowChoice> panelWindows(std::initializer_list<quint32> ids)
{
    QList<RecordingWindowChoice> windows;
    for (quint32 id : ids) {
        RecordingWindowChoice window;
        window.id = id;
        // The process id follows from the window id, so window 12 belongs to process 120. The icon
        // test relies on this.
        window.pid = qint32(id) * 10;
        window.frame = {0, 0, 300, 200};
        windows.append(window);
    }
    return windows;
}

TEST(RecordingPanelModelTest, ChoosingTheShownPageChangesNothing)
{
    PanelWorld world;
    RecordingPanelModel model(world.services());
    model.appeared();
    model.setPage(Page::screens);
    model.setQuery(QStringLiteral("dell"));
    int pageChanges = 0;
    // Set only after the picker was entered, so the count starts at zero and covers just the calls
    // below.
    model.onPageChange = [&](Page) { ++pageChanges; };
    // Entering the page has already requested the first display. The count is compared with this
    // value, since a second load would add to it.
    const qsizetype asks = world.displayAsks.size();
    model.setPage(Page::screens);
    EXPECT_EQ(pageChanges, 0);
    EXPECT_EQ(world.displayAsks.size(), asks);
    EXPECT_EQ(model.query(), QStringLiteral("dell"));

    // A real change empties the search and tells the controller.
    model.setPage(Page::main);
    EXPECT_EQ(pageChanges, 1);
    EXPECT_TRUE(model.query().isEmpty());
}

TEST(RecordingPanelModelTest, LeavingTheWindowPickerHidesThePeekBeforeThePageChanges)
{
    PanelWorld world;
    RecordingPanelModel model(world.services());
    model.appeared();
    model.setPage(Page::windows);
    model.onPageChange = [&](Page page) {
        world.events.append(page == Page::main ? QStringLiteral("main") : QStringLiteral("other"));
    };
    // Entering the picker recorded its window request. Without this the exact comparison below
    // would fail on that earlier entry.
    world.events.clear();
    model.setPage(Page::main);
    EXPECT_EQ(world.events, (QStringList{QStringLiteral("hide peeks"), QStringLiteral("main")}));
}

TEST(RecordingPanelModelTest, WithoutScreenAccessThePickersAskTheCatalogNothing)
{
    PanelWorld world;
    world.screenAccess = false;
    RecordingPanelModel model(world.services());
    model.appeared();
    model.setPage(Page::windows);
    model.setPage(Page::screens);
    EXPECT_TRUE(world.pendingWindows.isEmpty());
    EXPECT_TRUE(world.displayAsks.isEmpty());
    EXPECT_FALSE(model.windowsLoaded());
    // Nothing is left waiting on the scheduler either, so the display page has not started its
    // two-second refresh.
    EXPECT_EQ(world.scheduler.pendingCount(), 0u);
}

TEST(RecordingPanelModelTest, AWindowListArrivingAfterThePickerWasLeftIsDropped)
{
    PanelWorld world;
    world.prefs.excludedApps = {QStringLiteral("org.example.secret")};
    RecordingPanelModel model(world.services());
    model.appeared();
    model.setPage(Page::windows);
    // Checked with ASSERT because takeFirst on an empty list is not allowed.
    ASSERT_EQ(world.pendingWindows.size(), 1);
    EXPECT_EQ(world.askedExclusions, world.prefs.excludedApps);
    world.pendingWindows.takeFirst()(panelWindows({1, 2}));
    EXPECT_TRUE(model.windowsLoaded());

    model.setPage(Page::main);
    model.setPage(Page::windows);
    // Entering the picker again asks for a new list and clears the loaded flag, while the old
    // windows stay in the model until an answer is accepted.
    EXPECT_FALSE(model.windowsLoaded());
    model.setPage(Page::main);
    // The first request was already taken out above, so this answers the one from the second
    // visit, after that visit has ended. Window 7 must not replace windows 1 and 2.
    world.pendingWindows.takeFirst()(panelWindows({7}));
    EXPECT_EQ(model.windows(), panelWindows({1, 2}));
}

TEST(RecordingPanelModelTest, WindowPreviewsStopBeingStoredOnceThePanelIsHidden)
{
    PanelWorld world;
    RecordingPanelModel model(world.services());
    model.appeared();
    model.setPage(Page::windows);
    world.pendingWindows.takeFirst()(panelWindows({11, 12, 13}));
    // All three previews are requested at once and in list order, so index 1 below is window 12.
    // Its picture is stored under the letter w followed by the window id.
    ASSERT_EQ(world.windowAsks.size(), 3);

    // Answers are applied in the order they come; one without a picture changes nothing.
    world.windowAsks[1].done(PanelWorld::picture(64, 40));
    world.windowAsks[2].done(QImage());
    EXPECT_EQ(model.thumbnails().keys(), QStringList{QStringLiteral("w12")});
    EXPECT_EQ(model.thumbnails().value(QStringLiteral("w12")).size(), QSize(64, 40));

    model.disappeared();
    // This request was made while the panel was visible. Its picture arrives after hiding and is
    // not stored, though the request itself was valid.
    world.windowAsks[0].done(PanelWorld::picture(64, 40));
    EXPECT_FALSE(model.thumbnails().contains(QStringLiteral("w11")));
    // The requests still waiting are told to stop; what was stored stays for the next opening.
    EXPECT_TRUE(world.windowAsks[0].cancel.stop_requested());
    EXPECT_TRUE(model.thumbnails().contains(QStringLiteral("w12")));
}

TEST(RecordingPanelModelTest, DisplayPreviewsComeOneAfterAnotherAndAgainEveryTwoSeconds)
{
    PanelWorld world;
    RecordingPanelModel model(world.services());
    model.appeared();
    model.setPage(Page::screens);
    ASSERT_EQ(world.displayAsks.size(), 1);
    EXPECT_EQ(world.displayAsks[0].id, 1u);
    // The answer for one display triggers the request for the next, so two requests are not open
    // at the same time here.
    world.displayAsks[0].done(PanelWorld::picture(30, 20));
    ASSERT_EQ(world.displayAsks.size(), 2);
    EXPECT_EQ(world.displayAsks[1].id, 2u);
    world.displayAsks[1].done(PanelWorld::picture(30, 20));
    EXPECT_TRUE(model.thumbnails().contains(QStringLiteral("d1")));
    EXPECT_TRUE(model.thumbnails().contains(QStringLiteral("d2")));
    // After the last display the pass ends. The next one waits for the timer instead of starting
    // from the final answer.
    EXPECT_EQ(world.displayAsks.size(), 2);

    // One millisecond short of the interval nothing happens; the next step reaches 2000 and starts
    // a new pass with the third request.
    world.scheduler.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(world.displayAsks.size(), 2);
    world.scheduler.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(world.displayAsks.size(), 3);

    // Hidden: the pass ends and the timer is gone.
    model.disappeared();
    // With the panel still visible, this answer would have led to a request for the next display
    // and a count of 4.
    world.displayAsks[2].done(PanelWorld::picture(30, 20));
    EXPECT_EQ(world.displayAsks.size(), 3);
    // Ten seconds would cover several refreshes, so an unchanged count shows that no timer is left
    // running.
    world.scheduler.advance(std::chrono::seconds(10));
    EXPECT_EQ(world.displayAsks.size(), 3);
}

TEST(RecordingPanelModelTest, TheMeterRunsOnlyOnTheVisibleMainPageForARecordedMicrophone)
{
    struct Case {
        const char* what;
        // It takes both objects because some conditions belong to the world, such as preferences
        // and permission, and others to the model, such as the page and visibility.
        std::function<void(PanelWorld&, RecordingPanelModel&)> set;
        bool runs;
    };
    // The first row is the starting point where every condition holds, with the format and style
    // left at their defaults. The rows that expect no meter each break one condition. The
    // editor-style row shows that GIF alone does not rule the meter out: only together with the
    // quick style does it.
    const QList<Case> cases{
        {"microphone on, quick movie", [](auto&, auto&) {}, true},
        {"microphone off", [](auto& w, auto&) { w.prefs.microphone = false; }, false},
        {"quick GIF records no sound",
         [](auto& w, auto&) { w.prefs.format = RecordingFormat::gif; }, false},
        {"GIF in the editor style",
         [](auto& w, auto&) {
             w.prefs.format = RecordingFormat::gif;
             w.prefs.style = RecordingStyle::edit;
         },
         true},
        {"microphone not allowed", [](auto& w, auto&) { w.microphoneGranted = false; }, false},
        {"a recording runs", [](auto& w, auto&) { w.recording = true; }, false},
        {"on a picker page", [](auto&, auto& m) { m.setPage(Page::screens); }, false},
        {"panel hidden", [](auto&, auto& m) { m.disappeared(); }, false},
    };
    for (const Case& c : cases) {
        PanelWorld world;
        world.prefs.microphone = true;
        world.chosen = QByteArray("usb-mic");
        RecordingPanelModel model(world.services());
        model.appeared();
        c.set(world, model);
        // The world's fields change without any notice to the model, so it has to be told to apply
        // the rule again.
        model.updateMeter();
        EXPECT_EQ(world.meterRuns, c.runs) << c.what;
        EXPECT_EQ(model.meterRuns(), c.runs) << c.what;
        // The input is compared only for a running meter, since without a start it was never set
        // or is left over from an earlier one.
        if (c.runs) {
            EXPECT_EQ(world.meterInput, QByteArray("usb-mic")) << c.what;
        }
    }
}

TEST(RecordingPanelModelTest, TheMeterFollowsTheMicrophoneSettingOnTheNextTurn)
{
    PanelWorld world;
    world.prefs.microphone = true;
    RecordingPanelModel model(world.services());
    model.appeared();
    // Appearing starts the meter at once, without a scheduler turn. No microphone was chosen, so
    // the input is passed on as empty.
    EXPECT_TRUE(world.meterRuns);
    EXPECT_EQ(world.meterInput, std::nullopt);

    world.prefs.microphone = false;
    model.microphoneSettingChanged(false);
    // The notice only queues the check. The meter keeps running until the scheduler's next turn,
    // when the rule is applied.
    EXPECT_TRUE(world.meterRuns);
    world.scheduler.runPending();
    EXPECT_FALSE(world.meterRuns);

    // Access taken away, then given back.
    world.prefs.microphone = true;
    model.microphoneSettingChanged(true);
    world.scheduler.runPending();
    EXPECT_TRUE(world.meterRuns);
    world.microphoneGranted = false;
    // The setting is still on here, so losing the permission is enough by itself to stop the
    // meter.
    model.microphoneAccessChanged(false);
    world.scheduler.runPending();
    EXPECT_FALSE(world.meterRuns);
}

TEST(RecordingPanelModelTest, ScreenAccessWithoutAnEntryIsGrantedUntilThePanelAsksTheSystem)
{
    PanelWorld world;
    RecordingPanelModel model(world.services());
    model.screenAccessChanged(false);
    EXPECT_FALSE(model.screenGranted());
    model.screenAccessChanged(std::nullopt);
    EXPECT_TRUE(model.screenGranted());
    // A missing entry reported as a change counts as granted without asking the system. Only the
    // panel appearing does that.
    EXPECT_EQ(world.preflights, 0);

    world.screenAccess = std::nullopt;
    world.preflight = false;
    model.appeared();
    EXPECT_EQ(world.preflights, 1);
    EXPECT_FALSE(model.screenGranted());

    // A change while a picker is shown loads nothing until the page is entered again.
    model.setPage(Page::windows);
    EXPECT_TRUE(world.pendingWindows.isEmpty());
    model.screenAccessChanged(true);
    EXPECT_TRUE(world.pendingWindows.isEmpty());
    model.setPage(Page::main);
    model.setPage(Page::windows);
    // The world still has no entry and its preflight still says no. The list is requested because
    // the model goes by the value last passed to screenAccessChanged and does not ask again on
    // entering a page.
    EXPECT_EQ(world.pendingWindows.size(), 1);
}

TEST(RecordingPanelModelTest, IconsAreLookedUpOncePerRunningProcessAndHandedToThePeek)
{
    PanelWorld world;
    // Process 120 is the owner of window 12 in the list handed over below.
    world.icons.insert(120, PanelWorld::picture(16, 16));
    RecordingPanelModel model(world.services());
    model.appeared();
    model.setPage(Page::windows);
    world.pendingWindows.takeFirst()(panelWindows({12}));
    world.windowAsks[0].done(PanelWorld::picture(50, 30));

    EXPECT_EQ(model.icon(120).size(), QSize(16, 16));
    EXPECT_EQ(model.icon(120).size(), QSize(16, 16));
    EXPECT_EQ(world.iconLookups, 1);
    // No such process: nothing kept, so the next call asks again.
    EXPECT_TRUE(model.icon(999).isNull());
    EXPECT_TRUE(model.icon(999).isNull());
    // One lookup for process 120, whose icon is kept, and two for 999, whose null image is not: 1
    // + 2 = 3.
    EXPECT_EQ(world.iconLookups, 3);

    // The caller passes only the window. The model adds the icon by its process id and the
    // thumbnail by its window id, and the sizes 16 x 16 and 50 x 30 would reveal a mix-up.
    model.pickWindow(model.windows().first());
    ASSERT_EQ(world.picked.size(), 1);
    EXPECT_EQ(world.picked[0].icon, QSize(16, 16));
    EXPECT_EQ(world.picked[0].thumbnail, QSize(50, 30));
}

TEST(RecordingPanelModelTest, ResetGoesBackToTheMainPageWithoutLoadingOrTelling)
{
    PanelWorld world;
    RecordingPanelModel model(world.services());
    model.appeared();
    model.setPage(Page::windows);
    model.setQuery(QStringLiteral("mail"));
    model.setShowsHelp(true);
    int pageChanges = 0;
    model.onPageChange = [&](Page) { ++pageChanges; };
    model.reset();
    EXPECT_EQ(model.page(), Page::main);
    EXPECT_TRUE(model.query().isEmpty());
    EXPECT_FALSE(model.showsHelp());
    EXPECT_EQ(pageChanges, 0);
    // The one request is from entering the picker earlier and is still unanswered. Reset has added
    // none.
    EXPECT_EQ(world.pendingWindows.size(), 1);
}

} // namespace
