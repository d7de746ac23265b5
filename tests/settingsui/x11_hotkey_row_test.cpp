// Recording a shortcut the shell itself claims, on a real X server (Xvfb) with a window manager
// (openbox): the shell runs as a program of its own on the test's display (hotkey_row_peer), and
// the test clicks and types through XTest as a person would.
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

// X key codes (evdev) of the keys typed.
constexpr std::uint8_t controlKeyX = 37;
constexpr std::uint8_t altKeyX = 64;
constexpr std::uint8_t tKeyX = 28;

class X11HotKeyRowTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session().display()));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        shell_.setProcessEnvironment(environment);
        shell_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        shell_.start(testing_support::buildPath(u"bin/hotkey_row_peer"), {folder_.path()});
        ASSERT_TRUE(shell_.waitForStarted());
        ASSERT_TRUE(told([](const QString& line) { return line.startsWith(QLatin1String("ready ")); }))
            << "the settings window never became active: " << lines_.join(QLatin1Char('|')).toStdString();
        const QStringList ready = lines_.last().split(QLatin1Char(' '));
        button_ = {ready.at(1).toInt(), ready.at(2).toInt()};
        window_ = ready.at(3).toUInt();
    }

    void TearDown() override
    {
        if (shell_.state() != QProcess::NotRunning) {
            shell_.kill();
            shell_.waitForFinished();
        }
        if (connection_)
            xcb_disconnect(connection_);
    }

    // Waits until the shell has told a line that `wanted` accepts.
    bool told(const std::function<bool(const QString&)>& wanted)
    {
        return testing_support::waitUntil(
            [&] {
                while (shell_.canReadLine())
                    lines_ << QString::fromUtf8(shell_.readLine()).trimmed();
                if (shell_.state() == QProcess::NotRunning)
                    lines_ << QStringLiteral("(ended)");
                return std::any_of(lines_.begin(), lines_.end(), wanted) ||
                       shell_.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(20)) &&
               std::any_of(lines_.begin(), lines_.end(), wanted);
    }
    bool told(const QString& line)
    {
        return told([&](const QString& each) { return each == line; });
    }

    void fake(std::uint8_t type, std::uint8_t detail, int x = 0, int y = 0)
    {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME,
                            type == XCB_MOTION_NOTIFY ? screen_->root : XCB_NONE, x, y, 0);
        xcb_flush(connection_);
    }
    void clickButton()
    {
        fake(XCB_MOTION_NOTIFY, 0, button_.x(), button_.y());
        fake(XCB_BUTTON_PRESS, 1);
        fake(XCB_BUTTON_RELEASE, 1);
    }
    void typeControlAltT()
    {
        fake(XCB_KEY_PRESS, controlKeyX);
        fake(XCB_KEY_PRESS, altKeyX);
        fake(XCB_KEY_PRESS, tKeyX);
        fake(XCB_KEY_RELEASE, tKeyX);
        fake(XCB_KEY_RELEASE, altKeyX);
        fake(XCB_KEY_RELEASE, controlKeyX);
    }
    // What a person's click on the window's close button asks the window manager.
    void closeWindow()
    {
        const char name[] = "_NET_CLOSE_WINDOW";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
        ASSERT_NE(atom, nullptr);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = atom->atom;
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2; // from a pager or a person's direct action
        std::free(atom);
        xcb_send_event(connection_, 0, screen_->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }
    int count(const QString& line) const { return int(lines_.count(line)); }
    // The window's title as the window manager reads it (_NET_WM_NAME, else WM_NAME).
    QString title()
    {
        const auto atom = [this](const char* name) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
                connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return value;
        };
        for (const xcb_atom_t property : {atom("_NET_WM_NAME"), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection_,
                xcb_get_property(connection_, 0, window_, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                 1024),
                nullptr);
            QString text;
            if (reply)
                text = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                         xcb_get_property_value_length(reply));
            std::free(reply);
            if (!text.isEmpty())
                return text;
        }
        return {};
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    QTemporaryDir folder_;
    QProcess shell_;
    QStringList lines_;
    QPoint button_;
    xcb_window_t window_ = 0;
};

TEST_F(X11HotKeyRowTest, AChordTheShellClaimsIsRecordedAndItsActionDoesNotRun)
{
    clickButton();
    ASSERT_TRUE(told(QStringLiteral("recording 1 flag 1"))) << lines_.join(QLatin1Char('|')).toStdString();
    typeControlAltT();
    ASSERT_TRUE(told(QStringLiteral("recorded Ctrl+Alt+T"))) << lines_.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(told(QStringLiteral("recording 0 flag 0")));

    // The same chord again, recording over: now the shell's. Its action is the first one told,
    // and it came after the recording.
    typeControlAltT();
    ASSERT_TRUE(told(QStringLiteral("action showDesktop"))) << lines_.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("action showDesktop")), 1);
    EXPECT_GT(lines_.indexOf(QStringLiteral("action showDesktop")),
              lines_.indexOf(QStringLiteral("recorded Ctrl+Alt+T")));
}

// The settings window's title names the program once: not "Tavelin Taskbar — Tavelin", as the
// toolkit would write it.
TEST_F(X11HotKeyRowTest, TheSettingsWindowIsTitledWithOneName)
{
    EXPECT_EQ(title(), QStringLiteral("Tavelin Taskbar"));
}

TEST_F(X11HotKeyRowTest, ClosingTheWindowWhileRecordingLowersTheFlag)
{
    clickButton();
    ASSERT_TRUE(told(QStringLiteral("recording 1 flag 1"))) << lines_.join(QLatin1Char('|')).toStdString();
    closeWindow();
    ASSERT_TRUE(told(QStringLiteral("recording 0 flag 0"))) << lines_.join(QLatin1Char('|')).toStdString();
    // The tap is the shell's again: the chord runs its action, nothing was recorded.
    typeControlAltT();
    ASSERT_TRUE(told(QStringLiteral("action showDesktop"))) << lines_.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(std::any_of(lines_.begin(), lines_.end(), [](const QString& line) {
        return line.startsWith(QLatin1String("recorded "));
    }));
}

} // namespace
