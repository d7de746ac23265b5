// Frames of a real X server (Xvfb, with a window manager) through the screen stream: their
// order and rate, a recorded window followed and ended, a window kept out, the pointer; a
// display whose pixels are not read.
#include "platform/linux/x11_screen_stream.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QScopeGuard>

#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <xcb/xcb.h>

using platform::ScreenFrame;
using platform::ScreenStreamOptions;
using platform::ScreenStreamSource;
using platform::X11ScreenStream;

namespace {

constexpr QRgb streamRed = 0xffd02020;
constexpr QRgb streamBlue = 0xff2040c0;
// The code window: one square per bit, white for a set bit.
constexpr int codeBits = 16;
constexpr int codeSquare = 12;

bool nearColor(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8 &&
           std::abs(qBlue(a) - qBlue(b)) < 8;
}

int codeIn(const QImage& frame)
{
    int code = 0;
    for (int bit = 0; bit < codeBits; ++bit)
        if (qGray(frame.pixel(bit * codeSquare + codeSquare / 2, codeSquare / 2)) > 128)
            code |= 1 << bit;
    return code;
}

class X11ScreenStreamTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        stream_ = std::make_unique<X11ScreenStream>(session().display());
        ASSERT_TRUE(stream_->isAvailable());
    }
    void TearDown() override
    {
        if (stream_)
            stream_->stop();
        stream_.reset();
        if (connection_) {
            for (xcb_window_t window : opened_)
                xcb_destroy_window(connection_, window);
            std::free(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
            xcb_disconnect(connection_);
        }
    }

    xcb_window_t create(QRect geometry, QRgb color, bool overrideRedirect)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        const uint32_t values[] = {color & 0xffffff, overrideRedirect ? 1u : 0u};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root,
                          int16_t(geometry.x()), int16_t(geometry.y()), uint16_t(geometry.width()),
                          uint16_t(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(connection_, window);
        xcb_flush(connection_);
        opened_.append(window);
        return window;
    }

    // Starts the stream keeping its latest frame and its end.
    bool startKeepingLatest(const ScreenStreamOptions& options)
    {
        QString error;
        const bool started = stream_->start(
            options,
            [this](const ScreenFrame& frame) {
                std::lock_guard lock(mutex_);
                // A copy of its own: the pooled buffer goes back at once.
                latest_ = frame.image.copy();
            },
            [this](const QString& reason) {
                std::lock_guard lock(mutex_);
                ending_ = reason;
            },
            &error);
        EXPECT_TRUE(started) << error.toStdString();
        return started;
    }
    // Waits for a frame that satisfies `test`.
    bool waitForFrame(const std::function<bool(const QImage&)>& test)
    {
        return testing_support::waitUntil(
            [&] {
                std::lock_guard lock(mutex_);
                return !latest_.isNull() && test(latest_);
            },
            testing_support::managerBound);
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::unique_ptr<X11ScreenStream> stream_;
    QList<xcb_window_t> opened_;
    std::mutex mutex_; // guards what follows
    QImage latest_;
    QString ending_;
};

TEST_F(X11ScreenStreamTest, DisplayFramesComeInOrderAtTheFrameRate)
{
    EXPECT_TRUE(stream_->usesSharedMemory()) << "Xvfb offers MIT-SHM to a local client";
    const xcb_window_t codes =
        create({0, 0, codeBits * codeSquare, codeSquare}, 0xff000000, true);
    const xcb_gcontext_t white = xcb_generate_id(connection_);
    const xcb_gcontext_t black = xcb_generate_id(connection_);
    xcb_create_gc(connection_, white, codes, XCB_GC_FOREGROUND, &screen_->white_pixel);
    xcb_create_gc(connection_, black, codes, XCB_GC_FOREGROUND, &screen_->black_pixel);
    // Paints a code; each frame paints the next one, so the codes the frames show must grow.
    auto paint = [&](int code) {
        for (int bit = 0; bit < codeBits; ++bit) {
            const xcb_rectangle_t square{int16_t(bit * codeSquare), 0, codeSquare, codeSquare};
            xcb_poly_fill_rectangle(connection_, codes, (code >> bit) & 1 ? white : black, 1,
                                    &square);
        }
        xcb_flush(connection_);
    };
    paint(0);
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));

    constexpr qint64 span = 10'000'000'000;
    struct Seen {
        quint64 tick;
        qint64 hostNanos;
        int code;
    };
    std::vector<Seen> seen;
    // The consumer keeps the last frames a moment: their pixels must not change meanwhile.
    std::deque<std::pair<QImage, int>> kept;
    int changedWhileKept = 0;
    int painted = 0;
    std::atomic<bool> done = false;
    ScreenStreamOptions options;
    options.framesPerSecond = 60;
    options.showsCursor = false;
    QString error;
    ASSERT_TRUE(stream_->start(
        options,
        [&](const ScreenFrame& frame) {
            const int code = codeIn(frame.image);
            seen.push_back({frame.tick, frame.hostNanos, code});
            kept.emplace_back(frame.image, code);
            if (kept.size() > 2) {
                changedWhileKept += codeIn(kept.front().first) != kept.front().second ? 1 : 0;
                kept.pop_front();
            }
            paint(++painted & 0xffff);
            if (frame.hostNanos - seen.front().hostNanos >= span)
                done = true;
        },
        {}, &error))
        << error.toStdString();
    // The run lasts 10 s; a loaded machine may start it late.
    EXPECT_TRUE(testing_support::waitUntil([&] { return done.load(); }, std::chrono::seconds(60)));
    stream_->stop();
    kept.clear();

    ASSERT_FALSE(seen.empty());
    const Seen& first = seen.front();
    quint64 lastTick = first.tick;
    int out = 0;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].hostNanos - first.hostNanos < span)
            lastTick = seen[i].tick;
        if (i > 0 && (seen[i].code < seen[i - 1].code || seen[i].tick <= seen[i - 1].tick))
            ++out;
    }
    EXPECT_NEAR(double(lastTick - first.tick + 1), 600.0, 12.0) << "ticks in 10 s at 60 fps";
    EXPECT_EQ(out, 0) << "frames out of order";
    EXPECT_EQ(changedWhileKept, 0) << "a kept frame's buffer was written again";
    EXPECT_GT(seen.back().code, first.code);
    const platform::ScreenStreamCounts counts = stream_->counts();
    EXPECT_EQ(counts.delivered, seen.size());
    RecordProperty("delivered", int(counts.delivered));
    RecordProperty("missed", int(counts.missed));
}

TEST_F(X11ScreenStreamTest, ARecordedWindowIsFollowedAndEndsWhenClosed)
{
    const xcb_window_t window = create({100, 100, 200, 150}, streamRed, false);
    ASSERT_TRUE(testing_support::waitUntilManaged(connection_, window));
    ScreenStreamOptions options;
    options.source.kind = ScreenStreamSource::Kind::window;
    options.source.window = window;
    options.showsCursor = false;
    ASSERT_TRUE(startKeepingLatest(options));
    auto centreIsRed = [](const QImage& frame) {
        return nearColor(frame.pixel(frame.width() / 2, frame.height() / 2), streamRed);
    };
    ASSERT_TRUE(waitForFrame([&](const QImage& frame) {
        return centreIsRed(frame) && frame.width() >= 200 && frame.width() < 300;
    }));

    const uint32_t moved[] = {500, 400, 420, 300};
    xcb_configure_window(connection_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         moved);
    xcb_flush(connection_);
    EXPECT_TRUE(waitForFrame([&](const QImage& frame) {
        return centreIsRed(frame) && frame.width() >= 420 && frame.height() >= 300;
    })) << "the frames follow the window's new size";

    xcb_destroy_window(connection_, window);
    opened_.removeAll(window);
    xcb_flush(connection_);
    EXPECT_TRUE(testing_support::waitUntil(
        [&] {
            std::lock_guard lock(mutex_);
            return !ending_.isEmpty();
        },
        testing_support::managerBound));
    EXPECT_EQ(ending_, QStringLiteral("the window was closed"));
    EXPECT_FALSE(stream_->isRunning());
}

TEST_F(X11ScreenStreamTest, AWindowKeptOutIsAbsentAndWhatLiesBeneathShows)
{
    create({300, 300, 200, 200}, streamBlue, true);
    const xcb_window_t secret = create({350, 350, 100, 100}, streamRed, true);
    ScreenStreamOptions options;
    options.showsCursor = false;
    auto pixelAt = [](QPoint point) {
        return [point](QRgb color) {
            return [point, color](const QImage& frame) {
                return nearColor(frame.pixel(point), color);
            };
        };
    };
    // Recorded as it is, the window shows.
    ASSERT_TRUE(startKeepingLatest(options));
    ASSERT_TRUE(waitForFrame(pixelAt({400, 400})(streamRed)));
    stream_->stop();

    options.excludedWindows = {secret};
    {
        std::lock_guard lock(mutex_);
        latest_ = QImage();
    }
    ASSERT_TRUE(startKeepingLatest(options));
    ASSERT_TRUE(waitForFrame([](const QImage&) { return true; }));
    std::lock_guard lock(mutex_);
    EXPECT_TRUE(nearColor(latest_.pixel(400, 400), streamBlue)) << "the window beneath shows";
    EXPECT_TRUE(nearColor(latest_.pixel(310, 310), streamBlue));
    EXPECT_FALSE(nearColor(latest_.pixel(355, 355), streamRed));
}

// A list given after the caller made the start's options (while the stream was stopped or
// starting) is the newer one: the start keeps it out from its first frame; a stop forgets it.
TEST_F(X11ScreenStreamTest, AListGivenBeforeTheStartIsKeptOverTheOptionsUntilTheStop)
{
    create({300, 300, 200, 200}, streamBlue, true);
    const xcb_window_t secret = create({350, 350, 100, 100}, streamRed, true);
    ScreenStreamOptions options;
    options.showsCursor = false;
    const auto firstFrameAt = [this](QPoint point) {
        {
            std::lock_guard lock(mutex_);
            latest_ = QImage();
        }
        EXPECT_TRUE(waitForFrame([](const QImage&) { return true; }));
        std::lock_guard lock(mutex_);
        return latest_.isNull() ? QRgb(0) : latest_.pixel(point);
    };
    ASSERT_TRUE(stream_->setExcludedWindows({secret}));
    ASSERT_TRUE(startKeepingLatest(options));
    EXPECT_TRUE(nearColor(firstFrameAt({400, 400}), streamBlue)) << "kept out from the start";
    stream_->stop();

    ASSERT_TRUE(startKeepingLatest(options));
    EXPECT_TRUE(waitForFrame(
        [](const QImage& frame) { return nearColor(frame.pixel(400, 400), streamRed); }))
        << "the stop forgot the list";
    stream_->stop();
    // So does a start that fails.
    ASSERT_TRUE(stream_->setExcludedWindows({secret}));
    ScreenStreamOptions refused = options;
    refused.framesPerSecond = 0;
    QString error;
    EXPECT_FALSE(stream_->start(refused, {}, {}, &error));
    ASSERT_TRUE(startKeepingLatest(options));
    EXPECT_TRUE(waitForFrame(
        [](const QImage& frame) { return nearColor(frame.pixel(400, 400), streamRed); }));
}

// Composed on the server: an area of the screen with a window kept out shows the window beneath
// it, a window over it where they overlap, and the desktop where nothing else lies; the list
// changed while the stream runs takes effect without a restart.
TEST_F(X11ScreenStreamTest, AnAreaWithAWindowKeptOutIsComposedInTheWindowsOrder)
{
    constexpr QRgb over = 0xff30b060;
    create({300, 300, 200, 200}, streamBlue, true);
    const xcb_window_t secret = create({350, 350, 200, 200}, streamRed, true);
    create({500, 500, 60, 60}, over, true);
    ScreenStreamOptions options;
    options.showsCursor = false;
    options.source.kind = ScreenStreamSource::Kind::area;
    options.source.area = QRect(320, 320, 260, 260);
    options.excludedWindows = {secret};
    ASSERT_TRUE(startKeepingLatest(options));
    // In the area's own pixels: its corner is at 320, 320 of the screen.
    const auto at = [](int x, int y) { return QPoint(x - 320, y - 320); };
    ASSERT_TRUE(waitForFrame([&](const QImage& frame) {
        return frame.size() == QSize(260, 260) && nearColor(frame.pixel(at(400, 400)), streamBlue);
    }));
    {
        std::lock_guard lock(mutex_);
        EXPECT_TRUE(nearColor(latest_.pixel(at(530, 530)), over)) << "the window above shows";
        EXPECT_FALSE(nearColor(latest_.pixel(at(530, 400)), streamRed)) << "the secret is gone";
        EXPECT_FALSE(nearColor(latest_.pixel(at(530, 400)), streamBlue)) << "the desktop shows";
    }
    // Kept out no longer: it comes back.
    ASSERT_TRUE(stream_->setExcludedWindows({}));
    EXPECT_TRUE(waitForFrame(
        [&](const QImage& frame) { return nearColor(frame.pixel(at(400, 400)), streamRed); }));
}

// A composed frame follows the windows as they come, move and go while the stream runs.
TEST_F(X11ScreenStreamTest, ComposedFramesFollowWindowsThatComeMoveAndGo)
{
    constexpr QRgb green = 0xff30b060;
    const xcb_window_t secret = create({100, 100, 100, 100}, streamRed, true);
    const xcb_window_t moving = create({300, 100, 100, 100}, streamBlue, true);
    ScreenStreamOptions options;
    options.showsCursor = false;
    options.excludedWindows = {secret};
    ASSERT_TRUE(startKeepingLatest(options));
    const auto shows = [this](QPoint point, QRgb color) {
        return waitForFrame(
            [&](const QImage& frame) { return nearColor(frame.pixel(point), color); });
    };
    const auto hides = [this](QPoint point, QRgb color) {
        return waitForFrame(
            [&](const QImage& frame) { return !nearColor(frame.pixel(point), color); });
    };
    ASSERT_TRUE(shows({350, 150}, streamBlue));

    const xcb_window_t coming = create({600, 100, 100, 100}, green, true);
    EXPECT_TRUE(shows({650, 150}, green)) << "a window that came";
    const uint32_t place[] = {300, 400};
    xcb_configure_window(connection_, moving, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(connection_);
    EXPECT_TRUE(shows({350, 450}, streamBlue)) << "a window moved";
    EXPECT_TRUE(hides({350, 150}, streamBlue)) << "its old place";
    xcb_destroy_window(connection_, coming);
    opened_.removeOne(coming);
    xcb_flush(connection_);
    EXPECT_TRUE(hides({650, 150}, green)) << "a window that went";
    {
        std::lock_guard lock(mutex_);
        EXPECT_FALSE(nearColor(latest_.pixel(150, 150), streamRed)) << "the one kept out stays out";
    }

    // Restacked, hidden and shown again, resized: followed from the display's events.
    const xcb_window_t over = create({320, 420, 100, 100}, green, true);
    EXPECT_TRUE(shows({390, 490}, green)) << "a window that came over another";
    const uint32_t above[] = {XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection_, moving, XCB_CONFIG_WINDOW_STACK_MODE, above);
    xcb_flush(connection_);
    EXPECT_TRUE(shows({390, 490}, streamBlue)) << "the window beneath raised";
    xcb_unmap_window(connection_, moving);
    xcb_flush(connection_);
    EXPECT_TRUE(shows({390, 490}, green)) << "the window above hidden";
    EXPECT_TRUE(hides({350, 450}, streamBlue));
    xcb_map_window(connection_, moving);
    xcb_flush(connection_);
    EXPECT_TRUE(shows({390, 490}, streamBlue)) << "shown again, on top";
    const uint32_t size[] = {300, 100};
    xcb_configure_window(connection_, moving, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         size);
    xcb_flush(connection_);
    EXPECT_TRUE(shows({550, 450}, streamBlue)) << "a window resized";
    // The one kept out moved over them and raised stays out.
    const uint32_t secretPlace[] = {340, 430, XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection_, secret,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_STACK_MODE,
                         secretPlace);
    xcb_flush(connection_);
    const xcb_window_t marker = create({0, 0, 20, 20}, green, true);
    EXPECT_TRUE(shows({10, 10}, green)) << "a frame after the move";
    std::lock_guard lock(mutex_);
    EXPECT_TRUE(nearColor(latest_.pixel(390, 470), streamBlue)) << "the one kept out stays out";
    EXPECT_FALSE(nearColor(latest_.pixel(150, 150), streamBlue));
    (void)over;
    (void)marker;
}

// Windows closed while frames are composed without a window kept out: the requests that named
// them are refused, which is no fault of the recording's and is neither logged nor counted.
TEST_F(X11ScreenStreamTest, AWindowClosedWhileFramesAreComposedIsNotAFault)
{
    static std::mutex messagesMutex;
    static QStringList messages;
    {
        std::lock_guard lock(messagesMutex);
        messages.clear();
    }
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        std::lock_guard lock(messagesMutex);
        messages << text;
    });
    const auto restore = qScopeGuard([before] { qInstallMessageHandler(before); });
    constexpr QRgb green = 0xff30b060;
    const xcb_window_t secret = create({100, 100, 100, 100}, streamRed, true);
    ScreenStreamOptions options;
    options.showsCursor = false;
    options.excludedWindows = {secret};
    ASSERT_TRUE(startKeepingLatest(options));
    for (int round = 0; round < 8; ++round) {
        const QRgb colour = round % 2 ? green : streamBlue;
        const xcb_window_t passing = create({300, 100, 100, 100}, colour, true);
        ASSERT_TRUE(waitForFrame([&](const QImage& frame) { return nearColor(frame.pixel(350, 150), colour); }))
            << round;
        xcb_destroy_window(connection_, passing);
        opened_.removeOne(passing);
        xcb_flush(connection_);
        ASSERT_TRUE(waitForFrame([&](const QImage& frame) { return !nearColor(frame.pixel(350, 150), colour); }))
            << round;
    }
    stream_->stop();
    EXPECT_EQ(stream_->counts().refused, 0u);
    std::lock_guard lock(messagesMutex);
    for (const QString& message : messages)
        EXPECT_FALSE(message.contains(QStringLiteral("refused"))) << message.toStdString();
}

TEST_F(X11ScreenStreamTest, ThePointerIsDrawnOnlyWhenAsked)
{
    create({600, 600, 200, 200}, streamBlue, true);
    xcb_warp_pointer(connection_, XCB_NONE, screen_->root, 0, 0, 0, 0, 700, 700);
    xcb_flush(connection_);
    ScreenStreamOptions options;
    options.source.kind = ScreenStreamSource::Kind::area;
    options.source.area = QRect(650, 650, 100, 100);
    auto pointerShows = [](const QImage& frame) {
        for (int y = 40; y < 70; ++y)
            for (int x = 40; x < 70; ++x)
                if (!nearColor(frame.pixel(x, y), streamBlue))
                    return true;
        return false;
    };
    options.showsCursor = false;
    ASSERT_TRUE(startKeepingLatest(options));
    ASSERT_TRUE(waitForFrame([](const QImage& frame) {
        return nearColor(frame.pixel(10, 10), streamBlue);
    }));
    {
        std::lock_guard lock(mutex_);
        EXPECT_FALSE(pointerShows(latest_));
        latest_ = QImage();
    }
    stream_->stop();
    options.showsCursor = true;
    ASSERT_TRUE(startKeepingLatest(options));
    EXPECT_TRUE(waitForFrame(pointerShows));
}


TEST_F(X11ScreenStreamTest, RequestsTheDisplayRefusesAreReadOffAsTheyCome)
{
    // A compositing manager in name only: the selection is owned but nothing is redirected, so
    // the display refuses every pixmap the stream names for the recorded window, tick after tick.
    const xcb_window_t recorded = create({100, 100, 200, 150}, streamBlue, true);
    const xcb_window_t owner = create({0, 0, 1, 1}, streamBlue, true);
    const QByteArray selection = "_NET_WM_CM_S0";
    auto atom = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, uint16_t(selection.size()), selection.constData()),
        nullptr);
    ASSERT_NE(atom, nullptr);
    xcb_set_selection_owner(connection_, owner, atom->atom, XCB_CURRENT_TIME);
    // Read back before the stream starts: only a reply says the display has taken the owner, and
    // a stream that asked first would redirect the windows itself and be refused nothing.
    auto held = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, atom->atom), nullptr);
    std::free(atom);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->owner, owner);
    std::free(held);

    ScreenStreamOptions options;
    options.source.kind = ScreenStreamSource::Kind::window;
    options.source.window = recorded;
    options.framesPerSecond = 60;
    ASSERT_TRUE(startKeepingLatest(options));
    ASSERT_TRUE(testing_support::waitUntil([&] { return stream_->counts().refused >= 20; },
                                           testing_support::managerBound));
    stream_->stop();
    // Only what came after the last tick's reading (the stop's own release) may be left.
    EXPECT_LE(stream_->takeUnreadEvents(), 2);
}

// A display of 16 bits a pixel is not recorded, and a start says why rather than that there is
// no display.
TEST(X11ScreenStreamDepthTest, ADisplayOfSixteenBitsIsNotAvailableAndAStartSaysWhy)
{
    testing_support::X11Session session;
    // Xvfb takes the last size given for a screen.
    session.start({640, 480}, {QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("640x480x16")});
    if (!session.skipReason().empty())
        GTEST_SKIP() << session.skipReason();
    ASSERT_TRUE(session.error().empty()) << session.error();
    X11ScreenStream stream(session.display());
    EXPECT_FALSE(stream.isAvailable());
    ScreenStreamOptions options;
    options.framesPerSecond = 30;
    QString error;
    EXPECT_FALSE(stream.start(options, [](const ScreenFrame&) {}, [](const QString&) {}, &error));
    EXPECT_EQ(error, QStringLiteral("the display's 16-bit pixels are not read for recording"));
}

} // namespace
