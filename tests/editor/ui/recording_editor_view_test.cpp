#include "editor/editor_packages.h"
#include "editor/export/recording_export_panel.h"
#include "editor/ui/recording_editor_controller.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_editor_window.h"
#include "editor/ui/recording_export_panel_view.h"
#include "editor/ui/recording_sidebar.h"
#include "media/test_media.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

using Selection = RecordingEditorModel::Selection;
using Family = RecordingEffects::Family;
using Content = RecordingSidebarRules::Content;
using Tab = RecordingEditorSidebar;
using TopButton = RecordingEditorWindow::TopButton;

namespace {

// Renders the widget into a picture file for looking at; nothing is compared. The folder is made
// first because save() does not create it.
void saveViewShot(QWidget& widget, const QString& name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    widget.grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(name));
}

// A panel that says what it stands for.
QLabel* standIn(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(120);
    return label;
}

// Adds an item from 0.5 to 1.5 s at the end of the family's list, through the model's own change
// call, and returns its new id for selecting it. The array is copied before the append because the
// callback gets it const.
QUuid addItem(RecordingEditorModel& model, Family family)
{
    const QUuid id = QUuid::createUuid();
    QJsonObject item{{"id", id.toString(QUuid::WithoutBraces).toUpper()}, {"start", 0.5}, {"end", 1.5}};
    model.changeItems(family, false, std::nullopt,
                      [&](const QJsonArray& items) { return std::optional(QJsonArray(items) << item); });
    return id;
}

} // namespace

class EditorViewKeysTest : public testing_support::SimDesktopTest {
protected:
    ~EditorViewKeysTest() override { RecordingEditorPanels::reset(); }
    // Returns null if no window was made. The check is an EXPECT because ASSERT needs a function
    // returning void, so callers test the result themselves. The size is set after loading, so
    // that tests start from the same 1120 x 780.
    RecordingEditorWindow* openLoaded(const QString& package)
    {
        controller_.open(QUrl::fromLocalFile(package), false);
        RecordingEditorWindow* window = controller_.window(package);
        EXPECT_TRUE(window);
        if (!window)
            return nullptr;
        EXPECT_TRUE(testing_support::waitUntil([&] { return window->model().isLoaded(); }));
        // No field holds the keyboard once the window has opened.
        EXPECT_EQ(window->focusWidget(), window);
        window->resize(1120, 780);
        QApplication::setActiveWindow(window);
        return window;
    }
    // The export panel's still, made on a thread of its own that must not outlive the test.
    void waitForSample(RecordingEditorWindow& window)
    {
        EXPECT_TRUE(testing_support::waitUntil([&] {
            const RecordingExportPanel* panel = window.exportSidebar().panel();
            return panel && !panel->sample().isNull();
        }));
    }
    // Panels for the tabs and the text inspector, as the families will add them.
    void addStandIns()
    {
        for (const Tab tab : {Tab::canvas, Tab::camera, Tab::audio, Tab::pointer, Tab::keys, Tab::captions})
            RecordingEditorPanels::addTab(tab, [tab](RecordingEditorModel&, QWidget* parent) {
                return standIn(RecordingSidebarTabs::name(tab) + QStringLiteral(" panel"), parent);
            });
        RecordingEditorPanels::addInspector(Selection::text, [](RecordingEditorModel&, const QUuid&, QWidget* parent) {
            return standIn(QStringLiteral("Text inspector"), parent);
        });
        RecordingEditorPanels::addInspector(Selection::mask, [](RecordingEditorModel&, const QUuid&, QWidget* parent) {
            return standIn(QStringLiteral("Mask inspector"), parent);
        });
    }

    RecordingEditorController controller_;
    editor_testing::InstalledLibrary library_{root()};
};

TEST_F(EditorViewKeysTest, KeysRunTheEditorsCommandsUnlessAFieldIsBeingEdited)
{
    const QString package = editor_testing::makePackage(root(), "Keyed");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    RecordingEditorModel& model = window->model();
    // The menu's Undo, which every window of the program shares, gives way to the editor's.
    QAction menuUndo(QStringLiteral("Undo"), window);
    // The same keys as the editor's undo: if the action took them, menuUsed would count it and the
    // split would stay.
    menuUndo.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    window->addAction(&menuUndo);
    QSignalSpy menuUsed(&menuUndo, &QAction::triggered);
    model.seek(1.5);
    QTest::keyClick(window, Qt::Key_S);
    EXPECT_EQ(model.clips().size(), 2u);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.clips().size(), 1u);
    EXPECT_EQ(menuUsed.count(), 0);
    QTest::keyClick(window, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(model.clips().size(), 2u);
    // An arrow alone moves the playhead by 0.1 s, with Shift by a whole second: 1.5 to 1.6, then
    // back to 0.6.
    QTest::keyClick(window, Qt::Key_Right);
    EXPECT_NEAR(model.playhead(), 1.6, 1e-9);
    QTest::keyClick(window, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_NEAR(model.playhead(), 0.6, 1e-9);
    model.setSplitMode(true);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(model.splitMode());

    // The name field keeps S, Space and Delete while it is edited; Esc gives the package's
    // name back and ends the editing.
    auto* field = window->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    // A field gets the keyboard focus only in a shown, active window, so both come before
    // setFocus().
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    field->setFocus();
    ASSERT_TRUE(testing_support::waitUntil([&] { return field->hasFocus(); }));
    // The cursor goes to the end without selecting, so "s x" is added to the name: "Keyeds x", and
    // Backspace leaves "Keyeds ". The two clips and the stopped playback show that S and Space did
    // not run as commands.
    field->end(false);
    QTest::keyClicks(field, QStringLiteral("s x"));
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("Keyeds "));
    EXPECT_EQ(model.name(), QStringLiteral("Keyeds "));
    EXPECT_EQ(model.clips().size(), 2u);
    EXPECT_FALSE(model.playing());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(model.name(), QStringLiteral("Keyed"));
    EXPECT_EQ(field->text(), QStringLiteral("Keyed"));

    // A click outside the field ends its editing and still reaches what it was aimed at.
    field->setFocus();
    ASSERT_TRUE(testing_support::waitUntil([&] { return field->hasFocus(); }));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(field->hasFocus());
    // This is the undo button in spite of the variable's name. The click both takes the focus from
    // the field and undoes the split, so two clips become one.
    QAbstractButton* redo = window->topButton(TopButton::undo);
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(model.clips().size(), 1u);

    // Keys of a window that is not an editor's are left alone.
    QWidget other;
    other.show();
    // The undone split could be redone now, so an editor that took these keys would show two clips
    // again.
    QTest::keyClick(&other, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(model.clips().size(), 1u);

    // While the delete question is open the editor takes no key, even one the window system
    // sends to the editor's window: Esc there is the question's, not the selection's.
    const QUuid clip = model.clips().front().id;
    // With a clip selected, Esc would have a selection to clear and S a clip to cut, so both
    // checks below mean something.
    model.select(RecordingEditorModel::Selection::clip, clip);
    QMessageBox* question = window->askToTrash();
    ASSERT_TRUE(question);
    ASSERT_TRUE(testing_support::waitUntil([&] { return QApplication::activeModalWidget() == question; }));
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_S);
    EXPECT_EQ(model.selected(RecordingEditorModel::Selection::clip), clip);
    EXPECT_EQ(model.clips().size(), 1u);
    question->reject();
}

TEST_F(EditorViewKeysTest, TheSidebarShowsExportThenAnInspectedItemThenTheTabs)
{
    addStandIns();
    RecordingEditorWindow* window = openLoaded(editor_testing::makePackage(root(), "Sided"));
    ASSERT_TRUE(window);
    RecordingEditorModel& model = window->model();
    RecordingSidebarView& sidebar = window->sidebar();
    const auto panelText = [&] {
        auto* label = qobject_cast<QLabel*>(sidebar.shownPanel());
        return label ? label->text() : QString();
    };
    // Without camera, sound, pointer track or key presses: Canvas and Captions.
    EXPECT_EQ(sidebar.strip().tabs(), (std::vector<Tab>{Tab::canvas, Tab::captions}));
    EXPECT_EQ(sidebar.content(), Content::tabs);
    EXPECT_EQ(panelText(), QStringLiteral("Canvas panel"));
    sidebar.strip().pick(Tab::captions);
    EXPECT_EQ(model.sidebar(), Tab::captions);
    EXPECT_EQ(panelText(), QStringLiteral("Captions panel"));

    const QUuid text = addItem(model, Family::texts);
    const QUuid other = addItem(model, Family::texts);
    const QUuid mask = addItem(model, Family::masks);
    model.select(Selection::text, text);
    EXPECT_EQ(sidebar.content(), Content::text);
    // QPointer turns null when the widget is deleted, which shows that the inspector was replaced
    // and not reused for the other text.
    QPointer<QWidget> inspector = sidebar.shownPanel();
    model.select(Selection::text, other);
    EXPECT_TRUE(inspector.isNull()) << "another text has an inspector of its own";
    EXPECT_EQ(panelText(), QStringLiteral("Text inspector"));
    // Export first; its close gives the inspector back.
    window->topButton(TopButton::exportPanel)->click();
    EXPECT_EQ(sidebar.content(), Content::exportPanel);
    // Export is not taken as the last tab, so Captions is kept for later.
    EXPECT_EQ(model.lastTab(), Tab::captions);
    waitForSample(*window);
    model.closeExport();
    EXPECT_EQ(sidebar.content(), Content::text);
    // A deleted text leaves the tabs; a mask shows its own inspector, and deleted leaves the
    // tabs again, on the same tab.
    EXPECT_TRUE(model.handle(RecordingEditorKey::remove));
    EXPECT_EQ(sidebar.content(), Content::tabs);
    model.select(Selection::mask, mask);
    EXPECT_EQ(sidebar.content(), Content::mask);
    EXPECT_EQ(panelText(), QStringLiteral("Mask inspector"));
    EXPECT_TRUE(model.handle(RecordingEditorKey::remove));
    EXPECT_EQ(sidebar.content(), Content::tabs);
    // The Captions tab picked at the start has outlasted two inspectors and the export panel.
    EXPECT_EQ(panelText(), QStringLiteral("Captions panel"));
    // A tab whose track is missing shows the canvas panel with no segment picked.
    model.setSidebar(Tab::keys);
    // The key track is missing from this package, so the strip has no segment to mark, while the
    // sidebar still has a panel to show.
    EXPECT_EQ(panelText(), QStringLiteral("Canvas panel"));
    EXPECT_FALSE(sidebar.strip().picked());
}

// Six names fit in 2000 pixels but not in 150, where the strip turns to symbols. With two tabs the
// same 150 is enough for names, so the form must be worked out again when the tabs change, not
// just on a resize.
TEST(RecordingSidebarTabsTest, TheStripTakesTheFirstFormThatFits)
{
    RecordingSidebarTabs strip;
    strip.show();
    const std::vector<Tab> all{Tab::canvas, Tab::camera, Tab::audio, Tab::pointer, Tab::keys, Tab::captions};
    strip.setTabs(all, Tab::keys);
    QStringList names;
    for (const Tab tab : strip.tabs())
        names << RecordingSidebarTabs::name(tab);
    EXPECT_EQ(names.join(','), QStringLiteral("Canvas,Camera,Audio,Pointer,Keys,Captions"));
    strip.resize(2000, 30);
    EXPECT_EQ(strip.form(), RecordingSidebarTabs::Form::names);
    strip.resize(150, 30);
    EXPECT_EQ(strip.form(), RecordingSidebarTabs::Form::symbols);
    strip.setTabs({Tab::canvas, Tab::captions}, Tab::canvas);
    EXPECT_EQ(strip.form(), RecordingSidebarTabs::Form::names);
    EXPECT_EQ(strip.picked(), Tab::canvas);
}

TEST_F(EditorViewKeysTest, EveryTopBarButtonDoesWhatItSays)
{
    bool looksMade = false;
    RecordingEditorPanels::setLooksMenu([&](RecordingEditorModel&, QWidget* parent) {
        looksMade = true;
        return standIn(QStringLiteral("Looks"), parent);
    });
    const QString package = editor_testing::makePackage(root(), "Topped");
    // Opened here without openLoaded(), which would wait past the state the next checks look at.
    controller_.open(QUrl::fromLocalFile(package), false);
    RecordingEditorWindow* window = controller_.window(package);
    ASSERT_TRUE(window);
    // Looks and Export wait for the project; the others do not.
    if (!window->model().isLoaded()) {
        // Loading may already be over by now, so these checks run if the project is still on its
        // way.
        EXPECT_FALSE(window->topButton(TopButton::looks)->isEnabled());
        EXPECT_FALSE(window->topButton(TopButton::exportPanel)->isEnabled());
        EXPECT_TRUE(window->topButton(TopButton::reveal)->isEnabled());
    }
    ASSERT_TRUE(testing_support::waitUntil([&] { return window->model().isLoaded(); }));
    RecordingEditorModel& model = window->model();
    EXPECT_FALSE(window->topButton(TopButton::undo)->isEnabled());
    EXPECT_EQ(window->topButton(TopButton::undo)->toolTip(), QStringLiteral("Undo (⌘Z)"));
    model.split(1.5);
    EXPECT_TRUE(window->topButton(TopButton::undo)->isEnabled());
    window->topButton(TopButton::undo)->click();
    EXPECT_EQ(model.clips().size(), 1u);
    EXPECT_TRUE(window->topButton(TopButton::redo)->isEnabled());
    window->topButton(TopButton::redo)->click();
    EXPECT_EQ(model.clips().size(), 2u);

    window->topButton(TopButton::reveal)->click();
    // The package is revealed in the simulated workspace, and the list must hold it once and
    // nothing else.
    EXPECT_TRUE(testing_support::waitUntil([&] { return desktop().workspace().revealed() == QStringList{package}; }));

    window->topButton(TopButton::looks)->click();
    EXPECT_TRUE(looksMade && window->looksShown());
    window->topButton(TopButton::looks)->click();
    EXPECT_FALSE(window->looksShown());
    // A menu the window system takes away without closing it: the next click opens one again.
    window->topButton(TopButton::looks)->click();
    ASSERT_TRUE(window->looksShown());
    QWidget* menu = nullptr;
    // The menu is found as the visible popup among the program's top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::Popup)
            menu = top;
    ASSERT_TRUE(menu);
    menu->hide();
    // Cleared so that the check after the click proves a second build.
    looksMade = false;
    window->topButton(TopButton::looks)->click();
    EXPECT_TRUE(looksMade && window->looksShown());
    window->topButton(TopButton::looks)->click();
    EXPECT_FALSE(window->looksShown());
    // Its button near the screen's right edge: the menu ends at the edge, whole.
    QAbstractButton* looks = window->topButton(TopButton::looks);
    const QRect room = looks->screen()->availableGeometry();
    // Shifts the window sideways until the button starts 10 pixels before the screen's right edge:
    // with the edge at 799 and the button at 500, the move is 799 - 10 - 500 = 289. A menu wider
    // than the room left there has to be pushed back to stay whole.
    window->move(window->pos() + QPoint(room.right() - 10 - looks->mapToGlobal(QPoint()).x(), 0));
    looks->click();
    ASSERT_TRUE(window->looksShown());
    QWidget* shown = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::Popup)
            shown = top;
    ASSERT_TRUE(shown);
    EXPECT_TRUE(room.contains(shown->frameGeometry()))
        << shown->frameGeometry().x() << "+" << shown->width() << " on a screen ending at " << room.right();
    looks->click();

    // Export twice keeps the tab to come back to.
    model.setSidebar(Tab::captions);
    // If the second click stored the current tab again, lastTab() would be the export panel itself
    // and there would be no way back to Captions.
    window->topButton(TopButton::exportPanel)->click();
    window->topButton(TopButton::exportPanel)->click();
    EXPECT_EQ(model.sidebar(), Tab::exportPanel);
    EXPECT_EQ(model.lastTab(), Tab::captions);
    EXPECT_TRUE(window->exportSidebar().isVisibleTo(window));
    waitForSample(*window);
}

TEST_F(EditorViewKeysTest, PicturesDroppedOnThePreviewGoToTheirTakerOnly)
{
    RecordingEditorWindow* window = openLoaded(editor_testing::makePackage(root(), "Dropped"));
    ASSERT_TRUE(window);
    auto* area = window->findChild<QWidget*>(QStringLiteral("previewArea"));
    ASSERT_TRUE(area);
    // The events carry a pointer to this data, so it has to live until both have been sent.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QDir(root()).filePath("picture.png"))});
    // Sends the enter and the drop straight to the area, without a real drag, and gives true if
    // both were accepted.
    const auto drop = [&] {
        QDragEnterEvent enter(QPoint(100, 80), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        QDropEvent dropped(QPointF(100, 80), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &dropped);
        return enter.isAccepted() && dropped.isAccepted();
    };
    // Without the image family's taker, nobody takes pictures: the drop is refused.
    RecordingEditorPanels::setPictureDropInBox({});
    EXPECT_FALSE(drop());
    QList<QUrl> taken;
    QPointF at;
    RecordingEditorPanels::setPictureDrop([&](RecordingEditorModel&, const QList<QUrl>& urls, QPointF point) {
        taken = urls;
        at = point;
        return true;
    });
    EXPECT_TRUE(drop());
    EXPECT_EQ(taken, files.urls());
    // In the picture's coordinates, inset as the player view is.
    EXPECT_EQ(at, QPointF(84, 64));
}

TEST_F(EditorViewKeysTest, AnAudioFileDroppedOnThePreviewBecomesTheMusicNotAPicture)
{
    RecordingEditorWindow* window = openLoaded(editor_testing::makePackage(root(), "Scored"));
    ASSERT_TRUE(window);
    auto* area = window->findChild<QWidget*>(QStringLiteral("previewArea"));
    ASSERT_TRUE(area);
    const QString song = QDir(root()).filePath("Song.m4a");
    // The sound is a quiet generated tone; the call returns an error text, so an empty one means
    // that it was written.
    ASSERT_EQ(test_media::writeGeneratedSound(song, 2, [](qint64 frame) { return float(0.2 * std::sin(frame * 0.05)); }), "");
    bool pictureTaken = false;
    // This taker would accept anything, so a wrongly routed song would be caught by the flag.
    RecordingEditorPanels::setPictureDrop([&](RecordingEditorModel&, const QList<QUrl>&, QPointF) {
        pictureTaken = true;
        return true;
    });
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(song)});
    QDragEnterEvent enter(QPoint(100, 80), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(100, 80), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    EXPECT_TRUE(testing_support::waitUntil([&] { return window->model().musicShown(); }));
    EXPECT_FALSE(pictureTaken);
    ASSERT_TRUE(window->model().audioMix().music);
    EXPECT_TRUE(window->model().audioMix().music->file.startsWith("music-"));
}

// Offscreen pictures of the editor with a selection and its inspector, with the export panel
// and in split mode, saved to be looked at.
TEST_F(EditorViewKeysTest, PicturesWithASelectionTheExportPanelAndSplitMode)
{
    addStandIns();
    RecordingEditorWindow* window = openLoaded(editor_testing::makePackage(root(), "Pictured", 4));
    ASSERT_TRUE(window);
    RecordingEditorModel& model = window->model();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    model.split(2);
    model.select(Selection::clip, model.clips().back().id);
    // isVisible() is true only for widgets of a shown window, which is why the window is shown
    // before these checks.
    EXPECT_FALSE(window->splitHint()->isVisible());
    EXPECT_EQ(window->sidebar().width(), RecordingSidebarView::columnWidth);
    EXPECT_TRUE(window->checkerboard()->isVisible());
    saveViewShot(*window, QStringLiteral("editor_view_selection"));
    model.select(Selection::text, addItem(model, Family::texts));
    saveViewShot(*window, QStringLiteral("editor_view_inspector"));
    window->topButton(TopButton::exportPanel)->click();
    waitForSample(*window);
    saveViewShot(*window, QStringLiteral("editor_view_export"));
    model.closeExport();
    model.setSplitMode(true);
    EXPECT_TRUE(window->splitHint()->isVisible());
    EXPECT_EQ(window->splitHint()->text(), QStringLiteral("Click a clip to cut it, Esc to finish."));
    // Narrower than before, yet the sidebar must keep its column width; the rest of the window
    // gives way.
    window->resize(760, 560);
    EXPECT_EQ(window->sidebar().width(), RecordingSidebarView::columnWidth);
    saveViewShot(*window, QStringLiteral("editor_view_split_mode"));
}

TEST_F(EditorViewKeysTest, ALongNameGivesWayToTheTopBarsButtonsInANarrowWindow)
{
    const QString package =
        editor_testing::makePackage(root(), "A recording with a name long enough to fill the bar");
    RecordingEditorWindow* window = openLoaded(package);
    ASSERT_TRUE(window);
    auto* field = window->findChild<QLineEdit*>();
    ASSERT_TRUE(field);
    const QAbstractButton* undo = window->topButton(TopButton::undo);
    window->show();
    // A wide, a usual and the narrowest window, since the name and the buttons compete for the
    // same row.
    for (const int width : {1600, 1120, window->minimumWidth()}) {
        SCOPED_TRACE(width);
        window->resize(width, 780);
        // Layouts do their work later, from a posted event; activate() does it now, first for the
        // window and then for the bar, so that the geometry read below is the new one.
        window->layout()->activate();
        field->parentWidget()->layout()->activate();
        EXPECT_LE(field->geometry().right(), undo->geometry().left()) << "the name runs under the buttons";
        EXPECT_GT(field->width(), 60);
    }
    EXPECT_EQ(field->cursorPosition(), 0) << "the name shows its beginning";
    saveViewShot(*window, QStringLiteral("editor-narrow-name"));
    // Given room, the field is as wide as its name, not wider.
    window->resize(2400, 780);
    field->parentWidget()->layout()->activate();
    // Leaves more than 100 pixels free between the name and the buttons, so the field has not
    // simply taken the whole gap.
    EXPECT_LT(field->width(), undo->geometry().left() - field->geometry().left() - 100);
    // The field may stop growing at 380: a name 300 wide needs the full 300, one 500 wide at least
    // 380.
    EXPECT_GE(field->width(), std::min(QFontMetrics(field->font()).horizontalAdvance(field->text()), 380));
}
