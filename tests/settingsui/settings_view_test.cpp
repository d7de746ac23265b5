#include "settingsui/settings_navigator.h"
#include "settingsui/settings_view.h"
#include "platform/event_stream.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <mutex>

namespace {

namespace key = platform::key_code;
namespace flag = platform::event_flags;

// An event stream where other programs hold some of the shell's chords.
class HeldChordsStream final : public platform::EventStream {
public:
    std::unique_ptr<platform::EventTapPort> createTap(const QString&, platform::EventMask,
                                                      TapCallback) override
    {
        return nullptr;
    }
    void post(const platform::InputEvent&, platform::EventTapLocation) override {}
    std::vector<platform::KeyChord> unavailableChords() const override
    {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void hold(std::vector<platform::KeyChord> chords)
    {
        std::lock_guard lock(mutex_);
        held_ = std::move(chords);
    }

private:
    mutable std::mutex mutex_;
    std::vector<platform::KeyChord> held_;
};

class SettingsViewTest : public ::testing::Test {
protected:
    SettingsViewTest()
    {
        platform::Platform::Services services = desktop_.services(platform::Bundle::main());
        services.eventStream = stream_;
        platform_ = std::make_unique<platform::Platform>(std::move(services));
        installed_ = std::make_unique<platform::ScopedPlatform>(*platform_);
    }

    // What the page shows under its heading about shortcuts, empty when hidden.
    QString unavailableText(SettingsView& view)
    {
        auto* label = view.findChild<QLabel*>(QStringLiteral("unavailableShortcuts"));
        EXPECT_NE(label, nullptr);
        return label && !label->isHidden() ? label->text() : QString();
    }

    QTemporaryDir folder_;
    platform::SimDesktop desktop_{folder_.path()};
    std::shared_ptr<HeldChordsStream> stream_ = std::make_shared<HeldChordsStream>();
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installed_;
    SettingsNavigator navigator_;
};

TEST_F(SettingsViewTest, TheKeyboardPagesMarkTheShortcutsAnotherProgramHolds)
{
    stream_->hold({{key::f4, flag::alternate}, {key::l, flag::command | flag::shift}});
    SettingsView view(navigator_, {});
    const QString held =
        QStringLiteral("Alt+F4: not available (another program uses this shortcut)\n"
                       "Shift+Win+L: not available (another program uses this shortcut)");
    const struct {
        SettingsPane pane;
        QString shown;
    } cases[] = {
        {SettingsPane::home, QString()},      {SettingsPane::keyboard, held},
        {SettingsPane::winKeys, held},        {SettingsPane::windows, QString()},
        {SettingsPane::recording, QString()},
    };
    for (const auto& each : cases) {
        navigator_.setSection(each.pane);
        EXPECT_EQ(unavailableText(view), each.shown)
            << SettingsPanes::rawValue(each.pane).toStdString();
    }
}

TEST_F(SettingsViewTest, ThePageReadsTheHeldShortcutsAgainEachTimeItIsShown)
{
    SettingsView view(navigator_, {});
    navigator_.setSection(SettingsPane::keyboard);
    EXPECT_EQ(unavailableText(view), QString());
    stream_->hold({{key::f4, flag::alternate}});
    navigator_.setSection(SettingsPane::home);
    navigator_.setSection(SettingsPane::keyboard);
    EXPECT_EQ(unavailableText(view),
              QStringLiteral("Alt+F4: not available (another program uses this shortcut)"));
    // The other program let go.
    stream_->hold({});
    navigator_.setSection(SettingsPane::winKeys);
    EXPECT_EQ(unavailableText(view), QString());
}

} // namespace
