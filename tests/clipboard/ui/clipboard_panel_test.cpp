// The clipboard history's picker on the simulated desktop: where the panel opens, its keys, what
// the card shows (rows, empty lines, pins), what its clicks do, and pictures of it to look at.
#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "clipboard/clipboard_history.h"
#include "clipboard/ui/clip_row.h"
#include "clipboard/ui/clipboard_controller.h"
#include "clipboard/ui/clipboard_view.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_pointer.h"
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "settings/prefs_store.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "windows/ui/keyable_panel.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::waitUntil;

// Runs the clipboard picker against a simulated desktop with two programs, of which the editor is
// in front at the start. Text, pictures and file lists enter through the simulated pasteboard and
// a poll of the history; the controller then opens the panel, and key and mouse events go to its
// widgets. The tests compare three things that must agree: the history's entries and selection,
// the rows on show, and the program in front after closing. Choices made on a row are queued, so
// the event loop has to turn once before their effect can be checked.
constexpr qint64 editorPid = 300;
constexpr qint64 otherPid = 301;

// A plain picture in one colour, encoded in memory. Pictures that differ in size or colour give
// different bytes and so separate entries.
QByteArray pngPicture(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

class ClipboardPanelTest : public testing_support::SimDesktopTest {
protected:
    ClipboardPanelTest()
    {
        desktop().workspace().addRunning({editorPid, "org.example.editor", "Editor", "/bin/editor"});
        desktop().workspace().addRunning({otherPid, "org.example.other", "Other", "/bin/other"});
        desktop().workspace().activate(editorPid);
    }
    // The controller goes first, while the history it works on and the simulated desktop of the
    // base class are still there.
    ~ClipboardPanelTest() override { controller_.reset(); }

    ClipboardHistory& history() { return history_; }
    ClipboardController& controller() { return *controller_; }
    ClipboardView& view()
    {
        // Called after toggle(), which gives the controller its view. The check reports a missing
        // view by name in the test's output.
        EXPECT_NE(controller_->view(), nullptr);
        return *controller_->view();
    }
    void copy(const QList<platform::Pasteboard::Form>& forms)
    {
        desktop().pasteboard().setData(forms);
        // The history is polled by hand, so a copy is noticed at a known point and no timer is
        // involved.
        history_.poll();
    }
    void copyText(const QString& text) { copy({{"text/plain", text.toUtf8()}}); }
    void copyPicture(const QByteArray& png)
    {
        // A picture is recorded some time after the poll, so the wait is for the count to grow by
        // one. This needs a picture that adds an entry; one that left the count unchanged would
        // run into the end of the wait.
        const qsizetype before = history_.entries().size();
        copy({{"image/png", png}});
        ASSERT_TRUE(waitUntil([&] { return history_.entries().size() == before + 1; }));
    }
    // A key typed into the open panel, as the search field receives it.
    void press(int key, const QString& text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(view().searchField(), &event);
    }
    // Reads the texts from the row widgets and not from the history, so a list that was not
    // refreshed is noticed.
    QStringList shownTexts()
    {
        QStringList texts;
        for (ClipRow* row : view().rows())
            texts << row->entry().preview();
        return texts;
    }
    // Gives each highlighted row, so that comparing with a list of one catches a missing highlight
    // as well as a second one.
    QList<int> selectedRows()
    {
        QList<int> selected;
        const QList<ClipRow*> rows = view().rows();
        for (int index = 0; index < rows.size(); ++index) {
            if (rows[index]->isSelected())
                selected << index;
        }
        return selected;
    }
    // Sends press and release straight to the widget, bypassing the window. The release carries no
    // held button, as a real one does once the left button is up.
    void click(QWidget* widget, QPoint at)
    {
        const QPointF local(at);
        const QPointF global = widget->mapToGlobal(local);
        QMouseEvent down(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(widget, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QApplication::sendEvent(widget, &up);
    }
    // Tells the row that the pointer came in without moving the simulated pointer.
    void hover(ClipRow* row)
    {
        QEnterEvent event(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(row, &event);
    }
    // Returns 0 when no program is in front, which equals neither of the two process ids.
    qint64 front()
    {
        const auto app = desktop().workspace().frontmostApplication();
        return app ? app->processId : 0;
    }
    // Turns the event loop once, so queued choices of the rows run.
    void settle() { QCoreApplication::processEvents(); }

    // The declaration order is needed: the history holds on to the preferences and the controller
    // to the history, so each is built after the one it uses and destroyed before it.
    std::unique_ptr<PrefsStore> prefsStore_ =
        std::make_unique<PrefsStore>(desktop().manualScheduler());
    ClipboardHistory history_{*prefsStore_};
    std::unique_ptr<ClipboardController> controller_ =
        std::make_unique<ClipboardController>(history_);
};

// Qt's coordinates: y down. The visible frame starts below a 30-point bar at the top.
TEST(ClipboardPanelFrame, CentredUnderThePointerAndKeptInsideTheScreen)
{
    const QRectF visible(0, 30, 1280, 994); // bottom at 1024
    // The panel is 380 by 480, centred under the pointer and 12 below it: 640 - 190 = 450 and 300
    // + 12 = 312. At the sides it keeps 8 from the edge, so a pointer at x 0 gives 8 and not -190.
    // At the bottom it keeps 60: for the pointer at y 900, 912 is too low and 1024 - 60 - 480 =
    // 484 is used.
    const struct {
        const char* name;
        QPointF pointer;
        QPointF origin;
    } cases[] = {
        {"middle", {640, 300}, {450, 312}},
        {"bottom-left corner", {0, 1023}, {8, 1024 - 60 - 480}},
        {"top-right corner", {1279, 30}, {1280 - 380 - 8, 42}},
        {"left edge high", {5, 40}, {8, 52}},
        {"right edge low", {1275, 900}, {892, 484}},
    };
    for (const auto& c : cases) {
        const QRectF frame = ClipboardController::panelFrame(visible, c.pointer);
        EXPECT_EQ(frame.topLeft(), c.origin) << c.name;
        EXPECT_EQ(frame.size(), QSizeF(380, 480)) << c.name;
    }
    // A screen too small for the panel: the margins at its right and top edges hold.
    const QRectF small(100, 50, 300, 400);
    // The margins cannot all hold here. On the right, 400 - 380 - 8 = 12 wins over the left
    // margin's 108, and at the top 50 + 8 = 58 wins over the bottom's 450 - 60 - 480 = -90.
    EXPECT_EQ(ClipboardController::panelFrame(small, {390, 440}).topLeft(), QPointF(12, 58));
}

TEST_F(ClipboardPanelTest, OpensOnTheScreenUnderThePointer)
{
    // Screen space (y up): a second screen to the right of the primary, with a bar of 40 at its
    // bottom.
    platform::Display primary;
    primary.frame = QRectF(0, 0, 1280, 1024);
    primary.visibleFrame = primary.frame;
    primary.number = 1;
    platform::Display second;
    second.frame = QRectF(1280, 0, 1920, 1080);
    second.visibleFrame = QRectF(1280, 40, 1920, 1040);
    second.number = 2;
    desktop().displays().setScreens({primary, second});
    // In Qt's space (y down from the primary's top) the second runs from y -56 to 1024 and its
    // visible frame ends at 984.
    desktop().pointer().warp(QPointF(1290, 1020));
    controller().toggle();
    ASSERT_TRUE(controller().isOpen());
    // Both limits of the second screen apply. Centred, the panel would start at x 1290 - 190 =
    // 1100, so it is held at 1280 + 8 = 1288; below the pointer it would start at y 1032, so it is
    // held at 984 - 60 - 480 = 444.
    EXPECT_EQ(controller().panel()->geometry(), QRect(1288, 984 - 60 - 480, 380, 480));
}

TEST_F(ClipboardPanelTest, ToggleOpensAndClosesGivingTheKeyboardBack)
{
    copyText("alpha");
    controller().toggle();
    ASSERT_TRUE(controller().isOpen());
    // The program to return to is noted at the opening. Later changes of the front program, such
    // as the one below, do not alter it.
    ASSERT_TRUE(controller().previousApp());
    EXPECT_EQ(controller().previousApp()->processId, editorPid);
    desktop().workspace().activate(otherPid); // the panel's program came in front
    controller().toggle();
    EXPECT_FALSE(controller().isOpen());
    EXPECT_EQ(front(), editorPid);
}

TEST_F(ClipboardPanelTest, LosingTheKeyboardClosesWithoutGivingItBack)
{
    controller().toggle();
    desktop().workspace().activate(otherPid);
    // Sent by hand because the simulated desktop changes its front program without touching Qt's
    // windows. The user has already moved to the other program here, so bringing the editor back
    // would take the keyboard away from it.
    QEvent event(QEvent::WindowDeactivate);
    QApplication::sendEvent(controller().panel(), &event);
    EXPECT_FALSE(controller().isOpen());
    EXPECT_EQ(front(), otherPid);
}

TEST_F(ClipboardPanelTest, APasteWhileThePickerIsClosedActivatesNothing)
{
    copyText("alpha");
    controller().toggle();
    press(Qt::Key_Escape);
    desktop().workspace().activate(otherPid);
    // The editor was noted when the panel opened. Once the panel is closed that note must have no
    // effect, or a paste from elsewhere would pull the editor to the front.
    history().paste(history().entries().first());
    EXPECT_EQ(front(), otherPid);
}

TEST_F(ClipboardPanelTest, KeysMoveTheSelectionAndStopAtTheEnds)
{
    for (const char* text : {"one", "two", "three"})
        copyText(text);
    controller().toggle();
    ASSERT_EQ(shownTexts(), (QStringList{"three", "two", "one"}));
    // The selection starts at 0 and does not wrap round: Up stays at 0, two Downs reach 2, a third
    // stays there, and Up returns to 1.
    const struct {
        int key;
        int selection;
    } steps[] = {
        {Qt::Key_Up, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(history().selection(), step.selection) << step.key;
        EXPECT_EQ(selectedRows(), QList<int>{step.selection}) << step.key;
    }
    EXPECT_TRUE(controller().isOpen());
}

TEST_F(ClipboardPanelTest, TheKeysAreTheControllersAndOthersReachTheSearch)
{
    controller().toggle();
    // Return is taken even though there is nothing to paste, so it does not reach the search
    // field. Delete and the digits are left to the field for editing.
    const struct {
        int key;
        bool taken;
    } keys[] = {
        {Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Down, true}, {Qt::Key_Up, true},
        {Qt::Key_A, false},     {Qt::Key_Delete, false}, {Qt::Key_1, false},
    };
    for (const auto& k : keys)
        EXPECT_EQ(controller().handleKey(k.key), k.taken) << k.key;
    // Down on an empty list stays on the first row.
    EXPECT_EQ(history().selection(), 0);
    press(Qt::Key_X, "x");
    EXPECT_EQ(history().search(), "x");
    // The search is "x", yet nothing has been copied, so the line speaks of the empty history and
    // not of missing results.
    EXPECT_EQ(view().emptyText(), "Your clipboard history is empty");
}

TEST_F(ClipboardPanelTest, ReturnPastesTheSelectedRowOnlyWhenThereIsOne)
{
    for (const char* text : {"apple", "banana", "cherry"})
        copyText(text);
    controller().toggle();
    press(Qt::Key_Down);
    press(Qt::Key_Down); // "apple"
    // Narrowing keeps the place, now beyond the one row left: Return does nothing.
    press(Qt::Key_B, "b");
    // The selection is a position and not an entry. It stays at 2 while the list shrinks to one
    // row, so no row is highlighted and Return has nothing to paste.
    ASSERT_EQ(shownTexts(), QStringList{"banana"});
    EXPECT_TRUE(selectedRows().isEmpty());
    press(Qt::Key_Return);
    EXPECT_TRUE(controller().isOpen());
    // "cherry" was the last text copied, so the pasteboard still holding it shows that Return
    // pasted nothing.
    EXPECT_EQ(desktop().pasteboard().string(), "cherry");
    // Two steps up bring the selection from 2 back to 0, the remaining row.
    press(Qt::Key_Up);
    press(Qt::Key_Up);
    desktop().workspace().activate(otherPid);
    press(Qt::Key_Return);
    EXPECT_FALSE(controller().isOpen());
    EXPECT_EQ(desktop().pasteboard().string(), "banana");
    EXPECT_EQ(front(), editorPid);
    // The paste is not recorded again.
    history().poll();
    // The paste put "banana" on the pasteboard, and the poll sees it there. The count stays at 3,
    // and the entry moves to the front without being added again.
    EXPECT_EQ(history().entries().size(), 3);
    EXPECT_EQ(history().entries().first().preview(), "banana");
}

TEST_F(ClipboardPanelTest, EscapeClosesAndEveryOpeningStartsAfresh)
{
    // Forty rows do not fit the panel's height, so the list has to scroll. Each text contains an
    // "e", so the search typed below keeps them all.
    for (int index = 0; index < 40; ++index)
        copyText(QStringLiteral("entry %1").arg(index));
    controller().toggle();
    press(Qt::Key_E, "e");
    for (int step = 0; step < 30; ++step)
        press(Qt::Key_Down);
    // Held across closing and reopening, which works because the controller keeps the same view.
    // That is also why search, selection and scroll position have to be reset at each opening.
    QScrollBar* bar = view().list()->verticalScrollBar();
    EXPECT_GT(bar->value(), 0); // the selection was scrolled into view
    desktop().workspace().activate(otherPid);
    press(Qt::Key_Escape);
    EXPECT_FALSE(controller().isOpen());
    EXPECT_EQ(front(), editorPid);

    const int openings = history().openings();
    controller().toggle();
    EXPECT_EQ(history().openings(), openings + 1);
    EXPECT_TRUE(view().searchField()->text().isEmpty());
    EXPECT_EQ(history().selection(), 0);
    EXPECT_EQ(selectedRows(), QList<int>{0});
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(view().rows().size(), 40);
}

TEST_F(ClipboardPanelTest, TheEmptyLineSaysWhetherTheHistoryOrTheSearchIsEmpty)
{
    controller().toggle();
    EXPECT_EQ(view().emptyText(), "Your clipboard history is empty");
    EXPECT_TRUE(view().rows().isEmpty());
    // Copied while the panel is open: the new row appears without closing and reopening.
    copyText("Hello World");
    EXPECT_EQ(shownTexts(), QStringList{"Hello World"});
    // Blanks round the search text are ignored and so is case, so "  WORLD\t" finds "Hello World".
    // Blanks alone count as no search and show the whole list.
    const struct {
        const char* search;
        int rows;
        const char* empty;
    } searches[] = {
        {"zzz", 0, "No results"},
        {"  WORLD\t", 1, ""},
        {"   ", 1, ""},
    };
    for (const auto& s : searches) {
        view().searchField()->clear();
        view().searchField()->insert(QString::fromUtf8(s.search));
        EXPECT_EQ(view().rows().size(), s.rows) << s.search;
        EXPECT_EQ(view().emptyText(), s.empty) << s.search;
    }
}

TEST_F(ClipboardPanelTest, PinsShowWithoutHoverAndTheRowsButtonsAct)
{
    copyText("kept");
    copyText("loose");
    // The newest entry comes first, so index 1 is "kept". Pinning moves it above "loose" in the
    // list.
    history().togglePin(history().entries()[1]);
    controller().toggle();
    ASSERT_EQ(shownTexts(), (QStringList{"kept", "loose"}));
    ClipRow* pinned = view().rows()[0];
    ClipRow* loose = view().rows()[1];
    EXPECT_EQ(pinned->pinButton()->symbol(), "pin.fill");
    EXPECT_TRUE(pinned->pinButton()->isShown());
    EXPECT_FALSE(pinned->trashButton()->isShown());
    EXPECT_EQ(loose->pinButton()->symbol(), "pin");
    EXPECT_FALSE(loose->pinButton()->isShown());
    EXPECT_FALSE(loose->trashButton()->isShown());
    hover(loose);
    EXPECT_TRUE(loose->isHovering());
    EXPECT_TRUE(loose->pinButton()->isShown());
    EXPECT_TRUE(loose->trashButton()->isShown());

    // A hidden button still takes its click, and typing still reaches the search afterwards.
    ASSERT_EQ(controller().panel()->focusWidget(), view().searchField());
    // Through the window, as the display sends it: the click may move the keyboard.
    QTest::mouseClick(loose->pinButton(), Qt::LeftButton, {}, QPoint(4, 4));
    // The click on the pin is queued by the row. Until the event loop has turned, the history
    // still has the entry unpinned.
    settle();
    EXPECT_EQ(controller().panel()->focusWidget(), view().searchField())
        << controller().panel()->focusWidget()->metaObject()->className() << " "
        << controller().panel()->focusWidget()->objectName().toStdString();
    EXPECT_TRUE(history().entries()[0].pinned);
    ASSERT_EQ(shownTexts(), (QStringList{"loose", "kept"})); // both pinned, newest first
    // The rows are asked for again because pinning changed the list. The pointers taken before the
    // click are not used any more.
    view().rows()[0]->trashButton()->click();
    settle();
    ASSERT_EQ(history().entries().size(), 1);
    EXPECT_EQ(history().entries()[0].preview(), "kept");
    EXPECT_TRUE(controller().isOpen()); // pins and deletes do not paste
}

// The card's looks: the title in the headline style, "Clear all" in the caption style, the empty
// line in the secondary ink, no outline round the card, and no tooltips on the rows' buttons.
TEST_F(ClipboardPanelTest, TheCardKeepsItsLooksAndTheRowsButtonsHaveNoTooltips)
{
    controller().toggle();
    const QLabel* heading = nullptr;
    for (const QLabel* label : view().findChildren<QLabel*>())
        if (label->text() == "Clipboard")
            heading = label;
    ASSERT_NE(heading, nullptr);
    // Compares the font with the style applied to that same font: if the label already has the
    // style, applying it once more changes nothing. This avoids naming a size or family in the
    // test. The next check works the same way.
    EXPECT_EQ(heading->font(), BrandFonts::headline(heading->font()));
    EXPECT_EQ(view().clearButton()->font(), BrandFonts::caption(view().clearButton()->font()));
    EXPECT_EQ(view().clearButton()->cursor().shape(), Qt::ArrowCursor);
    const QLabel* empty = view().findChild<QLabel*>("clipboardEmpty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->palette().color(QPalette::WindowText),
              TavelinColors::secondary(view().palette()));

    // The top edge is the card's fill, as its middle is.
    QImage card(view().size(), QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    // Draws the card without its child widgets, onto a transparent image, so the pixels compared
    // are the card's own. The middle column keeps clear of the corners; a line along the top edge
    // would make row 0 differ from row 4.
    view().render(&card, {}, {}, QWidget::DrawWindowBackground);
    EXPECT_EQ(card.pixelColor(card.width() / 2, 0), card.pixelColor(card.width() / 2, 4));

    copyText("kept");
    const QList<ClipRow*> rows = view().rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0]->pinButton()->toolTip().isEmpty());
    EXPECT_TRUE(rows[0]->trashButton()->toolTip().isEmpty());
}

TEST_F(ClipboardPanelTest, ClearAllKeepsThePinnedEntries)
{
    for (const char* text : {"a1", "b2", "c3"})
        copyText(text);
    // Newest first gives c3, b2, a1, so index 1 is b2. It is the one left after the clearing, and
    // once unpinned it goes with the second.
    history().togglePin(history().entries()[1]);
    controller().toggle();
    view().clearButton()->click();
    EXPECT_EQ(shownTexts(), QStringList{"b2"});
    history().togglePin(history().entries()[0]);
    view().clearButton()->click();
    EXPECT_EQ(view().emptyText(), "Your clipboard history is empty");
}

TEST_F(ClipboardPanelTest, AClickOnARowPastesItsEntryAndGivesTheKeyboardBack)
{
    copyText("first");
    copyText("second");
    controller().toggle();
    // Another program is put in front so that the editor's return can be seen to come from the
    // click.
    desktop().workspace().activate(otherPid);
    // The older entry, so the paste has to change the pasteboard, which still holds "second", and
    // to move the entry to the front of the history.
    ClipRow* row = view().rows()[1];
    click(row, QPoint(20, row->height() / 2));
    settle();
    EXPECT_EQ(desktop().pasteboard().string(), "first");
    EXPECT_FALSE(controller().isOpen());
    EXPECT_EQ(front(), editorPid);
    EXPECT_EQ(history().entries().first().preview(), "first");
}

TEST_F(ClipboardPanelTest, PicturesAndFilesShowInTheirRows)
{
    copyPicture(pngPicture({400, 100}, Qt::blue));
    copyPicture(pngPicture({20, 900}, Qt::green));
    // Very tall and very wide pictures are recorded and scaled to fit like any other.
    copyPicture(pngPicture({1, 20000}, Qt::red));
    copyPicture(pngPicture({20000, 1}, Qt::red));
    // The entries of a URI list end in CR LF and are percent-encoded. The row shows the decoded
    // file names without their folders, so "two%20words.pdf" appears as "two words.pdf".
    copy({{"text/uri-list", "file:///home/user/one.txt\r\nfile:///home/user/two%20words.pdf\r\n"}});
    controller().toggle();
    const QList<ClipRow*> rows = view().rows();
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0]->shownText(), "one.txt, two words.pdf");
    // The files were copied last and take row 0, which leaves rows 1 to 4 to the pictures.
    // Whatever a picture's proportions, its row must stay within the fixed picture height plus the
    // padding above and below, and within the panel's width.
    for (ClipRow* row : {rows[1], rows[2], rows[3], rows[4]}) {
        EXPECT_TRUE(row->showsPicture());
        EXPECT_LE(row->height(), ClipRow::pictureHeight + 2 * ClipRow::padding);
        EXPECT_LE(row->width(), ClipboardController::panelSize.width());
    }
}

TEST_F(ClipboardPanelTest, APictureThatCannotBeHadShowsAnEmptyRow)
{
    const struct {
        const char* name;
        std::optional<QByteArray> inline_;
    } cases[] = {
        {"not in the cache and no store", std::nullopt},
        {"bytes that are no picture", QByteArray("\x89PNG\r\n\x1a\n not really", 20)},
    };
    for (const auto& c : cases) {
        ClipEntry lost;
        lost.id = QUuid::createUuid();
        lost.kind = ClipEntry::Kind::image;
        lost.imagePNG = c.inline_;
        // The row is built by itself, with an entry the history has never recorded, so there is
        // nowhere else to find the picture. It must still keep a height and take its place in the
        // list.
        ClipRow row(lost, false, history(), 300);
        EXPECT_FALSE(row.showsPicture()) << c.name;
        EXPECT_GT(row.height(), 0) << c.name;
    }
}

TEST(ClipRowLines, LongTextsAreCutToTheirLinesWithAnEllipsis)
{
    QFont font;
    // A size in pixels keeps the line widths independent of the screen's resolution.
    font.setPixelSize(12);
    // Empty lines count towards the limit: "blank lines" has six lines, of which four are shown,
    // so "last" is cut and an ellipsis marks it. The huge text is 3,145,728 characters without a
    // break, so the cut cannot rely on line ends.
    const struct {
        const char* name;
        QString text;
        int lines;
        int shownLines;
        bool ellipsis;
    } cases[] = {
        {"short", "one line", 4, 1, false},
        {"four lines", "a\nb\nc\nd", 4, 4, false},
        {"many lines", "1\n2\n3\n4\n5\n6\n7", 4, 4, true},
        {"one long line", QString(400, QLatin1Char('w')), 2, 2, true},
        {"a huge text", QString(3 << 20, QLatin1Char('x')), 4, 4, true},
        {"blank lines", "\n\n\n\n\nlast", 4, 4, true},
    };
    for (const auto& c : cases) {
        const QString shown = ClipRow::fittedLines(c.text, font, 300, c.lines);
        EXPECT_EQ(shown.count(QLatin1Char('\n')) + 1, c.shownLines) << c.name;
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.ellipsis) << c.name;
        const QFontMetrics metrics(font);
        // Measured with the ellipsis included, so there must be room for it within the 300 pixels
        // as well.
        for (const QString& line : shown.split(QLatin1Char('\n')))
            EXPECT_LE(metrics.horizontalAdvance(line), 300) << c.name;
    }
}

// Pictures of the panel, to look at: empty, and with texts, pictures, files and pins.
TEST_F(ClipboardPanelTest, PicturesOfThePanel)
{
    const QDir folder(testing_support::buildPath(u"screenshots"));
    folder.mkpath(QStringLiteral("."));
    controller().toggle();
    controller().panel()->grab().save(folder.filePath("clipboard_panel_empty.png"));
    controller().close(false);

    copy({{"text/uri-list", "file:///home/user/Reports/summary.pdf\r\nfile:///home/user/b.txt\r\n"}});
    copyPicture(pngPicture({640, 240}, QColor(40, 120, 220)));
    copyText("A pinned address: 12 Rue des Fleurs, 75001 Paris");
    copyText("Line one of a long note\nline two\nline three\nline four\nline five is cut");
    copyText("git log --oneline | head -5");
    // Newest first, index 2 is the address. Pinned, it moves to the top, so row 2 hovered below is
    // the long note, and its buttons show in the picture.
    history().togglePin(history().entries()[2]);
    controller().toggle();
    hover(view().rows()[2]);
    controller().panel()->grab().save(folder.filePath("clipboard_panel_entries.png"));
    // Leaves the note and the git command, which contains "oneline", so the search is pictured
    // with some rows gone.
    view().searchField()->insert("line");
    controller().panel()->grab().save(folder.filePath("clipboard_panel_search.png"));
    view().searchField()->clear();
    view().searchField()->insert("nothing like it");
    controller().panel()->grab().save(folder.filePath("clipboard_panel_no_results.png"));
    // Checks just that a picture was saved. How the panel looks is left to whoever opens the
    // files.
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("clipboard_panel_entries.png")));
}

} // namespace
