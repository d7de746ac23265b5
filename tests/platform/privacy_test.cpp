/*
 * Checks how a Linux privacy backend answers for three accesses when plain flags describe the
 * session instead of a real desktop. Each test sets flags in environment_, builds a LinuxPrivacy
 * through privacy(), and asks whether an access is granted, what help is given and what a request
 * changes. Subjects built in one test share the in-memory defaults, so an agreement stored through
 * one counts for the next. Accessibility and input monitoring follow the flags alone, while screen
 * recording under Wayland also needs a stored agreement.
 */
#include "platform/linux/linux_privacy.h"
#include "platform/sim/memory_user_defaults.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using platform::GrantingWay;
using platform::LinuxPrivacy;
using platform::PrivacyAccess;

// The real backend in a described session.
class LinuxPrivacyTest : public ::testing::Test {
protected:
    LinuxPrivacyTest() : defaults_(std::make_shared<platform::MemoryUserDefaults>("tests")) {}

    // Builds a new subject on each call, so a test changes environment_ first and calls this
    // afterwards.
    LinuxPrivacy privacy() const { return LinuxPrivacy(defaults_, environment_); }

    std::shared_ptr<platform::MemoryUserDefaults> defaults_;
    LinuxPrivacy::Environment environment_;
};

// What the keys and the mouse features need is an event stream that hears them; the page says
// what is missing only while nothing is heard, and asking changes nothing.
TEST_F(LinuxPrivacyTest, InputMonitoringFollowsWhatTheEventStreamHears)
{
    struct Case {
        bool x11, wayland, heard;
        const char* help;
    };
    // The second row has both displays: hearing decides, not the display. In the third, X11 is
    // there but nothing is heard, so the help names the XInput version; without X11 it names the
    // session instead.
    const Case cases[] = {
        {true, false, true, ""},
        {true, true, true, ""},
        {true, false, false, "XInput 2.2"},
        {false, true, false, "only in an X11 session"},
        {false, false, false, "only in an X11 session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "x11 " << c.x11 << " wayland " << c.wayland << " heard " << c.heard);
        environment_.x11Display = c.x11;
        environment_.waylandDisplay = c.wayland;
        environment_.inputHeard = c.heard;
        auto subject = privacy();
        EXPECT_EQ(subject.isGranted(PrivacyAccess::inputMonitoring), c.heard);
        const QString help = subject.grantingHelp(PrivacyAccess::inputMonitoring);
        // A row without help text needs its own branch: contains() finds an empty text in any
        // string, so it could not prove that the help is empty.
        if (*c.help == 0) {
            EXPECT_TRUE(help.isEmpty()) << help.toStdString();
        } else {
            EXPECT_TRUE(help.contains(QLatin1String(c.help))) << help.toStdString();
        }
        EXPECT_FALSE(help.contains(QStringLiteral("group"))) << "no group makes the keys heard";
        subject.request(PrivacyAccess::inputMonitoring);
        EXPECT_EQ(subject.isGranted(PrivacyAccess::inputMonitoring), c.heard);
        EXPECT_FALSE(defaults_->value("PrivacyAgreed.inputMonitoring").isValid());
    }
}

TEST_F(LinuxPrivacyTest, AccessibilityFollowsWhatTheWindowBackendCanDo)
{
    for (const bool control : {false, true}) {
        environment_.windowControl = control;
        auto subject = privacy();
        EXPECT_EQ(subject.isGranted(PrivacyAccess::accessibility), control);
        // Nothing to agree to: asking records nothing and changes nothing.
        subject.request(PrivacyAccess::accessibility);
        EXPECT_FALSE(defaults_->value("PrivacyAgreed.accessibility").isValid());
        EXPECT_EQ(subject.isGranted(PrivacyAccess::accessibility), control);
        EXPECT_EQ(subject.grantingWay(PrivacyAccess::accessibility), GrantingWay::outside);
    }
}

TEST_F(LinuxPrivacyTest, ScreenRecordingFollowsTheDisplay)
{
    struct Case {
        bool x11, wayland, agreed, granted;
    };
    // X11 grants without an agreement, even beside Wayland; Wayland alone grants only after one,
    // as the last two rows show. With no display an agreement does not help, which is the first
    // row.
    const Case cases[] = {
        {false, false, true, false}, {true, false, false, true}, {true, true, false, true},
        {false, true, false, false}, {false, true, true, true},
    };
    for (const Case& c : cases) {
        environment_.x11Display = c.x11;
        environment_.waylandDisplay = c.wayland;
        // The store outlives the subject, so an agreement left by one row would make a later
        // Wayland row start as granted.
        defaults_->removeValue(LinuxPrivacy::agreementKey(PrivacyAccess::screenRecording));
        auto subject = privacy();
        if (c.agreed)
            subject.request(PrivacyAccess::screenRecording);
        EXPECT_EQ(subject.isGranted(PrivacyAccess::screenRecording), c.granted)
            << c.x11 << c.wayland << c.agreed;
    }
}

TEST_F(LinuxPrivacyTest, ThereIsNoSettingsPaneSoEachAccessSaysWhatToDo)
{
    // A macOS settings address: the backend reports that it opened nothing, so the help texts
    // below have to carry the instructions.
    EXPECT_FALSE(
        privacy().openSettingsPane(QUrl("x-apple.systempreferences:x?Privacy_ListenEvent")));
    environment_.x11Display = true;
    EXPECT_TRUE(privacy().grantingHelp(PrivacyAccess::accessibility).contains("EWMH"));
    EXPECT_TRUE(privacy().grantingHelp(PrivacyAccess::inputMonitoring).contains("XInput 2.2"));
    // Under X11 screen capture needs nothing; elsewhere the agreement is asked for.
    EXPECT_TRUE(privacy().grantingHelp(PrivacyAccess::screenRecording).isEmpty());
    environment_.x11Display = false;
    environment_.waylandDisplay = true;
    EXPECT_FALSE(privacy().grantingHelp(PrivacyAccess::screenRecording).isEmpty());
    environment_.waylandDisplay = false;
    EXPECT_FALSE(privacy().grantingHelp(PrivacyAccess::screenRecording).isEmpty())
        << "no display at all: the user learns why";
}

// The page's button says what a request does: record the agreement where one is missing,
// else nothing, since the system's set-up decides.
TEST_F(LinuxPrivacyTest, GrantingWayIsTheAgreementUntilGivenThenTheSetUpOutside)
{
    struct Case {
        PrivacyAccess access;
        bool x11, wayland;
        GrantingWay before, after;
    };
    const auto agreement = GrantingWay::agreement;
    const auto outside = GrantingWay::outside;
    // Only Wayland without X11 starts as an agreement; the request records it and the way becomes
    // outside. With no display the way is outside from the start, so no agreement is offered and
    // none is stored.
    const Case cases[] = {
        {PrivacyAccess::accessibility, true, false, outside, outside},
        {PrivacyAccess::accessibility, false, true, outside, outside},
        {PrivacyAccess::inputMonitoring, true, false, outside, outside},
        {PrivacyAccess::screenRecording, true, false, outside, outside},
        {PrivacyAccess::screenRecording, true, true, outside, outside},
        {PrivacyAccess::screenRecording, false, true, agreement, outside},
        {PrivacyAccess::screenRecording, false, false, outside, outside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.access) << " x11 " << c.x11 << " wayland " << c.wayland);
        environment_.x11Display = c.x11;
        environment_.waylandDisplay = c.wayland;
        for (const PrivacyAccess access :
             {PrivacyAccess::accessibility, PrivacyAccess::inputMonitoring,
              PrivacyAccess::screenRecording})
            defaults_->removeValue(LinuxPrivacy::agreementKey(access));
        auto subject = privacy();
        EXPECT_EQ(subject.grantingWay(c.access), c.before);
        subject.request(c.access);
        EXPECT_EQ(subject.grantingWay(c.access), c.after);
        // Keeps button and store in step: a key is stored exactly in the rows whose way was
        // agreement before the request.
        EXPECT_EQ(defaults_->value(LinuxPrivacy::agreementKey(c.access)).isValid(),
                  c.before == agreement)
            << "an agreement is recorded only where one is asked for";
    }
}

// What the accessibility page says: why the windows cannot be driven here, or nothing once
// they can.
TEST_F(LinuxPrivacyTest, AccessibilityHelpSaysWhatTheDesktopLacks)
{
    environment_.x11Display = true;
    EXPECT_TRUE(privacy().grantingHelp(PrivacyAccess::accessibility).contains("EWMH"));
    // Taken up by the next privacy() call, which builds a new subject. The display stays X11, so
    // window control alone makes the help go away.
    environment_.windowControl = true;
    EXPECT_TRUE(privacy().grantingHelp(PrivacyAccess::accessibility).isEmpty());
}

} // namespace
