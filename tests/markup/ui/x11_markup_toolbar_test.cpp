// The toolbar's exports on a real X server (Xvfb) and window manager of the test's own: the drag
// handle dragged by the pointer onto another program's window that takes files delivers the
// path of a PNG of the framed picture, and Copy puts a PNG on the clipboard that another
// program reads. The toolbar runs as a program of its own (markup_toolbar_peer); the drop
// target is a plain X client of the test that speaks XDND itself.
#include "markup/ui/markup_export.h"
#include "markup_peer_picture.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using testing_support::waitUntil;

constexpr auto markupPeerBound = std::chrono::seconds(60);

// A program of the test on the session's display, and what it told.
class MarkupPeer final {
public:
    MarkupPeer(const testing_support::X11Session& session, const QStringList& arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session.display()));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(testing_support::buildPath(u"bin/markup_toolbar_peer"), arguments);
        process_.waitForStarted();
    }
    ~MarkupPeer()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished();
            }
        }
    }
    // Whether a line starting with `prefix` came yet, without waiting.
    bool hasTold(const QString& prefix)
    {
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const QString& line) { return line.startsWith(prefix); });
    }
    // The last line that starts with `prefix`, once `count` such lines came (a place told
    // again and again settles once the manager has placed the window).
    std::optional<QString> told(const QString& prefix, int count = 1)
    {
        std::optional<QString> found;
        int seen = 0;
        waitUntil(
            [&] {
                process_.waitForReadyRead(50);
                while (process_.canReadLine())
                    lines_ << QString::fromUtf8(process_.readLine()).trimmed();
                seen = 0;
                for (const QString& line : std::as_const(lines_)) {
                    if (line.startsWith(prefix)) {
                        found = line.mid(prefix.size());
                        ++seen;
                    }
                }
                return seen >= count || process_.state() == QProcess::NotRunning;
            },
            markupPeerBound);
        return found;
    }
    QString everything()
    {
        hasTold(QStringLiteral("\n"));
        QStringList shown;
        for (const QString& line : std::as_const(lines_))
            if (!line.startsWith(QLatin1String("buttons")))
                shown << line;
        return shown.join(QLatin1Char('|'));
    }
    bool finished() { return process_.waitForFinished(60000); }
    int exitCode() const { return process_.exitCode(); }

private:
    QProcess process_;
    QStringList lines_;
};

xcb_atom_t markupAtom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Another program's window that takes dropped files the way file managers do: XdndAware,
// accepting every position with a copy, and on the drop asking the source for text/uri-list.
// It runs on a connection and thread of its own.
class XdndDropTarget final {
public:
    XdndDropTarget(const QByteArray& display, const QRect& placed)
    {
        connection_ = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root,
                          int16_t(placed.x()), int16_t(placed.y()), uint16_t(placed.width()),
                          uint16_t(placed.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        aware_ = markupAtom(connection_, "XdndAware");
        enter_ = markupAtom(connection_, "XdndEnter");
        position_ = markupAtom(connection_, "XdndPosition");
        status_ = markupAtom(connection_, "XdndStatus");
        drop_ = markupAtom(connection_, "XdndDrop");
        finished_ = markupAtom(connection_, "XdndFinished");
        selection_ = markupAtom(connection_, "XdndSelection");
        copy_ = markupAtom(connection_, "XdndActionCopy");
        uriList_ = markupAtom(connection_, "text/uri-list");
        property_ = markupAtom(connection_, "TAVELIN_DROPPED");
        wake_ = markupAtom(connection_, "TAVELIN_TEST_WAKE");
        const uint32_t version = 5;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, aware_, XCB_ATOM_ATOM, 32,
                            1, &version);
        // Placed where asked: the manager keeps the position of a window that says it was
        // placed by the program.
        const uint32_t hints[18] = {1u | 4u, 0, uint32_t(placed.x()), uint32_t(placed.y()),
                                    uint32_t(placed.width()), uint32_t(placed.height())};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS,
                            XCB_ATOM_WM_SIZE_HINTS, 32, 18, hints);
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
        thread_ = std::thread([this] { serve(); });
    }
    ~XdndDropTarget()
    {
        if (thread_.joinable()) {
            stopping_ = true;
            xcb_client_message_event_t wake{};
            wake.response_type = XCB_CLIENT_MESSAGE;
            wake.format = 32;
            wake.window = window_;
            wake.type = wake_;
            xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&wake));
            xcb_flush(connection_);
            thread_.join();
        }
        if (connection_)
            xcb_disconnect(connection_);
    }
    bool isConnected() const { return thread_.joinable(); }
    xcb_window_t window() const { return window_; }
    bool entered() const { return entered_; }
    // How many of the source's positions have been answered (each with an accepting status).
    int answered() const { return answered_; }
    // The text/uri-list the drop delivered, once it came.
    std::optional<QByteArray> dropped()
    {
        std::lock_guard lock(mutex_);
        return dropped_;
    }
    // The types the source offered as it entered.
    QStringList offered()
    {
        std::lock_guard lock(mutex_);
        return offered_;
    }

private:
    void reply(xcb_window_t source, xcb_atom_t type, const std::array<uint32_t, 4>& data)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = source;
        message.type = type;
        message.data.data32[0] = window_;
        for (int i = 0; i < 4; ++i)
            message.data.data32[i + 1] = data[size_t(i)];
        xcb_send_event(connection_, 0, source, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }
    QString atomName(xcb_atom_t atom)
    {
        xcb_get_atom_name_reply_t* reply =
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr);
        QString name;
        if (reply)
            name = QString::fromLatin1(xcb_get_atom_name_name(reply),
                                       xcb_get_atom_name_name_length(reply));
        std::free(reply);
        return name;
    }
    void serve()
    {
        xcb_window_t source = 0;
        while (!stopping_) {
            xcb_generic_event_t* event = xcb_wait_for_event(connection_);
            if (!event)
                return;
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == enter_) {
                    source = message->data.data32[0];
                    entered_ = true;
                    std::lock_guard lock(mutex_);
                    for (int i = 2; i < 5; ++i)
                        if (message->data.data32[i])
                            offered_ << atomName(message->data.data32[i]);
                } else if (message->type == position_) {
                    reply(message->data.data32[0], status_, {1, 0, 0, copy_});
                    ++answered_;
                } else if (message->type == drop_) {
                    source = message->data.data32[0];
                    xcb_convert_selection(connection_, window_, selection_, uriList_, property_,
                                          message->data.data32[2]);
                    xcb_flush(connection_);
                }
            } else if (type == XCB_SELECTION_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                if (notify->property != XCB_ATOM_NONE) {
                    xcb_get_property_reply_t* value = xcb_get_property_reply(
                        connection_,
                        xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY,
                                         0, 1 << 20),
                        nullptr);
                    if (value) {
                        std::lock_guard lock(mutex_);
                        dropped_ = QByteArray(static_cast<const char*>(xcb_get_property_value(value)),
                                              xcb_get_property_value_length(value));
                        std::free(value);
                    }
                }
                reply(source, finished_, {1, copy_, 0, 0});
            }
            std::free(event);
        }
    }

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t aware_ = 0, enter_ = 0, position_ = 0, status_ = 0, drop_ = 0, finished_ = 0,
               selection_ = 0, copy_ = 0, uriList_ = 0, property_ = 0, wake_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> entered_{false};
    std::atomic<int> answered_{0};
    std::mutex mutex_;
    std::optional<QByteArray> dropped_;
    QStringList offered_;
};

class X11MarkupToolbarTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        connection_ = xcb_connect(session().display().constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection_));
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    void TearDown() override
    {
        if (connection_)
            xcb_disconnect(connection_);
    }
    void move(QPoint to)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                            int16_t(to.x()), int16_t(to.y()), 0);
        sync();
    }
    void button(bool down)
    {
        xcb_test_fake_input(connection_, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1,
                            XCB_CURRENT_TIME, root_, 0, 0, 0);
        sync();
    }
    void sync()
    {
        xcb_flush(connection_);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    static QPoint pointOf(const QStringList& words, int first)
    {
        return {words.value(first).toInt(), words.value(first + 1).toInt()};
    }
    static QImage expectedPicture()
    {
        std::unique_ptr<MarkupModel> model = markupPeerModel();
        return MarkupExport::framedPicture(*model).value_or(QImage())
            .convertToFormat(QImage::Format_ARGB32);
    }

    QTemporaryDir home_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

TEST_F(X11MarkupToolbarTest, DraggingTheHandleOntoAProgramDeliversThePictureAsAFile)
{
    MarkupPeer toolbar(session(), {"toolbar", home_.path()});
    XdndDropTarget target(session().display(), QRect(600, 300, 400, 300));
    ASSERT_TRUE(target.isConnected());
    ASSERT_TRUE(testing_support::waitUntilManaged(connection_, target.window()));
    const std::optional<QString> buttons = toolbar.told("buttons ", 5);
    ASSERT_TRUE(buttons);
    const QPoint handle = pointOf(buttons->split(' '), 0);
    const QPoint drop(800, 450);

    move(handle);
    button(true);
    for (int step = 1; step <= 20; ++step)
        move(handle + (drop - handle) * step / 20);
    // The drag starts when the toolbar has seen the pointer move away with the button down,
    // and reaches the target once it has come over it: keep moving there until it has.
    int wiggle = 0;
    const bool entered = waitUntil(
        [&] {
            move(drop + QPoint(wiggle++ % 5, 0));
            return target.entered();
        },
        markupPeerBound);
    // The source drops only on a target whose status for its last position it has read: let go
    // once the target has answered a position after these moves (its answer then reaches the
    // source before the release does).
    const int answered = target.answered();
    for (int step = 0; step < 5; ++step)
        move(drop + QPoint(step, 1));
    const bool answeredAfter = waitUntil(
        [&] {
            move(drop + QPoint(wiggle++ % 5, 1));
            return target.answered() > answered;
        },
        markupPeerBound);
    button(false);
    ASSERT_TRUE(entered) << "the toolbar told: " << toolbar.everything().toStdString();
    ASSERT_TRUE(answeredAfter);
    EXPECT_TRUE(target.offered().contains("text/uri-list")) << target.offered().join(',').toStdString();

    ASSERT_TRUE(waitUntil([&] { return target.dropped().has_value(); }, markupPeerBound));
    const QList<QByteArray> lines = target.dropped()->trimmed().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    const QString path = QUrl(QString::fromUtf8(lines[0].trimmed())).toLocalFile();
    EXPECT_TRUE(path.endsWith(".png")) << path.toStdString();
    const QImage delivered = QImage(path, "PNG").convertToFormat(QImage::Format_ARGB32);
    const QImage expected = expectedPicture();
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(delivered.size(), expected.size());
    EXPECT_EQ(delivered, expected);
}

TEST_F(X11MarkupToolbarTest, CopyPutsAPngOnTheClipboardThatAnotherProgramReads)
{
    MarkupPeer toolbar(session(), {"toolbar", home_.path()});
    const std::optional<QString> buttons = toolbar.told("buttons ", 5);
    ASSERT_TRUE(buttons);
    const QPoint copy = pointOf(buttons->split(' '), 2);
    move(copy);
    button(true);
    button(false);

    const QString file = home_.filePath("pasted.png");
    // The paste may come before the toolbar owns the clipboard: ask again until it answers.
    bool pasted = false;
    waitUntil(
        [&] {
            MarkupPeer reader(session(), {"paste", file});
            pasted = reader.finished() && reader.exitCode() == 0;
            return pasted;
        },
        markupPeerBound);
    ASSERT_TRUE(pasted);
    const QImage read = QImage(file, "PNG").convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(read, expectedPicture());
}

} // namespace
