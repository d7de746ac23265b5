#include "brand/text_styles.h"
// The shortcut row as a person uses it: the button pressed, then keys typed into the settings
// window, the way Qt delivers them from the window system (shortcut override first).
#include "input/event_tap.h"
#include "platform/fixed_keyboard_layouts.h"
#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "platform/keyboard_tables.h"
#include "platform/sim/sim_desktop.h"
#include "settings/key_layout.h"
#include "settingsui/hotkey_row.h"
#include "support/test_support.h"

#include <QAction>
#include <QBoxLayout>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

namespace key = platform::key_code;
namespace flag = platform::event_flags;

const HotKey shown{key::w, Mods{Mods::win, Mods::alt, Mods::ctrl}, QStringLiteral("w")};

// A settings window with one shortcut row, a text field beside it, and a window shortcut
// (Ctrl+W closes) of the kind that must not run while a combination is recorded.
class HotKeyRowTest : public testing_support::SimDesktopTest {
protected:
    HotKeyRowTest()
    {
        KeyLayout::rebuild();
        auto* layout = new QVBoxLayout(&window_);
        page_ = new QWidget(&window_);
        auto* pageLayout = new QVBoxLayout(page_);
        row_ = new HotKeyRow(QStringLiteral("Show desktop"), shown, page_);
        pageLayout->addWidget(row_);
        layout->addWidget(page_);
        field_ = new QLineEdit(&window_);
        layout->addWidget(field_);
        auto* close = new QAction(&window_);
        close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
        window_.addAction(close);
        QObject::connect(close, &QAction::triggered, [this] { ++closeShortcuts_; });
        window_.show();
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
        field_->setFocus();
    }
    ~HotKeyRowTest() override
    {
        desktop().keyboardLayouts().setCurrentLayout(
            QString::fromLatin1(platform::keyboard_tables::usAnsi));
        KeyLayout::rebuild();
        EventTap::shared().recordingHotKey.setValue(false);
    }

    QPushButton* button(HotKeyRow* row) const
    {
        return row->findChild<QPushButton*>(QStringLiteral("shortcut"));
    }
    void pressButton(HotKeyRow* row) const { QTest::mouseClick(button(row), Qt::LeftButton); }
    // A key typed into the window as the window system hands it over.
    void type(Qt::Key qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window_.windowHandle(), qtKey, modifiers);
    }
    bool flagRaised() const { return EventTap::shared().recordingHotKey.value(); }

    QWidget window_;
    QWidget* page_ = nullptr;
    HotKeyRow* row_ = nullptr;
    QLineEdit* field_ = nullptr;
    int closeShortcuts_ = 0;
};

struct TypedCase {
    const char* what;
    Qt::Key qtKey;
    Qt::KeyboardModifiers modifiers;
    // None: the shortcut stays as it was.
    std::optional<HotKey> recorded;
    const char* layout = platform::keyboard_tables::usAnsi;
};

void PrintTo(const TypedCase& typed, std::ostream* out)
{
    *out << typed.what;
}

class HotKeyRowTypedTest : public HotKeyRowTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(HotKeyRowTypedTest, TheNextKeyPressIsRecordedAndEndsRecording)
{
    const TypedCase& typed = GetParam();
    desktop().keyboardLayouts().setCurrentLayout(QString::fromLatin1(typed.layout));
    KeyLayout::rebuild();
    QSignalSpy recorded(row_, &HotKeyRow::recorded);

    pressButton(row_);
    ASSERT_TRUE(row_->isRecording());
    ASSERT_TRUE(flagRaised());
    EXPECT_EQ(button(row_)->text(), QStringLiteral("Press the shortcut…"));
    type(typed.qtKey, typed.modifiers);

    EXPECT_FALSE(row_->isRecording());
    EXPECT_FALSE(flagRaised());
    if (typed.recorded) {
        ASSERT_EQ(recorded.size(), 1);
        EXPECT_EQ(recorded.at(0).at(0).value<HotKey>(), *typed.recorded);
        EXPECT_EQ(row_->hotKey(), *typed.recorded);
        EXPECT_EQ(button(row_)->text(), typed.recorded->label());
    } else {
        EXPECT_TRUE(recorded.isEmpty());
        EXPECT_EQ(row_->hotKey(), shown);
        EXPECT_EQ(button(row_)->text(), shown.label());
    }
    // The press was the row's: the focused field got nothing, no window shortcut ran.
    EXPECT_TRUE(field_->text().isEmpty());
    EXPECT_EQ(closeShortcuts_, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HotKeyRowTypedTest,
    testing::Values(
        TypedCase{"Escape alone keeps the shortcut", Qt::Key_Escape, Qt::NoModifier, std::nullopt},
        TypedCase{"Shift+Escape", Qt::Key_Escape, Qt::ShiftModifier,
                  HotKey{key::escape, Mods::shift, std::nullopt}},
        TypedCase{"Command+Escape", Qt::Key_Escape, Qt::MetaModifier,
                  HotKey{key::escape, Mods::win, std::nullopt}},
        TypedCase{"Option+letter: Alt and the lower-case letter", Qt::Key_A, Qt::AltModifier,
                  HotKey{key::a, Mods::alt, QStringLiteral("a")}},
        TypedCase{"Shift+letter", Qt::Key_K, Qt::ShiftModifier,
                  HotKey{key::k, Mods::shift, QStringLiteral("k")}},
        TypedCase{"a plain letter", Qt::Key_Q, Qt::NoModifier,
                  HotKey{key::q, Mods(), QStringLiteral("q")}},
        TypedCase{"the window's own shortcut is recorded, not run", Qt::Key_W,
                  Qt::ControlModifier, HotKey{key::w, Mods::ctrl, QStringLiteral("w")}},
        TypedCase{"Ctrl+Alt+T", Qt::Key_T, Qt::ControlModifier | Qt::AltModifier,
                  HotKey{key::t, Mods{Mods::ctrl, Mods::alt}, QStringLiteral("t")}},
        TypedCase{"all four modifiers", Qt::Key_L,
                  Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier,
                  HotKey{key::l, Mods{Mods::ctrl, Mods::alt, Mods::shift, Mods::win},
                         QStringLiteral("l")}},
        TypedCase{"Return", Qt::Key_Return, Qt::NoModifier,
                  HotKey{key::returnKey, Mods(), std::nullopt}},
        TypedCase{"Tab", Qt::Key_Tab, Qt::NoModifier, HotKey{key::tab, Mods(), std::nullopt}},
        TypedCase{"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier,
                  HotKey{key::tab, Mods::shift, std::nullopt}},
        TypedCase{"Delete (backspace)", Qt::Key_Backspace, Qt::NoModifier,
                  HotKey{key::deleteKey, Mods(), std::nullopt}},
        TypedCase{"an arrow", Qt::Key_Left, Qt::MetaModifier,
                  HotKey{key::leftArrow, Mods::win, std::nullopt}},
        TypedCase{"a function key", Qt::Key_F5, Qt::NoModifier,
                  HotKey{key::f5, Mods(), std::nullopt}},
        TypedCase{"a digit records no letter", Qt::Key_1, Qt::ControlModifier,
                  HotKey{key::digit1, Mods::ctrl, std::nullopt}},
        TypedCase{"Shift+digit as the layout shifts it", Qt::Key_Exclam,
                  Qt::ControlModifier | Qt::ShiftModifier,
                  HotKey{key::digit1, Mods{Mods::ctrl, Mods::shift}, std::nullopt}},
        TypedCase{"punctuation records no letter", Qt::Key_Comma, Qt::AltModifier,
                  HotKey{key::comma, Mods::alt, std::nullopt}},
        TypedCase{"a keypad digit", Qt::Key_5, Qt::KeypadModifier,
                  HotKey{key::keypad5, Mods(), std::nullopt}},
        TypedCase{"a letter on the French layout is its key there", Qt::Key_A,
                  Qt::ControlModifier, HotKey{key::q, Mods::ctrl, QStringLiteral("a")},
                  platform::keyboard_tables::french},
        TypedCase{"a non-ASCII letter records no letter", Qt::Key_Eacute, Qt::ControlModifier,
                  HotKey{key::digit2, Mods::ctrl, std::nullopt},
                  platform::keyboard_tables::french}));

struct FlagsCase {
    const char* what;
    int keyCode;
    std::uint64_t flags;
    std::optional<HotKey> recorded;
};

void PrintTo(const FlagsCase& flags, std::ostream* out)
{
    *out << flags.what;
}

class HotKeyRowFlagsTest : public HotKeyRowTest, public testing::WithParamInterface<FlagsCase> {};

// What the Mac's flags make of a press, the device bits and lock keys aside.
TEST_P(HotKeyRowFlagsTest, OnlyShiftControlOptionAndCommandCount)
{
    const FlagsCase& pressed = GetParam();
    EXPECT_EQ(HotKeyRow::recordedHotKey(pressed.keyCode, pressed.flags), pressed.recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, HotKeyRowFlagsTest,
    testing::Values(
        FlagsCase{"Escape with Caps Lock and Fn is Escape alone", key::escape,
                  flag::alphaShift | flag::secondaryFn | flag::deviceLeftShift, std::nullopt},
        FlagsCase{"Escape with Control", key::escape, flag::control,
                  HotKey{key::escape, Mods::ctrl, std::nullopt}},
        FlagsCase{"Caps Lock and Fn change nothing", key::a,
                  flag::alphaShift | flag::secondaryFn | flag::numericPad | flag::alternate,
                  HotKey{key::a, Mods::alt, QStringLiteral("a")}},
        FlagsCase{"Help and non-coalesced change nothing", key::f1,
                  flag::help | flag::nonCoalesced | flag::command,
                  HotKey{key::f1, Mods::win, std::nullopt}},
        FlagsCase{"a key the layout does not know is kept by its code", 0x7F, flag::shift,
                  HotKey{0x7F, Mods::shift, std::nullopt}}));

TEST_F(HotKeyRowTest, AModifierPressedAloneKeepsRecording)
{
    QSignalSpy recorded(row_, &HotKeyRow::recorded);
    pressButton(row_);
    for (const Qt::Key modifier : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta,
                                   Qt::Key_CapsLock}) {
        QTest::keyPress(window_.windowHandle(), modifier);
        QTest::keyRelease(window_.windowHandle(), modifier);
    }
    EXPECT_TRUE(row_->isRecording());
    EXPECT_TRUE(flagRaised());
    type(Qt::Key_D, Qt::MetaModifier);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(row_->hotKey(), (HotKey{key::d, Mods::win, QStringLiteral("d")}));
}

TEST_F(HotKeyRowTest, PressingTheButtonAgainEndsRecordingWithNothingRecorded)
{
    QSignalSpy recorded(row_, &HotKeyRow::recorded);
    pressButton(row_);
    pressButton(row_);
    EXPECT_FALSE(row_->isRecording());
    EXPECT_FALSE(flagRaised());
    EXPECT_EQ(row_->hotKey(), shown);
    // Keys reach the window again.
    field_->setFocus();
    type(Qt::Key_X);
    EXPECT_EQ(field_->text(), QStringLiteral("x"));
    EXPECT_TRUE(recorded.isEmpty());
}

// Hiding the row's page (another page chosen), closing the window, or the row going away all
// end recording: the tap must not stay blind. The window losing the keyboard does not: only a
// key press, the button or the row going away end it.
TEST_F(HotKeyRowTest, RecordingEndsWhenThePageOrWindowGoesAway)
{
    const std::vector<std::pair<const char*, std::function<void()>>> endings = {
        {"another page", [&] { page_->hide(); }},
        {"window closed", [&] { window_.close(); }},
    };
    {
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        pressButton(row_);
        ASSERT_TRUE(flagRaised());
        auto* other = new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        other->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(other));
        other->close();
        EXPECT_TRUE(row_->isRecording()) << "another window taking the keyboard";
        EXPECT_TRUE(flagRaised());
        pressButton(row_);
        ASSERT_FALSE(row_->isRecording());
    }
    for (const auto& [what, ending] : endings) {
        SCOPED_TRACE(what);
        page_->show();
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
        QSignalSpy changes(row_, &HotKeyRow::recordingChanged);
        pressButton(row_);
        ASSERT_TRUE(flagRaised());
        ending();
        EXPECT_FALSE(row_->isRecording());
        EXPECT_FALSE(flagRaised());
        EXPECT_EQ(changes.size(), 2);
    }
    // The filter went with the recording: a key typed later records nothing.
    page_->show();
    window_.show();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    QSignalSpy recorded(row_, &HotKeyRow::recorded);
    type(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_EQ(row_->hotKey(), shown);

    pressButton(row_);
    ASSERT_TRUE(flagRaised());
    delete row_;
    row_ = nullptr;
    EXPECT_FALSE(flagRaised());
    EXPECT_EQ(HotKeyRow::recordingRow(), nullptr);
}

TEST_F(HotKeyRowTest, OneRowRecordsAtATime)
{
    auto* second = new HotKeyRow(QStringLiteral("Run"), HotKey{key::r, Mods::win, {}}, page_);
    page_->layout()->addWidget(second);
    second->show();
    QSignalSpy firstRecorded(row_, &HotKeyRow::recorded);
    QSignalSpy secondRecorded(second, &HotKeyRow::recorded);

    pressButton(row_);
    pressButton(second);
    EXPECT_FALSE(row_->isRecording());
    EXPECT_TRUE(second->isRecording());
    EXPECT_EQ(HotKeyRow::recordingRow(), second);
    EXPECT_TRUE(flagRaised()) << "the second row's recording keeps the tap's flag up";
    EXPECT_EQ(button(row_)->text(), shown.label());

    type(Qt::Key_G, Qt::MetaModifier);
    EXPECT_TRUE(firstRecorded.isEmpty());
    ASSERT_EQ(secondRecorded.size(), 1);
    EXPECT_EQ(second->hotKey(), (HotKey{key::g, Mods::win, QStringLiteral("g")}));
    EXPECT_EQ(row_->hotKey(), shown);
    EXPECT_FALSE(flagRaised());
}

TEST_F(HotKeyRowTest, AnOffReasonShowsOffExceptWhileRecording)
{
    auto* off = row_->findChild<QLabel*>(QStringLiteral("off"));
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(off->isVisible());
    const QColor primary = button(row_)->palette().color(QPalette::ButtonText);

    row_->setOffReason(QStringLiteral("Alt+Tab <switcher> uses this shortcut"));
    EXPECT_TRUE(off->isVisible());
    EXPECT_EQ(off->text(), QStringLiteral("Off"));
    EXPECT_TRUE(off->toolTip().contains(QStringLiteral("&lt;switcher&gt;")))
        << "the reason is shown as text: " << off->toolTip().toStdString();
    EXPECT_NE(button(row_)->palette().color(QPalette::ButtonText), primary)
        << "an unused shortcut is drawn in the secondary colour";

    pressButton(row_);
    EXPECT_FALSE(off->isVisible());
    EXPECT_EQ(button(row_)->text(), QStringLiteral("Press the shortcut…"));
    EXPECT_EQ(button(row_)->palette().color(QPalette::ButtonText), primary)
        << "the accent tints the button; its text stays in the primary colour";
    pressButton(row_);
    EXPECT_TRUE(off->isVisible());

    row_->setOffReason(std::nullopt);
    EXPECT_FALSE(off->isVisible());
    EXPECT_EQ(button(row_)->palette().color(QPalette::ButtonText), primary);
}

// "Off" is the caption style of the row's font, and the shortcut is the monospaced variant of the
// button's font, at its size; the button is as wide as its text asks, recording or not.
TEST_F(HotKeyRowTest, OffIsACaptionAndTheShortcutIsMonospaced)
{
    auto* off = row_->findChild<QLabel*>(QStringLiteral("off"));
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->font(), TextStyles::font(TextStyle::caption, row_->font()));
    const QFont shortcut = button(row_)->font();
    EXPECT_TRUE(QFontInfo(shortcut).fixedPitch());
    EXPECT_EQ(QFontInfo(shortcut).pixelSize(), QFontInfo(row_->font()).pixelSize());
    EXPECT_EQ(button(row_)->minimumWidth(), 0);
    pressButton(row_);
    EXPECT_EQ(button(row_)->minimumWidth(), 0);
    pressButton(row_);
}

TEST_F(HotKeyRowTest, ShowingAnotherShortcutTellsNobody)
{
    QSignalSpy recorded(row_, &HotKeyRow::recorded);
    const HotKey other{key::e, Mods::win, QStringLiteral("e")};
    row_->setHotKey(other);
    EXPECT_EQ(button(row_)->text(), other.label());
    EXPECT_TRUE(recorded.isEmpty());
    auto* title = row_->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
}

} // namespace
