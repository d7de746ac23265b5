// The Tavelin Snap page on the simulated desktop: "Then show" read from the three flags (files
// whose flags disagree included) and written in one assignment, the default-shortcut note, the
// rows that follow other fields, the save folder that is not there, the example name of a
// pattern that would leave its folder, a quality out of range, the steppers, the capture library
// and timed screenshots.
#include "core/capture_library.h"
#include "platform/key_codes.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/folder_row.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/snap_page.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

using After = SnapPage::AfterCapture;

// Stands in for the real library and only counts calls, so a test can tell that a click reached
// the installed CaptureLibrary without opening anything.
class SnapLibrary final : public CaptureLibrary {
public:
    void show() override { ++shown; }
    int shown = 0;
};

// Runs a real PrefsStore on the simulated desktop's scheduler. Tests change settings through
// edit() or through the page's own widgets, then read the result back with prefs() and changes_.
class SnapPageTest : public testing_support::SimDesktopTest {
protected:
    SnapPageTest()
    {
        QObject::connect(&store_, &PrefsStore::configChanged, [this] { ++changes_; });
    }
    // The page goes first, while the store it points to still exists. The library and the chooser
    // are set through static calls and so outlast a test; clearing them keeps a later test from
    // reaching locals of a finished one.
    ~SnapPageTest() override
    {
        page_.reset();
        CaptureLibrary::install(nullptr);
        FolderRow::setChooser({});
    }

    // Destroys the page from an earlier call, so references taken from that page are dead
    // afterwards. The store is kept: whatever edit() wrote before this call is what the new page
    // starts from.
    SnapPage& open(SettingsActions actions = {})
    {
        page_.reset();
        page_ = std::make_unique<SnapPage>(PageContext{&store_, nullptr, std::move(actions)});
        page_->resize(700, 1400);
        // Qt's isVisible() is true only when the widget and its ancestors are shown, so the
        // visibility checks in the tests depend on this call.
        page_->show();
        return *page_;
    }
    // Looks the row up by its object name; findChild gives null when no such row exists, and
    // callers use the result unchecked.
    ToggleRow* row(const QString& name) const { return page_->findChild<ToggleRow*>(name); }
    // Goes through the store like any other change, so an open page is notified and changes_ grows
    // too. A test that counts the page's own writes has to sample changes_ after calling this.
    void edit(const std::function<void(CapturePrefs&)>& change)
    {
        store_.update([&](AppPrefs& config) { change(config.screenshot); });
    }
    const CapturePrefs& prefs() const { return store_.config().screenshot; }

    // Declared before page_, so it is destroyed after it; the page keeps a pointer to this store.
    PrefsStore store_{platform().scheduler()};
    int changes_ = 0;
    std::unique_ptr<SnapPage> page_;
};

TEST_F(SnapPageTest, ThenShowReadsTheThreeFlagsEvenWhenTheyDisagree)
{
    const QString copyAgain = QStringLiteral(
        "The screenshot is copied right away, and copied again with your changes when you close "
        "the editor.");
    const QString stays = QStringLiteral(
        "Your screenshots stay in the capture library and in the clipboard history.");
    // All eight flag combinations. An empty note means the note is hidden. The copy-again text
    // follows copyEdited alone, so 011 shows the preview choice together with that text, while the
    // "stay in the capture library" text needs all three flags off.
    const struct {
        bool edit, copyEdited, preview;
        After shown;
        QString note;
    } cases[] = {
        {true, false, true, After::editor, {}},
        {true, true, true, After::editorCopy, copyAgain},
        {false, false, true, After::preview, {}},
        {false, false, false, After::nothing, stays},
        // Hand-made files: the editor decides, then the preview; copying again still shows.
        {true, false, false, After::editor, {}},
        {true, true, false, After::editorCopy, copyAgain},
        {false, true, true, After::preview, copyAgain},
        {false, true, false, After::nothing, copyAgain},
    };
    // One page stays open for every row, so each case checks that it follows a store change, not
    // just what it reads when built.
    SnapPage& page = open();
    for (const auto& c : cases) {
        edit([&](CapturePrefs& p) {
            p.editAfterCapture = c.edit;
            p.copyEditedOnClose = c.copyEdited;
            p.previewAfterCapture = c.preview;
        });
        // The flags as digits, such as "101", to identify the failing row.
        const std::string name = std::to_string(c.edit) + std::to_string(c.copyEdited) +
                                 std::to_string(c.preview);
        // The enum value doubles as the index in the combo box, so reordering one without the
        // other breaks this.
        EXPECT_EQ(page.thenShow()->currentIndex(), int(c.shown)) << name;
        EXPECT_EQ(page.thenShowNote()->text(), c.note) << name;
        EXPECT_EQ(page.thenShowNote()->isVisible(), !c.note.isEmpty()) << name;
    }
}

TEST_F(SnapPageTest, ChoosingInThenShowWritesTheThreeFlagsOneByOneAndLeavesCopyingAlone)
{
    // Both editor choices set the preview flag as well, although reading ignores it while the
    // editor flag is on.
    const struct {
        After choice;
        bool edit, copyEdited, preview;
    } cases[] = {
        {After::nothing, false, false, false},
        {After::editorCopy, true, true, true},
        {After::preview, false, false, true},
        {After::editor, true, false, true},
    };
    // Set before the page opens, so that a choice which also wrote this flag would show up in the
    // loop.
    edit([](CapturePrefs& p) { p.copyAfterCapture = false; });
    SnapPage& page = open();
    for (const auto& c : cases) {
        const int before = changes_;
        page.thenShow()->setCurrentIndex(int(c.choice));
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the test emits it by hand.
        emit page.thenShow()->activated(int(c.choice));
        EXPECT_EQ(changes_, before + 3) << "one change per flag: " << int(c.choice);
        EXPECT_EQ(prefs().editAfterCapture, c.edit) << int(c.choice);
        EXPECT_EQ(prefs().copyEditedOnClose, c.copyEdited) << int(c.choice);
        EXPECT_EQ(prefs().previewAfterCapture, c.preview) << int(c.choice);
        EXPECT_FALSE(prefs().copyAfterCapture);
    }
    // The same choice again writes nothing.
    const int before = changes_;
    // The last row of the table already chose the editor, so the flags hold exactly what this
    // choice would write.
    emit page.thenShow()->activated(int(After::editor));
    EXPECT_EQ(changes_, before);
}

TEST_F(SnapPageTest, TheDefaultShortcutNoteShowsOnlyForTheDefaultAreaShortcut)
{
    SnapPage& page = open();
    // Nothing was edited, so the store still holds the default area shortcut.
    EXPECT_TRUE(page.defaultShortcutNote()->isVisible());
    const HotKey other{platform::key_code::a, Mods{Mods::ctrl, Mods::shift}, QStringLiteral("a")};
    emit page.areaShortcut()->recorded(other);
    EXPECT_EQ(prefs().regionHotKey, other);
    EXPECT_FALSE(page.defaultShortcutNote()->isVisible());
    // The same key and modifiers recorded without the letter count as the default.
    emit page.areaShortcut()->recorded(
        HotKey{CapturePrefs().regionHotKey.currentKeyCode(), Mods{Mods::win, Mods::shift}, {}});
    EXPECT_TRUE(page.defaultShortcutNote()->isVisible());
    // The check also works on plain preferences, without a page. The default key with Win alone,
    // lacking Shift, is a different shortcut.
    EXPECT_FALSE(SnapPage::areaShortcutIsDefault(
        [] {
            CapturePrefs p;
            p.regionHotKey.modifiers = Mods::win;
            return p;
        }()));
}

TEST_F(SnapPageTest, RowsFollowTheFieldsTheyDependOnAndKeepTheirValues)
{
    edit([](CapturePrefs& p) {
        p.autoSave = false;
        p.revealSavedFile = true;
        p.imageType = ImageFormat::png;
        p.jpegLevel = 0.55;
    });
    SnapPage& page = open();
    ToggleRow* reveal = row(QStringLiteral("revealSavedFile"));
    // A row that does not apply is disabled but stays checked: the stored value is shown, not
    // cleared.
    EXPECT_FALSE(reveal->isEnabled());
    EXPECT_TRUE(reveal->toggle()->isChecked());
    EXPECT_FALSE(page.jpegQuality()->isVisible());
    row(QStringLiteral("autoSave"))->toggle()->click();
    EXPECT_TRUE(prefs().autoSave);
    EXPECT_TRUE(reveal->isEnabled());
    EXPECT_TRUE(prefs().revealSavedFile);

    auto* format = page.findChild<PickerRow*>(QStringLiteral("imageType"))->picker();
    // Index 1 is JPEG and index 0 is PNG. As with "Then show", activated() has to be emitted by
    // hand.
    format->setCurrentIndex(1);
    emit format->activated(1);
    EXPECT_EQ(prefs().imageType, ImageFormat::jpeg);
    EXPECT_TRUE(page.jpegQuality()->isVisible());
    EXPECT_NEAR(page.jpegQuality()->value(), 0.55, 1e-9);
    EXPECT_FALSE(page.jpegQuality()->valueLabel()->isVisible());
    format->setCurrentIndex(0);
    emit format->activated(0);
    EXPECT_FALSE(page.jpegQuality()->isVisible());
    // Exact comparison: showing and hiding the quality row must not write back a rounded level.
    EXPECT_DOUBLE_EQ(prefs().jpegLevel, 0.55);
}

TEST_F(SnapPageTest, AQualityOutOfRangeInTheFileShowsAtTheNearestEndAndIsNotWrittenBack)
{
    // 1.7 lies above the range; -3.0 and 0.1 both lie below it, so the lowest quality offered is
    // above 0.1.
    for (const double level : {1.7, -3.0, 0.1}) {
        edit([level](CapturePrefs& p) {
            p.imageType = ImageFormat::jpeg;
            p.jpegLevel = level;
        });
        // Taken after the edit and before the page is built, so a write made while building would
        // be counted.
        const int before = changes_;
        SnapPage& page = open();
        QSlider* slider = page.jpegQuality()->slider();
        EXPECT_EQ(slider->value(), level > 1 ? slider->maximum() : slider->minimum()) << level;
        EXPECT_EQ(changes_, before) << level;
        EXPECT_DOUBLE_EQ(prefs().jpegLevel, level);
        // Moved by the user: a level within the range.
        slider->setValue(slider->maximum() - 10);
        // Ten steps below the top gives 0.9: one step is 0.01 and the top is 1.0. The out-of-range
        // level is replaced only now.
        EXPECT_NEAR(prefs().jpegLevel, 0.9, 1e-9) << level;
    }
}

// The folder row shows the stored path whether or not it is there; the page adds no line of its
// own about it and makes no folder. Under the file names stands only the tokens' line.
TEST_F(SnapPageTest, AMissingSaveFolderIsShownAsStoredAndNotMade)
{
    const QString missing = root() + QStringLiteral("/gone/Shots");
    edit([&](CapturePrefs& p) {
        p.saveFolder = missing;
        p.editAfterCapture = true; // no line under "Then show"
    });
    SnapPage& page = open();
    EXPECT_EQ(page.folderRow()->path(), missing);
    // Checks the parent, since creating "Shots" would have created "gone" as well.
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/gone")));
    QStringList captions;
    // Captions are recognised by a font smaller than the page's own. QFontInfo gives the resolved
    // pixel size, whereas QFont reports -1 when its size was set in points.
    for (QLabel* label : page.findChild<QWidget*>(QStringLiteral("afterCapture"))->findChildren<QLabel*>())
        if (label->isVisible() &&
            QFontInfo(label->font()).pixelSize() < QFontInfo(page.font()).pixelSize())
            captions << label->text();
    EXPECT_EQ(captions, QStringList{QStringLiteral("Tokens: {date}, {time}")});

    // A folder chosen is stored.
    const QString there = root() + QStringLiteral("/there");
    ASSERT_TRUE(QDir().mkpath(there));
    // Answers in place of a folder dialog, so it has to be set before choose() runs.
    FolderRow::setChooser([&](QWidget*, const QString&) { return there; });
    page.folderRow()->choose();
    EXPECT_EQ(prefs().saveFolder, there);
    EXPECT_EQ(page.folderRow()->path(), there);
}

TEST_F(SnapPageTest, EachEditOfTheFileNamesIsWrittenAtOnce)
{
    SnapPage& page = open();
    edit([&](CapturePrefs& p) { p.fileNamePattern = QStringLiteral("Shot {time}"); });
    EXPECT_EQ(page.fileNames()->text(), QStringLiteral("Shot {time}"));
    // Each edit is written at once, as typed; the field keeps its place.
    page.fileNames()->clear();
    page.fileNames()->setFocus();
    // Sends one key at a time, so the store changes in the middle of the text. The cursor ends at
    // 8, the length of "x/{date}", and the slash is stored as typed.
    QTest::keyClicks(page.fileNames(), QStringLiteral("x/{date}"));
    EXPECT_EQ(prefs().fileNamePattern, QStringLiteral("x/{date}"));
    EXPECT_EQ(page.fileNames()->cursorPosition(), 8);
}

TEST_F(SnapPageTest, SteppersKeepTheirRangesAndTheirLabelsSayTheStoredNumbers)
{
    SnapPage& page = open();
    // "stored" is a function because the value has to be read again after every step.
    const struct {
        StepperRow* row;
        int minimum, maximum, step;
        std::function<qint64()> stored;
        QString label;
    } cases[] = {
        {page.delay(), 0, 10, 1, [this] { return prefs().delaySeconds; },
         "Delay before capture: %1 s"},
        {page.history(), 10, 300, 10, [this] { return prefs().historyLimit; },
         "History: %1 screenshots"},
        {page.interval(), 1, 300, 1,
         [this] { return store_.config().recording.timelapseInterval; },
         "One screenshot every %1 s"},
    };
    for (const auto& c : cases) {
        QSpinBox* stepper = c.row->stepper();
        EXPECT_EQ(stepper->minimum(), c.minimum);
        EXPECT_EQ(stepper->maximum(), c.maximum);
        EXPECT_EQ(stepper->singleStep(), c.step);
        stepper->setValue(c.maximum);
        // Stepping past an end must change nothing: history at 300 stays at 300 rather than going
        // to 310, and the same holds below the minimum.
        stepper->stepUp();
        EXPECT_EQ(c.stored(), c.maximum);
        stepper->setValue(c.minimum);
        stepper->stepDown();
        EXPECT_EQ(c.stored(), c.minimum);
        stepper->stepUp();
        EXPECT_EQ(c.stored(), c.minimum + c.step);
        // The title carries the new number: history goes from 10 to 20 and reads "History: 20
        // screenshots".
        EXPECT_EQ(c.row->titleLabel()->text(), c.label.arg(c.minimum + c.step));
    }
    // The interval lives with the recording settings; the screenshots' own are untouched.
    EXPECT_EQ(store_.config().recording.timelapseInterval, 2);
}

TEST_F(SnapPageTest, TheLibraryAndTimedScreenshotsAreAskedOfTheirOwners)
{
    SnapLibrary library;
    CaptureLibrary::install(&library);
    bool running = false;
    int toggles = 0;
    SettingsActions actions;
    // The page asks for the running state through this callback. Both lambdas share the local flag
    // by reference, so the test can also change it behind the page's back.
    actions.timedScreenshotsRunning = [&] { return running; };
    actions.toggleTimedScreenshots = [&] {
        ++toggles;
        running = !running;
    };
    SnapPage& page = open(actions);
    page.findChild<QPushButton*>(QStringLiteral("openLibrary"))->click();
    EXPECT_EQ(library.shown, 1);
    EXPECT_EQ(page.timedButton()->text(), QStringLiteral("Start"));
    page.timedButton()->click();
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(page.timedButton()->text(), QStringLiteral("Stop"));
    // Stopped from the menu while the page is open.
    running = false;
    // Nothing tells the page that the flag changed, so the caption is refreshed only when this is
    // called.
    page.showTimedState();
    EXPECT_EQ(page.timedButton()->text(), QStringLiteral("Start"));
    // No edit() ran in this test, so the count is still zero unless the library or timer buttons
    // wrote a setting.
    EXPECT_EQ(changes_, 0);

    // Without timed screenshots the button stays "Start" and does nothing.
    SnapPage& bare = open();
    // This page was opened with default actions, so neither callback is set and the click has to
    // cope with that.
    bare.timedButton()->click();
    EXPECT_EQ(bare.timedButton()->text(), QStringLiteral("Start"));
}

} // namespace
