/*
 * Checks how Permission names, tests and requests the system's privacy accesses and leads the user
 * to grant them. The value tests run without the simulated desktop and pin the stored names and
 * English texts. The fixture tests first set the simulated system info or privacy service and then
 * ask Permission, so its answers have to follow the system's state at the time of the call.
 */
#include "core/permission.h"
#include "platform/sim/sim_privacy.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"

namespace {

using platform::PrivacyAccess;

class PermissionTest : public testing_support::SimDesktopTest {
protected:
    platform::SimPrivacy& privacy() { return desktop().privacy(); }
};

TEST(PermissionValues, RawValuesRoundTripExactlyAndInOrder)
{
    QStringList raws;
    // The raw names are gathered in the order of allCases and compared as a list, so both a
    // renamed value and a changed order fail.
    for (Permission::Value permission : Permission::allCases()) {
        raws << Permission::rawValue(permission);
        EXPECT_EQ(Permission::fromRawValue(Permission::rawValue(permission)), permission);
    }
    EXPECT_EQ(raws, (QStringList{"accessibility", "inputMonitoring", "screenRecording"}));
    // Matching is exact: another case, a trailing space or an empty text gives no permission
    // instead of the nearest one.
    for (const char* other : {"Accessibility", "inputmonitoring", "screenRecording ", ""})
        EXPECT_EQ(Permission::fromRawValue(QString::fromUtf8(other)), std::nullopt) << other;
}

TEST(PermissionValues, TitlesAndExplanationsAreTheEnglishTexts)
{
    EXPECT_EQ(Permission::title(Permission::inputMonitoring), QStringLiteral("Input Monitoring"));
    EXPECT_EQ(Permission::why(Permission::accessibility),
              QStringLiteral("Move, snap and minimize windows, and remap the keyboard."));
}

TEST_F(PermissionTest, OffTheMacTheNamesAreTheXServersAccessesAndTheExplanationsStayWhole)
{
    desktop().systemInfo().setMac(false);
    EXPECT_EQ(Permission::title(Permission::accessibility), QStringLiteral("X11 window access"));
    EXPECT_EQ(Permission::title(Permission::inputMonitoring), QStringLiteral("X11 input access"));
    EXPECT_EQ(Permission::title(Permission::screenRecording), QStringLiteral("X11 screen access"));
    // The explanations name nothing of the Mac's own: they stay whole off the Mac.
    EXPECT_EQ(Permission::why(Permission::accessibility),
              QStringLiteral("Move, snap and minimize windows, and remap the keyboard."));
    EXPECT_EQ(Permission::why(Permission::inputMonitoring),
              QStringLiteral("Read the keyboard and scroll wheel for Windows shortcuts."));
    EXPECT_EQ(Permission::why(Permission::screenRecording),
              QStringLiteral("Optional: window thumbnails, screenshots and screen recordings. "
                             "Without it, icons and titles replace thumbnails."));
    // The same call answers differently once the system is a Mac again, so a title may not be
    // remembered from an earlier call.
    desktop().systemInfo().setMac(true);
    EXPECT_EQ(Permission::title(Permission::inputMonitoring), QStringLiteral("Input Monitoring"));
}

TEST_F(PermissionTest, OpenSettingsOpensThePrivacyPaneOfThePermission)
{
    // The pane has to go through the privacy service. The workspace's own list of opened addresses
    // stays empty, which shows that it was not opened as an ordinary link.
    EXPECT_TRUE(Permission::openSettings(Permission::inputMonitoring));
    ASSERT_EQ(privacy().openedPanes().size(), 1);
    EXPECT_EQ(privacy().openedPanes()[0].toString(),
              QStringLiteral(
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_ListenEvent"));
    EXPECT_TRUE(desktop().workspace().openedUrls().isEmpty());
}

TEST_F(PermissionTest, OpenSettingsReportsASystemWithoutPanes)
{
    privacy().setOpensPanes(false);
    // The false result is how a caller learns that no pane was opened.
    EXPECT_FALSE(Permission::openSettings(Permission::screenRecording));
}

TEST_F(PermissionTest, TestsAndRequestsGoToTheMatchingAccess)
{
    // One access is granted and another is asked for as well, so a mix-up between the permissions
    // would show in one of the two answers.
    privacy().setGranted(PrivacyAccess::screenRecording, true);
    EXPECT_TRUE(Permission::isGranted(Permission::screenRecording));
    EXPECT_FALSE(Permission::isGranted(Permission::accessibility));

    privacy().setGrantOnRequest(true);
    // The simulation grants whatever is requested here, so the single recorded request and the
    // access that is still missing show that exactly the matching one was asked for.
    Permission::request(Permission::inputMonitoring);
    EXPECT_EQ(privacy().requests(), QList<PrivacyAccess>{PrivacyAccess::inputMonitoring});
    EXPECT_TRUE(Permission::isGranted(Permission::inputMonitoring));
    EXPECT_FALSE(Permission::isGranted(Permission::accessibility));
}

TEST_F(PermissionTest, TheWayToGrantEachPermissionIsTheSystems)
{
    using platform::GrantingWay;
    EXPECT_EQ(Permission::grantingWay(Permission::accessibility), GrantingWay::settingsPane);
    // Both lists run in the order accessibility, input monitoring, screen recording. The second
    // entries therefore give input monitoring its help text and the way outside.
    privacy().setOpensPanes(false, {QString(), QStringLiteral("Join the group."), QString()},
                            {GrantingWay::agreement, GrantingWay::outside, GrantingWay::agreement});
    EXPECT_EQ(Permission::grantingWay(Permission::accessibility), GrantingWay::agreement);
    EXPECT_EQ(Permission::grantingWay(Permission::inputMonitoring), GrantingWay::outside);
    EXPECT_EQ(Permission::grantingHelp(Permission::inputMonitoring),
              QStringLiteral("Join the group."));
    // A request uses up the agreement of its own permission: accessibility moves from agreement to
    // outside, while screen recording can still be agreed to.
    Permission::request(Permission::accessibility);
    EXPECT_EQ(Permission::grantingWay(Permission::accessibility), GrantingWay::outside)
        << "agreed: nothing more to ask";
    EXPECT_EQ(Permission::grantingWay(Permission::screenRecording), GrantingWay::agreement);
}

} // namespace
