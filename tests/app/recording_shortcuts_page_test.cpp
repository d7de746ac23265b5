// The shell's recording settings page with the recorder's shortcut rows as the controller makes
// them: eight rows under "Shortcuts", and the event tap set aside exactly while one listens.
#include "app/app_controller.h"
#include "input/event_tap.h"
#include "settings/prefs_store.h"
#include "settingsui/settings_form.h"
#include "settingsui/settings_pages.h"
#include "support/test_support.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RecordingShortcutsPageTest : public testing_support::SimDesktopTest {
protected:
    ~RecordingShortcutsPageTest() override { EventTap::shared().recordingHotKey.setValue(false); }
    PrefsStore store_{platform().scheduler()};
};

TEST_F(RecordingShortcutsPageTest, ARowThatListensSetsTheTapAsideUntilItIsDone)
{
    PageContext context{&store_, nullptr, {}};
    context.actions.recordingShortcutRows = &AppController::recordingShortcutRows;
    std::unique_ptr<SettingsPage> page(SettingsPages::make(SettingsPane::recording, context));
    page->resize(700, 1200);
    page->show();
    auto* card = page->findChild<SectionCard*>(QStringLiteral("recordingShortcuts"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->header()->text(), QStringLiteral("Shortcuts"));
    QList<QPushButton*> buttons;
    for (QPushButton* button : card->findChildren<QPushButton*>())
        if (button->accessibleName() == QStringLiteral("Pause or resume"))
            buttons << button;
    ASSERT_EQ(buttons.size(), 1);
    QPushButton* pause = buttons.first();

    EXPECT_FALSE(EventTap::shared().recordingHotKey.value());
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(EventTap::shared().recordingHotKey.value());
    QTest::keyClick(pause, Qt::Key_F7, Qt::ControlModifier);
    EXPECT_FALSE(EventTap::shared().recordingHotKey.value());
    const std::optional<HotKey> stored = store_.config().recording.shortcuts.pause;
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->keyCode, 98);
    EXPECT_EQ(stored->modifiers, Mods(Mods::ctrl));
    // A row that goes away while it listens puts the tap back.
    QTest::mouseClick(pause, Qt::LeftButton);
    EXPECT_TRUE(EventTap::shared().recordingHotKey.value());
    page.reset();
    EXPECT_FALSE(EventTap::shared().recordingHotKey.value());
}

} // namespace
