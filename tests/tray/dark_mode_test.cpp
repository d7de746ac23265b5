/*
 * Runs DarkMode against a scripted gsettings command, so no real desktop setting is read or
 * changed. The fixture's value plays the stored key: the script answers from it and writes to it,
 * and the tests check both it and the isDark state. Answers arrive later than the call, so a test
 * has to wait for the changed signal or drain the shell before it looks.
 */
#include "core/shell.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/sim/sim_desktop.h"
#include "support/test_support.h"
#include "tray/dark_mode.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using platform::CommandResult;

class DarkModeTest : public testing_support::SimDesktopTest {
protected:
    // A gsettings that keeps the key's value; an empty value: the key is not installed.
    void scriptGsettings()
    {
        // The lambda reads value when a command runs, not when the script is installed, so a set
        // is seen by the next get.
        desktop().commands().script(DarkMode::tool, [this](const QStringList& arguments) {
            CommandResult result;
            result.status = CommandResult::Status::exited;
            const QStringList key{"org.gnome.desktop.interface", "color-scheme"};
            // A missing key fails reads and writes alike with exit code 1 and no output.
            if (value.isEmpty()) {
                result.exitCode = 1;
                return result;
            }
            result.exitCode = 0;
            // Reading prints the value and a newline. Writing takes a bare word and stores it in
            // single quotes, the form in which it is read back: prefer-dark becomes 'prefer-dark'.
            if (arguments == QStringList{"get"} + key)
                result.standardOutput = value.toUtf8() + "\n";
            else if (arguments.size() == 4 && arguments.mid(0, 3) == QStringList{"set"} + key)
                value = "'" + arguments[3] + "'";
            else
                result.exitCode = 1;
            return result;
        });
    }

    QString value;
};

TEST(DarkModeValues, TheKeysValueTellsTheAppearance)
{
    struct Case {
        const char* value;
        std::optional<bool> dark;
    };
    const Case cases[] = {
        {"'prefer-dark'", true},
        {"'default'", false},
        {"'prefer-light'", false},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DarkMode::fromValue(c.value), c.dark) << c.value;
}

TEST_F(DarkModeTest, TogglingWritesTheOtherSchemeAndReadsItBack)
{
    value = "'default'";
    scriptGsettings();
    DarkMode dark;
    // Unknown until a probe has been answered, which is not the same as light.
    EXPECT_EQ(dark.isDark(), std::nullopt);
    QSignalSpy changes(&dark, &DarkMode::changed);
    dark.probe();
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes.size() == 1; }));
    EXPECT_EQ(dark.isDark(), false);
    dark.toggle();
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(dark.isDark(), true);
    EXPECT_EQ(value, "'prefer-dark'");
    dark.toggle();
    ASSERT_TRUE(testing_support::waitUntil([&] { return changes.size() == 3; }));
    EXPECT_EQ(dark.isDark(), false);
    EXPECT_EQ(value, "'default'");
}

TEST_F(DarkModeTest, WithoutTheKeyThereIsNothingToSwitch)
{
    scriptGsettings(); // the key is not installed
    DarkMode dark;
    QSignalSpy changes(&dark, &DarkMode::changed);
    dark.probe();
    dark.toggle();
    // A probe that finds nothing leaves the mode absent, and writes nothing.
    Shell::drain();
    QCoreApplication::sendPostedEvents();
    // One call for a probe and a toggle: with the mode unknown, the toggle ran no command.
    ASSERT_EQ(desktop().commands().calls().size(), 1);
    EXPECT_EQ(dark.isDark(), std::nullopt);
    EXPECT_TRUE(changes.isEmpty());
    for (const platform::SimCommandRunner::Call& call : desktop().commands().calls())
        EXPECT_EQ(call.arguments.value(0), "get");
}

} // namespace
