// The library window: its rows for each kind and state, the count and the search, the row menu,
// the rename sheet with its messages, the delete question and drops; with pictures to look at.
#include "brand/brand_fonts.h"
#include "brand/elided_line.h"
#include "core/date_texts.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"
#include "platform/serial_queue.h"
#include "recorder/recorder.h"
#include "recorder/recording_flow.h"
#include "recorder/recording_frame_memory.h"
#include "recorder/recording_package.h"
#include "recorder/recording_project.h"
#include "recorder/ui/recording_library_sections.h"
#include "recorder/ui/recording_library_window.h"
#include "settings/prefs_store.h"
#include "recorder/recording_fixtures.h"
#include "support/test_paths.h"
#include "support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QVBoxLayout>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Item = RecordingLibrary::Item;

// Adds a plain picture to a fixture package. The package is written first, because the thumbnail
// is saved inside its folder.
void writeWindowPackage(const QString& path, const QDateTime& created, bool complete, double seconds)
{
    recording_fixtures::writePackage(path, created, complete, seconds);
    QImage thumbnail(160, 90, QImage::Format_RGB32);
    thumbnail.fill(QColor(40, 120, 200));
    thumbnail.save(QDir(path).filePath("thumbnail.jpg"), "JPEG");
}

// The bytes need not be real media: the tests rely on the name's ending for the kind. A failed
// open ends this helper, not the calling test.
void writeWindowFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The result of save is not checked, so a picture that cannot be written does not fail a test.
void saveWindowPicture(QWidget& widget, const char* name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    widget.grab().save(testing_support::buildPath(u"screenshots/%1.png").arg(QLatin1String(name)));
}

// Builds a library over a temporary folder, with services that record what they are asked. A test
// usually calls fill(), then shown(), and works on the view that returns; files added after
// shown() need a refresh of the library to appear.
class RecordingLibraryWindowTest : public testing_support::SimDesktopTest {
protected:
    RecordingLibraryWindowTest()
    {
        folder_ = QDir(root()).filePath("Movies");
        QDir().mkpath(folder_);
        RecordingLibrary::Services services;
        // The services capture this fixture and read its members when they are called, so the
        // library must not outlive those members.
        services.folder = [this] { return folder_; };
        services.indexPath = QDir(root()).filePath(RecordingLibrary::indexFileName);
        // Really removes the item besides noting its path, so that the next listing no longer
        // finds it. Projects are folders and videos are plain files, hence the two ways to remove.
        services.trash = [this](const QString& path, QString*) {
            trashed_ << path;
            return QDir(path).exists() ? QDir(path).removeRecursively() : QFile::remove(path);
        };
        services.prefs = [] { return RecordingPrefs{}; };
        // Notes the video and creates nothing, so an import adds no row and the paths given to it
        // need not exist.
        services.importVideo = [this](const QString& video, const RecordingPrefs&, QString*) {
            imported_ << video;
            return QString();
        };
        library_ = std::make_unique<RecordingLibrary>(services);
    }

    // Makes six items: three packages and two files in the folder, and one path that is remembered
    // but was never written. The last one stands for a recording that has gone missing.
    void fill()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        writeWindowPackage(QDir(folder_).filePath("Meeting.tavelincapture"), now.addSecs(-60), true, 5);
        // 3723 seconds are 1 × 3600 + 2 × 60 + 3, which the row must show as 1:02:03.
        writeWindowPackage(QDir(folder_).filePath("Long talk.tavelincapture"), now.addSecs(-120), true, 3723);
        // An incomplete package is the damaged case: its row offers Recover in place of the
        // editor.
        writeWindowPackage(QDir(folder_).filePath("Broken.tavelincapture"), now, false, 0);
        // The mixed case is deliberate test data: the badge must read MOV, while the delete
        // question must keep the name as it is on disk.
        writeWindowFile(QDir(folder_).filePath("Clip.Mov"), "not really a movie");
        writeWindowFile(QDir(folder_).filePath("Loop.gif"), "not really a gif");
        library_->remember(QDir(root()).filePath("Gone.tavelincapture"));
    }
    // Opens a new window on the same library and returns once its first listing is in place. The
    // reference and the rows belong to this controller, so they must not be used after another
    // call.
    RecordingLibraryView& shown()
    {
        // The new controller is built before the assignment destroys the old one, so for a moment
        // both exist.
        controller_ = std::make_unique<RecordingLibraryWindowController>(*library_);
        controller_->show(std::nullopt);
        EXPECT_TRUE(testing_support::waitUntil([&] { return library_->loaded(); }));
        // Draining finishes the work waiting on the library's queue; processing events then
        // delivers what that work posted to this thread. In the other order the results could
        // still be pending.
        library_->queue().drain();
        QCoreApplication::processEvents();
        return *controller_->view();
    }
    // Returns null when no row has the name, as after a deletion or while a search hides it. The
    // pointer may go stale when the list is rebuilt, so look it up again after an action.
    RecordingLibraryRow* row(RecordingLibraryView& view, const QString& name)
    {
        for (RecordingLibraryRow* row : view.rows())
            if (row->item().name() == name)
                return row;
        return nullptr;
    }
    // Lists a menu's entries without opening it, with a dash for a separator, so that one
    // comparison covers wording, order and grouping. The two callbacks are empty because no entry
    // is triggered here.
    static QStringList menuOf(const Item& item, RecordingLibrary& library)
    {
        QMenu menu;
        RecordingLibraryMenu::fill(menu, item, library, [] {}, [] {});
        QStringList entries;
        for (const QAction* action : menu.actions())
            entries << (action->isSeparator() ? QStringLiteral("—") : action->text());
        return entries;
    }

    // The order of these members is needed: the controller is destroyed before the library it
    // refers to, and the library before the folder and the lists its services use.
    QString folder_;
    QStringList trashed_;
    QStringList imported_;
    std::unique_ptr<RecordingLibrary> library_;
    std::unique_ptr<RecordingLibraryWindowController> controller_;
};

TEST_F(RecordingLibraryWindowTest, RowsShowWhatEachItemIsAndOffersWhatFitsIt)
{
    fill();
    RecordingLibraryView& view = shown();
    QWidget* window = controller_->window();
    EXPECT_EQ(window->windowTitle(), "Recordings");
    EXPECT_EQ(window->size(), RecordingLibraryWindowController::size);
    EXPECT_EQ(window->minimumSize(), RecordingLibraryWindowController::smallest);
    ASSERT_EQ(view.rows().size(), 6);
    EXPECT_EQ(view.count()->text(), "Recordings: 6");
    // The thumbnails and durations arrive after the rows.
    EXPECT_TRUE(testing_support::waitUntil([&] { return library_->thumbnail(QDir(folder_).filePath("Meeting.tavelincapture")).has_value(); }));
    QCoreApplication::processEvents();

    RecordingLibraryRow* meeting = row(view, "Meeting");
    ASSERT_TRUE(meeting);
    // Five seconds read as 0:05. The length comes with the details loaded after the rows, so this
    // check relies on the wait above.
    EXPECT_EQ(meeting->detailTexts().mid(0, 2), (QStringList{"Project", "0:05"}));
    EXPECT_EQ(meeting->detailTexts().size(), 4);
    // The date with its month abbreviated, then the time.
    const QDate made = meeting->item().created.toLocalTime().date();
    EXPECT_TRUE(meeting->detailTexts()[2].startsWith(abbreviatedDate(made)));
    EXPECT_TRUE(meeting->detailTexts()[2].contains(QLocale().monthName(made.month(), QLocale::ShortFormat)))
        << meeting->detailTexts()[2].toStdString();
    EXPECT_EQ(meeting->actionTexts(), (QStringList{"Open in editor", "more"}));
    // The title on one line in the room the row gives it, with no tooltip of its own.
    const ElidedLine* title = meeting->findChild<ElidedLine*>("rowTitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->shownText(), "Meeting");
    EXPECT_TRUE(title->toolTip().isEmpty());
    // The detail line keeps its own height: its kind badge is a small capsule, not the row's height.
    const QLabel* badge = nullptr;
    for (const QLabel* label : meeting->findChildren<QLabel*>())
        if (label->text() == "Project")
            badge = label;
    ASSERT_TRUE(badge);
    // A label stretched by its layout would be taller than its own size hint.
    EXPECT_LE(badge->height(), badge->sizeHint().height());
    // The row's buttons in the house's pixels: 12, medium.
    for (QPushButton* button : meeting->findChildren<QPushButton*>()) {
        // Fonts from a style sheet are applied when a widget is polished; before that, font()
        // could still give the plain one.
        button->ensurePolished();
        EXPECT_EQ(button->font().pixelSize(), 12) << button->text().toStdString();
    }
    EXPECT_EQ(row(view, "Long talk")->detailTexts()[1], "1:02:03");
    EXPECT_EQ(row(view, "Clip")->detailTexts()[0], "MOV");
    EXPECT_EQ(row(view, "Clip")->actionTexts(), (QStringList{"copy", "Edit", "more"}));
    EXPECT_EQ(row(view, "Loop")->detailTexts()[0], "GIF");
    // A GIF can be copied but has no Edit, unlike the MOV above.
    EXPECT_EQ(row(view, "Loop")->actionTexts(), (QStringList{"copy", "more"}));
    EXPECT_EQ(row(view, "Broken")->detailTexts().mid(0, 1), QStringList{"Project"});
    EXPECT_TRUE(row(view, "Broken")->detailTexts()[1].contains("Damaged"));
    EXPECT_EQ(row(view, "Broken")->actionTexts(), QStringList{"Recover"});
    EXPECT_EQ(row(view, "Gone")->detailTexts(), (QStringList{"Project", "Missing"}));
    EXPECT_EQ(row(view, "Gone")->actionTexts(), QStringList{"Remove from the list"});
    saveWindowPicture(*window, "recording_library_window");

    // The lambda returns a copy of the item, so the item does not depend on its row staying alive.
    const auto itemOf = [&](const QString& name) { return row(view, name)->item(); };
    EXPECT_EQ(menuOf(itemOf("Meeting"), *library_),
              (QStringList{"Open in editor", "Export…", "Show in the file manager", "Rename…", "—", "Delete…"}));
    EXPECT_EQ(menuOf(itemOf("Clip"), *library_),
              (QStringList{"Open", "Copy", "Edit", "Show in the file manager", "Rename…", "—", "Delete…"}));
    EXPECT_EQ(menuOf(itemOf("Loop"), *library_),
              (QStringList{"Open", "Copy", "Show in the file manager", "Rename…", "—", "Delete…"}));
    EXPECT_EQ(menuOf(itemOf("Broken"), *library_),
              (QStringList{"Recover", "Show in the file manager", "Delete…"}));
    EXPECT_EQ(menuOf(itemOf("Gone"), *library_), QStringList{"Remove from the list"});

    // The row menu, open over the window, for the picture.
    QMenu menu(window);
    RecordingLibraryMenu::fill(menu, itemOf("Meeting"), *library_, [] {}, [] {});
    // popup() returns at once, where exec() would block the test until the menu closed. The menu
    // opens at the lower left corner of the button.
    menu.popup(meeting->moreButton()->mapToGlobal(QPoint(0, meeting->moreButton()->height())));
    QCoreApplication::processEvents();
    // Grabbing the window leaves out the menu, which is a top-level window of its own.
    QImage picture = window->grab().toImage();
    {
        QPainter painter(&picture);
        // The menu's position is in screen coordinates, so it is mapped into the window before the
        // menu is painted over the picture.
        painter.drawPixmap(window->mapFromGlobal(menu.pos()), menu.grab());
    }
    picture.save(testing_support::buildPath(u"screenshots/recording_library_row_menu.png"));
    menu.close();
}

// A row asks for its picture and length when it first comes in sight: a long library loads
// those of the rows the user looks at, and the others as they are scrolled to.
TEST_F(RecordingLibraryWindowTest, RowsAskForTheirDetailsWhenTheyComeInSight)
{
    // Sixty rows are more than the window can show at once. Their times differ by one second each,
    // and the numbers in their names are padded to two digits, as in "Take 07".
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < 60; ++i)
        writeWindowPackage(QDir(folder_).filePath(QStringLiteral("Take %1.tavelincapture").arg(i, 2, 10, QLatin1Char('0'))),
                           now.addSecs(-i), true, 5);
    RecordingLibraryView& view = shown();
    QListWidget* list = view.list();
    ASSERT_EQ(list->count(), 60);
    const auto asked = [&](int index) {
        // The list item keeps the recording's path under UserRole, and the library is asked by
        // that path. The test thus checks places in the list and does not depend on which take
        // stands there.
        return library_->detailsAsked(list->item(index)->data(Qt::UserRole).toString());
    };
    ASSERT_TRUE(testing_support::waitUntil([&] { return asked(0); }));
    // This must be checked before the scrolling, while the last row is still out of sight.
    EXPECT_FALSE(asked(59));
    list->scrollToBottom();
    EXPECT_TRUE(testing_support::waitUntil([&] { return asked(59); }));
}

TEST_F(RecordingLibraryWindowTest, TheWindowOpensWhereAndAsLargeAsItWasLeft)
{
    shown();
    QWidget* window = controller_->window();
    ASSERT_TRUE(window->screen());
    const QRect visible = window->screen()->availableGeometry();
    const auto centred = [&](const QWidget* shownWindow) {
        // The two centres may differ by a pixel in each direction, because an even width or height
        // has no middle pixel; 1 + 1 gives the limit of 2.
        return (shownWindow->geometry().center() - visible.center()).manhattanLength() <= 2;
    };
    EXPECT_TRUE(centred(window)) << "centred the first time";

    // The frame is off centre and differs from the default size, so it cannot be mistaken for a
    // newly centred window. It must also stay at or above the smallest size, or it would be
    // refused like the first frame below.
    const QRect left(visible.x() + 11, visible.y() + 13, 640, 420);
    window->setGeometry(left);
    // The window system may apply a geometry later, so the frame must have settled before the
    // window is replaced.
    EXPECT_TRUE(testing_support::waitUntil([&] { return window->geometry() == left; }));
    // This replaces the controller, so the window is asked for again below and the old pointer is
    // left alone.
    shown();
    EXPECT_EQ(controller_->window()->geometry(), left);

    // A kept frame smaller than the window may be, or on no screen, is not used.
    for (const QRectF& kept : {QRectF(20, 20, 300, 200), QRectF(-9000, -9000, 800, 600)}) {
        // The frame is written before the next window is opened, since it is read on opening. The
        // first one, 300 × 200, is too small; the second is large enough but lies far off the
        // screen.
        RecordingFrameMemory::write(QStringLiteral("TavelinCaptureLibrary"), kept);
        shown();
        EXPECT_EQ(controller_->window()->size(), RecordingLibraryWindowController::size);
        EXPECT_TRUE(centred(controller_->window()));
    }
}

TEST_F(RecordingLibraryWindowTest, SearchCountsAndTheEmptyTexts)
{
    // The folder is still empty here, because fill() comes later in this test.
    RecordingLibraryView& view = shown();
    EXPECT_EQ(view.emptyText()->text(),
              "Your recordings will appear here. Choose Editor in the recorder to make a project, "
              "or drop a video here.");
    saveWindowPicture(*controller_->window(), "recording_library_empty");
    // The window offers to start a recording, with or without recordings: on a desktop without
    // a tray the capture program has no other way in.
    struct Flow final : RecordingFlow {
        // Records each request instead of acting on it, so a click can be checked without starting
        // a recording.
        QList<Action> asked;
        void perform(const Action& action) override { asked << action; }
    } flow;
    RecordingFlow::install(&flow);
    // The guard is declared after flow and therefore runs before flow is destroyed, also when an
    // ASSERT ends the test early; no pointer to a dead object stays installed.
    const auto uninstall = qScopeGuard([] { RecordingFlow::install(nullptr); });
    ASSERT_TRUE(view.newRecordingButton()->isVisibleTo(&view));
    EXPECT_EQ(view.newRecordingButton()->text(), "New Recording…");
    EXPECT_TRUE(view.newRecordingButton()->toolTip().endsWith("(Ctrl+N)"));
    view.newRecordingButton()->click();
    ASSERT_EQ(flow.asked.size(), 1);
    EXPECT_EQ(flow.asked.front().kind(), Action::recorderOpen);
    // While a take runs, the button shows it and brings its controls forward.
    struct Running final : Recorder {
        Phase now = Phase::recording;
        int forward = 0;
        RecordingBarState bar() override { return {.phase = now}; }
        // 72.6 seconds must read 1:12: the fraction is cut off, as rounding would give 1:13.
        double elapsed() override { return 72.6; }
        void bringControlsForward() override { ++forward; }
    } running;
    Recorder::install(&running);
    // Takes the recorder away before running is destroyed and lets the button return to its idle
    // text. The view still exists then, because the fixture owns its controller.
    const auto idleAgain = qScopeGuard([&] {
        Recorder::install(nullptr);
        view.showRecording();
    });
    // The test calls this after each change of the recorder or its phase, so that the button's
    // text is brought up to date before it is compared.
    view.showRecording();
    EXPECT_EQ(view.newRecordingButton()->text(), "Recording 1:12");
    view.newRecordingButton()->click();
    EXPECT_EQ(running.forward, 1);
    // The count is still the one from the first click: during a take the button must not ask for
    // the recorder again.
    EXPECT_EQ(flow.asked.size(), 1);
    running.now = Recorder::Phase::paused;
    view.showRecording();
    EXPECT_EQ(view.newRecordingButton()->text(), "Paused 1:12");
    Recorder::install(nullptr);
    view.showRecording();
    EXPECT_EQ(view.newRecordingButton()->text(), "New Recording…");
    fill();
    bool done = false;
    // The view was opened on an empty folder, so the new files need a refresh. The callback sets a
    // local variable, which must still exist when it runs.
    library_->refresh([&] { done = true; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return done; }));
    // The spaces around the text are ignored and letter case does not count: "  meet " finds
    // "Meeting" alone.
    view.search()->setText("  meet ");
    EXPECT_EQ(view.rows().size(), 1);
    EXPECT_EQ(view.count()->text(), "1 of 6");
    // Spaces alone hide nothing, yet the count keeps the form used while searching, "6 of 6" and
    // not "Recordings: 6".
    view.search()->setText("   ");
    EXPECT_EQ(view.rows().size(), 6);
    EXPECT_EQ(view.count()->text(), "6 of 6");
    view.search()->setText("nothing like it");
    EXPECT_EQ(view.emptyText()->text(), "No recording matches.");
    EXPECT_TRUE(view.newRecordingButton()->isVisibleTo(&view));

    // The search text and the selection survive closing and showing again.
    controller_->window()->close();
    // The recording asked for is hidden by the search, so this checks that the selection is kept
    // by path even without a visible row.
    controller_->show(QDir(folder_).filePath("Meeting.tavelincapture"));
    EXPECT_EQ(view.search()->text(), "nothing like it");
    EXPECT_EQ(controller_->selection(), QDir(folder_).filePath("Meeting.tavelincapture"));
    view.search()->clear();
    ASSERT_TRUE(row(view, "Meeting"));
    // Once the search is cleared, the kept selection must show on a row again.
    EXPECT_EQ(view.list()->selectedItems().size(), 1);
}

// The search field, a plain one as wide as 240 where the window has room, shows its hint whole,
// in English and in French.
TEST_F(RecordingLibraryWindowTest, TheSearchHintShowsWhole)
{
    for (const bool french : {false, true}) {
        SCOPED_TRACE(french ? "in French" : "in English");
        QTranslator translator;
        if (french) {
            ASSERT_TRUE(translator.load(QStringLiteral(":/i18n/tavelin_fr.qm")));
            // Installed before shown(), because the new view takes its texts while it is built.
            QCoreApplication::installTranslator(&translator);
        }
        RecordingLibraryView& view = shown();
        QLineEdit* field = view.search();
        EXPECT_EQ(field->placeholderText(), french ? QStringLiteral("Rechercher par nom") : QStringLiteral("Search by name"));
        EXPECT_FALSE(field->isClearButtonEnabled());
        // The text's room: the field's inside less its margins.
        QStyleOptionFrame frame;
        // initFrom fills in what holds for any widget; the frame's width is a line edit's own
        // matter and must be set before the style is asked for the contents.
        frame.initFrom(field);
        frame.rect = field->rect();
        frame.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, field);
        const QRect inside = field->style()->subElementRect(QStyle::SE_LineEditContents, &frame, field);
        // Buttons inside the field take room from the text, so the right edge moves to just before
        // the leftmost one. The 1 is subtracted because QRect's right edge is itself part of the
        // rectangle.
        int right = inside.right();
        for (const QToolButton* side : field->findChildren<QToolButton*>())
            right = std::min(right, side->geometry().left() - 1);
        // Both edges count, hence the + 1, and two pixels go on each side. With edges at 4 and 203
        // and no text margins, the room is 200 - 4 = 196.
        const int room = right - inside.left() + 1 - 2 * 2 - field->textMargins().left() - field->textMargins().right();
        EXPECT_GE(room, field->fontMetrics().horizontalAdvance(field->placeholderText()))
            << "in a field " << field->width() << " wide";
        saveWindowPicture(*controller_->window(), french ? "recording_library_search_fr" : "recording_library_search_en");
        // Given the room, the field widens to 240 before the header's flexible space does.
        const int before = field->width();
        // The layout follows the new size once events are processed; the field's width would be
        // the old one before that.
        controller_->window()->resize(1200, 540);
        QCoreApplication::processEvents();
        EXPECT_EQ(field->width(), 240) << "from " << before;
        if (french)
            QCoreApplication::removeTranslator(&translator);
    }
}

TEST_F(RecordingLibraryWindowTest, TheRenameSheetSaysWhyAndClosesOnSuccess)
{
    fill();
    RecordingLibraryView& view = shown();
    view.askRename(row(view, "Meeting")->item());
    auto* sheet = qobject_cast<RecordingRenameSheet*>(view.sheet());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->field()->text(), "Meeting");
    // The sheet deletes itself after a success. The QPointer then turns null, while the plain
    // pointer would dangle, so the end of the sheet is watched through this one.
    const QPointer<RecordingRenameSheet> watched(sheet);

    const struct {
        QString name;
        QString problem;
    } refusals[] = {{"", "Type a name."}, {"Broken", "Another recording already has this name."}};
    // The two messages differ, so the second wait cannot be satisfied by the text left from the
    // first refusal.
    for (const auto& refusal : refusals) {
        sheet->field()->setText(refusal.name);
        // The reason may arrive after apply() returns, hence the wait; a refusal must leave the
        // sheet open for another try.
        sheet->apply();
        ASSERT_TRUE(testing_support::waitUntil([&] { return sheet->problem()->text() == refusal.problem; }));
        EXPECT_TRUE(sheet->isVisible());
    }
    saveWindowPicture(*sheet, "recording_library_rename_sheet");
    sheet->field()->setText("Weekly meeting");
    sheet->apply();
    ASSERT_TRUE(testing_support::waitUntil([&] {
        // Processing events does not by itself carry out a deleteLater() called outside a running
        // event loop, so the deletion is delivered explicitly on each try.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !watched;
    }));
    // The new name was typed without the ending, and the folder on disk must have kept it.
    EXPECT_TRUE(QDir(QDir(folder_).filePath("Weekly meeting.tavelincapture")).exists());
    ASSERT_TRUE(testing_support::waitUntil([&] { return row(view, "Weekly meeting") != nullptr; }));
}

TEST_F(RecordingLibraryWindowTest, DeleteAsksFirstAndDropsAreImported)
{
    fill();
    RecordingLibraryView& view = shown();
    view.askDelete(row(view, "Clip")->item());
    auto* question = qobject_cast<QMessageBox*>(view.sheet());
    ASSERT_TRUE(question);
    // The file's whole name: a GIF or a project of the same name reads otherwise.
    EXPECT_EQ(question->text(), "Delete “Clip.Mov”?");
    EXPECT_TRUE(question->windowTitle().isEmpty()) << question->windowTitle().toStdString();
    EXPECT_EQ(question->informativeText(), "It goes to the Trash.");
    saveWindowPicture(*question, "recording_library_delete_question");
    QAbstractButton* cancel = nullptr;
    QAbstractButton* remove = nullptr;
    // Whatever is not labelled Delete goes into cancel, which suits a question with two buttons;
    // with a third, cancel would hold the last one seen.
    for (QAbstractButton* button : question->buttons())
        (button->text() == "Delete" ? remove : cancel) = button;
    ASSERT_TRUE(cancel && remove);
    cancel->click();
    EXPECT_TRUE(trashed_.isEmpty());
    // The second request makes a new question, so its button is looked up again; the pointers
    // above belong to the first.
    view.askDelete(row(view, "Clip")->item());
    question = qobject_cast<QMessageBox*>(view.sheet());
    for (QAbstractButton* button : question->buttons())
        if (button->text() == "Delete")
            button->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return row(view, "Clip") == nullptr; }));
    // The list has exactly one path, which also shows that the cancelled question trashed nothing.
    EXPECT_EQ(trashed_, QStringList{QDir(folder_).filePath("Clip.Mov")});
    // A project is named as one.
    view.askDelete(row(view, "Meeting")->item());
    question = qobject_cast<QMessageBox*>(view.sheet());
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), "Delete the project “Meeting”?");
    question->reject();

    // Neither path exists. The text file must be passed over, so the ending alone decides what is
    // imported.
    view.dropPaths({"/v/a.mp4", "/v/b.txt"});
    // busy() can be 0 before the import has begun, so the wait also asks for a recorded import.
    ASSERT_TRUE(testing_support::waitUntil([&] { return library_->busy() == 0 && !imported_.isEmpty(); }));
    EXPECT_EQ(imported_, QStringList{"/v/a.mp4"});
}

} // namespace

namespace {

TEST_F(RecordingLibraryWindowTest, TheSettingsSectionsWriteTheRecordingSettings)
{
    const struct {
        // One decimal is kept and a zero after the point is dropped: 2.04 rounds to 2.0 and reads
        // 2×, while 2.46 rounds to 2.5.
        double factor;
        const char* shown;
    } zooms[] = {{2.0, "2×"}, {2.04, "2×"}, {2.46, "2.5×"}, {1.1, "1.1×"}, {4.0, "4×"}};
    for (const auto& z : zooms)
        EXPECT_EQ(RecordingLibrarySections::zoomText(z.factor), QString::fromUtf8(z.shown)) << z.factor;

    PrefsStore store(platform().scheduler());
    const QList<QWidget*> sections = RecordingLibrarySections::make(store, *library_);
    ASSERT_EQ(sections.size(), 2);
    // Declared after the store, so the form and its sections are destroyed while the store still
    // exists. Adding a section to the form's layout makes the form its owner.
    QWidget form;
    auto* column = new QVBoxLayout(&form);
    for (QWidget* section : sections)
        column->addWidget(section);
    form.show();
    auto* count = form.findChild<QLabel*>("recordingsCount");
    ASSERT_TRUE(count);
    ASSERT_TRUE(testing_support::waitUntil([&] { return library_->loaded(); }));
    EXPECT_EQ(count->text(), "Recordings: 0");

    auto* fps = form.findChild<QComboBox*>("editFps");
    ASSERT_TRUE(fps);
    // Setting the index does not emit activated, so the signal that stands for the user's choice
    // is sent by hand on the next line.
    fps->setCurrentIndex(fps->findText("24"));
    emit fps->activated(fps->currentIndex());
    EXPECT_EQ(store.config().recording.editFps, 24);
    auto* slider = form.findChild<QSlider*>("defaultZoom");
    ASSERT_TRUE(slider);
    // The slider counts in tenths and stops at its maximum: 100 is cut to 40, which is stored as
    // 4.0.
    slider->setValue(100);
    EXPECT_EQ(slider->value(), 40);
    EXPECT_DOUBLE_EQ(store.config().recording.defaultZoom, 4.0);
    auto* after = form.findChild<QComboBox*>("afterEdit");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->itemText(0), "Open the editor");

    // The factor is the form's own text in digits of one width, not another font and size.
    auto* value = form.findChild<QLabel*>("defaultZoomValue");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text(), QString::fromUtf8("4×"));
    const QFont body = QLabel().font();
    EXPECT_EQ(value->font(), BrandFonts::equalDigits(body));
    // The label has this fixed width, which the text "4×" alone would not assure.
    EXPECT_EQ(value->width(), 36);

    // A stored rate none of the choices holds shows no choice, rather than the first one.
    store.update([](AppPrefs& config) { config.recording.editFps = 50; });
    EXPECT_EQ(fps->currentIndex(), -1);
    // A rate that is among the choices must be picked up again after the box has shown none.
    store.update([](AppPrefs& config) { config.recording.editFps = 120; });
    EXPECT_EQ(fps->currentText(), "120");
    saveWindowPicture(form, "recording_library_settings_sections");
}

} // namespace

namespace {

// Every button of every kind of row, and every entry of its menu, does its work without taking
// the program down; the copy button puts the video on the pasteboard.
TEST_F(RecordingLibraryWindowTest, EveryRowButtonAndMenuEntryCanBePressed)
{
    fill();
    RecordingLibraryView& view = shown();
    // Brings the window to rest between presses: running work ends, its results are delivered, and
    // a sheet opened by the press is closed and deleted. Without this, a rename sheet or delete
    // question would still be open at the next press.
    const auto settle = [&] {
        EXPECT_TRUE(testing_support::waitUntil([&] { return library_->busy() == 0; }));
        library_->queue().drain();
        QCoreApplication::processEvents();
        if (QWidget* sheet = view.sheet())
            sheet->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The names are copied before anything is pressed, because the rows themselves may be replaced
    // on the way.
    QStringList names;
    for (RecordingLibraryRow* shownRow : view.rows())
        names << shownRow->item().name();
    ASSERT_EQ(names.size(), 6);
    int pressed = 0;
    for (const QString& name : names) {
        RecordingLibraryRow* first = row(view, name);
        ASSERT_TRUE(first);
        const int buttons = int(first->findChildren<QPushButton*>().size());
        for (int i = 0; i < buttons; ++i) {
            // A press may rebuild the list (a project recovered, an entry forgotten).
            RecordingLibraryRow* current = row(view, name);
            if (!current)
                break;
            // value(i) gives null past the end, so a rebuilt row with fewer buttons fails the
            // check below instead of reading out of range.
            QPushButton* button = current->findChildren<QPushButton*>().value(i);
            ASSERT_TRUE(button) << name.toStdString();
            // Decided before the click, since the click may replace the row and its buttons.
            const bool copy = button == current->copyButton();
            const qint64 before = platform::Platform::current().pasteboard().changeCount();
            QTest::mouseClick(button, Qt::LeftButton);
            ++pressed;
            if (copy) {
                EXPECT_GT(platform::Platform::current().pasteboard().changeCount(), before)
                    << name.toStdString();
            }
            settle();
        }
        RecordingLibraryRow* current = row(view, name);
        // A row may be gone by now or have no more button, as with a missing recording; there is
        // then no menu to go through.
        if (!current || !current->moreButton())
            continue;
        QMenu* menu = current->moreButton()->menu();
        ASSERT_TRUE(menu);
        // Announces the menu as if it were about to open, so that its entries are ready to be
        // counted without a popup on screen.
        emit menu->aboutToShow();
        const int entries = int(menu->actions().size());
        for (int i = 0; i < entries; ++i) {
            current = row(view, name);
            if (!current)
                break;
            // The last entry may have rebuilt the row, so the menu is fetched and announced again
            // before the entry at this place is used.
            menu = current->moreButton()->menu();
            emit menu->aboutToShow();
            QAction* action = menu->actions().value(i);
            ASSERT_TRUE(action);
            // Separators count towards the index but cannot be pressed.
            if (!action->isSeparator()) {
                action->trigger();
                ++pressed;
            }
            settle();
        }
    }
    // Guards against loops that pass without doing anything: six items must give more than six
    // presses.
    EXPECT_GT(pressed, names.size());
}

} // namespace
