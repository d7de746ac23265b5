// The live camera bubble on a real X display (the peer program beside this test shows it with
// the simulated camera): it shows in its shape, a person drags it to another corner, and a
// quick recording has the camera drawn once, where the bubble is, with the bubble's own window
// kept out of the pictures.
#include "recorder/x11_takes.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QProcess>
#include <QRect>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xcb/xtest.h>

namespace {

using namespace std::chrono_literals;

constexpr QSize bubbleScreen{640, 480};
constexpr QRgb background = 0xff808080;

class X11CameraBubbleTest : public testing_support::X11SessionTest {
protected:
    static void SetUpTestSuite() { startSession(bubbleScreen); }

    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        ASSERT_TRUE(x11_takes::paintDesktop(connection_, background));
    }
    void TearDown() override
    {
        if (peer_.state() != QProcess::NotRunning) {
            peer_.closeWriteChannel();
            if (!peer_.waitForFinished(5000)) {
                peer_.kill();
                peer_.waitForFinished(5000);
            }
        }
        if (connection_)
            xcb_disconnect(connection_);
    }

    // The next line of the peer that begins with `word`, without the word; none when it never
    // came.
    std::optional<QByteArray> line(const QByteArray& word, const std::function<bool(const QByteArray&)>& wanted = {})
    {
        std::optional<QByteArray> found;
        testing_support::waitUntil(
            [&] {
                peer_.waitForReadyRead(50);
                output_ += peer_.readAllStandardOutput();
                for (qsizetype end = output_.indexOf('\n'); end >= 0; end = output_.indexOf('\n')) {
                    const QByteArray one = output_.left(end);
                    output_.remove(0, end + 1);
                    if (one.startsWith(word + ' ') && (!wanted || wanted(one.mid(word.size() + 1)))) {
                        found = one.mid(word.size() + 1);
                        return true;
                    }
                }
                return false;
            },
            120s);
        return found;
    }
    // Starts the peer; the bubble it first shows (empty when it never did).
    QRect startPeer()
    {
        peer_.setProcessEnvironment(testing_support::programEnvironment(home_.path(), session()));
        peer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer_.start(testing_support::buildPath(u"bin/x11_camera_bubble_peer"),
                    {QString::fromLatin1(session().display())});
        if (!peer_.waitForStarted(30000))
            return {};
        const std::optional<QByteArray> first = line("bubble");
        return first ? rectOf(*first) : QRect();
    }
    static QRect rectOf(const QByteArray& words)
    {
        const QList<QByteArray> numbers = words.split(' ');
        if (numbers.size() != 4)
            return {};
        return {numbers[0].toInt(), numbers[1].toInt(), numbers[2].toInt(), numbers[3].toInt()};
    }
    QRgb onScreen(QPoint at) { return testing_support::rootPixel(connection_, screen_->root, at); }
    // Input as a person gives it, through XTest.
    void fake(uint8_t type, uint8_t detail, QPoint at = {})
    {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, screen_->root,
                            int16_t(at.x()), int16_t(at.y()), XCB_NONE);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    QTemporaryDir home_;
    QProcess peer_;
    QByteArray output_;
};

TEST_F(X11CameraBubbleTest, TheBubbleShowsIsDraggedAndTheRecordingHasTheCameraOnce)
{
    // First in the bottom-left corner, 24 points from the edges, showing the camera in a circle.
    const QRect shown = startPeer();
    ASSERT_FALSE(shown.isEmpty()) << "the bubble shows";
    EXPECT_EQ(shown, QRect(24, bubbleScreen.height() - 224, 200, 200));
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return !x11_takes::near(onScreen(shown.center()), background); }, 60s))
        << "the camera in the bubble";
    EXPECT_TRUE(x11_takes::near(onScreen(shown.topLeft() + QPoint(4, 4)), background))
        << "the circle's corners are cut out of the window";

    // Dragged by its middle towards the top-right corner; dropped near it, it snaps in.
    QPoint pointer = shown.center();
    fake(XCB_MOTION_NOTIFY, 0, pointer);
    fake(XCB_BUTTON_PRESS, 1, pointer);
    const QPoint to(bubbleScreen.width() - 150, 150);
    for (int step = 1; step <= 10; ++step)
        fake(XCB_MOTION_NOTIFY, 0, pointer + (to - pointer) * step / 10);
    fake(XCB_BUTTON_RELEASE, 1, to);
    const QRect corner(bubbleScreen.width() - 224, 24, 200, 200);
    const std::optional<QByteArray> dropped =
        line("bubble", [&](const QByteArray& words) { return rectOf(words) == corner; });
    ASSERT_TRUE(dropped) << "the bubble in the top-right corner";
    EXPECT_TRUE(testing_support::waitUntil(
        [&] { return !x11_takes::near(onScreen(corner.center()), background); }, 60s));
    EXPECT_TRUE(x11_takes::near(onScreen(shown.center()), background)) << "gone from where it was";

    // An area that cuts the bubble: the camera is drawn pulled 24 points inside it, and where
    // the bubble's window stands beyond that, the pictures show the desktop.
    const QSize area(520, 480);
    peer_.write(QStringLiteral("record 0 0 %1 %2\n").arg(area.width()).arg(area.height()).toUtf8());
    const std::optional<QByteArray> saved = line("saved");
    ASSERT_TRUE(saved);
    const QImage picture = x11_takes::moviePicture(QString::fromUtf8(*saved), 1.0);
    ASSERT_EQ(picture.size(), area);
    picture.save(testing_support::buildPath(u"screenshots/recorded_camera_bubble.png"));
    const QRect drawn(area.width() - 24 - 200, 24, 200, 200);
    EXPECT_FALSE(x11_takes::near(picture.pixel(drawn.center()), background)) << "the camera";
    EXPECT_TRUE(x11_takes::near(picture.pixel(drawn.topLeft() + QPoint(4, 4)), background))
        << "in its circle";
    int elsewhere = 0;
    const QRect around = drawn.adjusted(-3, -3, 3, 3);
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            if (!around.contains(x, y) && !x11_takes::near(picture.pixel(x, y), background))
                ++elsewhere;
    EXPECT_EQ(elsewhere, 0) << "nothing of the bubble's own window";
    EXPECT_TRUE(x11_takes::near(picture.pixel(area.width() - 10, corner.center().y()), background));
}

// A window that comes up over the whole display, as the pre-recording overlay does, leaves the
// bubble above it once the bubble decides again: the live camera, not a still picture of it.
TEST_F(X11CameraBubbleTest, TheBubbleStaysAboveAWindowThatCoversTheDisplay)
{
    const QRect shown = startPeer();
    ASSERT_FALSE(shown.isEmpty()) << "the bubble shows";
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return !x11_takes::near(onScreen(shown.center()), background); }, 60s));

    peer_.write("cover\n");
    ASSERT_TRUE(line("covered"));
    const QRgb green = 0xff00ff00;
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return x11_takes::near(onScreen(QPoint(bubbleScreen.width() / 2, 100)), green); }, 60s))
        << "the cover is up";
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            const QRgb middle = onScreen(shown.center());
            return !x11_takes::near(middle, green) && !x11_takes::near(middle, background);
        },
        20s))
        << "the camera shows over the cover";
    EXPECT_TRUE(x11_takes::near(onScreen(shown.topLeft() + QPoint(4, 4)), green))
        << "the circle's corners let the cover show";
}

} // namespace
