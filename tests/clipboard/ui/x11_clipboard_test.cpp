// The clipboard history on the real pasteboard: the shell's side runs as a program of its own
// (clipboard_peer) on an X server (Xvfb) and window manager of the test's own, and the test is
// the other programs: a client that takes the CLIPBOARD selection with the forms it offers (or
// never answers), and a text client that pastes with Ctrl+V by asking the selection's owner.
#include "clipboard/clipboard_history.h"
#include "support/test_paths.h"
#include "support/test_support.h"
#include "support/x11_session.h"

#include <QBuffer>
#include <QImage>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <vector>
#include <string>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using testing_support::waitUntil;

// Upper limit for one wait, not a fixed delay: the conditions are polled, and told() also ends its
// wait when the peer exits.
constexpr auto peerBound = std::chrono::seconds(60);
// The evdev code of the V key is 47, and X keycodes under evdev are shifted by 8, so 47 + 8 = 55.
// It names a key position, not the letter a layout gives it.
constexpr std::uint8_t vKeyX = 55; // evdev

// Blocks for a round trip to the server. The 0 for only_if_exists makes the server create an
// unknown name, so both ends of a private atom can ask in any order. A failed request yields
// XCB_ATOM_NONE.
xcb_atom_t atomNamed(xcb_connection_t* connection, const std::string& name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.data()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// Asks the window manager to activate `window`, as a click on it would.
void askActivation(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    // The window field names the window to activate, while the event itself goes to the root. The
    // manager listens there with the substructure masks, so sending it to the window would miss
    // the manager.
    message.window = window;
    message.type = atomNamed(connection, "_NET_ACTIVE_WINDOW");
    // Source indication of the EWMH message: 2 stands for a direct user action, which managers
    // treat differently from a program raising itself.
    message.data.data32[0] = 2;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

// Encodes a one-colour picture in memory. The byte count of the result matters to the caller,
// which expects the peer to report exactly this PNG size.
QByteArray pngPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 140, 90));
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

// Another program's copy: it owns CLIPBOARD on a connection and thread of its own and answers
// for the forms it offers (large ones in pieces, as X11 sends them), or never answers at all.
class ClipboardOwner final {
public:
    // Serves both as the threshold and as the piece size: 1048576 bytes still travel in one
    // property, 1048577 go in pieces of 1048576, 1 and a closing 0. A piece has to fit into one X
    // request of the server.
    static constexpr std::size_t piece = 1 << 20;

    // On a failed connection it returns before the thread starts, which is what isConnected()
    // reports. The window and atoms are set up before the thread, so serve() can read them without
    // the lock.
    explicit ClipboardOwner(const QByteArray& display)
    {
        connection_ = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Never mapped: it exists to own the selection and to receive the wake message. An
        // input-only window must have depth and border 0, which XCB_COPY_FROM_PARENT and the 0
        // before the class provide.
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &events);
        clipboard_ = atomNamed(connection_, "CLIPBOARD");
        targets_ = atomNamed(connection_, "TARGETS");
        incr_ = atomNamed(connection_, "INCR");
        wake_ = atomNamed(connection_, "TAVELIN_TEST_WAKE");
        xcb_flush(connection_);
        thread_ = std::thread([this] { serve(); });
    }
    ~ClipboardOwner()
    {
        if (thread_.joinable()) {
            // Set before the message is sent. The other way round, the thread could wake, still
            // see false and block again in xcb_wait_for_event, and the join would never return.
            stopping_ = true;
            xcb_client_message_event_t wake{};
            wake.response_type = XCB_CLIENT_MESSAGE;
            wake.format = 32;
            wake.window = window_;
            wake.type = wake_;
            // With an empty event mask the server delivers the event to the client that created
            // the window, which is this connection.
            xcb_send_event(connection_, 0, window_, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&wake));
            xcb_flush(connection_);
            thread_.join();
        }
        // Comes after the join, since the thread uses the connection until it ends. It also covers
        // a failed connection, for which xcb_connect still returns an object to release.
        if (connection_)
            xcb_disconnect(connection_);
    }
    bool isConnected() const { return thread_.joinable(); }

    // Takes the selection with these forms (X11 target names); `answers` false: requests are
    // noted and never answered.
    void own(std::map<std::string, QByteArray> forms, bool answers = true)
    {
        // Names are turned into atoms before the lock is taken, because each one costs a round
        // trip and answer() needs the mutex meanwhile.
        std::map<xcb_atom_t, QByteArray> byAtom;
        for (auto& [name, bytes] : forms)
            byAtom[atomNamed(connection_, name)] = std::move(bytes);
        {
            // Forms, answer mode and both records change under one lock, so answer() can't combine
            // new forms with the old mode. Clearing the records here makes asked() and served()
            // speak of the requests noted since this call.
            std::lock_guard lock(mutex_);
            forms_ = std::move(byAtom);
            answers_ = answers;
            asked_.clear();
            served_.clear();
        }
        // Ownership is taken after the forms are in place; a request that follows at once would
        // otherwise be answered from the previous copy.
        xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }
    // Whether a request for that target came (answered or not), and whether it was sent whole.
    bool asked(const std::string& target)
    {
        // The test polls this while the serving thread inserts. The name is noted before the
        // answer mode is looked at, so a silent owner reports its requests too.
        std::lock_guard lock(mutex_);
        return asked_.count(target) > 0;
    }
    bool served(const std::string& target)
    {
        // Stays false for TARGETS and for refused targets, which are never noted as served. A
        // small form counts once its property is written, a large one only after the closing empty
        // piece.
        std::lock_guard lock(mutex_);
        return served_.count(target) > 0;
    }

private:
    // One large form on its way to one requestor. It holds its own QByteArray, so a later own()
    // can replace the forms while the rest of this one is still being sent; `sent` is the offset
    // of the next piece.
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        xcb_atom_t type;
        QByteArray bytes;
        std::size_t sent = 0;
        std::string target;
    };

    // The reverse of atomNamed(), again a round trip; events arriving meanwhile stay queued in
    // xcb. An atom the server can't name gives an empty string.
    std::string nameOf(xcb_atom_t atom)
    {
        xcb_get_atom_name_reply_t* reply =
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr);
        std::string name = reply ? std::string(xcb_get_atom_name_name(reply),
                                               xcb_get_atom_name_name_length(reply))
                                 : std::string();
        free(reply);
        return name;
    }

    void serve()
    {
        // One thread handles requests and pieces in turn, so transfers_ needs no lock. The loop
        // ends by the flag, or by a null event when the connection breaks.
        while (!stopping_) {
            xcb_generic_event_t* event = xcb_wait_for_event(connection_);
            if (!event)
                return;
            // The top bit marks events sent by another client with SendEvent and is masked off to
            // compare the type alone. The wake message matches neither branch: it only brings the
            // loop back to its condition.
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_SELECTION_REQUEST)
                answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            else if (type == XCB_PROPERTY_NOTIFY)
                nextPiece(*reinterpret_cast<xcb_property_notify_event_t*>(event));
            free(event);
        }
    }

    void answer(const xcb_selection_request_event_t& request)
    {
        // Resolved before locking, so the test's polling isn't held up by the round trip.
        const std::string target = nameOf(request.target);
        std::map<xcb_atom_t, QByteArray> forms;
        bool answers;
        {
            std::lock_guard lock(mutex_);
            asked_.insert(target);
            // A snapshot: the rest of the answer works on it without the lock, even if own()
            // installs other forms meanwhile. The byte arrays are implicitly shared, so no
            // contents are copied.
            forms = forms_;
            answers = answers_;
        }
        // Without a SelectionNotify the requestor hears nothing, neither data nor refusal, and has
        // to give up by its own timeout.
        if (!answers)
            return;
        // Older requestors may leave the property empty; the selection convention is then to use
        // the target atom as the property name.
        const xcb_atom_t property = request.property ? request.property : request.target;
        xcb_atom_t replied = property;
        if (request.target == targets_) {
            // The list names TARGETS itself and then the offered forms, so two forms give three
            // atoms. With format 32 the length below counts atoms, not bytes.
            std::vector<xcb_atom_t> atoms{targets_};
            for (const auto& form : forms)
                atoms.push_back(form.first);
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()), atoms.data());
        } else if (auto found = forms.find(request.target); found != forms.end()) {
            const QByteArray& bytes = found->second;
            if (std::size_t(bytes.size()) > piece) {
                const std::uint32_t size = std::uint32_t(bytes.size());
                const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
                // Selects property changes on the requestor's window for this connection only; the
                // requestor keeps its own event mask. It has to precede the INCR announcement, or
                // the first deletion could pass unnoticed and the transfer would never start.
                xcb_change_window_attributes(connection_, request.requestor, XCB_CW_EVENT_MASK,
                                             &events);
                // The property holds just the total size under the type INCR. The data follows in
                // nextPiece(), once the requestor has deleted this announcement.
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor,
                                    property, incr_, 32, 1, &size);
                transfers_.push_back({request.requestor, property, request.target, bytes, 0,
                                      target});
            } else {
                xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor,
                                    property, request.target, 8, std::uint32_t(bytes.size()),
                                    bytes.constData());
                std::lock_guard lock(mutex_);
                served_.insert(target);
            }
        } else {
            // A form that isn't offered is refused with an empty property in the notify event, so
            // the requestor learns it at once instead of waiting.
            replied = XCB_ATOM_NONE;
        }
        // Ends the request in all three cases: list or data written, pieces announced, or refused.
        // Selection, target and time are echoed so that the requestor can match it to its request;
        // a transfer in pieces gets this event once, not per piece.
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = replied;
        xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
        xcb_flush(connection_);
    }

    void nextPiece(const xcb_property_notify_event_t& notify)
    {
        // The requestor deletes the property when it has read it, and that asks for the next
        // piece. Writing a piece raises an event as well, with the state for a new value, which
        // must not trigger another.
        if (notify.state != XCB_PROPERTY_DELETE)
            return;
        // A window can receive several transfers through different properties, so both must match.
        // Changes of other properties on the requestor's window find nothing and are dropped.
        const auto found = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
            return t.requestor == notify.window && t.property == notify.atom;
        });
        if (found == transfers_.end())
            return;
        const std::size_t left = std::size_t(found->bytes.size()) - found->sent;
        // For 2500000 bytes the calls send 1048576, 1048576, 402848 and then 0. The empty piece is
        // needed: it is how the requestor learns that the data is complete.
        const std::size_t size = std::min(left, piece);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, found->requestor, found->property,
                            found->type, 8, std::uint32_t(size),
                            found->bytes.constData() + found->sent);
        xcb_flush(connection_);
        found->sent += size;
        // Only the empty piece finishes the transfer; the last piece with data still has to be
        // read and deleted first. `found` is invalid after the erase, so the target is noted
        // before.
        if (size == 0) {
            std::lock_guard lock(mutex_);
            served_.insert(found->target);
            transfers_.erase(found);
        }
    }

    // Used by the test's thread and the serving thread at once, which xcb allows.
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
    // Written by the constructor before the thread starts and only read afterwards, hence no lock.
    xcb_atom_t clipboard_ = 0, targets_ = 0, incr_ = 0, wake_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    // Guards forms_, answers_, asked_ and served_, which the test's thread and the serving thread
    // share. No round trip to the server is made while it is held.
    std::mutex mutex_;
    std::map<xcb_atom_t, QByteArray> forms_;
    bool answers_ = true;
    std::set<std::string> asked_;
    std::set<std::string> served_;
    std::vector<Transfer> transfers_; // the serving thread's own
};

// Holds one peer process and one foreign owner per test. Commands go to the peer's input, and its
// output gathers in lines_, from which told() and entries() answer.
class X11ClipboardTest : public testing_support::X11SessionTest {
protected:
    void SetUp() override
    {
        X11SessionTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp(), so it has to
        // be checked here. TearDown() copes with the rest not having run: the peer isn't running
        // and owner_ is null.
        if (IsSkipped() || HasFatalFailure())
            return;
        owner_ = std::make_unique<ClipboardOwner>(session().display());
        ASSERT_TRUE(owner_->isConnected());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The peer and the owner must share the session's server; the inherited DISPLAY could be
        // the desktop the tests were started from.
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session().display()));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        peer_.setProcessEnvironment(environment);
        // The peer's error output goes straight to the test's own, so warnings don't mix with the
        // lines that are parsed.
        peer_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        peer_.start(testing_support::buildPath(u"bin/clipboard_peer"), {folder_.path()});
        ASSERT_TRUE(peer_.waitForStarted());
        // The peer says "ready" after it has started the history, so a copy made by a test from
        // here on meets a running one.
        ASSERT_TRUE(told([](const QString& line) { return line == QLatin1String("ready"); }))
            << lines_.join(QLatin1Char('|')).toStdString();
    }
    void TearDown() override
    {
        if (peer_.state() != QProcess::NotRunning) {
            peer_.kill();
            peer_.waitForFinished();
        }
        owner_.reset();
    }

    void read()
    {
        // Takes whole lines only; a half-arrived one stays in the process's buffer for the next
        // call. Trimming removes the line break, and also the space left at the end when a preview
        // or identifier is empty.
        while (peer_.canReadLine())
            lines_ << QString::fromUtf8(peer_.readLine()).trimmed();
    }
    bool told(const std::function<bool(const QString&)>& wanted)
    {
        // Searches everything gathered so far, so a line from an earlier step matches as well;
        // clear lines_ before waiting for a repeat. The wait also ends when the peer exits, and
        // the second search tells that from success.
        return waitUntil(
            [&] {
                read();
                return std::any_of(lines_.begin(), lines_.end(), wanted) ||
                       peer_.state() == QProcess::NotRunning;
            },
            peerBound) &&
               std::any_of(lines_.begin(), lines_.end(), wanted);
    }
    // The history as the peer told it last ("KIND SIZE PREVIEW", newest first).
    QStringList entries()
    {
        read();
        QStringList last;
        // Searches backwards for the latest report. From "entries 2", "entry text 4 beta", "entry
        // text 5 alpha" it returns "text 4 beta" and "text 5 alpha": mid(8) cuts "entries ",
        // mid(6) cuts "entry ".
        for (qsizetype index = lines_.size() - 1; index >= 0; --index) {
            if (!lines_[index].startsWith(QLatin1String("entries ")))
                continue;
            const int count = lines_[index].mid(8).toInt();
            for (int row = 1; row <= count && index + row < lines_.size(); ++row)
                last << lines_[index + row].mid(6);
            // The rows may still be on their way when the count has arrived. The placeholder
            // equals no real entry, so topIs() simply polls again instead of taking a partial list
            // for the history.
            return last.size() == count ? last : QStringList{QStringLiteral("(incomplete)")};
        }
        // Reached when no report has come since lines_ was last empty.
        return last;
    }
    // Waits until the history's newest entry is `top`.
    bool topIs(const QString& top)
    {
        return waitUntil(
            [&] {
                const QStringList list = entries();
                return !list.isEmpty() && list.first() == top;
            },
            peerBound);
    }
    // Copies a text in the owner and waits until the history took it: every change before it was
    // handled by then.
    void copyMarker(const QString& text)
    {
        // The text should differ from the current newest entry, or the wait below succeeds at once
        // and proves nothing. It also has to fit the peer's report: one line of at most 40
        // characters, since longer previews are cut.
        owner_->own({{"UTF8_STRING", text.toUtf8()}, {"text/plain;charset=utf-8", text.toUtf8()}});
        ASSERT_TRUE(topIs(QStringLiteral("text %1 %2").arg(text.size()).arg(text)))
            << entries().join(QLatin1Char('|')).toStdString();
    }

    QTemporaryDir folder_;
    QProcess peer_;
    QStringList lines_;
    std::unique_ptr<ClipboardOwner> owner_;
};

TEST_F(X11ClipboardTest, CopiesOfAnotherProgramAreRecordedButItsSecretsAreNot)
{
    copyMarker("hello from X");
    const QByteArray png = pngPicture({64, 48});
    owner_->own({{"image/png", png}});
    ASSERT_TRUE(topIs(QStringLiteral("image %1 Image").arg(png.size())))
        << entries().join(QLatin1Char('|')).toStdString();
    // A password manager's copy: the history asks for its hint and records nothing.
    owner_->own({{"UTF8_STRING", "hunter2"},
                 {"text/plain;charset=utf-8", "hunter2"},
                 {"x-kde-passwordManagerHint", "secret"}});
    // Waiting for the hint shows that the history got as far as this copy. Without it the next
    // marker could replace the secret before it was looked at, and the test would pass for
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return owner_->served("x-kde-passwordManagerHint"); }, peerBound));
    copyMarker("after the secret");
    const QStringList list = entries();
    // The greeting, the picture and the last marker; a recorded secret would make four.
    EXPECT_EQ(list.size(), 3) << list.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(list.join(QLatin1Char('|')).contains(QLatin1String("hunter2")));
}

TEST_F(X11ClipboardTest, BadCopiesRecordNothingAndThePollGoesOn)
{
    // An owner that never answers: the reads time out and the next copy is still seen.
    owner_->own({{"UTF8_STRING", "never sent"}}, false);
    // The silent copy has to be met by the history before the marker replaces it.
    ASSERT_TRUE(waitUntil([&] { return owner_->asked("TARGETS"); }, peerBound));
    copyMarker("after silence");

    // Each case is one copy. With `top` null the test expects no new entry, otherwise exactly that
    // newest one.
    const struct {
        const char* name;
        std::map<std::string, QByteArray> forms;
        const char* waitFor; // the target whose answer the history reads last
        const char* top;     // the newest entry afterwards: none new unless given
    } cases[] = {
        {"a picture that is none", {{"image/png", "\x89PNG but nothing more"}}, "image/png",
         nullptr},
        {"web and relative addresses only",
         {{"text/uri-list", "http://example.org/a.txt\r\nrelative/b.txt\r\n#comment\r\n"}},
         "text/uri-list", nullptr},
        {"one local file among them",
         {{"text/uri-list", "http://example.org/a.txt\r\nfile:///tmp/kept%20file.txt\r\n"
                            "../up.txt\r\n"}},
         "text/uri-list", "files 1 kept file.txt"},
    };
    int marker = 0;
    for (const auto& c : cases) {
        owner_->own(c.forms);
        // Keeps the copy in place until its deciding form was requested, so the marker that
        // follows can't hide it.
        ASSERT_TRUE(waitUntil([&] { return owner_->asked(c.waitFor); }, peerBound)) << c.name;
        if (c.top) {
            // The count is 1 because the web and the relative address drop out, and the preview
            // shows the name with %20 decoded to a space.
            EXPECT_TRUE(topIs(QString::fromUtf8(c.top))) << c.name;
        } else {
            // Numbered so that every marker is a new text, as copyMarker() needs.
            const QString text = QStringLiteral("marker %1").arg(++marker);
            copyMarker(text);
            const QStringList list = entries();
            ASSERT_GE(list.size(), 2) << c.name;
            // The entry below the marker must be the previous text: "after silence" in the first
            // case, "marker 1" in the second. A recorded bad copy would stand there as "image" or
            // "files".
            EXPECT_TRUE(list[1].startsWith(QLatin1String("text "))) << c.name << " "
                << list.join(QLatin1Char('|')).toStdString();
        }
    }
}

// A text client of the test's own: it pastes on Ctrl+V by asking the CLIPBOARD's owner for
// UTF8_STRING onto its window.
class TextClient final {
public:
    // Has no thread of its own: events wait in the connection until pump() is called. The test
    // must therefore keep pumping, or a paste is never requested.
    explicit TextClient(const QByteArray& display)
    {
        connection_ = xcb_connect(display.constData(), nullptr);
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(connection_);
        // The values must follow the order of the mask's bits: background pixel first, then the
        // event mask.
        const std::uint32_t values[] = {screen->white_pixel,
                                        XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_FOCUS_CHANGE |
                                            XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 100, 100, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::uint32_t pid = std::uint32_t(::getpid());
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_,
                            atomNamed(connection_, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        const char title[] = "Text client";
        // The size without the terminating null: 12 - 1 = 11 characters.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, sizeof title - 1, title);
        clipboard_ = atomNamed(connection_, "CLIPBOARD");
        utf8_ = atomNamed(connection_, "UTF8_STRING");
        pasted_ = atomNamed(connection_, "TAVELIN_PASTED");
        activeWindow_ = atomNamed(connection_, "_NET_ACTIVE_WINDOW");
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }
    ~TextClient() { xcb_disconnect(connection_); }

    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t window() const { return window_; }

    // Asks the manager to activate the window, as a click on it would.
    void activate()
    {
        askActivation(connection_, window_);
        // Sets the keyboard focus directly besides asking the manager. The server rejects this for
        // a window that isn't viewable yet, so call it once the window is managed.
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
        xcb_flush(connection_);
    }
    bool isActive()
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, root_, activeWindow_, XCB_ATOM_WINDOW, 0, 1), nullptr);
        // Four bytes are exactly one window identifier. A missing property has length 0 and counts
        // as not active; the null check has to come first.
        const bool active = reply && xcb_get_property_value_length(reply) == 4 &&
                            *static_cast<xcb_window_t*>(xcb_get_property_value(reply)) == window_;
        free(reply);
        return active;
    }
    // Handles what came: a Ctrl+V asks for the clipboard, its answer is the pasted text.
    void pump()
    {
        // Polls without blocking and returns when the queue is empty, so a paste usually takes
        // several calls: one sees the key, a later one the answer.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const std::uint8_t type = event->response_type & 0x7f;
            if (type == XCB_KEY_PRESS) {
                const auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
                // Tests the Control bit alone, so Caps Lock or Num Lock in the state doesn't hide
                // the key.
                if (key->detail == vKeyX && (key->state & XCB_MOD_MASK_CONTROL)) {
                    // Counts requests, not answers: a failing test can then tell a key that never
                    // came from a clipboard that didn't deliver.
                    ++pastes_;
                    xcb_convert_selection(connection_, window_, clipboard_, utf8_, pasted_,
                                          key->time);
                    xcb_flush(connection_);
                }
            } else if (type == XCB_SELECTION_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                // A refused request comes back with an empty property and leaves the text as it
                // was.
                if (notify->property == pasted_) {
                    // The 1 deletes the property on reading, leaving it free for the next paste.
                    // The length counts 32-bit units, so 1 << 20 allows 4 MiB.
                    xcb_get_property_reply_t* reply = xcb_get_property_reply(
                        connection_,
                        xcb_get_property(connection_, 1, window_, pasted_, XCB_GET_PROPERTY_TYPE_ANY,
                                         0, 1 << 20),
                        nullptr);
                    // Appended, not assigned, so a double paste shows up as "alphaalpha".
                    if (reply)
                        text_ += QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                                   xcb_get_property_value_length(reply));
                    free(reply);
                }
            }
            free(event);
        }
    }
    const QString& text() const { return text_; }
    int pastes() const { return pastes_; }

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0, window_ = 0;
    xcb_atom_t clipboard_ = 0, utf8_ = 0, pasted_ = 0, activeWindow_ = 0;
    QString text_;
    int pastes_ = 0;
};

TEST_F(X11ClipboardTest, APickedEntryIsPastedIntoTheProgramInFront)
{
    copyMarker("alpha");
    copyMarker("beta");
    TextClient client(session().display());
    ASSERT_TRUE(testing_support::waitUntilManaged(client.connection(), client.window()));
    client.activate();
    ASSERT_TRUE(waitUntil([&] { return client.isActive(); }, peerBound));

    peer_.write("pick 1\n"); // the second row: "alpha"
    ASSERT_TRUE(told([](const QString& line) { return line == QLatin1String("opened"); }));
    ASSERT_TRUE(told([](const QString& line) { return line == QLatin1String("closed"); }));
    // Pumping inside the wait is what makes the client request and receive the text.
    ASSERT_TRUE(waitUntil(
        [&] {
            client.pump();
            return !client.text().isEmpty();
        },
        peerBound))
        << "pastes asked: " << client.pastes() << ", in front again: " << client.isActive();
    EXPECT_EQ(client.text(), "alpha");
    EXPECT_EQ(client.pastes(), 1);
    EXPECT_TRUE(client.isActive());
    // The pasted entry moved to the top, and its paste was not recorded again.
    EXPECT_TRUE(topIs(QStringLiteral("text 5 alpha")));
    // Still two: "alpha" was moved, not added a second time.
    EXPECT_EQ(entries().size(), 2);
}

// The window of the class `className` among the manager's clients, 0 while there is none.
xcb_window_t clientOfClass(xcb_connection_t* connection, const QByteArray& className)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // Reads the list of managed windows that the manager keeps on the root, up to 1024 of them.
    xcb_get_property_reply_t* list = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, atomNamed(connection, "_NET_CLIENT_LIST"),
                         XCB_ATOM_WINDOW, 0, 1024),
        nullptr);
    xcb_window_t found = 0;
    if (list) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list));
        // The length is in bytes and an identifier takes four: 12 bytes are 3 windows.
        const int count = xcb_get_property_value_length(list) / 4;
        for (int i = 0; i < count && !found; ++i) {
            xcb_get_property_reply_t* names = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, windows[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0,
                                 256),
                nullptr);
            // A window can close between the two requests; it then has no reply or an empty value
            // and is passed over.
            if (names) {
                const QByteArray value(static_cast<const char*>(xcb_get_property_value(names)),
                                       xcb_get_property_value_length(names));
                // WM_CLASS holds instance and class, each ended by a null: "xterm\0XTerm\0" splits
                // into "xterm", "XTerm" and an empty part. The match is case-sensitive and accepts
                // either name.
                if (value.split('\0').contains(className))
                    found = windows[i];
            }
            free(names);
        }
    }
    free(list);
    return found;
}

// A real xterm takes Ctrl+V as a control key and pastes only the primary selection, on
// Shift+Insert: with xterm among the programs where Ctrl stays native, the picked entry reaches
// what runs in it.
TEST_F(X11ClipboardTest, APickedEntryIsPastedIntoARealXtermThroughThePrimarySelection)
{
    const QString xterm = QStandardPaths::findExecutable(QStringLiteral("xterm"));
    if (xterm.isEmpty())
        GTEST_SKIP() << "no xterm here";
    // Plain ASCII, so its 17 characters are also 17 bytes: the same number serves the peer's
    // report and the reader's byte count.
    const QString marker = QStringLiteral("xterm-paste-check");
    copyMarker(marker);
    const QString out = folder_.filePath(QStringLiteral("pasted"));
    QProcess terminal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(session().display()));
    // Handed over in the environment, so the path needs no quoting inside the shell command.
    environment.insert(QStringLiteral("OUT"), out);
    terminal.setProcessEnvironment(environment);
    // Raw, so that the characters reach the reader as they come, without a line's end.
    terminal.start(xterm, {QStringLiteral("-e"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("stty raw -echo; head -c %1 > \"$OUT\"; sleep 600")
                               .arg(marker.size())});
    ASSERT_TRUE(terminal.waitForStarted());
    // Ends the terminal on every way out, including a failed ASSERT, which returns from the test
    // at once; the command in it would otherwise sleep on.
    const auto end = qScopeGuard([&terminal] {
        terminal.kill();
        terminal.waitForFinished();
    });
    xcb_connection_t* connection = xcb_connect(session().display().constData(), nullptr);
    const auto disconnect = qScopeGuard([connection] { xcb_disconnect(connection); });
    xcb_window_t window = 0;
    ASSERT_TRUE(waitUntil([&] { return (window = clientOfClass(connection, "XTerm")) != 0; },
                          peerBound));
    // Activated as a click on it would, then the history's program is asked who is in front.
    askActivation(connection, window);
    QString front;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Drops earlier answers, so told() waits for the reply to this question. It also
            // empties what entries() sees until the history changes again.
            lines_.clear();
            peer_.write("front\n");
            if (!told([](const QString& line) { return line.startsWith(QLatin1String("front")); }))
                return false;
            // mid(6) cuts "front ". With no identifier the trimmed line is just "front", which is
            // why the search above has no trailing space; the result is then empty and the
            // question is asked again.
            front = lines_.filter(QRegularExpression(QStringLiteral("^front"))).last().mid(6);
            return front.contains(QLatin1String("xterm"), Qt::CaseInsensitive);
        },
        peerBound))
        << "in front: " << front.toStdString();
    // Passes on the identifier the peer itself reported, so the setting matches what its workspace
    // calls this terminal.
    peer_.write(QStringLiteral("native %1\n").arg(front).toUtf8());
    // The peer answers after it has changed the setting, so the pick below already runs with it.
    ASSERT_TRUE(told([](const QString& line) { return line.startsWith(QLatin1String("native ")); }));

    // Row 0 is the marker, the only entry copied in this test.
    peer_.write("pick 0\n");
    ASSERT_TRUE(told([](const QString& line) { return line == QLatin1String("closed"); }));
    QString pasted;
    EXPECT_TRUE(waitUntil(
        [&] {
            // The shell creates the file before the reader has any input, so it may be missing or
            // empty at first; the comparison repeats until the whole marker is there.
            QFile file(out);
            if (file.open(QIODevice::ReadOnly))
                pasted = QString::fromUtf8(file.readAll());
            return pasted == marker;
        },
        peerBound))
        << "the terminal read \"" << pasted.toStdString() << "\"";
}

} // namespace
