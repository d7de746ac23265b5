// Dragging buttons to new places within their group, the neighbours sliding aside, the order
// stored; files and applications dropped on buttons and on the bar.
#include "taskbar/taskbar_test_support.h"

#include "taskbar/taskbar_drag.h"

#include <QFile>
#include <QSignalSpy>
#include <QUrl>

namespace {

// Turns a letter into a full identifier, "A" into "org.example.A". letters() goes the other way by
// keeping what follows the last dot.
QString dragID(const char* letter)
{
    return QStringLiteral("org.example.") + QLatin1String(letter);
}

// Drives TaskbarDrag without a drawn bar: the button frames are computed from the model's entries,
// and pointer positions are plain numbers.
class TaskbarDragTest : public TaskbarModelTest {
public:
    TaskbarDragTest()
    {
        for (const char* letter : {"A", "B", "C", "D", "E", "F", "G"})
            install(dragID(letter), QLatin1String(letter));
        // The order is kept in the shared preferences, which outlive a single test. It is cleared
        // both here and in the destructor, so that neither an earlier test nor this one affects
        // what another sees.
        setBar([](BarPrefs& bar) { bar.runningOrder.clear(); });
    }
    ~TaskbarDragTest() override
    {
        setBar([](BarPrefs& bar) { bar.runningOrder.clear(); });
    }

    // Buttons 40 points wide, 2 apart, in the order of the entries.
    TaskbarDrag::Frames frames() const
    {
        // Each button starts 42 points after the one before, so the centre of entry n, counted
        // from 0, is 20 + 42 * n. The frames follow the list as it is now and have to be taken
        // again once the order changes.
        TaskbarDrag::Frames laid;
        double x = 0;
        for (const TaskbarApp& app : model_.apps()) {
            laid.insert(app.id, QRectF(x, 0, 40, 40));
            x += 42;
        }
        return laid;
    }
    TaskbarApp entryWithId(const QString& id) const
    {
        for (const TaskbarApp& app : model_.apps())
            if (app.id == id)
                return app;
        // Records a failure but goes on, as a fatal assertion can't be used in a function that
        // returns a value.
        ADD_FAILURE() << "no entry " << id.toStdString();
        return {};
    }
    // "letter:offset" for every entry drawn aside on the panel.
    QStringList slides(const QString& panel = QStringLiteral("0")) const
    {
        QStringList seen;
        for (const TaskbarApp& app : model_.apps()) {
            // Negative is to the left. Entries that stay in place give 0 and are left out, so an
            // empty list means that nothing moved aside.
            const double offset = drag_.slide(app, panel);
            if (offset != 0)
                seen << app.id.section(u'.', -1) + ":" + QString::number(offset);
        }
        return seen;
    }
    // Drags the entry to x and releases it there.
    QStringList dragAndDrop(const QString& id, double x)
    {
        // The entry and the frames are taken before the drag begins, and the same frames serve for
        // the drop, as the buttons' own places don't change while neighbours slide.
        const TaskbarApp dragged = entryWithId(id);
        const TaskbarDrag::Frames laid = frames();
        drag_.beginDrag(dragged, QStringLiteral("0"), laid.value(id).center().x(), laid);
        drag_.dragMoved(x);
        // Read before the drop, because finishing or cancelling ends the drag, and the offsets
        // with it.
        const QStringList seen = slides();
        // No place at all means that the entry can't move, and the drag is cancelled. A place
        // without a "before" is a valid one: the end of the group.
        const std::optional<TaskbarDrag::Place> place = drag_.dropPlace(dragged, x, laid);
        if (place)
            drag_.finishDrag(dragged, place->before);
        else
            drag_.cancel();
        return seen;
    }
    QStringList letters(const QStringList& ids) const
    {
        QStringList shown;
        for (const QString& id : ids)
            shown << id.section(u'.', -1);
        return shown;
    }
    QStringList shownOrder() const
    {
        QStringList ids;
        for (const TaskbarApp& app : model_.apps())
            ids << app.id;
        return letters(ids);
    }
    QStringList runningOrder() const
    {
        return letters(PrefsStore::shared().config().taskbar.runningOrder);
    }

    // Built from the base class's model_, which exists before this member and is destroyed after
    // it.
    TaskbarDrag drag_{model_};
};

// One row of the drag table. The pinned and the running order are both checked, so a drag in one
// group also shows that the other was left alone.
struct DragCase {
    const char* name;
    QStringList pinned;
    // Running programs (letters), each with one window.
    QStringList running;
    const char* dragged;
    // Where the pointer is released, in the coordinates of frames().
    double x;
    QStringList slides;
    QStringList pinnedAfter;
    QStringList runningAfter;
};

class TaskbarDragCases : public TaskbarDragTest, public testing::WithParamInterface<DragCase> {};

// Buttons: A 0-40 (centre 20), B 42-82 (62), C 84-124 (104), D 126-166 (146), then the running
// ones from 168 (189), 210 (231), 252 (273).
TEST_P(TaskbarDragCases, SlideTheNeighboursAndStoreTheNewOrder)
{
    // The positions listed above hold for four pins. With fewer, the running buttons move up:
    // after two pins the first one is at 84, with its centre at 104.
    const DragCase& param = GetParam();
    QStringList pinned;
    for (const QString& letter : param.pinned)
        pinned << dragID(letter.toLatin1().constData());
    setBar([&pinned](BarPrefs& bar) { bar.pinnedApps = pinned; });
    // Each program gets its own process number, counted up from 10, and the same value as the last
    // argument of run().
    qint64 pid = 10;
    for (const QString& letter : param.running) {
        run(pid, dragID(letter.toLatin1().constData()), letter, pid);
        open(pid, letter + " window");
        ++pid;
    }
    model_.refresh();

    EXPECT_EQ(dragAndDrop(dragID(param.dragged), param.x), param.slides);
    // Holds after a finished drag as well as after a cancelled one.
    EXPECT_FALSE(drag_.state());
    // The local list named pinned hides the method, so this-> is needed to call it.
    EXPECT_EQ(letters(this->pinned()), param.pinnedAfter);
    EXPECT_EQ(runningOrder(), param.runningAfter);
}

// A neighbour slides once the pointer is past its centre. A dragged to 120 passes B (62) and C
// (104) but not D (146), so both slide by -42 and A lands before D. At 200, A passes the running E
// and F too, but only B slides and A stops at the end of the pins. The last argument names each
// test, and GoogleTest takes only letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskbarDragCases,
    testing::Values(
        DragCase{"rightPastTwo", {"A", "B", "C", "D"}, {}, "A", 120, {"B:-42", "C:-42"},
                 {"B", "C", "A", "D"}, {}},
        DragCase{"leftPastTwo", {"A", "B", "C", "D"}, {}, "D", 50, {"B:42", "C:42"},
                 {"A", "D", "B", "C"}, {}},
        DragCase{"notPastACentre", {"A", "B", "C", "D"}, {}, "A", 60, {}, {"A", "B", "C", "D"},
                 {}},
        DragCase{"lastNotPastACentre", {"A", "B", "C", "D"}, {}, "D", 110, {},
                 {"A", "B", "C", "D"}, {}},
        DragCase{"exactlyOnACentre", {"A", "B", "C", "D"}, {}, "A", 104, {"B:-42"},
                 {"B", "C", "A", "D"}, {}},
        DragCase{"pinnedOverTheRunningOnes", {"A", "B"}, {"E", "F"}, "A", 200, {"B:-42"},
                 {"B", "A"}, {}},
        DragCase{"runningToTheFront", {}, {"E", "F", "G"}, "G", 10, {"E:42", "F:42"}, {},
                 {"G", "E", "F"}},
        DragCase{"runningToTheEnd", {}, {"E", "F", "G"}, "E", 200, {"F:-42", "G:-42"}, {},
                 {"F", "G", "E"}},
        DragCase{"theOnlyPinnedOneHasNoPlace", {"A"}, {"E"}, "A", 100, {}, {"A"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskbarDragTest, TheRunningOrderDropsProgramsThatQuit)
{
    // Adding the letter's character code gives each program its own process number: 89, 90 and 91
    // for E, F and G.
    for (const char* letter : {"E", "F", "G"})
        run(20 + letter[0], dragID(letter), letter, 1);
    // The stored order knows E and a program that isn't running, but not F or G. Those two are
    // shown after E.
    setBar([](BarPrefs& bar) { bar.runningOrder = {dragID("E"), dragID("Quit")}; });
    model_.refresh();
    ASSERT_EQ(shownOrder(), QStringList({"E", "F", "G"}));
    // finishDrag() is called without beginDrag(), so the drop itself must not depend on a drag in
    // progress. It stores the complete order of the running programs: F is added and Quit is gone.
    drag_.finishDrag(entryWithId(dragID("G")), entryWithId(dragID("E")));
    EXPECT_EQ(shownOrder(), QStringList({"G", "E", "F"})) << "shown at once";
    EXPECT_EQ(runningOrder(), QStringList({"G", "E", "F"}));
}

TEST_F(TaskbarDragTest, AnApplicationsWindowEntriesMoveTogether)
{
    setBar([](BarPrefs& bar) { bar.combineWindows = false; });
    run(10, dragID("E"), "E", 1);
    open(10, "E one");
    run(11, dragID("F"), "F", 2);
    open(11, "F one");
    open(11, "F two");
    run(12, dragID("G"), "G", 3);
    open(12, "G one");
    model_.refresh();
    ASSERT_EQ(model_.apps().size(), 4);
    // The list is E, F, F, G, so position 1 is the first of F's two windows, and its other window
    // is next to it at 2.
    const TaskbarApp firstOfF = model_.apps().at(1);
    ASSERT_EQ(firstOfF.appID(), dragID("F"));
    const TaskbarDrag::Frames laid = frames();
    drag_.beginDrag(firstOfF, "0", laid.value(firstOfF.id).center().x(), laid);
    // The centres are 20, 62, 104 and 146, so 200 is past them all. Only G makes room, since the
    // window at 104 belongs to the program being dragged.
    drag_.dragMoved(200);
    EXPECT_EQ(drag_.slide(model_.apps().at(2), "0"), 0) << "its other window does not slide";
    EXPECT_EQ(drag_.slide(model_.apps().at(3), "0"), -42);
    // No entry to go before means the end of the group. Both windows of F go there, and the stored
    // order names F only once.
    drag_.finishDrag(firstOfF, std::nullopt);
    QStringList apps;
    for (const TaskbarApp& app : model_.apps())
        apps << app.appID().section(u'.', -1);
    EXPECT_EQ(apps, QStringList({"E", "G", "F", "F"}));
    EXPECT_EQ(runningOrder(), QStringList({"E", "G", "F"}));
}

TEST_F(TaskbarDragTest, TheStateChangesOnlyAtCentreCrossingsAndOnlyOnItsPanel)
{
    setBar([](BarPrefs& bar) {
        bar.pinnedApps = {dragID("A"), dragID("B"), dragID("C"), dragID("D")};
    });
    model_.refresh();
    // Counts how often the drag reports a change. Reports without a crossed centre would be
    // needless work for whatever listens.
    QSignalSpy changes(&drag_, &TaskbarDrag::changed);
    const TaskbarDrag::Frames laid = frames();
    drag_.beginDrag(entryWithId(dragID("A")), "0", 20, laid);
    EXPECT_EQ(changes.size(), 1);
    // The centre of B is 62. Standing exactly on it doesn't count as crossing, so the state
    // changes only with the 63 below.
    for (double x : {25.0, 40.0, 61.0, 62.0})
        drag_.dragMoved(x);
    EXPECT_EQ(changes.size(), 1) << "no centre crossed yet";
    drag_.dragMoved(63);
    drag_.dragMoved(90);
    EXPECT_EQ(changes.size(), 2);
    drag_.dragMoved(105);
    EXPECT_EQ(changes.size(), 3);
    // Goes back over C (104) and B (62) in one step, which is still a single change.
    drag_.dragMoved(50);
    EXPECT_EQ(changes.size(), 4);
    EXPECT_TRUE(slides("1").isEmpty()) << "another bar's buttons stay";
}

TEST_F(TaskbarDragTest, WithoutItsFrameADragStillDropsFromTheLiveFrames)
{
    setBar([](BarPrefs& bar) { bar.pinnedApps = {dragID("A"), dragID("B"), dragID("C")}; });
    model_.refresh();
    TaskbarDrag::Frames laid = frames();
    // Leaves out the frame of the dragged button itself, so beginDrag() has nothing to measure
    // from and starts no drag.
    laid.remove(dragID("A"));
    drag_.beginDrag(entryWithId(dragID("A")), "0", 20, laid);
    EXPECT_FALSE(drag_.state());
    // The place is worked out from the frames passed in and needs no drag state. 90 lies past the
    // centre of B (62) but before that of C (104), so A goes before C.
    const std::optional<TaskbarDrag::Place> place =
        drag_.dropPlace(entryWithId(dragID("A")), 90, laid);
    ASSERT_TRUE(place);
    ASSERT_TRUE(place->before);
    EXPECT_EQ(place->before->id, dragID("C"));
}

// One row of the drop table: what is dropped, on which button, whether the drop is accepted, and
// the pins and opened files afterwards.
struct DropCase {
    const char* name;
    // Dropped names: "*.desktop" an application, another name a document, "http:" a web link.
    QStringList dropped;
    // The letter of the button dropped on; empty for the bar.
    QString target;
    // The expected return value. It can be true although nothing is pinned or opened, as with
    // documents dropped on the bar.
    bool taken;
    QStringList pinnedAfter;
    QStringList opened;
};

class TaskbarDrops : public TaskbarDragTest, public testing::WithParamInterface<DropCase> {};

TEST_P(TaskbarDrops, PinApplicationsAndOpenFilesWithTheTarget)
{
    const DropCase& param = GetParam();
    // A and B are pinned and E runs without a pin, so a row can aim at either kind of button or at
    // the bar.
    setBar([](BarPrefs& bar) { bar.pinnedApps = {dragID("A"), dragID("B")}; });
    run(10, dragID("E"), "E", 1);
    open(10, "E window");
    model_.refresh();
    // The order of the names is kept, since it decides the order of the new pins. An application's
    // file name is completed to its identifier: "C.desktop" becomes "org.example.C.desktop".
    QList<QUrl> urls;
    for (const QString& name : param.dropped) {
        if (name.startsWith("http:"))
            urls << QUrl(name);
        else if (name.endsWith(".desktop"))
            urls << QUrl::fromLocalFile("/usr/share/applications/org.example." + name);
        else
            urls << QUrl::fromLocalFile(root() + "/" + name);
    }
    // Left empty for a drop on the bar itself.
    std::optional<TaskbarApp> target;
    if (!param.target.isEmpty())
        target = entryWithId(dragID(param.target.toLatin1().constData()));
    EXPECT_EQ(drag_.handleFileDrop(urls, target), param.taken);
    EXPECT_EQ(letters(pinned()), param.pinnedAfter);
    // Each opened file reads "name@letter", so "notes.txt@E" is notes.txt opened with E.
    QStringList opened;
    for (const auto& opening : workspace().filesOpenedWithApplication())
        for (const QString& path : opening.paths)
            opened << path.section(u'/', -1) + "@" + opening.bundleIdentifier.section(u'.', -1);
    EXPECT_EQ(opened, param.opened);
}

// Applications dropped on a pinned button go before it in the order dropped: C and D on B give A,
// C, D, B. On a running button or on the bar they go to the end. In a mixed drop each part is
// handled by its kind, and a drop without any local file is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskbarDrops,
    testing::Values(
        DropCase{"twoAppsOnAPinnedButton", {"C.desktop", "D.desktop"}, "B", true,
                 {"A", "C", "D", "B"}, {}},
        DropCase{"aPinnedAppMoves", {"B.desktop"}, "A", true, {"B", "A"}, {}},
        DropCase{"documentAndAppOnARunningButton", {"notes.txt", "C.desktop"}, "E", true,
                 {"A", "B", "C"}, {"notes.txt@E"}},
        DropCase{"documentsOnTheBar", {"notes.txt", "plan.odt"}, "", true, {"A", "B"}, {}},
        DropCase{"appOnTheBar", {"D.desktop"}, "", true, {"A", "B", "D"}, {}},
        DropCase{"unknownApplication", {"Nothing.desktop"}, "A", true, {"A", "B"}, {}},
        DropCase{"noFiles", {"http://example.org/page"}, "A", false, {"A", "B"}, {}},
        DropCase{"nothing", {}, "A", false, {"A", "B"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
