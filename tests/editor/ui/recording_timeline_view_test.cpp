#include "brand/brand.h"
#include "brand/elided_line.h"
#include "editor/editor_packages.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_ruler.h"
#include "editor/recording_editor_time.h"
#include "editor/ui/recording_timeline_view.h"
#include "editor/ui/recording_transition_editor.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QMenu>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Scale = RecordingTimelineScale;

TEST(TimelineScale, TheRulerStepIsTheFirstThatIsSeventyPointsLong)
{
    const struct {
        double pps;
        double step;
    } cases[] = {{700, 0.1}, {699, 0.2}, {140, 0.5}, {70, 1}, {35, 2}, {14, 5},
                 {7, 10},    {6.9, 15}, {2.5, 30},  {1, 120}, {0.1, 900}, {0.04, 1800}, {0.01, 3600}, {0, 3600}};
    for (const auto& c : cases)
        EXPECT_EQ(Scale::majorStep(c.pps), c.step) << c.pps;
}

TEST(TimelineScale, TicksRunFromNoughtToTheDurationEveryFifthMajor)
{
    // 700 points a second: a tick every 0.02 s, labels in tenths.
    const std::vector<Scale::Tick> fine = Scale::ticks(0.3, 700);
    ASSERT_EQ(fine.size(), 16u); // 15 × 0.02 lies a hair past 0.3: the tolerance keeps it
    for (size_t i = 0; i < fine.size(); ++i) {
        EXPECT_DOUBLE_EQ(fine[i].time, double(i) * 0.02);
        EXPECT_EQ(fine[i].major, i % 5 == 0);
    }
    EXPECT_EQ(Scale::label(fine[5].time, Scale::majorStep(700)), QStringLiteral("0:00.1"));
    EXPECT_EQ(Scale::label(0, 0.5), QStringLiteral("0:00.0"));
    EXPECT_EQ(Scale::label(65, 10), QStringLiteral("1:05"));
    EXPECT_EQ(Scale::label(3600, 600), QStringLiteral("1:00:00"));

    // An empty output still has its tick at nought; a negative one none.
    const std::vector<Scale::Tick> empty = Scale::ticks(0, 7);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_TRUE(empty[0].major);
    EXPECT_TRUE(Scale::ticks(-1, 7).empty());
    EXPECT_TRUE(Scale::ticks(std::nan(""), 7).empty());

    // A long output: ticks from their index, not summed, so the last lies on the hour.
    const std::vector<Scale::Tick> hour = Scale::ticks(3600, 7);
    ASSERT_EQ(hour.size(), 1801u);
    EXPECT_EQ(hour.back().time, 3600);
    EXPECT_TRUE(hour.back().major);
}

TEST(TimelineScale, TheScaleFitsTheOutputAtNoughtAndStaysWithinItsLimits)
{
    const struct {
        double visible, duration, zoom, pps, width;
    } cases[] = {
        {1000, 600, 0, 1.62, 1000},          {1000, 600, 0.5, 11.6189, 600 * 11.6189 + 28},
        {1000, 600, 1, 83.3333, 50028},      {1000, 2, 0, 486, 1000},
        {1000, 2, 1, 486, 1000},             {1000, 10800, 0, 0.5, 5428},
        {100, 10, 0, 9.2, 120},              {1000, 0, 0, 1944, 1000},
        {1000, 600, 7, 83.3333, 50028},      {1000, 600, -1, 1.62, 1000},
    };
    for (const auto& c : cases) {
        const double pps = Scale::pointsPerSecond(c.visible, c.duration, c.zoom);
        EXPECT_NEAR(pps, c.pps, 0.001) << c.visible << " " << c.duration << " " << c.zoom;
        EXPECT_NEAR(Scale::contentWidth(c.visible, c.duration, pps), c.width, 0.1) << c.duration;
    }
    for (const double pps : {0.5, 1.62, 83.3, 486.0})
        for (const double t : {0.0, 0.1, 12.34, 599.99}) {
            EXPECT_DOUBLE_EQ(Scale::x(t, pps), 14 + t * pps);
            EXPECT_NEAR(Scale::time(Scale::x(t, pps), pps), t, 1e-9);
        }
}

TEST(TimelineClipMoves, AClipLandsAfterTheOtherClipsWhoseCentresLieBeforeItsNewCentre)
{
    // Three clips of 10 s at 10 points a second: centres 5, 15 and 25 s.
    RecordingClips clips(3);
    for (int i = 0; i < 3; ++i) {
        clips[size_t(i)].start = i * 10;
        clips[size_t(i)].end = i * 10 + 10;
    }
    const RecordingCut cut(clips, {});
    const struct {
        int index;
        double dx;
        int target;
    } cases[] = {
        {0, 120, 1},  // centre 17 s: past the second's 15 s
        {0, 90, 0},   // centre 14 s: nowhere new
        {0, 100, 0},  // centre 15 s, equal to the second's: not past it
        {0, 500, 2},  // past the end
        {2, -260, 0}, // before the start
        {2, -110, 1},
        {1, 0, 1},    // onto itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingClipRow::moveTarget(cut, c.index, c.dx, 10), c.target) << c.index << " by " << c.dx;
}

namespace {

// A track row that says what it was told.
class StandInRow final : public RecordingTimelineRow {
public:
    using RecordingTimelineRow::RecordingTimelineRow;
    void setScale(double pps) override { pps_ = pps; }
    double pps_ = 0;
};

} // namespace

class TimelineViewTest : public testing_support::SimDesktopTest {
protected:
    ~TimelineViewTest() override { RecordingEditorPanels::reset(); }

    void show(RecordingTimelineView& view)
    {
        view.resize(1120, view.height());
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    static void saveShot(QWidget& widget, const QString& name)
    {
        QDir().mkpath(testing_support::buildPath(u"screenshots"));
        widget.grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
    }
};

TEST_F(TimelineViewTest, TheRulerScrubsThePlayheadAndTheWheelZooms)
{
    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Ruled", 3));
    RecordingTimelineView view(*model);
    show(view);
    EXPECT_EQ(view.height(), 138);
    // The whole output fits the visible 1,000 points.
    EXPECT_NEAR(view.pointsPerSecond(), 972.0 / model->cut().duration, 1e-9);
    EXPECT_EQ(view.playhead()->geometry(), QRect(9, 8, 10, 86));

    const double pps = view.pointsPerSecond();
    QTest::mousePress(view.ruler(), Qt::LeftButton, {}, QPoint(int(14 + pps), 11));
    EXPECT_NEAR(model->playhead(), 1, 1.0 / pps);
    QTest::mouseMove(view.ruler(), QPoint(int(14 + 2 * pps), 11));
    QMouseEvent drag(QEvent::MouseMove, QPointF(14 + 2 * pps, 11), view.ruler()->mapToGlobal(QPointF(14 + 2 * pps, 11)),
                     Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(view.ruler(), &drag);
    EXPECT_NEAR(model->playhead(), 2, 1.0 / pps);
    QTest::mouseRelease(view.ruler(), Qt::LeftButton, {}, QPoint(int(14 + 2 * pps), 11));
    // The playhead's line lies on the ruler's x for its time.
    EXPECT_NEAR(view.playhead()->geometry().center().x() + 0.5, Scale::x(model->playhead(), pps), 1);
    // Left of nought the time is held to the output.
    QTest::mouseClick(view.ruler(), Qt::LeftButton, {}, QPoint(2, 11));
    EXPECT_EQ(model->playhead(), 0);

    // Ctrl with the wheel zooms in and back out; the wheel alone does not zoom.
    auto* viewport = view.findChild<QScrollArea*>()->viewport();
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_NEAR(model->zoom(), 0.6 * std::log(1.25), 1e-9);
    // 3 s at up to 400 points a second.
    EXPECT_GT(view.pointsPerSecond(), pps);
    wheel(120, Qt::NoModifier);
    EXPECT_NEAR(model->zoom(), 0.6 * std::log(1.25), 1e-9);
    wheel(-240, Qt::ControlModifier);
    EXPECT_EQ(model->zoom(), 0);
    EXPECT_NEAR(view.pointsPerSecond(), pps, 1e-9);

    // A touchpad pinch moves the zoom from where it began by 0.6 × ln(magnification), within
    // 0 … 1.
    const auto pinch = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(50, 50), QPointF(50, 50),
                                  viewport->mapToGlobal(QPointF(50, 50)), value, QPointF());
        QApplication::sendEvent(viewport, &event);
    };
    const struct {
        std::vector<double> steps;
        double zoom;
    } pinches[] = {{{1.0}, 0.3 + 0.6 * std::log(2.0)}, {{0.5, -1.0 / 3}, 0.3}, {{-0.5}, 0}, {{3, 3}, 1}};
    for (const auto& p : pinches) {
        model->setZoom(0.3);
        pinch(Qt::BeginNativeGesture, 0);
        for (const double step : p.steps)
            pinch(Qt::ZoomNativeGesture, step);
        pinch(Qt::EndNativeGesture, 0);
        EXPECT_NEAR(model->zoom(), p.zoom, 1e-9) << p.steps.size();
    }
    saveShot(view, "timeline_ruler");
}

TEST_F(TimelineViewTest, ClipsAreSelectedCutAndTrimmedOnTheClipRow)
{
    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Clipped", 3));
    RecordingTimelineView view(*model);
    show(view);
    RecordingClipRow* row = view.clipRow();
    const double pps = view.pointsPerSecond();
    ASSERT_EQ(row->boxes().size(), 1u);
    EXPECT_NEAR(row->boxes()[0].left(), 14, 1e-9);
    EXPECT_NEAR(row->boxes()[0].width(), model->cut().duration * pps, 1e-9);

    // A click selects without moving the playhead; one beside the clips clears the selection.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(int(14 + pps), 30));
    EXPECT_EQ(model->selected(RecordingEditorModel::Selection::clip), model->clips()[0].id);
    EXPECT_EQ(model->playhead(), 0);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 30));
    EXPECT_FALSE(model->selected(RecordingEditorModel::Selection::clip));

    // In split mode a click cuts the clip there.
    model->setSplitMode(true);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(int(std::lround(14 + 1.5 * pps)), 30));
    ASSERT_EQ(model->clips().size(), 2u);
    EXPECT_NEAR(model->clips()[0].end, 1.5, 1.0 / pps);
    ASSERT_EQ(row->boxes().size(), 2u);
    model->setSplitMode(false);
    saveShot(view, "timeline_two_clips");

    // The first clip's end handle dragged 100 points left trims it by as much output time.
    const QRectF first = row->boxes()[0];
    const double end = model->clips()[0].end;
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(int(first.right()) - 3, 30));
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(int(first.right()) - 103, 30));
    EXPECT_NEAR(model->clips()[0].end, end - 100 / pps, 1e-6);
    // The shorter output fits the visible width again.
    EXPECT_NEAR(row->boxes()[0].width(), model->cut().placed[0].length * view.pointsPerSecond(), 1e-6);
    EXPECT_NEAR(row->boxes()[1].right(), 14 + model->cut().duration * view.pointsPerSecond(), 1e-6);
    // Its start handle dragged past the end leaves the shortest clip.
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(int(first.left()) + 3, 30));
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(int(first.left()) + 900, 30));
    EXPECT_NEAR(model->clips()[0].end - model->clips()[0].start, 0.1, 1e-9);
    model->undo();
    model->undo();
    EXPECT_NEAR(model->clips()[0].end, end, 1e-9);
    // A press on a handle let go where it began trims nothing.
    const bool couldUndo = model->canUndo();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(int(first.right()) - 3, 30));
    EXPECT_NEAR(model->clips()[0].end, end, 1e-9);
    EXPECT_EQ(model->canUndo(), couldUndo);

    // In split mode the handles still trim: the end handle dragged 100 points left cuts nothing.
    model->setSplitMode(true);
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(int(first.right()) - 3, 30));
    QTest::mouseMove(row, QPoint(int(first.right()) - 53, 30));
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(int(first.right()) - 103, 30));
    ASSERT_EQ(model->clips().size(), 2u);
    EXPECT_NEAR(model->clips()[0].end, end - 100 / pps, 1e-6);
    // A press on a handle let go where it began neither trims nor cuts.
    const QRectF trimmed = row->boxes()[0];
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(int(trimmed.left()) + 3, 30));
    ASSERT_EQ(model->clips().size(), 2u);
    EXPECT_NEAR(model->clips()[0].start, 0, 1e-9);
    model->setSplitMode(false);
}

TEST_F(TimelineViewTest, AClipDraggedAcrossAnotherMovesThereAndAShortDragIsAClick)
{
    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Moved", 3));
    model->split(0, 1);
    ASSERT_EQ(model->clips().size(), 2u);
    const QUuid first = model->clips()[0].id;
    RecordingTimelineView view(*model);
    show(view);
    RecordingClipRow* row = view.clipRow();
    const QPointF middle = row->boxes()[0].center();
    const auto drag = [&](double dx) {
        QTest::mousePress(row, Qt::LeftButton, {}, middle.toPoint());
        QMouseEvent moved(QEvent::MouseMove, middle + QPointF(dx, 0), row->mapToGlobal(middle + QPointF(dx, 0)),
                          Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(row, &moved);
        QTest::mouseRelease(row, Qt::LeftButton, {}, (middle + QPointF(dx, 0)).toPoint());
    };
    // Under 6 points: a click, nothing moves and nothing is recorded.
    const bool couldUndo = model->canUndo();
    drag(5);
    EXPECT_EQ(model->clips()[0].id, first);
    EXPECT_EQ(model->canUndo(), couldUndo);
    // Past the second clip's centre: the first clip becomes the second, in one undo step.
    drag(row->boxes()[1].center().x() - middle.x() + 10);
    ASSERT_EQ(model->clips().size(), 2u);
    EXPECT_EQ(model->clips()[1].id, first);
    EXPECT_EQ(model->selected(RecordingEditorModel::Selection::clip), first);
    saveShot(view, "timeline_moved");
    model->undo();
    EXPECT_EQ(model->clips()[0].id, first);
}

TEST_F(TimelineViewTest, FamilyRowsShowInTheirPlacesAndTheAddMenuOffersHiddenOnes)
{
    bool musicShown = false;
    bool zoomShown = true;
    std::vector<StandInRow*> made;
    const auto addRow = [&](int place, bool& shown, int height, const QString& entry) {
        RecordingEditorPanels::addTimelineRow({
            place,
            [&shown](const RecordingEditorModel&) { return shown; },
            [height](const RecordingEditorModel&) { return height; },
            [entry](RecordingEditorModel&, QWidget* parent) { return new QWidget(parent); },
            [&made](RecordingEditorModel&, QWidget* parent) {
                made.push_back(new StandInRow(parent));
                return made.back();
            },
            entry,
            [&shown](RecordingEditorModel& model) {
                shown = true;
                emit model.stateChanged();
            },
            {},
        });
    };
    addRow(7, musicShown, 30, QStringLiteral("Audio track…"));
    addRow(1, zoomShown, 56, QStringLiteral("Zoom track"));

    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Rowed", 3));
    RecordingTimelineView view(*model);
    show(view);
    // The zoom row only: its height and spacing on top of the bare view.
    EXPECT_EQ(view.height(), 138 + 62);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->geometry().top(), 8 + 22 + 6 + 78 + 6);
    EXPECT_EQ(made[0]->height(), 56);
    EXPECT_EQ(made[0]->pps_, view.pointsPerSecond());
    EXPECT_EQ(view.playhead()->height(), 106 + 62);

    auto* add = view.findChild<QToolButton*>();
    ASSERT_TRUE(add);
    EXPECT_TRUE(add->isVisibleTo(&view));
    emit add->menu()->aboutToShow();
    ASSERT_EQ(add->menu()->actions().size(), 1);
    EXPECT_EQ(add->menu()->actions()[0]->text(), QStringLiteral("Audio track…"));
    add->menu()->actions()[0]->trigger();

    // The music row under the zoom row, the zoom row's view kept.
    EXPECT_EQ(view.height(), 138 + 62 + 36);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->geometry().top(), made[0]->geometry().bottom() + 1 + 6);
    EXPECT_FALSE(add->isVisibleTo(&view));
    saveShot(view, "timeline_rows");

    // Held lower than its rows need, the timeline keeps one row in sight and the others
    // scroll up and down, their titles with them; given the room again, it shows them all.
    auto* rows = view.findChild<QScrollArea*>();
    ASSERT_TRUE(rows);
    view.setHeightLimit(100);
    EXPECT_EQ(view.height(), 138 + 36);
    QCoreApplication::processEvents();
    ASSERT_GT(rows->verticalScrollBar()->maximum(), 0);
    const int titleTop = add->mapTo(&view, QPoint(0, 0)).y();
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
    EXPECT_EQ(add->mapTo(&view, QPoint(0, 0)).y(), titleTop - rows->verticalScrollBar()->maximum());
    const QPoint lastRow = made[1]->mapTo(&view, QPoint(0, made[1]->height() - 1));
    EXPECT_LT(lastRow.y(), rows->viewport()->mapTo(&view, QPoint(0, rows->viewport()->height())).y());
    view.setHeightLimit(1000);
    EXPECT_EQ(view.height(), 138 + 62 + 36);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows->verticalScrollBar()->maximum(), 0);

    // A zoom step tells every row its new scale.
    model->setZoom(1);
    EXPECT_EQ(made[0]->pps_, view.pointsPerSecond());
    EXPECT_EQ(made[1]->pps_, view.pointsPerSecond());
    EXPECT_EQ(made[1]->width(), int(std::ceil(Scale::contentWidth(1000, model->cut().duration, view.pointsPerSecond()))));
}

// The rows the editor itself puts on the timeline: their "Add track" entries, in the menu's
// order, as a plain recording (no key press, no camera video) offers them.
TEST_F(TimelineViewTest, TheAddMenuNamesTheEditorsOwnTracks)
{
    const RecordingEditorController controller;
    std::vector<RecordingEditorPanels::TimelineRow> rows = RecordingEditorPanels::timelineRows();
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.place < b.place; });
    QStringList entries;
    for (const RecordingEditorPanels::TimelineRow& row : rows)
        if (row.add)
            entries << row.entry;
    EXPECT_EQ(entries, (QStringList{"Zoom track", "Text track", "Captions track", "Keys track", "Masks track",
                                    "Image track", QStringLiteral("Audio track\u2026"), "Scenes track"}));

    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Plain", 3));
    RecordingTimelineView view(*model);
    show(view);
    auto* add = view.findChild<QToolButton*>();
    ASSERT_TRUE(add);
    emit add->menu()->aboutToShow();
    QStringList offered;
    for (const QAction* action : add->menu()->actions())
        offered << action->text();
    EXPECT_EQ(offered, (QStringList{"Zoom track", "Text track", "Captions track", "Masks track", "Image track",
                                    QStringLiteral("Audio track\u2026")}));
}

// The title column shows every name whole: the "Add track" button, and each of the editor's
// own rows as the menu adds them, in English and in French (whose names are longer); a plain
// project with no rows keeps the column's least width.
TEST_F(TimelineViewTest, TheTitleColumnShowsEveryRowsNameAndTheAddButtonWhole)
{
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "French" : "English");
        QTranslator translation;
        if (french) {
            ASSERT_TRUE(translation.load(QStringLiteral(":/i18n/tavelin_fr.qm")));
            QCoreApplication::installTranslator(&translation);
        }
        const auto untranslate = qScopeGuard([&] { QCoreApplication::removeTranslator(&translation); });
        const RecordingEditorController controller;
        const auto model = editor_testing::loadedModel(
            editor_testing::makePackage(root(), french ? "Nommé" : "Named", 3));
        RecordingTimelineView view(*model);
        show(view);
        auto* add = view.findChild<QToolButton*>();
        ASSERT_TRUE(add);
        if (!french) {
            EXPECT_EQ(view.titleWidth(), RecordingTimelineView::leastTitleWidth);
        }
        EXPECT_GE(add->width(), add->sizeHint().width()) << add->text().toStdString();

        // Every entry that adds its row at once (the audio one asks for a file first).
        QStringList added;
        for (bool more = true; more;) {
            more = false;
            emit add->menu()->aboutToShow();
            for (QAction* action : add->menu()->actions())
                if (!action->text().endsWith(QChar(0x2026)) && !added.contains(action->text())) {
                    added << action->text();
                    action->trigger();
                    more = true;
                    break;
                }
        }
        EXPECT_EQ(added.size(), 5) << added.join(", ").toStdString();
        QApplication::processEvents();
        const QList<ElidedLine*> names = view.findChildren<ElidedLine*>();
        EXPECT_EQ(names.size(), added.size());
        for (const ElidedLine* name : names)
            EXPECT_EQ(name->shownText(), name->text()) << name->width() << " for " << name->text().toStdString();
        EXPECT_GE(view.titleWidth(), RecordingTimelineView::leastTitleWidth);
        // The output starts where the column ends.
        EXPECT_EQ(view.ruler()->mapTo(&view, QPoint()).x(), view.titleWidth());
        saveShot(view, french ? "timeline_titles_fr" : "timeline_titles");
    }
}

// A picture to look at: the filmstrip in three clips, the second named, faster, muted and
// without its pointer, the first selected.
TEST_F(TimelineViewTest, ClipsShowTheirPicturesAndMarks)
{
    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Pictured", 6));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !model->filmstrip().empty(); }));
    model->split(0, 2);
    model->split(1, 4);
    RecordingClips clips = model->clips();
    ASSERT_EQ(clips.size(), 3u);
    clips[1].name = QStringLiteral("Intro");
    clips[1].speed = 2;
    clips[1].muted = true;
    clips[1].hidePointer = true;
    model->apply(clips);
    // A full-screen card a second into the first clip: the video holds there for its second.
    model->changeLook(false, [](RecordingEditState& state) {
        state.effects.texts.items.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                     {"start", 1.0}, {"end", 2.0}, {"layout", "card"}});
    });
    ASSERT_EQ(model->cut().placed[0].holds.size(), 1u);
    model->select(RecordingEditorModel::Selection::clip, model->clips()[0].id);
    RecordingTimelineView view(*model);
    show(view);
    saveShot(view, "timeline_clips_marked");
    RecordingClipRow* row = view.clipRow();
    ASSERT_EQ(row->boxes().size(), 3u);

    // The clips' drawings are kept between paints, but follow the selection and the clip: the
    // outline's top edge is the accent colour only on the selected clip.
    const auto outlined = [&](size_t i) {
        const QImage shot = row->grab().toImage();
        const QColor seen = shot.pixelColor(QPointF(row->boxes()[i].center().x(), 1).toPoint() * shot.devicePixelRatio());
        return seen.rgb() == Brand::accent().rgb();
    };
    EXPECT_TRUE(outlined(0));
    EXPECT_FALSE(outlined(2));
    model->select(RecordingEditorModel::Selection::clip, model->clips()[2].id);
    EXPECT_FALSE(outlined(0));
    EXPECT_TRUE(outlined(2));

    // A new window colour is drawn everywhere, under the markers and in the clips' corners.
    QPalette red = row->palette();
    red.setColor(QPalette::Window, Qt::red);
    row->setPalette(red);
    const QImage shot = row->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    EXPECT_EQ(shot.pixelColor((QPointF(row->boxes()[1].center().x(), 70) * ratio).toPoint()).rgb(), QColor(Qt::red).rgb());
    EXPECT_EQ(shot.pixelColor((row->boxes()[1].topLeft() * ratio).toPoint()).rgb(), QColor(Qt::red).rgb());
}

TEST(TimelineClipTrims, AnEdgeShowsWhereTheTrimWillPutIt)
{
    // A clip of recording 10 … 20 s in a recording of 30 s.
    const auto placedOf = [](double speed) {
        RecordingClip clip;
        clip.start = 10;
        clip.end = 20;
        clip.speed = speed;
        RecordingCut::Placed placed(0, clip);
        placed.length = 10 / speed;
        return placed;
    };
    using Edge = RecordingClipEdits::Edge;
    const struct {
        double speed;
        Edge edge;
        double delta, recording, shown;
    } cases[] = {
        {1, Edge::end, 3, 30, 3},
        {1, Edge::end, 100, 30, 10},      // stops at the recording's end
        {1, Edge::start, -100, 30, -10},  // stops at its start
        {1, Edge::end, -100, 30, -9.9},   // 0.1 s short of the other edge
        {1, Edge::start, 100, 30, 9.9},
        {4, Edge::start, 100, 30, 9.9 / 4}, // 0.1 s of recording time at any speed
        {2, Edge::end, 5, 40, 5},         // 50 points at 10 a second: 10 s more of the recording
        {1, Edge::end, 3, 0, -9.9},       // nothing loaded: a recording of nought
    };
    for (const auto& c : cases)
        EXPECT_NEAR(RecordingClipRow::shownTrim(placedOf(c.speed), c.edge, c.delta, c.recording), c.shown, 1e-9)
            << c.speed << " " << int(c.edge) << " " << c.delta;
}

TEST(TimelineClipMarkers, AMarkerSitsOnTheBoundaryOrInTheMiddleOfTheCrossfade)
{
    RecordingClips clips(4);
    for (int i = 0; i < 4; ++i) {
        clips[size_t(i)].start = i * 10;
        clips[size_t(i)].end = i * 10 + 10;
    }
    clips[0].transition = {RecordingTransition::Kind::crossfade, 2};
    clips[1].transition = {RecordingTransition::Kind::fadeThroughBlack, 2};
    const RecordingCut cut(clips, {});
    // The crossfade overlaps 8 … 10 s; the fade and no transition keep the clips end to end.
    EXPECT_DOUBLE_EQ(RecordingClipRow::boundary(cut, 0), 9);
    EXPECT_DOUBLE_EQ(RecordingClipRow::boundary(cut, 1), cut.placed[2].start);
    EXPECT_DOUBLE_EQ(RecordingClipRow::boundary(cut, 2), cut.placed[3].start);
}

namespace {

// A press at `from`, moves by each of `steps` points in turn, and the release where the last
// one ended.
void dragOn(QWidget* widget, QPointF from, const std::vector<double>& steps, bool release = true)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from.toPoint());
    QPointF at = from.toPoint();
    for (const double dx : steps) {
        at += QPointF(dx, 0);
        QMouseEvent moved(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(widget, &moved);
    }
    if (release)
        QTest::mouseRelease(widget, Qt::LeftButton, {}, at.toPoint());
}

} // namespace

TEST_F(TimelineViewTest, ATrimmedEdgeFollowsThePointerAndIsMadeAtTheRelease)
{
    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Trimmed", 3));
    model->split(0, 1.5);
    RecordingTimelineView view(*model);
    show(view);
    RecordingClipRow* row = view.clipRow();
    const double pps = view.pointsPerSecond();
    const QRectF first = row->boxes()[0];
    const QRectF second = row->boxes()[1];
    ASSERT_TRUE(row->handles(0));
    EXPECT_EQ(row->handles(0)->first, QRectF(first.left(), 0, 9, 58));
    EXPECT_EQ(row->handles(0)->second, QRectF(first.right() - 9, 0, 9, 58));

    // One point already trims: the box grows with the pointer, the next clip stays, nothing is
    // recorded yet.
    const bool couldUndo = model->canUndo();
    dragOn(row, QPointF(first.right() - 3, 30), {1, -41}, false);
    ASSERT_TRUE(row->trimming());
    EXPECT_EQ(row->trimming()->edge, RecordingClipEdits::Edge::end);
    EXPECT_NEAR(row->trimming()->delta, -40 / pps, 1e-9);
    EXPECT_NEAR(row->boxes()[0].width(), first.width() - 40, 1e-6);
    EXPECT_EQ(row->boxes()[1], second);
    EXPECT_EQ(model->canUndo(), couldUndo);
    saveShot(view, "timeline_live_trim");
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(int(first.right()) - 43, 30));
    EXPECT_FALSE(row->trimming());
    EXPECT_NEAR(model->clips()[0].end, 1.5 - 40 / pps, 1e-6);
    model->undo();

    // The end dragged past the next clip's start: the box runs over it while dragged, and the
    // trim lengthens the clip, the next one following it.
    dragOn(row, QPointF(first.right() - 3, 30), {100}, false);
    EXPECT_NEAR(row->boxes()[0].right(), first.right() + 100, 1e-6);
    EXPECT_EQ(row->boxes()[1], second);
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(int(first.right()) + 97, 30));
    EXPECT_NEAR(model->clips()[0].end, 1.5 + 100 / pps, 1e-6);
    EXPECT_NEAR(model->cut().placed[1].start, model->cut().placed[0].length, 1e-9);
    model->undo();

    // The start edge dragged far to the left stops at the recording's start; while it is
    // dragged the box shows where it stops.
    dragOn(row, QPointF(second.left() + 3, 30), {-500}, false);
    EXPECT_NEAR(row->boxes()[1].left(), second.left() - 1.5 * pps, 1e-6);
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(int(second.left()) - 497, 30));
    EXPECT_NEAR(model->clips()[1].start, 0, 1e-9);
    model->undo();

    // A box trimmed live to almost nothing is still drawn 6 wide, and shows no handles.
    model->setZoom(0);
    dragOn(row, QPointF(row->boxes()[0].right() - 3, 30), {-2000}, false);
    EXPECT_NEAR(row->boxes()[0].width(), std::max(0.1 * pps, 6.0), 1e-6);
    const double shown = row->boxes()[0].width();
    EXPECT_EQ(bool(row->handles(0)), shown >= 26);
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(int(first.right()) - 2003, 30));
    EXPECT_NEAR(model->clips()[0].end - model->clips()[0].start, 0.1, 1e-9);
}

TEST_F(TimelineViewTest, AMovedClipLosesItsHandlesAndANarrowOneHasNone)
{
    // 6 s at 162 points a second: a clip of 20 points lasts more than 0.1 s.
    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Handles", 6));
    model->split(0, 3);
    model->split(0, 3 - 20 / (972.0 / 6));
    RecordingTimelineView view(*model);
    show(view);
    RecordingClipRow* row = view.clipRow();
    ASSERT_EQ(row->boxes().size(), 3u);
    EXPECT_FALSE(row->handles(1)) << row->boxes()[1].width();
    EXPECT_TRUE(row->handles(2));

    // While the last clip is dragged it lies over the others without its handles.
    dragOn(row, row->boxes()[2].center(), {-10, -200}, false);
    ASSERT_TRUE(row->moving());
    EXPECT_EQ(row->moving()->index, 2);
    EXPECT_EQ(row->moving()->dx, -210);
    EXPECT_FALSE(row->handles(2));
    EXPECT_EQ(model->selected(RecordingEditorModel::Selection::clip), model->clips()[2].id);
    saveShot(view, "timeline_moving");
    QTest::mouseRelease(row, Qt::LeftButton, {}, (row->boxes()[2].center() - QPointF(210, 0)).toPoint());
    EXPECT_FALSE(row->moving());
}

TEST_F(TimelineViewTest, EachClipAndMarkerIsOneElementForAssistiveTechnologies)
{
    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Spoken", 3));
    model->split(0, 1.5);
    RecordingClips clips = model->clips();
    clips[1].name = QStringLiteral("Intro");
    clips[0].transition.kind = RecordingTransition::Kind::crossfade;
    model->apply(clips);
    model->select(RecordingEditorModel::Selection::clip, clips[1].id);
    RecordingTimelineView view(*model);
    show(view);
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(view.clipRow());
    ASSERT_TRUE(row);
    ASSERT_EQ(row->childCount(), 3);
    const RecordingCut& cut = model->cut();
    EXPECT_EQ(row->child(0)->text(QAccessible::Name),
              QStringLiteral("Clip 1, ") + RecordingEditorTime::text(cut.placed[0].length));
    EXPECT_EQ(row->child(1)->text(QAccessible::Name),
              QStringLiteral("Intro, ") + RecordingEditorTime::text(cut.placed[1].length));
    EXPECT_FALSE(row->child(0)->state().selected);
    EXPECT_TRUE(row->child(1)->state().selected);
    EXPECT_EQ(row->child(2)->text(QAccessible::Name), QStringLiteral("Transition: Crossfade"));
    EXPECT_EQ(row->child(2)->role(), QAccessible::Button);
    EXPECT_EQ(row->indexOfChild(row->child(1)), 1);
    EXPECT_EQ(row->child(1)->rect().topLeft(), view.clipRow()->mapToGlobal(view.clipRow()->boxes()[1].toAlignedRect().topLeft()));

    model->select(RecordingEditorModel::Selection::clip, clips[0].id);
    EXPECT_TRUE(row->child(0)->state().selected);
    EXPECT_FALSE(row->child(1)->state().selected);

    // Pressing the marker opens its transition editor.
    row->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(view.clipRow()->transitionEditor());
    EXPECT_EQ(view.clipRow()->editingTransition(), clips[0].id);
    view.clipRow()->transitionEditor()->window()->close();

    // One clip: one element, no marker.
    model->apply(RecordingClipEdits::join(model->clips(), 0));
    EXPECT_EQ(row->childCount(), 1);
    EXPECT_FALSE(row->child(1));
}
