// The Clipboard page on the simulated desktop: what it shows of a settings tree, what each
// control writes, what the history's protection line says, and emptying the history through
// the clipboard controller after its question.
#include "clipboard/clipboard_history.h"
#include "clipboard/ui/clipboard_controller.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/sim/sim_system_info.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"
#include "settingsui/clipboard_page.h"
#include "settingsui/hotkey_row.h"
#include "settingsui/settings_form.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Holds the store, and for tests that call fillHistory() also a history and its controller. They
// are declared in the order they depend on each other, so destruction runs from the page back to
// the store.
class ClipboardPageTest : public testing_support::SimDesktopTest {
protected:
    ClipboardPageTest()
    {
        QObject::connect(&store_, &PrefsStore::configChanged, [this] { ++changes_; });
    }
    // ClipboardController::install() keeps a pointer beyond this fixture. It is cleared while
    // controller_ still exists, and after the page is gone, so neither the page nor the next test
    // meets a destroyed controller.
    ~ClipboardPageTest() override
    {
        page_.reset();
        ClipboardController::install(nullptr);
    }

    // The page gets the store but not the history: clearing goes through the installed controller.
    // Calling this again destroys the previous page.
    ClipboardPage& open()
    {
        page_ = std::make_unique<ClipboardPage>(PageContext{&store_, nullptr, {}});
        page_->resize(700, 700);
        page_->show();
        return *page_;
    }
    // Returns null when the page has no row of that name. Needs open() first.
    QCheckBox* toggle(const QString& name) const
    {
        auto* row = page_->findChild<ToggleRow*>(name);
        return row ? row->toggle() : nullptr;
    }
    // A history of three copies, the oldest pinned, answering the controller.
    ClipboardHistory& fillHistory()
    {
        history_ = std::make_unique<ClipboardHistory>(store_);
        for (const char* text : {"kept", "first", "second"}) {
            // Each copy is polled before the next one is set, because a new string replaces the
            // last on the pasteboard; one poll after all three would find just "second".
            desktop().pasteboard().setString(QString::fromLatin1(text));
            history_->poll();
        }
        // Entries run from newest to oldest, so the last one is "kept", the first string copied.
        history_->togglePin(history_->entries().last());
        controller_ = std::make_unique<ClipboardController>(*history_);
        ClipboardController::install(controller_.get());
        return *history_;
    }
    // The previews in the history's own order. Needs fillHistory() first, as history_ is null
    // until then.
    QStringList texts() const
    {
        QStringList out;
        for (const ClipEntry& entry : history_->entries())
            out << entry.preview();
        return out;
    }

    PrefsStore store_{platform().scheduler()};
    int changes_ = 0;
    std::unique_ptr<ClipboardHistory> history_;
    std::unique_ptr<ClipboardController> controller_;
    std::unique_ptr<ClipboardPage> page_;
};

TEST_F(ClipboardPageTest, AFreshTreeShowsItsDefaults)
{
    ClipboardPage& page = open();
    EXPECT_TRUE(page.moduleSwitch()->toggle()->isChecked());
    // Compared with a default-constructed ClipHistoryPrefs, so the test need not change when the
    // default shortcut does.
    EXPECT_EQ(page.hotKeyRow()->hotKey(), ClipHistoryPrefs().hotKey);
    EXPECT_EQ(page.maxItems()->stepper()->value(), 100);
    EXPECT_EQ(page.maxItems()->titleLabel()->text(), QStringLiteral("Keep 100 items"));
    EXPECT_TRUE(toggle(QStringLiteral("keepImages"))->isChecked());
    EXPECT_TRUE(toggle(QStringLiteral("ignoreConcealed"))->isChecked());
    // Filling the controls from the settings must not write those values back.
    EXPECT_EQ(changes_, 0);
}

TEST_F(ClipboardPageTest, TheStepperKeepsTenToFiveHundredInTensAndTheLabelSaysTheStoredNumber)
{
    ClipboardPage& page = open();
    QSpinBox* stepper = page.maxItems()->stepper();
    // One step is ten: 100 becomes 110. At 500 a step up and at 10 a step down leave the stored
    // number as it is.
    stepper->stepUp();
    EXPECT_EQ(store_.config().clipboard.maxItems, 110);
    EXPECT_EQ(page.maxItems()->titleLabel()->text(), QStringLiteral("Keep 110 items"));
    stepper->setValue(500);
    stepper->stepUp();
    EXPECT_EQ(store_.config().clipboard.maxItems, 500);
    stepper->setValue(10);
    stepper->stepDown();
    EXPECT_EQ(store_.config().clipboard.maxItems, 10);
    // A hand-edited 7 is said as it is; the stepper stands at its lowest and writes nothing.
    const int before = changes_;
    store_.update([](AppPrefs& config) { config.clipboard.maxItems = 7; });
    EXPECT_EQ(page.maxItems()->titleLabel()->text(), QStringLiteral("Keep 7 items"));
    EXPECT_EQ(stepper->value(), 10);
    EXPECT_EQ(store_.config().clipboard.maxItems, 7);
    // The one extra change is the update() above. A page that wrote the stepper's 10 back over the
    // 7 would make it two.
    EXPECT_EQ(changes_, before + 1);
}

TEST_F(ClipboardPageTest, EachToggleWritesItsOwnFieldWithTheHistoryOff)
{
    // Turned off before the page opens, to show that the toggles still write. The last check makes
    // sure that using them does not turn the history on again.
    store_.update([](AppPrefs& config) { config.clipboard.enabled = false; });
    open();
    toggle(QStringLiteral("keepImages"))->click();
    EXPECT_FALSE(store_.config().clipboard.keepImages);
    EXPECT_TRUE(store_.config().clipboard.ignoreConcealed);
    toggle(QStringLiteral("ignoreConcealed"))->click();
    EXPECT_FALSE(store_.config().clipboard.ignoreConcealed);
    EXPECT_FALSE(store_.config().clipboard.enabled);
}

TEST_F(ClipboardPageTest, TheProtectionLineNamesTheLocalKeyAndClearIsDestructive)
{
    for (const bool mac : {true, false}) {
        desktop().systemInfo().setMac(mac);
        // A new page for each round, made after the system kind is set, so both wordings are read
        // from a page built for that system.
        ClipboardPage& page = open();
        EXPECT_EQ(page.privacyNote()->text(),
                  mac ? QStringLiteral("History is encrypted on this Mac (protected local key). "
                                       "Nothing is sent anywhere else.")
                      : QStringLiteral("History is encrypted on this computer (protected local "
                                       "key). Nothing is sent anywhere else."));
        // "Clear history…" is of the destructive role: its title is red.
        const QColor title = page.clearButton()->palette().color(QPalette::ButtonText);
        // Bounds rather than an exact value: any clearly red title passes, whatever shade the
        // style uses.
        EXPECT_GT(title.red(), 150);
        EXPECT_LT(title.green(), 100);
        EXPECT_LT(title.blue(), 100);
    }
}

TEST_F(ClipboardPageTest, ClearingAsksAndKeepsThePinnedEntries)
{
    ClipboardHistory& history = fillHistory();
    ClipboardPage& page = open();
    ASSERT_EQ(texts(), (QStringList{"second", "first", "kept"}));

    // Cancelled: the history as it was.
    page.clearButton()->click();
    // click() has already returned while the question is still showing, so the question does not
    // block. A modal exec() would stop the test here, with nobody to answer.
    ASSERT_NE(page.confirmClear(), nullptr);
    EXPECT_EQ(page.confirmClear()->text(), QStringLiteral("Empty the clipboard history?"));
    EXPECT_EQ(page.confirmClear()->informativeText(), QStringLiteral("Pinned items are kept."));
    EXPECT_EQ(page.confirmClear()->icon(), QMessageBox::NoIcon) << "an alert, not a warning";
    // Asked again while the question shows: still one question.
    page.clearButton()->click();
    EXPECT_EQ(page.findChildren<QMessageBox*>(QStringLiteral("confirmClear")).size(), 1);
    page.confirmClear()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    // An answered question is forgotten at once, which lets the next click on the button ask anew.
    EXPECT_EQ(page.confirmClear(), nullptr);
    EXPECT_EQ(history.entries().size(), 3);

    // Confirmed: only the pinned entry stays; no setting changed.
    page.clearButton()->click();
    page.confirmClear()->findChild<QPushButton*>(QStringLiteral("clear"))->click();
    EXPECT_EQ(texts(), QStringList{"kept"});
    EXPECT_TRUE(store_.config().clipboard.enabled);
    // Clearing removes entries, not settings, so the store must announce nothing.
    EXPECT_EQ(changes_, 0);
}

TEST_F(ClipboardPageTest, CancellingTheTurnOffKeepsTheHistoryOnAndItsEntries)
{
    ClipboardHistory& history = fillHistory();
    // Starts the history, which the clearing test does not do. At the end of this test the entries
    // have to vanish through the page's switch alone, without the test telling the history to
    // empty itself.
    history.start(QString());
    ClipboardPage& page = open();
    // The click unchecks the switch on screen before the question is answered, so cancelling has
    // to set it back as well as leave the stored value alone.
    page.moduleSwitch()->toggle()->click();
    ASSERT_NE(page.confirmOff(), nullptr);
    page.confirmOff()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_TRUE(store_.config().clipboard.enabled);
    EXPECT_TRUE(page.moduleSwitch()->toggle()->isChecked());
    EXPECT_EQ(history.entries().size(), 3);
    // Confirmed: the history itself lets everything go, the pinned entry too.
    page.moduleSwitch()->toggle()->click();
    page.confirmOff()->findChild<QPushButton*>(QStringLiteral("turnOff"))->click();
    EXPECT_FALSE(store_.config().clipboard.enabled);
    EXPECT_TRUE(history.entries().isEmpty());
}

TEST_F(ClipboardPageTest, ClearingWithoutAHistoryDoesNothing)
{
    // fillHistory() is not called, so no controller is installed. The question still appears, and
    // confirming it must do no harm.
    ClipboardPage& page = open();
    page.clearButton()->click();
    page.confirmClear()->findChild<QPushButton*>(QStringLiteral("clear"))->click();
    EXPECT_EQ(changes_, 0);
}

} // namespace
