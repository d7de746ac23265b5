// The catalog of recordable windows and displays: which windows are offered and in what order,
// the search of both pickers, the pixel sizes shown, the previews' sizes, their admission three
// at a time, the cache they read, and where a followed window is now.
#include "recorder/recording_catalog.h"

#include "platform/window_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using Filter = QList<RecordingWindowChoice>;

// The layer and the on-screen flag keep their defaults, and the first case of the filter test
// shows that these pass as an ordinary window. The identifier is lower-cased, so "Editor" becomes
// "org.example.editor"; the letter-case exclusion case relies on that.
RecordingWindowChoice catalogWindow(quint32 id, const QString& app, QRectF frame = {0, 0, 400, 300})
{
    RecordingWindowChoice window;
    window.id = id;
    window.title = QStringLiteral("Window %1").arg(id);
    window.appName = app;
    window.bundleID = QStringLiteral("org.example.") + app.toLower();
    window.pid = qint32(100 + id);
    window.frame = frame;
    return window;
}

// The number is 64 bits wide so that a test can pass one too large for a window's 32-bit id.
// Layer, name and on-screen flag are left out, so a test that needs them inserts them itself.
QVariantMap catalogEntry(qint64 number, qint64 pid, QRectF bounds)
{
    return {{QStringLiteral("kCGWindowNumber"), number},
            {QStringLiteral("kCGWindowOwnerPID"), pid},
            {QStringLiteral("kCGWindowBounds"), platform::WindowServer::boundsDictionary(bounds)}};
}

// Each case changes one property of a window that would otherwise be offered, so a failure points
// at a single rule.
TEST(RecordingCatalogTest, OnlyOrdinaryVisibleForeignWindowsOfFiftyPointsAreOffered)
{
    constexpr qint64 ownPID = 42;
    const QString ownBundle = QStringLiteral("app.tavelin");
    struct Case {
        const char* what;
        std::function<void(RecordingWindowChoice&)> change;
        QStringList excluded;
        bool offered;
    };
    // The limit includes 50 itself and is not rounded to: 49.5 fails. A width of -60 counts as 60
    // points. Exclusions compare exactly, letter case included, and an empty exclusion matches a
    // window that has no identifier.
    const QList<Case> cases{
        {"an ordinary window", [](auto&) {}, {}, true},
        {"exactly 50 x 50 points", [](auto& w) { w.frame = {0, 0, 50, 50}; }, {}, true},
        {"49.5 points wide", [](auto& w) { w.frame = {0, 0, 49.5, 400}; }, {}, false},
        {"49 points high", [](auto& w) { w.frame = {0, 0, 400, 49}; }, {}, false},
        {"a negative 60-point width", [](auto& w) { w.frame = {0, 0, -60, 60}; }, {}, true},
        {"a floating level", [](auto& w) { w.layer = 3; }, {}, false},
        {"below the ordinary level", [](auto& w) { w.layer = -1; }, {}, false},
        {"not on screen", [](auto& w) { w.isOnScreen = false; }, {}, false},
        {"without a title", [](auto& w) { w.title.clear(); }, {}, true},
        {"this process's", [](auto& w) { w.pid = ownPID; }, {}, false},
        {"another process of this program", [&](auto& w) { w.bundleID = ownBundle; }, {}, false},
        {"an excluded application's", [](auto&) {}, {QStringLiteral("org.example.editor")}, false},
        {"excluded in other letter case", [](auto&) {}, {QStringLiteral("org.example.Editor")},
         true},
        {"without an identifier", [](auto& w) { w.bundleID.clear(); }, {QStringLiteral("x")}, true},
        {"without an identifier, the empty one excluded", [](auto& w) { w.bundleID.clear(); },
         {QString()}, false},
    };
    for (const Case& c : cases) {
        // A fresh window per case keeps one case's change from leaking into the next.
        RecordingWindowChoice window = catalogWindow(1, QStringLiteral("Editor"));
        c.change(window);
        EXPECT_EQ(RecordingWindowFilter::pickable({window}, ownPID, ownBundle, c.excluded).size(),
                  c.offered ? 1 : 0)
            << c.what;
    }
    // Without an identifier of its own, the program's bundle check is left out.
    RecordingWindowChoice unnamed = catalogWindow(2, QStringLiteral("Other"));
    // The window's identifier and the program's are both empty here, so a plain comparison would
    // find them equal and drop a foreign window as the program's own.
    unnamed.bundleID.clear();
    EXPECT_EQ(RecordingWindowFilter::pickable({unnamed}, ownPID, QString(), {}).size(), 1);
}

// Places in the list win over names: Zed's window 1 comes before both Alpha windows that are not
// listed. Among unlisted windows with the same name the earlier order stays, which is why 3
// precedes 6 and 2 precedes 4.
TEST(RecordingCatalogTest, WindowsComeFrontToBackThenUnlistedOnesByApplicationName)
{
    Filter windows{catalogWindow(1, QStringLiteral("Zed")), catalogWindow(2, QStringLiteral("Beta")),
                   catalogWindow(3, QStringLiteral("Alpha")), catalogWindow(4, QStringLiteral("Beta")),
                   catalogWindow(5, QStringLiteral("Alpha")), catalogWindow(6, QStringLiteral("Alpha"))};
    // 5 is in front of 1; 2, 3, 4 and 6 are not in the list.
    const QList<QVariantMap> list{catalogEntry(5, 1, {0, 0, 10, 10}),
                                  catalogEntry(1, 1, {0, 0, 10, 10})};
    // The list yields place 0 for window 5 and place 1 for window 1. The sort works in place, so
    // the next sort starts from this result.
    RecordingWindowFilter::sortFrontToBack(windows, RecordingWindowFilter::frontToBack(list));
    QList<quint32> ids;
    for (const RecordingWindowChoice& window : windows)
        ids.append(window.id);
    EXPECT_EQ(ids, (QList<quint32>{5, 1, 3, 6, 2, 4}));

    // Without a readable list, the application name alone orders them.
    RecordingWindowFilter::sortFrontToBack(windows, {});
    ids.clear();
    for (const RecordingWindowChoice& window : windows)
        ids.append(window.id);
    // Starting from 5, 1, 3, 6, 2, 4, the three Alpha windows keep their order 5, 3, 6. A sort
    // that did not keep equal names in order could pass or fail here by chance.
    EXPECT_EQ(ids, (QList<quint32>{5, 3, 6, 2, 4, 1}));

    // Names compare by code point: U+FFFD comes before a character past U+FFFF.
    Filter wide{catalogWindow(7, QString::fromUcs4(U"\U0001F600")),
                catalogWindow(8, QString::fromUcs4(U"\uFFFD"))};
    // U+1F600 is stored in UTF-16 as a surrogate pair beginning with 0xD83D, which is below
    // 0xFFFD. Comparing 16-bit units would therefore put window 7 first; comparing code points
    // puts 8 first.
    RecordingWindowFilter::sortFrontToBack(wide, {});
    EXPECT_EQ(wide[0].id, 8u);
}

// Window 7 stands at places 0 and 2 and ends up with 2, behind window 8 at place 1. The last three
// entries have a number that is text or a fraction and get no place, not even "9", which could be
// converted.
TEST(RecordingCatalogTest, AWindowListedTwiceTakesItsLaterPlace)
{
    const QList<QVariantMap> list{catalogEntry(7, 1, {0, 0, 10, 10}),
                                  catalogEntry(8, 1, {0, 0, 10, 10}),
                                  catalogEntry(7, 1, {0, 0, 10, 10}),
                                  {{QStringLiteral("kCGWindowNumber"), QStringLiteral("x")}},
                                  {{QStringLiteral("kCGWindowNumber"), QStringLiteral("9")}},
                                  {{QStringLiteral("kCGWindowNumber"), 10.5}}};
    const QHash<quint32, int> order = RecordingWindowFilter::frontToBack(list);
    EXPECT_EQ(order.value(7), 2);
    EXPECT_EQ(order.value(8), 1);
    EXPECT_EQ(order.size(), 2);
}

// Two of the eight entries survive, in their input order. A wrong type counts as missing: the
// texts "14" and "300" are not converted to numbers, although QVariant could do so.
TEST(RecordingCatalogTest, WindowListEntriesWithoutNumberOwnerOrBoundsAreDropped)
{
    QVariantMap full = catalogEntry(9, 300, {10, 20, 300, 200});
    full.insert(QStringLiteral("kCGWindowName"), QStringLiteral("Notes"));
    full.insert(QStringLiteral("kCGWindowOwnerName"), QStringLiteral("Writer"));
    full.insert(QStringLiteral("kCGWindowLayer"), qint64(0));
    // An off-screen window is still turned into a choice here; leaving it out is the task of
    // pickable.
    full.insert(QStringLiteral("kCGWindowIsOnscreen"), false);
    QVariantMap bare = catalogEntry(10, 301, {0, 0, 100, 100});
    // A name that is a number must give an empty title, not the text "12".
    bare.insert(QStringLiteral("kCGWindowName"), 12);
    QVariantMap noNumber = catalogEntry(11, 300, {0, 0, 100, 100});
    noNumber.remove(QStringLiteral("kCGWindowNumber"));
    QVariantMap noOwner = catalogEntry(12, 300, {0, 0, 100, 100});
    noOwner.remove(QStringLiteral("kCGWindowOwnerPID"));
    QVariantMap badBounds = catalogEntry(13, 300, {0, 0, 100, 100});
    badBounds.insert(QStringLiteral("kCGWindowBounds"), QStringLiteral("0 0 100 100"));
    // 2^33 does not fit into 32 bits. Cut down to them it would become 0, a different window, so
    // the entry has to be dropped.
    QVariantMap hugeNumber = catalogEntry(qint64(1) << 33, 300, {0, 0, 100, 100});
    QVariantMap textNumber = catalogEntry(14, 300, {0, 0, 100, 100});
    textNumber.insert(QStringLiteral("kCGWindowNumber"), QStringLiteral("14"));
    QVariantMap textOwner = catalogEntry(15, 300, {0, 0, 100, 100});
    textOwner.insert(QStringLiteral("kCGWindowOwnerPID"), QStringLiteral("300"));
    // A layer given as text falls back to 0 rather than becoming 3, which would make the window a
    // floating one.
    bare.insert(QStringLiteral("kCGWindowLayer"), QStringLiteral("3"));

    // The second argument maps process numbers to bundle identifiers. Process 301 is not in it, so
    // the second window's identifier stays empty.
    const Filter made = RecordingWindowFilter::choices(
        {full, noNumber, bare, noOwner, badBounds, hugeNumber, textNumber, textOwner},
        {{300, QStringLiteral("org.example.writer")}});
    // This has to stop the test on failure, since the checks below index both elements.
    ASSERT_EQ(made.size(), 2);
    EXPECT_EQ(made[0], (RecordingWindowChoice{9, QStringLiteral("Notes"), QStringLiteral("Writer"),
                                              QStringLiteral("org.example.writer"), 300,
                                              QRectF(10, 20, 300, 200), 0, false}));
    // Missing or mistyped text, layer and on-screen flag take their defaults.
    EXPECT_EQ(made[1], (RecordingWindowChoice{10, QString(), QString(), QString(), 301,
                                              QRectF(0, 0, 100, 100), 0, true}));
}

// A window is searched by its title and application name. Its bundle identifier is not searched:
// both windows have one beginning with "org.example", yet that query finds neither.
TEST(RecordingCatalogTest, SearchesTrimAndIgnoreCaseAndAccentsButResolutionsMatchExactly)
{
    RecordingWindowChoice notes = catalogWindow(1, QStringLiteral("Éditeur"));
    notes.title = QStringLiteral("Café menu");
    notes.bundleID = QStringLiteral("org.example.search");
    const RecordingWindowChoice mail = catalogWindow(2, QStringLiteral("Mail"));
    const Filter windows{notes, mail};
    struct WindowCase {
        QString query;
        QList<quint32> found;
    };
    // A query that is empty or consists of spaces, tabs and line breaks finds everything. "CAFE"
    // reaches "Café menu" through the title, "editeur" reaches "Éditeur" through the application
    // name.
    for (const WindowCase& c : {WindowCase{QString(), {1, 2}}, WindowCase{QStringLiteral(" \n\t "), {1, 2}},
                                WindowCase{QStringLiteral("CAFE"), {1}},
                                WindowCase{QStringLiteral("  editeur\n"), {1}},
                                WindowCase{QStringLiteral("mail"), {2}},
                                WindowCase{QStringLiteral("WINDOW 2"), {2}},
                                WindowCase{QStringLiteral("org.example"), {}}}) {
        QList<quint32> ids;
        for (const RecordingWindowChoice& window : RecordingWindowFilter::matching(windows, c.query))
            ids.append(window.id);
        EXPECT_EQ(ids, c.found) << c.query.toStdString();
    }

    const QList<RecordingDisplayChoice> displays{
        {1, QStringLiteral("Écran intégré"), QStringLiteral("3024 \u00d7 1964")},
        {2, QStringLiteral("DELL U2720Q"), QStringLiteral("3840 \u00d7 2160")}};
    struct DisplayCase {
        QString query;
        QList<quint32> found;
    };
    // Part of a size is enough, as with "3840" or "1964". The multiplication sign is not folded to
    // a letter, though, so typing "x" in its place finds nothing.
    for (const DisplayCase& c :
         {DisplayCase{QStringLiteral("  "), {1, 2}}, DisplayCase{QStringLiteral("ecran"), {1}},
          DisplayCase{QStringLiteral("dell"), {2}}, DisplayCase{QStringLiteral("3840"), {2}},
          DisplayCase{QStringLiteral("1964"), {1}},
          DisplayCase{QStringLiteral("3024 \u00d7 1964"), {1}},
          DisplayCase{QStringLiteral("3024 x 1964"), {}}}) {
        QList<quint32> ids;
        for (const RecordingDisplayChoice& display : RecordingDisplayChoice::matching(displays, c.query))
            ids.append(display.id);
        EXPECT_EQ(ids, c.found) << c.query.toStdString();
    }
}

// Sizes are points times scale, 1512 x 982 at 2 giving 3024 x 1964. Odd results go down to the
// next even number, so 1365 x 769 at 1 becomes 1364 x 768. The projector is given no number and
// takes the 77 passed in.
TEST(RecordingCatalogTest, DisplaysShowTheirEvenPixelSizeAndTheMainNumberWhenTheyHaveNone)
{
    platform::Display laptop;
    laptop.frame = {0, 0, 1512, 982};
    laptop.scale = 2;
    laptop.number = 5;
    laptop.name = QStringLiteral("Built-in");
    platform::Display odd;
    odd.frame = {1512, 0, 1365, 769};
    odd.scale = 1;
    odd.name = QStringLiteral("Projector");
    const QList<RecordingDisplayChoice> displays =
        RecordingDisplayChoice::fromScreens({laptop, odd}, 77);
    EXPECT_EQ(displays, (QList<RecordingDisplayChoice>{
                            {5, QStringLiteral("Built-in"), QStringLiteral("3024 \u00d7 1964")},
                            {77, QStringLiteral("Projector"), QStringLiteral("1364 \u00d7 768")}}));
}

TEST(RecordingCatalogTest, PreviewsAreAtMost320PixelsAndNeverEnlarged)
{
    struct Case {
        QSizeF points;
        QSize pixels;
    };
    // The longer side decides the scale: 4000 x 1000 shrinks by 0.08 to 320 x 80. Fractions are
    // cut, not rounded, so 1000 x 3000 gives 106 from 106.67. No side falls below 1 pixel: 1000 x
    // 0.5 would otherwise have a height of 0.
    for (const Case& c : {Case{{4000, 1000}, {320, 80}}, Case{{100, 50}, {100, 50}},
                          Case{{1000, 0.5}, {320, 1}}, Case{{320, 320}, {320, 320}},
                          Case{{0.5, 0.5}, {1, 1}}, Case{{1000, 3000}, {106, 320}}})
        EXPECT_EQ(RecordingCatalog::previewSize(c.points), c.pixels)
            << c.points.width() << " x " << c.points.height();
}

// A desktop of scripted windows and screens whose window pictures can be held back.
class CatalogDesk {
public:
    CatalogDesk()
    {
        // This window's process is missing from the identifier map below, so the process number
        // alone must keep it from being offered.
        platform::ShareableWindow own{1, {0, 0, 400, 300}, ownPID, QStringLiteral("Tavelin"),
                                      QStringLiteral("Set-up"), 0, true};
        // The wide frame makes the preview shrink, to 320 x 80, while the viewer's 100 x 50 must
        // stay as it is.
        platform::ShareableWindow editor{2, {0, 0, 4000, 1000}, 501, QStringLiteral("Editor"),
                                         QStringLiteral("Draft"), 0, true};
        platform::ShareableWindow viewer{3, {10, 10, 100, 50}, 502, QStringLiteral("Viewer"),
                                         QStringLiteral("Photo"), 0, true};
        // Another process of this program: never offered, but in display previews.
        platform::ShareableWindow sibling{4, {0, 0, 400, 300}, 600, QStringLiteral("Tavelin"),
                                          QStringLiteral("Taskbar"), 0, true};
        content.windows = {own, editor, viewer, sibling};
        platform::Display screen;
        screen.frame = {0, 0, 1440, 900};
        screen.scale = 2;
        screen.number = 1;
        screens = {screen};
    }

    // The callbacks hold a pointer to this object, so the desk has to outlive the catalog. The
    // tests ensure this by declaring the desk first.
    RecordingCatalog::Desktop desktop()
    {
        RecordingCatalog::Desktop desktop;
        desktop.content = [this] {
            // Counted before the lock is taken; the counter is atomic, so tests can read it
            // without the mutex.
            ++contentRequests;
            std::lock_guard hold(mutex);
            return content;
        };
        desktop.windowList = [this](bool) {
            std::lock_guard hold(mutex);
            return windowList;
        };
        // The viewer's process 502 has no entry, so it is listed without an identifier and is
        // still offered.
        desktop.bundleIDs = [] {
            return QHash<qint64, QString>{{501, QStringLiteral("org.editor")},
                                          {600, QStringLiteral("app.tavelin")}};
        };
        desktop.screens = [this] {
            std::lock_guard hold(mutex);
            return screens;
        };
        desktop.mainDisplayID = [] { return 1u; };
        // Waiting on the condition gives up the mutex, so several calls can be held in here at
        // once and picturing counts them. The same condition variable wakes waitForPicturing,
        // hence notify_all: with a single wake-up the wrong kind of waiter could be chosen.
        desktop.windowPicture = [this](quint32 window, QSize size) {
            std::unique_lock hold(mutex);
            ++picturing;
            pictured.append(window);
            changed.notify_all();
            changed.wait(hold, [this] { return !holdPictures; });
            --picturing;
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::red);
            return image;
        };
        // The picture comes back at the full size of the requested area, so shrinking it to a
        // preview is left to the catalog.
        desktop.screenPicture = [this](QRect area, const QList<quint32>& excluded) {
            std::lock_guard hold(mutex);
            screenAreas.append(area);
            screenExclusions.append(excluded);
            QImage image(area.size(), QImage::Format_RGB32);
            image.fill(Qt::blue);
            return image;
        };
        desktop.ownPID = ownPID;
        desktop.ownBundleID = QStringLiteral("app.tavelin");
        return desktop;
    }

    // The flag changes under the mutex, so a held call cannot test it and then miss the
    // notification.
    void release()
    {
        std::lock_guard hold(mutex);
        holdPictures = false;
        changed.notify_all();
    }

    // Waits for exactly this many calls inside windowPicture, which is dependable while pictures
    // are held, because none can leave. After 20 seconds it returns false instead of blocking for
    // good.
    bool waitForPicturing(int count)
    {
        std::unique_lock hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(20),
                                [&] { return picturing == count; });
    }

    static constexpr qint64 ownPID = 4242;
    // Guards what the callbacks share when preview threads call them concurrently. Tests set the
    // scripted values directly, before they start such threads.
    std::mutex mutex;
    std::condition_variable changed;
    platform::ShareableContent content;
    QList<QVariantMap> windowList;
    QList<platform::Display> screens;
    std::atomic<int> contentRequests = 0;
    bool holdPictures = false;
    // Calls inside windowPicture at this moment, whereas pictured keeps the window of each call
    // made so far.
    int picturing = 0;
    QList<quint32> pictured;
    QList<QRect> screenAreas;
    QList<QList<quint32>> screenExclusions;
};

TEST(RecordingCatalogTest, ListingOffersForeignWindowsAndFillsTheCacheThePreviewsRead)
{
    CatalogDesk desk;
    RecordingCatalog catalog(desk.desktop());
    const RecordingCatalog::Snapshot snapshot = catalog.snapshot();

    // No listing yet: a window preview gives none without asking for content.
    EXPECT_TRUE(catalog.windowThumbnail(2).isNull());
    // Taking the snapshot did not ask for content either, since the count is still 0.
    EXPECT_EQ(desk.contentRequests, 0);

    // The window list is empty in this test, so the application names decide the order: Editor,
    // then Viewer.
    const QList<RecordingWindowChoice> windows = catalog.windows({}, snapshot);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0].appName, QStringLiteral("Editor"));
    EXPECT_EQ(windows[0].bundleID, QStringLiteral("org.editor"));
    EXPECT_EQ(windows[1].appName, QStringLiteral("Viewer"));
    // Excluding the editor affects what is returned, not what is cached: its preview is still
    // available just below.
    EXPECT_EQ(catalog.windows({QStringLiteral("org.editor")}, snapshot).size(), 1);

    // The previews' sizes follow the windows' frames.
    EXPECT_EQ(catalog.windowThumbnail(2).size(), QSize(320, 80));
    EXPECT_EQ(catalog.windowThumbnail(3).size(), QSize(100, 50));
    EXPECT_TRUE(catalog.windowThumbnail(99).isNull());

    // A failed listing keeps the cache.
    desk.content.error = QStringLiteral("refused");
    EXPECT_TRUE(catalog.windows({}, snapshot).isEmpty());
    EXPECT_EQ(catalog.windowThumbnail(3).size(), QSize(100, 50));
}

TEST(RecordingCatalogTest, DisplayPreviewsLeaveThisProgramOutAndRefreshOnceForANewDisplay)
{
    CatalogDesk desk;
    RecordingCatalog catalog(desk.desktop());
    catalog.windows({}, catalog.snapshot());
    // The tests below count from here, so the listing that filled the cache does not matter to
    // them.
    const int listings = desk.contentRequests;

    // A display the cache lacks: one fresh listing, then its preview.
    platform::Display second;
    second.frame = {1440, 300, 800, 600};
    second.scale = 1;
    second.number = 2;
    // Added after the listing, so the cache knows display 1 but not display 2.
    desk.screens.append(second);
    const QImage preview = catalog.displayThumbnail(2, catalog.snapshot());
    EXPECT_EQ(desk.contentRequests, listings + 1);
    // 800 x 600 is scaled by 0.4 to bring the longer side to 320, which gives 240.
    EXPECT_EQ(preview.size(), QSize(320, 240));
    ASSERT_EQ(desk.screenAreas.size(), 1);
    // The second screen's pixels, to the right of the first one, tops aligned.
    EXPECT_EQ(desk.screenAreas[0], QRect(1440, 0, 800, 600));
    // Window 4 belongs to another process of the same program and is not excluded, so it remains
    // visible in the preview. Exclusion here goes by process, unlike the window picker, which also
    // goes by bundle identifier.
    EXPECT_EQ(desk.screenExclusions[0], QList<quint32>{1});

    // A cached display needs no listing; a missing one gives none after its one listing.
    EXPECT_FALSE(catalog.displayThumbnail(1, catalog.snapshot()).isNull());
    EXPECT_EQ(desk.contentRequests, listings + 1);
    // Display 9 does not exist on the desk, so the fresh listing cannot find it; the request ends
    // there without listing again.
    EXPECT_TRUE(catalog.displayThumbnail(9, catalog.snapshot()).isNull());
    EXPECT_EQ(desk.contentRequests, listings + 2);
}

TEST(RecordingCatalogTest, ThreePreviewsRunAtOnceAndTheOthersWaitInTurn)
{
    CatalogDesk desk;
    desk.content.windows.clear();
    for (quint32 id = 10; id < 16; ++id)
        desk.content.windows.append({id, {0, 0, 200, 200}, 600 + id, QStringLiteral("App"),
                                     QString(), 0, true});
    // Set before any preview starts, so each picture call blocks and keeps its slot until release.
    desk.holdPictures = true;
    RecordingCatalog catalog(desk.desktop());
    // Without this listing the previews would find nothing in the cache and return empty images
    // without queueing.
    catalog.windows({}, catalog.snapshot());

    std::stop_source cancelled;
    std::vector<std::jthread> threads;
    // Sized up front so that each thread writes its own element without a lock and the vector
    // never grows under them.
    std::vector<QImage> results(6);
    for (int i = 0; i < 3; ++i)
        threads.emplace_back([&, i] { results[i] = catalog.windowThumbnail(10 + i); });
    ASSERT_TRUE(desk.waitForPicturing(3));
    // The fourth (to be cancelled), fifth and sixth wait, in the order they asked.
    for (int i = 3; i < 6; ++i) {
        threads.emplace_back([&, i] {
            results[i] = catalog.windowThumbnail(10 + i, i == 3 ? cancelled.get_token()
                                                                : std::stop_token());
        });
        // Each thread must be queued before the next one starts, or their order would be left to
        // the scheduler. For i = 3, 4, 5 the expected number waiting is 1, 2, 3.
        ASSERT_TRUE(testing_support::waitUntil([&] { return catalog.queue().waiting() == i - 2; }));
    }
    EXPECT_EQ(catalog.queue().running(), 3);
    // The stop comes while all three slots are still taken. After the release, window 13 could
    // have been admitted and pictured before the request reached it.
    cancelled.request_stop();
    desk.release();
    // The results and the desk's lists are read without a lock below, which needs all the threads
    // to have ended.
    for (std::jthread& thread : threads)
        thread.join();
    EXPECT_TRUE(results[3].isNull());
    for (int i : {0, 1, 2, 4, 5})
        EXPECT_FALSE(results[i].isNull()) << i;
    // Up to three calls run together, so the order in which they were recorded is not fixed;
    // sorting makes the comparison stable.
    QList<quint32> pictured = desk.pictured;
    std::sort(pictured.begin(), pictured.end());
    // Window 13 is absent: a cancelled preview leaves the queue without asking for a picture.
    EXPECT_EQ(pictured, (QList<quint32>{10, 11, 12, 14, 15}));
    EXPECT_EQ(catalog.queue().running(), 0);
    EXPECT_EQ(catalog.queue().waiting(), 0);
}

TEST(RecordingCatalogTest, WaitingCapturesAreAdmittedInTheOrderTheyAsked)
{
    RecordingThumbnailQueue queue(1);
    // The test itself takes the single slot, so the four threads have to queue up behind it.
    queue.acquire();
    std::mutex mutex;
    QList<int> admitted;
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            // The number is appended while the slot is held, and with one slot that makes the
            // list's order the order of admission.
            queue.acquire();
            {
                std::lock_guard hold(mutex);
                admitted.append(i);
            }
            queue.release();
        });
        // The next thread starts once this one is seen waiting, which fixes the order of asking as
        // 0, 1, 2, 3.
        ASSERT_TRUE(testing_support::waitUntil([&] { return queue.waiting() == i + 1; }));
    }
    // Frees the first waiter; each thread's own release then lets in the next.
    queue.release();
    for (std::jthread& thread : threads)
        thread.join();
    EXPECT_EQ(admitted, (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(queue.running(), 0);
}

// No listing is made here: the frame comes from the window list, not from the previews' cache.
TEST(RecordingCatalogTest, AFollowedWindowIsFoundGoneOrUnreadable)
{
    CatalogDesk desk;
    QVariantMap unreadable = catalogEntry(21, 500, {0, 0, 10, 10});
    // The entry keeps its number, so window 21 is known to exist although its place is not. That
    // must differ from window 22, which the list does not contain at all.
    unreadable.remove(QStringLiteral("kCGWindowBounds"));
    desk.windowList = {catalogEntry(20, 500, {5, 6, 700, 500}), unreadable};
    RecordingCatalog catalog(desk.desktop());
    struct Case {
        quint32 window;
        RecordingWindowFrame::Kind kind;
        QRectF frame;
    };
    for (const Case& c : {Case{20, RecordingWindowFrame::Kind::found, {5, 6, 700, 500}},
                          Case{21, RecordingWindowFrame::Kind::unreadable, {}},
                          Case{22, RecordingWindowFrame::Kind::gone, {}}}) {
        const RecordingWindowFrame found = catalog.frame(c.window);
        EXPECT_EQ(found.kind, c.kind) << c.window;
        EXPECT_EQ(found.frame, c.frame) << c.window;
    }
}

// The walk skips window 30 for its process and window 31 for its 20-point size, and stops at 32.
// None of the entries has a layer or an on-screen flag, so the defaults let them pass.
TEST(RecordingCatalogTest, TheFrontWindowIsTheFirstRecordableOneOfTheList)
{
    CatalogDesk desk;
    QVariantMap own = catalogEntry(30, CatalogDesk::ownPID, {0, 0, 500, 500});
    QVariantMap tiny = catalogEntry(31, 501, {0, 0, 20, 20});
    QVariantMap editor = catalogEntry(32, 501, {0, 0, 500, 500});
    QVariantMap other = catalogEntry(33, 777, {0, 0, 500, 500});
    desk.windowList = {own, tiny, editor, other};
    RecordingCatalog catalog(desk.desktop());
    const std::optional<RecordingWindowChoice> front =
        catalog.frontWindow({}, catalog.snapshot());
    ASSERT_TRUE(front);
    EXPECT_EQ(front->id, 32u);
    EXPECT_EQ(front->bundleID, QStringLiteral("org.editor"));
    // Excluding the editor moves the choice on to window 33, whose process 777 has no identifier.
    EXPECT_EQ(catalog.frontWindow({QStringLiteral("org.editor")}, catalog.snapshot())->id, 33u);
    // An empty list gives no value rather than a window with default fields.
    desk.windowList.clear();
    EXPECT_FALSE(catalog.frontWindow({}, catalog.snapshot()));
    // The front window never touches the previews' cache.
    EXPECT_TRUE(catalog.windowThumbnail(32).isNull());
}

} // namespace
