/*
 * Drives the markup editor's keyboard shortcuts, its resize sheet and its recognised-text sheet
 * against a real MarkupModel, without the editor window around them. Each fixture builds the model
 * first and hands it to the object under test, so a test acts on one side (a key press, a sheet
 * call, a model change) and reads the result on the other. The shortcut tests also depend on the
 * keyboard focus, which decides whether a key such as A can end up as typing. The sheet tests
 * follow the ways of opening and leaving a sheet, then save a picture and check the title and side
 * note.
 */
#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "markup/markup_model.h"
#include "markup/qr_code.h"
#include "markup/ui/markup_resize_sheet.h"
#include "markup/ui/markup_shortcuts.h"
#include "markup/ui/markup_text_sheet.h"
#include "markup_ui_pictures.h"
#include "platform/sim/sim_pasteboard.h"
#include "support/test_support.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using markup_ui_testing::plainPicture;
using markup_ui_testing::savePicture;

namespace {

// The two points are opposite corners, not a corner and a size: {10, 10, 40, 40} gives (10, 10)
// and (50, 50).
Annotation sheetBox(QRectF box)
{
    Annotation a;
    a.kind = AnnotationKind::rectangle;
    a.points = {box.topLeft(), box.bottomRight()};
    a.color = Qt::red;
    return a;
}

Annotation sheetText(const QString& words)
{
    Annotation a;
    a.kind = AnnotationKind::text;
    a.points = {{10, 10}, {150, 60}};
    // The single run carries an explicit font, which the bold and italic checks rely on when they
    // dereference it.
    TextAttributes attributes;
    attributes.font = TextFont::system(20);
    a.text = RichText::plain(words, attributes);
    a.color = Qt::black;
    return a;
}

// An editor view stand-in holding the keys, with a line edit standing in for the inline text
// editor, shown and active so its keys reach the window's shortcut map.
} // namespace

// model_ is declared before host_, so it is built first and outlives the widgets. typing_ is a
// child of host_, which deletes it; the raw pointer only borrows it.
class ShortcutTest : public ::testing::Test {
protected:
    ShortcutTest() : model_(plainPicture(400, 300))
    {
        auto* column = new QVBoxLayout(&host_);
        typing_ = new QLineEdit(&host_);
        column->addWidget(typing_);
        keys_ = new MarkupShortcuts(model_, host_);
        host_.resize(300, 200);
        host_.show();
        QApplication::setActiveWindow(&host_);
        // A constructor cannot use ASSERT, so a window that fails to become active is recorded
        // here and the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host_));
        // Moves the focus off the line edit, which would otherwise take plain letters as text.
        host_.setFocus();
    }

    // Sends only the first combination of the sequence, to whichever widget has the focus at that
    // moment, so a caller picks the receiver by setting the focus first. With no focus widget the
    // host gets the key.
    void press(const QKeySequence& key)
    {
        const QKeyCombination combination = key[0];
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &host_;
        QTest::keyClick(target, combination.key(), combination.keyboardModifiers());
    }

    MarkupModel model_;
    QWidget host_;
    QLineEdit* typing_ = nullptr;
    MarkupShortcuts* keys_ = nullptr;
};

namespace {

// An action missing from the table gives an empty sequence, which the comparison with the expected
// key then reports.
QKeySequence keyOf(MarkupKeyAction action)
{
    for (const MarkupKey& key : MarkupKeys::table())
        if (key.action == action)
            return key.key;
    return {};
}

} // namespace

TEST_F(ShortcutTest, EveryKeyRunsItsAction)
{
    QSignalSpy copies(keys_, &MarkupShortcuts::copyRequested);
    QSignalSpy saves(keys_, &MarkupShortcuts::saveRequested);
    QSignalSpy zooms(keys_, &MarkupShortcuts::zoomRequested);
    using A = MarkupKeyAction;
    // An empty `before` means the key needs no setup. The loop tests for it, since calling an
    // empty std::function throws.
    struct Row {
        const char* key;
        A action;
        std::function<void(MarkupModel&)> before;
        std::function<bool(const MarkupModel&)> after;
    };
    // Only the box at index 1 is selected, so from two boxes a delete leaves one and a duplicate
    // makes three.
    const auto twoBoxes = [](MarkupModel& m) {
        m.loadDocument({sheetBox({10, 10, 40, 40}), sheetBox({100, 100, 40, 40})});
        m.setTool(MarkupTool::select);
        m.setSelection(1);
    };
    const auto selectedText = [](MarkupModel& m) {
        m.loadDocument({sheetText(QStringLiteral("Words"))});
        m.setTool(MarkupTool::select);
        m.setSelection(0);
    };
    const auto textFont = [](const MarkupModel& m) {
        return *m.annotations().at(0).text.runs.at(0).attributes.font;
    };
    // The zoom rows read the signal's first argument as a direction, 1 for in and -1 for out,
    // while zoom to fit acts on the model and leaves its zoom without a value. The lambdas hold
    // the spies by reference, so they read the counts of the current pass.
    const Row rows[] = {
        {"Ctrl+Z", A::undo,
         [](MarkupModel& m) { m.add(sheetBox({0, 0, 20, 20})); },
         [](const MarkupModel& m) { return m.annotations().isEmpty() && m.canRedo(); }},
        {"Ctrl+Shift+Z", A::redo,
         [](MarkupModel& m) {
             m.add(sheetBox({0, 0, 20, 20}));
             m.undo();
         },
         [](const MarkupModel& m) { return m.annotations().size() == 1; }},
        {"Ctrl+C", A::copy, {}, [&](const MarkupModel&) { return copies.size() == 1; }},
        {"Ctrl+S", A::save, {}, [&](const MarkupModel&) { return saves.size() == 1; }},
        {"Ctrl+B", A::bold, selectedText,
         [&](const MarkupModel& m) { return textFont(m).bold(); }},
        {"Ctrl+I", A::italic, selectedText,
         [&](const MarkupModel& m) { return textFont(m).italic(); }},
        {"Ctrl+U", A::underline, selectedText,
         [](const MarkupModel& m) {
             return m.annotations().at(0).text.runs.at(0).attributes.underline == 1;
         }},
        {"Backspace", A::deleteBackward, twoBoxes,
         [](const MarkupModel& m) { return m.annotations().size() == 1; }},
        {"Del", A::deleteForward, twoBoxes,
         [](const MarkupModel& m) { return m.annotations().size() == 1; }},
        {"A", A::selectTool, [](MarkupModel& m) { m.setTool(MarkupTool::pen); },
         [](const MarkupModel& m) { return m.tool() == MarkupTool::select; }},
        {"Ctrl+D", A::duplicate, twoBoxes,
         [](const MarkupModel& m) { return m.annotations().size() == 3; }},
        {"Ctrl++", A::zoomInPlus, {},
         [&](const MarkupModel&) { return zooms.size() == 1 && zooms.at(0).at(0) == 1; }},
        {"Ctrl+=", A::zoomInEquals, {},
         [&](const MarkupModel&) { return zooms.size() == 1 && zooms.at(0).at(0) == 1; }},
        {"Ctrl+-", A::zoomOut, {},
         [&](const MarkupModel&) { return zooms.size() == 1 && zooms.at(0).at(0) == -1; }},
        {"Ctrl+0", A::zoomToFit, [](MarkupModel& m) { m.setZoom(2.0); },
         [](const MarkupModel& m) { return !m.zoom().has_value(); }},
    };
    // Ties the rows to the table: a key added there without a row here stops the test.
    ASSERT_EQ(std::size(rows), MarkupKeys::table().size());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(keyOf(row.action), QKeySequence(QString::fromLatin1(row.key)));
        // Each row starts from an empty document, no set zoom and cleared spies. Without this the
        // signal from Ctrl++ would still be counted when Ctrl+= expects exactly one.
        model_.loadDocument({});
        model_.setZoom(std::nullopt);
        copies.clear();
        saves.clear();
        zooms.clear();
        if (row.before)
            row.before(model_);
        // Repeated in each pass, because a line edit with the focus would keep A and Backspace for
        // itself.
        host_.setFocus();
        press(keyOf(row.action));
        EXPECT_TRUE(row.after(model_));
    }
}

TEST_F(ShortcutTest, DisabledKeysDoNothingAndPassTheKeyOn)
{
    QSignalSpy copies(keys_, &MarkupShortcuts::copyRequested);
    using A = MarkupKeyAction;
    model_.loadDocument({sheetBox({10, 10, 40, 40}), sheetText(QStringLiteral("Words"))});

    // While a text is typed: undo, redo, copy, "a", both deletes and duplicate are off, and
    // "a" reaches the text being typed.
    model_.add(sheetBox({200, 200, 20, 20}));
    // The box just added leaves a step to undo, and the selection made below gives the deletes and
    // duplicate a target, so it is the open text edit that keeps those keys off.
    model_.setTool(MarkupTool::text);
    model_.startNewText({50, 50, 100, 40});
    model_.setSelection(0);
    ASSERT_TRUE(model_.editing());
    ASSERT_FALSE(model_.allSelected().isEmpty());
    const qsizetype count = model_.annotations().size();
    typing_->setFocus();
    for (A action : {A::undo, A::redo, A::copy, A::selectTool, A::deleteBackward,
                     A::deleteForward, A::duplicate}) {
        SCOPED_TRACE(int(action));
        EXPECT_FALSE(keys_->shortcut(action)->isEnabled());
        press(keyOf(action));
        EXPECT_EQ(model_.annotations().size(), count);
        EXPECT_EQ(model_.tool(), MarkupTool::text);
        EXPECT_TRUE(model_.editing());
        // The press carries no Shift, so the line edit receives a lower-case letter. The undo,
        // redo and copy keys pressed before it type nothing, so that letter is the whole text.
        if (action == A::selectTool) {
            EXPECT_EQ(typing_->text(), QStringLiteral("a"));
        }
    }
    EXPECT_EQ(copies.size(), 0);
    EXPECT_TRUE(keys_->shortcut(A::save)->isEnabled());
    EXPECT_TRUE(keys_->shortcut(A::bold)->isEnabled());
    model_.commitEditing();

    // The text styles need the text options; delete and duplicate need a selection.
    model_.setTool(MarkupTool::pen);
    ASSERT_FALSE(model_.showsTextControls());
    ASSERT_TRUE(model_.allSelected().isEmpty());
    // Counted after the commit, so that anything the commit itself did to the list or the history
    // is left out.
    const qsizetype kept = model_.annotations().size();
    const qsizetype steps = model_.history().undoCount();
    host_.setFocus();
    for (A action : {A::bold, A::italic, A::underline, A::deleteBackward, A::deleteForward,
                     A::duplicate}) {
        SCOPED_TRACE(int(action));
        EXPECT_FALSE(keys_->shortcut(action)->isEnabled());
        // A direct call is refused as well, so the rule holds for callers that do not go through a
        // key press.
        EXPECT_FALSE(keys_->trigger(action));
        press(keyOf(action));
        EXPECT_EQ(model_.annotations().size(), kept);
        EXPECT_EQ(model_.history().undoCount(), steps);
    }

    // The states follow the model at once.
    model_.setTool(MarkupTool::select);
    model_.setSelection(0);
    // No event loop runs between the model change and these checks, so a state refreshed by a
    // queued call would fail here.
    EXPECT_TRUE(keys_->shortcut(A::duplicate)->isEnabled());
    EXPECT_TRUE(keys_->shortcut(A::deleteForward)->isEnabled());
}

// The picture's size makes the height inexact at half width: 333 × 500 / 1000 is 166.5, which the
// tests expect as 167. sheet_ is built from model_, so model_ has to be declared first.
class ResizeSheetTest : public ::testing::Test {
protected:
    MarkupModel model_{plainPicture(1000, 333)};
    MarkupResizeSheet sheet_{model_};
};

// The accepted form is an optional sign followed by ASCII digits and nothing else, within the
// range of qint64. Both limits are accepted and the numbers one past them give no value, so an
// overflow neither wraps nor sticks at the limit. Leading zeros are allowed, but spaces, units,
// exponents and digits of other scripts are not.
TEST_F(ResizeSheetTest, ReadsOnlyWholeIntegers)
{
    struct Row {
        const char* text;
        std::optional<qint64> value;
    };
    const Row rows[] = {
        {"500", 500},
        {"+7", 7},
        {"-5", -5},
        {"0", 0},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {" 5", std::nullopt},
        {"5 0", std::nullopt},
        {"5px", std::nullopt},
        {"1e3", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The text goes through UTF-8 because the last row is not Latin-1.
        EXPECT_EQ(MarkupResizeSheet::readInteger(QString::fromUtf8(row.text)), row.value);
    }
}

TEST_F(ResizeSheetTest, PreviewPresetsAndLimits)
{
    // The preview's height keeps the proportions, halves away from zero.
    sheet_.setWidthText(QStringLiteral("500"));
    // isHidden() tells the label's own state even while the sheet around it is closed, when
    // isVisible() would be false in either case.
    EXPECT_FALSE(sheet_.preview()->isHidden());
    EXPECT_EQ(sheet_.preview()->text(), QStringLiteral("× 167 pixels"));
    for (const char* none : {"0", "-5", "", "5 0", "abc"}) {
        SCOPED_TRACE(none);
        sheet_.setWidthText(QString::fromLatin1(none));
        EXPECT_TRUE(sheet_.preview()->isHidden());
    }

    // Presets fill in a share of the whole width without resizing.
    MarkupModel odd(plainPicture(1001, 20));
    MarkupResizeSheet oddSheet(odd);
    // The share is cut down, not rounded: 75 percent of 1001 is 750.75 and fills in 750, while 50
    // percent is 500.5 and fills in 500.
    const std::pair<int, const char*> presets[] = {{25, "250"}, {50, "500"}, {75, "750"}};
    for (const auto& [percent, expected] : presets) {
        oddSheet.usePreset(percent);
        EXPECT_EQ(oddSheet.widthText(), QString::fromLatin1(expected));
    }
    EXPECT_EQ(odd.size(), QSize(1001, 20));

    // Widths the model cannot take close the sheet without a change or an undo step:
    // 0, negative, below 16, text, and one whose picture would be far too large to make.
    for (const char* bad : {"0", "-5", "15", "5 0", "wide", "100000", "99999999999"}) {
        SCOPED_TRACE(bad);
        sheet_.openForPicture();
        // Opening for the picture fills the field with the picture's own width and so wipes what
        // the previous pass typed.
        EXPECT_EQ(sheet_.widthText(), QStringLiteral("1000"));
        sheet_.setWidthText(QString::fromLatin1(bad));
        sheet_.resizeNow();
        EXPECT_FALSE(sheet_.isVisible());
        EXPECT_EQ(model_.size(), QSize(1000, 333));
        EXPECT_FALSE(model_.canUndo());
    }

    // Return resizes; the width typed stays for the next opening.
    sheet_.openForPicture();
    sheet_.setWidthText(QStringLiteral("500"));
    QTest::keyClick(sheet_.widthField(), Qt::Key_Return);
    EXPECT_FALSE(sheet_.isVisible());
    EXPECT_EQ(model_.size(), QSize(500, 167));
    // The refused widths added no step, so the one counted here is this resize.
    EXPECT_EQ(model_.history().undoCount(), 1);
    sheet_.open();
    EXPECT_EQ(sheet_.widthText(), QStringLiteral("500"));
    // Escape cancels.
    sheet_.setWidthText(QStringLiteral("100"));
    QTest::keyClick(sheet_.widthField(), Qt::Key_Escape);
    EXPECT_FALSE(sheet_.isVisible());
    EXPECT_EQ(model_.size(), QSize(500, 167));
}

namespace {

// The sheets' titles are in the headline style, their side notes in the secondary ink.
QLabel* labelOf(const QWidget& sheet, const QString& text)
{
    // Takes the first label whose whole text matches, and gives null when there is none, which the
    // two checks below report before they use the label.
    for (QLabel* label : sheet.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

// A void function, as ASSERT requires. A missing label ends only this helper, and the calling test
// goes on.
void expectHeadline(const QWidget& sheet, const QString& title)
{
    const QLabel* label = labelOf(sheet, title);
    ASSERT_NE(label, nullptr) << title.toStdString();
    EXPECT_EQ(label->font().pixelSize(), BrandFonts::headline().pixelSize());
    EXPECT_EQ(label->font().weight(), BrandFonts::headline().weight());
}

void expectSecondary(const QLabel* label)
{
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->foregroundRole(), QPalette::WindowText);
    // The expected ink is worked out from the parent's palette, because the label's own palette
    // already holds the changed colour. The label must therefore have a parent.
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              TavelinColors::secondary(label->parentWidget()->palette()));
}

} // namespace

TEST_F(ResizeSheetTest, Picture)
{
    sheet_.openForPicture();
    sheet_.usePreset(50);
    savePicture(sheet_, QStringLiteral("markup_resize_sheet"));
    expectHeadline(sheet_, QStringLiteral("Resize the picture"));
    expectSecondary(sheet_.preview());
}

// The sheet is given both the model and the pasteboard, so it is declared last and destroyed
// first.
class TextSheetTest : public ::testing::Test {
protected:
    MarkupModel model_{plainPicture(200, 100)};
    platform::SimPasteboard pasteboard_;
    MarkupTextSheet sheet_{model_, pasteboard_};
};

TEST_F(TextSheetTest, OpensOnTextAndEveryWayOutClearsIt)
{
    EXPECT_FALSE(sheet_.isVisible());
    model_.setOcrText(QStringLiteral("Invoice 42"));
    // Nothing opens the sheet by hand: a recognised text set on the model is enough.
    ASSERT_TRUE(sheet_.isVisible());
    EXPECT_EQ(sheet_.editor()->toPlainText(), QStringLiteral("Invoice 42"));
    EXPECT_TRUE(sheet_.codeButton()->isEnabled());
    EXPECT_TRUE(sheet_.codeRow()->isHidden());

    // What is typed is the recognised text.
    sheet_.editor()->setPlainText(QStringLiteral("Invoice 43"));
    EXPECT_EQ(model_.ocrText(), QStringLiteral("Invoice 43"));

    // The code shows until the sheet closes.
    sheet_.showCode();
    ASSERT_TRUE(sheet_.code());
    EXPECT_FALSE(sheet_.codeRow()->isHidden());

    struct Way {
        const char* name;
        std::function<void(MarkupTextSheet&)> leave;
    };
    const Way ways[] = {
        {"Close", [](MarkupTextSheet& s) { s.reject(); }},
        {"Escape", [](MarkupTextSheet& s) { QTest::keyClick(s.editor(), Qt::Key_Escape); }},
        {"Copy text", [](MarkupTextSheet& s) { s.copyText(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Setting a text opens the sheet again after the previous way closed it. In the first pass
        // the sheet is still open with another text and its code.
        model_.setOcrText(QStringLiteral("Invoice 44"));
        ASSERT_TRUE(sheet_.isVisible());
        sheet_.showCode();
        way.leave(sheet_);
        EXPECT_FALSE(sheet_.isVisible());
        EXPECT_FALSE(model_.ocrText());
        EXPECT_FALSE(sheet_.code());
        EXPECT_TRUE(sheet_.codeRow()->isHidden());
    }
    EXPECT_EQ(pasteboard_.string(), QStringLiteral("Invoice 44"));
    // One change over the three ways: closing and Escape leave the pasteboard alone.
    EXPECT_EQ(pasteboard_.changeCount(), 1);
}

TEST_F(TextSheetTest, EmptyAndTooLongTexts)
{
    // An empty text: no code to ask for, and an empty text is copied.
    model_.setOcrText(QString());
    // An empty text is still a value, unlike the missing text that leaving the sheet sets, so the
    // sheet opens for it.
    ASSERT_TRUE(sheet_.isVisible());
    EXPECT_FALSE(sheet_.codeButton()->isEnabled());
    sheet_.copyText();
    EXPECT_EQ(pasteboard_.string(), QString());

    // A text too long for a code leaves the code row hidden.
    model_.setOcrText(QString(QRCode::largestText + 1, u'x'));
    // One character over the limit: asking for the code is allowed here, but no code is made.
    sheet_.showCode();
    EXPECT_FALSE(sheet_.code());
    EXPECT_TRUE(sheet_.codeRow()->isHidden());
}

TEST_F(TextSheetTest, Picture)
{
    model_.setOcrText(QStringLiteral("Meeting at 10:30\nRoom 4.12, second floor\nBring the slides"));
    sheet_.showCode();
    savePicture(sheet_, QStringLiteral("markup_text_sheet"));
    expectHeadline(sheet_, QStringLiteral("Recognized text"));
    expectSecondary(labelOf(sheet_, QStringLiteral("Scan this code with your phone to get the text.")));
}
