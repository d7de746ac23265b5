// The clip menu, the transition markers with their editor and the renaming of a clip.
#include "brand/brand_fonts.h"
#include "editor/editor_packages.h"
#include "editor/ui/recording_clip_menu.h"
#include "editor/ui/recording_timeline_view.h"
#include "editor/ui/recording_transition_editor.h"
#include "recorder/recording_package.h"
#include "recorder/recording_pointer_tracks.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Compares the whole text, looks at this menu alone and not its submenus, and gives null when
// nothing matches. Callers that trigger the entry at once rely on it being there.
QAction* menuEntry(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// A plain separator becomes "-", while a separator with text, such as the section title "Sound at
// another speed", keeps its text. That lets one list check order, grouping and titles together.
QStringList menuTexts(const QMenu& menu)
{
    QStringList made;
    for (const QAction* action : menu.actions())
        made.append(action->isSeparator() && action->text().isEmpty() ? QStringLiteral("-") : action->text());
    return made;
}

void saveMenuShot(QWidget& widget, const QString& name)
{
    // QPixmap::save does not create folders, so the folder has to be there first. The result of
    // saving is not checked: a picture that could not be written does not fail the test.
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    widget.grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
}

} // namespace

// Adds a package builder to the desktop fixture, for the tests that need the entry for hiding the
// pointer; the others make a plain package.
class ClipMenuTest : public testing_support::SimDesktopTest {
protected:
    // A package of `seconds` with a pointer recorded apart from the picture.
    QString withPointer(const char* name, double seconds)
    {
        const QString package = editor_testing::makePackage(root(), name, seconds);
        RecordingProject project = editor_testing::readProject(package);
        QString error;
        // An empty track is enough, since the tests need only its presence. The member is written
        // before the project that names it, so the project on disk does not point to a file that
        // is not there yet.
        EXPECT_TRUE(RecordingPackage::writeMember(package, "pointer.json", RecordingPointerTrack{}.encode(), 0600, &error));
        project.pointerFile = QStringLiteral("pointer.json");
        project.pointerInVideo = false;
        EXPECT_TRUE(RecordingPackage::write(project, package, &error)) << error.toStdString();
        return package;
    }
};

TEST_F(ClipMenuTest, TheEntriesFollowTheClipAndItsNeighbours)
{
    const auto model = editor_testing::loadedModel(withPointer("Menus", 3));
    // Stops here if the track was not loaded, as the list below holds the pointer entry and would
    // differ for that reason alone.
    ASSERT_TRUE(model->hasPointerTrack());
    const QStringList all{"Speed", "Mute", "Hide pointer during this clip", "-", "Join with previous",
                          QString::fromUtf8("Join with next"), QString::fromUtf8("Rename…"), "-", "Delete"};
    {
        // The only clip has no neighbour to join and cannot be deleted, but those entries stay in
        // the menu, turned off, so the list of texts is the same for every clip here.
        RecordingClipMenu alone(*model, 0, {});
        EXPECT_EQ(menuTexts(alone), all);
        for (const char* off : {"Join with previous", "Join with next", "Delete"})
            EXPECT_FALSE(menuEntry(alone, off)->isEnabled()) << off;
        EXPECT_TRUE(menuEntry(alone, QString::fromUtf8("Rename…"))->isEnabled());
    }
    // Two clips split from one: either joins back with the other; a third made elsewhere in the
    // recording does not join.
    model->split(0, 1);
    // The clips now cover 0–1, 1–2 and 2–3 s of the recording. Moving the start of the last to
    // 2.05 leaves a gap of 0.05 s after the second, so those two no longer continue each other
    // although they are still neighbours in the list.
    model->split(1, 2);
    RecordingClips clips = model->clips();
    clips[2].start += 0.05;
    model->apply(clips);
    const struct {
        int index;
        bool previous, next;
    } joins[] = {{0, false, true}, {1, true, false}, {2, false, false}};
    for (const auto& c : joins) {
        RecordingClipMenu menu(*model, c.index, {});
        EXPECT_EQ(menuEntry(menu, "Join with previous")->isEnabled(), c.previous) << c.index;
        EXPECT_EQ(menuEntry(menu, "Join with next")->isEnabled(), c.next) << c.index;
        EXPECT_TRUE(menuEntry(menu, "Delete")->isEnabled());
    }
    // An index the list does not have: an empty menu.
    EXPECT_TRUE(RecordingClipMenu(*model, 3, {}).actions().isEmpty());

    // Joining from the second clip's menu makes one clip again, in one undo step.
    RecordingClipMenu second(*model, 1, {});
    // Clips 0–1 and 1–2 become one that ends at 2; the third stays as it is. A single undo has to
    // bring back all three.
    menuEntry(second, "Join with previous")->trigger();
    ASSERT_EQ(model->clips().size(), 2u);
    EXPECT_NEAR(model->clips()[0].end, 2, 1e-9);
    model->undo();
    EXPECT_EQ(model->clips().size(), 3u);

    // Without a pointer track there is no pointer entry.
    const auto plain = editor_testing::loadedModel(editor_testing::makePackage(root(), "Plain", 3));
    RecordingClipMenu menu(*plain, 0, {});
    EXPECT_FALSE(menuEntry(menu, "Hide pointer during this clip"));
}

TEST_F(ClipMenuTest, EachChoiceIsOneEditAndTheMarkedOneNone)
{
    const auto model = editor_testing::loadedModel(withPointer("Chosen", 3));
    model->split(0, 1.5);
    // Kept to check after each choice that the first clip still stands at index 0, as the choices
    // are made for index 1.
    const QUuid first = model->clips()[0].id;

    RecordingClipMenu menu(*model, 1, {});
    QMenu* speeds = menu.speedMenu();
    ASSERT_TRUE(speeds);
    QStringList shown = menuTexts(*speeds);
    EXPECT_EQ(shown.mid(0, 10), (QStringList{"0.25×", "0.5×", "0.75×", "1×", "1.25×", "1.5×", "2×", "3×", "4×", "8×"}));
    EXPECT_TRUE(menuEntry(*speeds, "1×")->isChecked());
    EXPECT_TRUE(menuEntry(*speeds, "Keep the sound (same pitch)")->isChecked());
    EXPECT_FALSE(menuEntry(*speeds, "No sound")->isChecked());
    // After the ten speeds come a bare separator, the section title and the two sound choices.
    EXPECT_EQ(shown.mid(10), (QStringList{"-", "Sound at another speed", "Keep the sound (same pitch)", "No sound"}));

    // The marked speed records nothing.
    const bool couldUndo = model->canUndo();
    menuEntry(*speeds, "1×")->trigger();
    EXPECT_EQ(model->canUndo(), couldUndo);

    // menuEntry does not search submenus, so each row names the menu that holds its entry. All
    // four choices go through menus made before the first edit, and they add up: each one must
    // keep what the earlier ones set.
    const struct {
        const char* entry;
        QMenu* in;
        std::function<bool(const RecordingClip&)> done;
    } choices[] = {
        {"2×", speeds, [](const RecordingClip& c) { return c.speed == 2; }},
        {"No sound", speeds, [](const RecordingClip& c) { return c.speedSound == RecordingClip::SpeedSound::mute; }},
        {"Mute", &menu, [](const RecordingClip& c) { return c.muted; }},
        {"Hide pointer during this clip", &menu, [](const RecordingClip& c) { return c.hidePointer; }},
    };
    for (const auto& c : choices) {
        // Counted anew for each choice, so an edit that records two steps, or none, fails at its
        // own entry.
        const size_t steps = model->history().undoStack.size();
        menuEntry(*c.in, QString::fromUtf8(c.entry))->trigger();
        EXPECT_TRUE(c.done(model->clips()[1])) << c.entry;
        EXPECT_EQ(model->history().undoStack.size(), steps + 1) << c.entry;
        EXPECT_EQ(model->clips()[0].id, first);
    }
    // A menu made now marks what the clip is now.
    RecordingClipMenu again(*model, 1, {});
    // popup() returns at once, where exec() would wait for a choice and hold up the test. The
    // submenu is shown by itself for its own picture and closed before its parent.
    again.popup(QPoint(100, 100));
    saveMenuShot(again, "timeline_clip_menu");
    again.speedMenu()->popup(QPoint(300, 100));
    saveMenuShot(*again.speedMenu(), "timeline_clip_menu_speed");
    again.speedMenu()->close();
    again.close();
    EXPECT_TRUE(menuEntry(*again.speedMenu(), "2×")->isChecked());
    EXPECT_TRUE(menuEntry(again, "Mute")->isChecked());
    EXPECT_TRUE(menuEntry(again, "Hide pointer during this clip")->isChecked());

    // Deleting the clip; the old menu's choices then find no clip at its index and change
    // nothing.
    menuEntry(again, "Delete")->trigger();
    ASSERT_EQ(model->clips().size(), 1u);
    const size_t steps = model->history().undoStack.size();
    menuEntry(menu, "Mute")->trigger();
    EXPECT_EQ(model->history().undoStack.size(), steps);
}

TEST_F(ClipMenuTest, RenamingTrimsTheNameAndAnEmptyNameGivesTheTitleBack)
{
    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Renamed", 3));
    model->split(0, 1.5);
    RecordingTimelineView view(*model);
    view.resize(1120, view.height());
    view.show();
    // Waits until the window is on screen, as the menu is opened at a global point taken from the
    // view and a picture is saved later.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    RecordingClipRow* row = view.clipRow();

    // Goes the whole way a user does: the row's menu, its entry, the alert, the text and a button.
    // The ASSERTs leave just this lambda, not the test, and compile here because it returns
    // nothing.
    const auto rename = [&](size_t index, const QString& text, bool accept) {
        RecordingClipMenu* menu = row->openMenu(index, view.mapToGlobal(QPoint(40, 40)));
        ASSERT_TRUE(menu);
        menuEntry(*menu, QString::fromUtf8("Rename…"))->trigger();
        menu->close();
        QDialog* alert = view.renameAlert();
        ASSERT_TRUE(alert);
        // The view remembers the clip by its id and not by its index, so the rename can tell when
        // that clip is gone.
        EXPECT_EQ(view.renaming(), model->clips()[index].id);
        auto* field = alert->findChild<QLineEdit*>();
        // A clip without a name of its own shows an empty field, not its "Clip 2" title.
        EXPECT_EQ(field->text(), model->clips()[index].name.value_or(QString()));
        EXPECT_EQ(field->placeholderText(), QStringLiteral("Name"));
        field->setText(text);
        const QString button = accept ? QStringLiteral("Rename") : QStringLiteral("Cancel");
        for (QPushButton* b : alert->findChildren<QPushButton*>())
            if (b->text() == button)
                b->click();
        EXPECT_FALSE(view.renaming());
    };
    rename(1, QStringLiteral("  Intro\n"), true);
    EXPECT_EQ(model->clips()[1].name, QStringLiteral("Intro"));
    saveMenuShot(view, "timeline_renamed");
    rename(1, QStringLiteral("Other"), false);
    EXPECT_EQ(model->clips()[1].name, QStringLiteral("Intro"));
    // Only spaces trim down to nothing, which clears the optional name instead of storing an empty
    // one. The title then falls back to the number of the clip, counted from one: index 1 reads
    // "Clip 2".
    rename(1, QStringLiteral("   "), true);
    EXPECT_FALSE(model->clips()[1].name);
    EXPECT_EQ(row->partText(1).section(',', 0, 0), QStringLiteral("Clip 2"));
    // One undo is enough to get "Intro" back: clearing the name was a step of its own and the
    // cancelled rename before it recorded none.
    model->undo();
    EXPECT_EQ(model->clips()[1].name, QStringLiteral("Intro"));

    // The clip gone while its alert shows: the rename changes nothing.
    RecordingClipMenu* menu = row->openMenu(1, view.mapToGlobal(QPoint(40, 40)));
    menuEntry(*menu, QString::fromUtf8("Rename…"))->trigger();
    menu->close();
    model->apply(RecordingClipEdits::remove(model->clips(), 1));
    // Taken after the removal, which is a step itself, so that only the late rename could change
    // the count.
    const size_t steps = model->history().undoStack.size();
    view.renameAlert()->findChild<QLineEdit*>()->setText(QStringLiteral("Late"));
    view.renameAlert()->accept();
    EXPECT_EQ(model->history().undoStack.size(), steps);
    EXPECT_FALSE(view.renaming());
}

TEST_F(ClipMenuTest, AMarkerOpensTheTransitionOfItsBoundary)
{
    const auto model = editor_testing::loadedModel(editor_testing::makePackage(root(), "Faded", 6));
    model->split(0, 2);
    model->split(1, 4);
    RecordingTimelineView view(*model);
    view.resize(1120, view.height());
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    RecordingClipRow* row = view.clipRow();
    // Three clips of 2 s have two inner boundaries; the start and the end of the recording get no
    // marker.
    ASSERT_EQ(row->markers().size(), 2u);
    // Under the boundary, 60 points down the row.
    EXPECT_NEAR(row->markers()[0].center().x(), 14 + 2 * view.pointsPerSecond(), 1e-6);
    EXPECT_EQ(row->markers()[0].top(), 60);

    // A click on the marker opens the editor with the first clip's transition.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->markers()[0].center().toPoint());
    RecordingTransitionEditor* editor = row->transitionEditor();
    ASSERT_TRUE(editor);
    // The transition between two clips belongs to the earlier one, so the first marker edits the
    // clip at index 0.
    EXPECT_EQ(row->editingTransition(), model->clips()[0].id);
    EXPECT_EQ(editor->transition(), model->clips()[0].transition);
    const size_t steps = model->history().undoStack.size();
    for (QRadioButton* kind : editor->findChildren<QRadioButton*>())
        if (kind->text() == QStringLiteral("Crossfade"))
            kind->click();
    // The crossfade starts out 0.5 s long: the second clip moves from 2 to 1.5 s, the overlap is
    // 1.5–2 s and its middle 1.75 s, the 2 − 0.25 used below.
    EXPECT_EQ(model->clips()[0].transition.kind, RecordingTransition::Kind::crossfade);
    EXPECT_EQ(model->history().undoStack.size(), steps + 1);
    // The crossfade overlaps the clips: the marker moves to the middle of the overlap.
    EXPECT_NEAR(row->markers()[0].center().x(), 14 + (2 - 0.25) * view.pointsPerSecond(), 1e-6);
    saveMenuShot(view, "timeline_transition_editor_row");
    saveMenuShot(*editor->window(), "timeline_transition_editor");

    // The length slider dragged and let go: one more step.
    editor->lengthSlider()->setSliderDown(true);
    editor->lengthSlider()->setValue(10);
    EXPECT_EQ(model->history().undoStack.size(), steps + 1);
    editor->lengthSlider()->setSliderDown(false);
    EXPECT_EQ(model->clips()[0].transition.duration, 1);
    EXPECT_EQ(model->history().undoStack.size(), steps + 2);

    // Closing it ends the editing; its clip gone, a late choice changes nothing.
    editor->window()->close();
    // Gives events posted by the closing their turn before the row is asked about its editor.
    QApplication::processEvents();
    EXPECT_FALSE(row->transitionEditor());
    EXPECT_FALSE(row->editingTransition());
    // Opens the editor by index, without a click, for the clip that is removed next.
    row->editTransition(1);
    ASSERT_TRUE(row->transitionEditor());
    model->apply(RecordingClipEdits::remove(model->clips(), 1));
    const size_t now = model->history().undoStack.size();
    for (QRadioButton* kind : row->transitionEditor()->findChildren<QRadioButton*>())
        if (kind->text() == QStringLiteral("Fade through black"))
            kind->click();
    EXPECT_EQ(model->history().undoStack.size(), now);
    // Three steps back: the removal, the length and the crossfade. The late choice left none, or
    // the third undo would stop at the crossfade.
    model->undo();
    model->undo();
    model->undo();
    EXPECT_EQ(model->clips()[0].transition.kind, RecordingTransition::Kind::none);
}

TEST(TransitionEditor, ItHandsOnAChangedKindAndALetGoLengthOnly)
{
    // Shared by all the editors below, so the sizes checked keep growing. Declared ahead of them
    // because the callback they are given writes to it by reference.
    std::vector<RecordingTransition> applied;
    const auto collect = [&](const RecordingTransition& t) { applied.push_back(t); };
    {
        // Opening and closing without a choice must hand on nothing, or merely looking at a
        // transition would count as an edit.
        RecordingTransitionEditor shown({RecordingTransition::Kind::crossfade, 0.5}, collect);
        shown.show();
        shown.close();
    }
    EXPECT_TRUE(applied.empty());

    RecordingTransitionEditor editor({RecordingTransition::Kind::crossfade, 0.5}, collect);
    EXPECT_EQ(editor.width(), 280);
    EXPECT_EQ(editor.lengthText()->text(), QStringLiteral("0.5 s"));
    // The length is in digits of one width.
    EXPECT_EQ(editor.lengthText()->font(), BrandFonts::equalDigits(QLabel().font()));
    QSlider* slider = editor.lengthSlider();
    // In tenths of a second: a transition lasts from 0.2 to 2.0 s.
    EXPECT_EQ(slider->minimum(), 2);
    EXPECT_EQ(slider->maximum(), 20);
    // A drag from 0.5 to 1.2 shows 1.2 s and hands on only when let go.
    slider->setSliderDown(true);
    // Starts at 6 because the slider already stands at 5. Each value updates the text, but none of
    // the seven is handed on during the drag.
    for (int tenths = 6; tenths <= 12; ++tenths)
        slider->setValue(tenths);
    EXPECT_EQ(editor.lengthText()->text(), QStringLiteral("1.2 s"));
    EXPECT_TRUE(applied.empty());
    slider->setSliderDown(false);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], (RecordingTransition{RecordingTransition::Kind::crossfade, 1.2}));

    // "No transition" hands on once with the last length and turns the length row off.
    for (QRadioButton* kind : editor.findChildren<QRadioButton*>())
        if (kind->text() == QStringLiteral("No transition"))
            kind->click();
    // A click changes two radio buttons, the old one off and the new one on, yet it must hand on a
    // single transition.
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1], (RecordingTransition{RecordingTransition::Kind::none, 1.2}));
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(RecordingTransitionEditor::lengthLabel(2), QStringLiteral("2.0 s"));

    // The keyboard starts on the chosen kind; Down chooses the next one.
    RecordingTransitionEditor keyed({RecordingTransition::Kind::none, 0.5}, collect);
    keyed.show();
    keyed.activateWindow();
    // Without an active window Qt has no focus widget, and there would be nothing to send the key
    // to.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&keyed));
    keyed.setFocus();
    ASSERT_TRUE(QApplication::focusWidget());
    // Sent to whatever took the focus when the editor was given it. Down from "No transition" must
    // reach and choose "Crossfade", still with the 0.5 s the editor was opened with.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(applied.size(), 3u);
    EXPECT_EQ(applied[2], (RecordingTransition{RecordingTransition::Kind::crossfade, 0.5}));
    EXPECT_EQ(RecordingTransitionEditor::lengthLabel(0.2), QStringLiteral("0.2 s"));
}

TEST(TransitionMarker, ItsFaceSaysTheKind)
{
    using Kind = RecordingTransition::Kind;
    // Without a transition the tip offers to add one, while the spoken text states the present
    // kind; for the other kinds both use the same name.
    const struct {
        Kind kind;
        const char *symbol, *tip, *spoken;
    } cases[] = {
        {Kind::none, "plus", "Add a transition", "Transition: No transition"},
        {Kind::crossfade, "circle.lefthalf.filled", "Crossfade", "Transition: Crossfade"},
        {Kind::fadeThroughBlack, "circle.fill", "Fade through black", "Transition: Fade through black"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordingTransitionMarker::symbol(c.kind), QString::fromUtf8(c.symbol));
        EXPECT_EQ(RecordingTransitionMarker::toolTip(c.kind), QString::fromUtf8(c.tip));
        EXPECT_EQ(RecordingTransitionMarker::accessibleText(c.kind), QString::fromUtf8(c.spoken));
    }
}
