/*
 * Runs a real X server (Xvfb) with a window manager for a suite of tests, and gives those tests
 * helpers to make windows, read pixels and report on hung programs. The manager is chosen by an
 * environment variable; the server comes up first, because the manager needs the display number it
 * prints. Trouble with the server is kept as a reason to skip, trouble with the manager as an
 * error, and SetUp turns them into a skipped or a failed test. One session in a static pointer
 * serves the suite until its tear-down. Readiness is judged by polling window properties over xcb.
 */
#include "support/x11_session.h"

#include "platform/input_event.h"
#include "platform/key_codes.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testing_support {

namespace {

namespace key = platform::key_code;
namespace flag = platform::event_flags;
using platform::KeyChord;

// Short names for the table below. The Win key is carried by the command flag and Alt by the
// alternate flag; describeChords prints the same bits as Win+ and Alt+.
constexpr std::uint64_t win = flag::command;
constexpr std::uint64_t alt = flag::alternate;
constexpr std::uint64_t ctrl = flag::control;
constexpr std::uint64_t shift = flag::shift;

// What each manager grabs on the root window in its package's default configuration (openbox's
// rc.xml, icewm's preferences and keys, fluxbox's keys), as far as the shell has a chord there;
// icewm's with the Win key left to the shell.
const ManagerTraits managers[] = {
    {WindowManager::bareOpenbox, "openbox-bare", "openbox", "Openbox", {}},
    {WindowManager::openbox,
     "openbox",
     "openbox",
     "Openbox",
     {{key::f13, 0},
      {key::tab, alt},
      {key::tab, alt | shift},
      {key::tab, ctrl | alt},
      {key::f4, alt},
      {key::escape, alt},
      {key::space, alt},
      {key::f13, alt},
      {key::leftArrow, alt | shift},
      {key::rightArrow, alt | shift},
      {key::upArrow, alt | shift},
      {key::downArrow, alt | shift},
      {key::d, win},
      {key::e, win},
      {key::f1, win},
      {key::f2, win},
      {key::f3, win},
      {key::f4, win},
      {key::leftArrow, win | shift},
      {key::rightArrow, win | shift},
      {key::upArrow, win | shift},
      {key::downArrow, win | shift},
      {key::leftArrow, ctrl | alt},
      {key::rightArrow, ctrl | alt},
      {key::upArrow, ctrl | alt},
      {key::downArrow, ctrl | alt}}},
    {WindowManager::icewm,
     "icewm",
     "icewm",
     "IceWM",
     {{key::tab, alt},
      {key::tab, alt | shift},
      {key::escape, alt},
      {key::escape, alt | shift},
      {key::escape, shift},
      {key::escape, ctrl},
      {key::escape, ctrl | alt},
      {key::f2, alt | shift},
      {key::f3, alt | shift},
      {key::f4, alt | shift},
      {key::p, win},
      {key::leftArrow, ctrl | alt},
      {key::rightArrow, ctrl | alt},
      {key::downArrow, ctrl | alt},
      {key::forwardDelete, ctrl | alt},
      {key::space, ctrl | alt},
      {key::d, ctrl | alt},
      {key::h, ctrl | alt},
      {key::t, ctrl | alt},
      {key::digit1, ctrl | alt},
      {key::digit2, ctrl | alt},
      {key::digit3, ctrl | alt},
      {key::digit4, ctrl | alt},
      {key::digit5, ctrl | alt},
      {key::digit6, ctrl | alt},
      {key::digit7, ctrl | alt},
      {key::digit8, ctrl | alt},
      {key::digit9, ctrl | alt}}},
    {WindowManager::fluxbox,
     "fluxbox",
     "fluxbox",
     "Fluxbox",
     {{key::tab, alt},
      {key::tab, alt | shift},
      {key::tab, win},
      {key::tab, win | shift},
      {key::f1, alt},
      {key::f2, alt},
      {key::f4, alt},
      {key::space, alt},
      {key::leftArrow, win},
      {key::rightArrow, win},
      {key::leftArrow, ctrl | alt},
      {key::rightArrow, ctrl | alt},
      {key::forwardDelete, ctrl | alt},
      {key::leftArrow, win | ctrl},
      {key::rightArrow, win | ctrl},
      {key::digit1, win},
      {key::digit2, win},
      {key::digit3, win},
      {key::digit4, win},
      {key::digit5, win},
      {key::digit6, win},
      {key::digit7, win},
      {key::digit8, win},
      {key::digit9, win},
      {key::f1, win},
      {key::f2, win},
      {key::f3, win},
      {key::f4, win},
      {key::f1, ctrl},
      {key::f2, ctrl},
      {key::f3, ctrl},
      {key::f4, ctrl},
      {key::f1, win | ctrl},
      {key::f2, win | ctrl},
      {key::f3, win | ctrl},
      {key::f4, win | ctrl}}},
};

// xcb hands out replies as malloc'ed blocks that the caller must release with free, so the default
// delete of unique_ptr would not fit them.
template <typename Reply> struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, FreeReply<Reply>>;

// Asks the server and waits for its answer. The 0 lets the server make an atom it does not know
// yet, so XCB_ATOM_NONE comes back only when the request itself failed.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    const ReplyPointer<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a window's property; nothing when it has none.
std::optional<std::vector<std::uint32_t>> cardinals(xcb_connection_t* connection,
                                                    xcb_window_t window, xcb_atom_t property)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 4096),
        nullptr));
    // A property that is missing, or not made of 32-bit items, gives nothing, while one that is
    // there but empty gives an empty list. Callers use the difference: isManaged only asks whether
    // the frame extents are there.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return std::nullopt;
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 16 bytes are 4 values. The request counts in units of four bytes, so
    // at most 4096 values are read and a longer list is cut there.
    return std::vector<std::uint32_t>(values,
                                      values + xcb_get_property_value_length(reply.get()) / 4);
}

// Reads at most 1024 bytes (256 units of four) of a property made of 8-bit items and takes them as
// UTF-8 whatever type the property states. A missing property has format 0 and gives an empty
// text.
QString textProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    const ReplyPointer<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 256),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
}

// The root window of the first screen, which is the screen 0 that startServer gives its size.
xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The manager's check window when it has announced itself (it names itself there too).
std::optional<xcb_window_t> supportingCheck(xcb_connection_t* connection)
{
    const xcb_atom_t check = atomNamed(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto onRoot = cardinals(connection, rootOf(connection), check);
    if (!onRoot || onRoot->empty())
        return std::nullopt;
    // The window named on the root must carry the same property naming itself. A manager that
    // ended can leave its entry on the root; the window it names is then gone, the second read
    // gives nothing and the old entry is not taken for a live manager.
    const auto own = cardinals(connection, onRoot->front(), check);
    if (!own || own->empty() || own->front() != onRoot->front())
        return std::nullopt;
    return onRoot->front();
}

} // namespace

// Makes a readable list of chords for messages. Modifiers come in a fixed order whatever the
// chord: Tab with Alt and Ctrl gives "Ctrl+Alt+Tab". A key without a name in the table, such as
// key::p, is printed as "key " and its code, and chords are parted by a comma.
std::string describeChords(const std::vector<platform::KeyChord>& chords)
{
    static const std::pair<int, const char*> names[] = {
        {key::tab, "Tab"},
        {key::f4, "F4"},
        {key::leftArrow, "Left"},
        {key::rightArrow, "Right"},
        {key::upArrow, "Up"},
        {key::downArrow, "Down"},
        {key::escape, "Esc"},
        {key::deleteKey, "Backspace"},
        {key::forwardDelete, "Delete"},
        {key::f13, "Print"},
        {key::d, "D"},
        {key::e, "E"},
        {key::space, "Space"},
    };
    std::string text;
    for (const KeyChord& chord : chords) {
        if (!text.empty())
            text += ", ";
        for (const auto& [bit, name] : {std::pair{win, "Win+"}, std::pair{ctrl, "Ctrl+"},
                                        std::pair{alt, "Alt+"}, std::pair{shift, "Shift+"}}) {
            if (chord.modifiers & bit)
                text += name;
        }
        const auto* named =
            std::find_if(std::begin(names), std::end(names),
                         [&](const auto& entry) { return entry.first == chord.keyCode; });
        text += named != std::end(names) ? std::string(named->second)
                                         : "key " + std::to_string(chord.keyCode);
    }
    return text;
}

// The search result is used without a look for the end of the table, so a new WindowManager value
// needs its row in managers before anything asks for its traits.
const ManagerTraits& traitsOf(WindowManager manager)
{
    return *std::find_if(std::begin(managers), std::end(managers),
                         [&](const ManagerTraits& traits) { return traits.manager == manager; });
}

// Compares with the key and not with the program, since two rows run the same openbox: "openbox"
// gives the one with its own bindings, "openbox-bare" the one without. Unset or empty means the
// bare one; an unknown name gives nothing, which SetUp reports as a failure.
std::optional<WindowManager> managerFromEnvironment()
{
    const QByteArray name = qgetenv("TAVELIN_TEST_WM");
    if (name.isEmpty())
        return WindowManager::bareOpenbox;
    for (const ManagerTraits& traits : managers) {
        if (name == traits.key)
            return traits.manager;
    }
    return std::nullopt;
}

// Being in the manager's client list is not enough: the window must also have frame extents or
// have been moved into a parent other than the root. The parent is asked for only when the extents
// are missing. A window that is gone, or a display without a client list, counts as not managed.
bool isManaged(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_window_t root = rootOf(connection);
    const auto clients = cardinals(connection, root, atomNamed(connection, "_NET_CLIENT_LIST"));
    if (!clients || std::find(clients->begin(), clients->end(), window) == clients->end())
        return false;
    if (cardinals(connection, window, atomNamed(connection, "_NET_FRAME_EXTENTS")))
        return true;
    const ReplyPointer<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    return tree && tree->parent != root;
}

// Each look costs several round trips to the server. Returns false when managerBound has passed
// without the window being taken.
bool waitUntilManaged(xcb_connection_t* connection, xcb_window_t window)
{
    return waitUntil([&] { return isManaged(connection, window); }, managerBound);
}

X11Session::X11Session(WindowManager manager) : manager_(manager) {}

X11Session::~X11Session()
{
    stop();
}

// Answers from the table above and not from the display, so it can be asked before the session has
// started. The bare openbox has an empty list and holds no chord.
bool X11Session::managerHolds(platform::KeyChord chord) const
{
    const std::vector<KeyChord>& held = manager().heldChords;
    return std::find(held.begin(), held.end(), chord) != held.end();
}

// Brings up the server and then the manager, and returns nothing: the outcome is read from
// skipReason_ and error_, both empty after success. Without Xvfb the tests are skipped, but a
// missing manager is an error, so a run that names a manager cannot pass without it.
void X11Session::start(QSize screen, const QStringList& serverOptions)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(manager().program));
    if (xvfb.isEmpty()) {
        skipReason_ = "Xvfb is not installed";
        return;
    }
    if (program.isEmpty()) {
        error_ =
            std::string(manager().program) + " is not installed (scripts/lib/setup.sh installs it)";
        return;
    }
    // A loaded machine may be slow to bring both up: a second try before giving up.
    for (attempt_ = 0; attempt_ < 2; ++attempt_) {
        // Each try begins with no process and no message left from the one before, so what remains
        // after the loop tells of the last try only. The try's number also goes into the display
        // number, so the second asks for another display.
        stop();
        skipReason_.clear();
        error_.clear();
        if (!startServer(xvfb, screen, serverOptions))
            continue;
        if (startManager(program))
            return;
    }
}

bool X11Session::startServer(const QString& xvfb, QSize screen, const QStringList& serverOptions)
{
    server_ = std::make_unique<QProcess>();
    // A display of its own, away from those of tests running beside it; -displayfd tells when
    // the server is ready; -noreset keeps it from starting over (and refusing connections
    // meanwhile) whenever its last client leaves.
    const QString number0 =
        QStringLiteral(":%1").arg(200 + (QCoreApplication::applicationPid() * 7 + attempt_) % 5000);
    // Process 1234 asks for display 200 + 8638 % 5000 = 3838 and, at its second try, 3839. The
    // numbers stay between 200 and 5199, and processes with neighbouring ids are mostly 7 apart,
    // which leaves room for the second try.
    server_->start(xvfb,
                   QStringList{number0, QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                               QStringLiteral("-noreset")} +
                       serverOptions);
    // The number may arrive in pieces, so output is gathered over the looks and counts as complete
    // at its line end. The wait also ends when the server does, so that a failed start does not
    // use up the whole bound.
    QByteArray number;
    const bool started = waitUntil(
        [&] {
            number += server_->readAllStandardOutput();
            return number.contains('\n') || server_->state() == QProcess::NotRunning;
        },
        managerBound);
    if (!started || !number.contains('\n')) {
        skipReason_ = "Xvfb could not start: " + server_->readAllStandardError().toStdString();
        return false;
    }
    display_ = ":" + number.trimmed();
    // Clients may still be turned away for a moment: wait until one gets in.
    const bool open = waitUntil(
        [&] {
            // xcb_connect gives a connection object even when it fails, so the error is asked for
            // separately and the object is released in both cases.
            xcb_connection_t* probe = xcb_connect(display_.constData(), nullptr);
            const bool in = !xcb_connection_has_error(probe);
            xcb_disconnect(probe);
            return in || server_->state() == QProcess::NotRunning;
        },
        managerBound);
    // The wait above also returns true when the server ended, so its state has to be asked again
    // before the display counts as open.
    if (!open || server_->state() == QProcess::NotRunning) {
        skipReason_ = "Xvfb could not start: " + server_->readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Writes a copy of the system's openbox configuration with an empty keyboard section into
// managerHome_, which must exist by now, and returns the options that make openbox read it. The
// list is empty when the configuration cannot be read or the copy cannot be written.
QStringList X11Session::bareOpenboxArguments()
{
    QFile systemConfig(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    if (!systemConfig.open(QIODevice::ReadOnly))
        return {};
    QString config = QString::fromUtf8(systemConfig.readAll());
    // The section spans many lines, so the dot has to match line ends too. The match is greedy and
    // runs from the first opening tag to the last closing one.
    config.replace(QRegularExpression(QStringLiteral("<keyboard>.*</keyboard>"),
                                      QRegularExpression::DotMatchesEverythingOption),
                   QStringLiteral("<keyboard></keyboard>"));
    QFile file(managerHome_->filePath(QStringLiteral("rc.xml")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) <= 0)
        return {};
    return {QStringLiteral("--config-file"), file.fileName()};
}

// icewm looks for this folder under HOME, which startManager points at managerHome_. Returns false
// when the folder or the file could not be written, and the manager is then not started.
bool X11Session::writeIcewmPreferences()
{
    const QString folder = managerHome_->filePath(QStringLiteral(".icewm"));
    if (!QDir().mkpath(folder))
        return false;
    QFile preferences(folder + QStringLiteral("/preferences"));
    return preferences.open(QIODevice::WriteOnly) && preferences.write("Win95Keys=0\n") > 0;
}

std::optional<QString> X11Session::writeFluxboxOverlay()
{
    const QString folder = managerHome_->filePath(QStringLiteral(".fluxbox"));
    const QString programs = managerHome_->filePath(QStringLiteral("bin"));
    if (!QDir().mkpath(folder) || !QDir().mkpath(programs))
        return std::nullopt;
    QFile overlay(folder + QStringLiteral("/overlay"));
    if (!overlay.open(QIODevice::WriteOnly) || overlay.write("background: none\n") <= 0)
        return std::nullopt;
    QFile setter(programs + QStringLiteral("/fbsetbg"));
    if (!setter.open(QIODevice::WriteOnly) || setter.write("#!/bin/sh\nexit 0\n") <= 0 ||
        !setter.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                               QFileDevice::ExeOwner))
        return std::nullopt;
    return programs;
}

// Ready means three things in turn: a live check window, the expected name on it, and a work area
// on the root. The name needs only to begin as expected, in upper or lower case, so a version
// after it does no harm. The name found is kept in managerName_ even when it does not fit, for
// startManager's message.
bool X11Session::managerReady(xcb_connection_t* connection)
{
    const std::optional<xcb_window_t> check = supportingCheck(connection);
    if (!check)
        return false;
    managerName_ = textProperty(connection, *check, atomNamed(connection, "_NET_WM_NAME"));
    if (!managerName_.startsWith(QString::fromLatin1(manager().announcedName), Qt::CaseInsensitive))
        return false;
    return cardinals(connection, rootOf(connection), atomNamed(connection, "_NET_WORKAREA"))
        .has_value();
}

// Prepares a home and settings for the chosen manager, starts it, waits until it announces itself
// and then proves with a window of its own that it manages windows. It needs display_ from
// startServer. On failure it returns false with error_ filled and may leave the process running;
// the next stop() ends it.
bool X11Session::startManager(const QString& program)
{
    managerProcess_ = std::make_unique<QProcess>();
    // Replacing the folder removes the one of an earlier try. start() has called stop() before, so
    // no manager still uses it.
    managerHome_ = std::make_unique<QTemporaryDir>();
    if (!managerHome_->isValid()) {
        error_ = "no temporary folder for the window manager's settings";
        return false;
    }
    // A home of its own: the package's defaults, never the user's settings.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display_));
    environment.insert(QStringLiteral("HOME"), managerHome_->path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), managerHome_->filePath(".config"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), managerHome_->filePath(".cache"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), managerHome_->filePath(".local/share"));
    // This variable would send icewm to another settings folder than the one under HOME that
    // writeIcewmPreferences fills.
    environment.remove(QStringLiteral("ICEWM_PRIVCFG"));
    managerProcess_->setProcessEnvironment(environment);
    QStringList arguments;
    if (manager_ == WindowManager::openbox || manager_ == WindowManager::bareOpenbox)
        arguments << QStringLiteral("--sm-disable");
    // The bare openbox's key bindings (Alt+Tab among them) are left out, so that the shell's
    // grabs never meet the manager's for the same chords.
    if (manager_ == WindowManager::bareOpenbox)
        arguments << bareOpenboxArguments();
    // fluxbox sets its style's wallpaper through fbsetbg, which fails on a bare server and says
    // so in a message window that comes up at any time: a window of nobody's, which the
    // manager's switching then goes to and which covers the tests' own. The overlay's own line
    // for it keeps the style off the background; fluxbox still restores the last wallpaper at
    // its start ("fbsetbg -z"), so the fbsetbg it finds first does nothing. The bindings stay
    // the package's.
    // icewm takes the Win key itself by default (its menu at a lone press, the other key of a
    // chord passed on as well): its users give the key to the shell with Win95Keys=0, as the
    // tests do; a test that wants the key held takes it itself.
    if (manager_ == WindowManager::icewm && !writeIcewmPreferences()) {
        error_ = "could not write icewm's settings";
        return false;
    }
    if (manager_ == WindowManager::fluxbox) {
        const std::optional<QString> programs = writeFluxboxOverlay();
        if (!programs) {
            error_ = "could not write fluxbox's settings";
            return false;
        }
        environment.insert(QStringLiteral("PATH"),
                           *programs + QLatin1Char(':') +
                               environment.value(QStringLiteral("PATH"),
                                                 QStringLiteral("/usr/bin:/bin")));
        // The process holds its own copy of the environment, so the changed PATH must be handed
        // over again. The manager itself is started by the full path found earlier; the new PATH
        // matters for the programs it starts.
        managerProcess_->setProcessEnvironment(environment);
    }

    // This connection watches the manager and owns the probe window. It is separate from those of
    // the tests and is closed before the function returns.
    xcb_connection_t* connection = xcb_connect(display_.constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        error_ = "no connection to the display " + display_.toStdString();
        return false;
    }
    bool ready = false;
    // Under load the manager is sometimes turned away at once: it may try again.
    for (int start = 0; start < 5 && !ready; ++start) {
        managerProcess_->start(program, arguments);
        const bool announced = waitUntil(
            [&] {
                return managerReady(connection) || managerProcess_->state() == QProcess::NotRunning;
            },
            managerBound);
        // The wait also ends with true when the manager ended, so the state tells the two cases
        // apart. An ended manager is started again, up to five times in all.
        if (announced && managerProcess_->state() != QProcess::NotRunning) {
            // Past its start-up (its key bindings taken) once it manages a window. Just
            // announced, it may still miss a map (openbox does): the probe is mapped again until
            // it is taken, so that the tests' own windows never are.
            ready = true;
            const xcb_window_t probe = xcb_generate_id(connection);
            // Override-redirect stays off, its default, because a manager leaves windows with that
            // flag alone and the probe would never be taken.
            xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, rootOf(connection), 0, 0,
                              100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0,
                              nullptr);
            // Each map is given twice as long as the one before (from 50 ms up to 3 s): a
            // manager that missed the first takes the next one soon, and a slow one is not
            // turned away by maps coming faster than it takes them.
            QDeadlineTimer deadline(managerBound);
            bool taken = false;
            std::chrono::milliseconds given{50};
            while (!taken && !deadline.hasExpired()) {
                // Mapping a window that is already mapped does nothing, so it is unmapped first to
                // make the manager see a new request.
                xcb_unmap_window(connection, probe);
                xcb_map_window(connection, probe);
                xcb_flush(connection);
                taken = waitUntil([&] { return isManaged(connection, probe); },
                                  std::min(given, std::chrono::milliseconds(
                                                      deadline.remainingTime())));
                // The waits are 50, 100, 200, 400, 800 and 1600 ms, which is 3150 ms together, and
                // then 3000 ms each because 3200 is cut. The last one is cut to the time left
                // until the deadline.
                given = std::min(given * 2, std::chrono::milliseconds(3000));
            }
            if (!taken) {
                // Filling error_ here keeps the more general message further down from taking its
                // place.
                error_ = std::string(manager().key) + " announced itself but did not take a " +
                         "window in " + std::to_string(managerBound.count()) + " s";
                ready = false;
            }
            xcb_destroy_window(connection, probe);
            xcb_flush(connection);
            // The tests' first look at the client list should not find the probe, so its removal
            // by the manager is waited for. If that takes longer than the bound, the start still
            // counts as it did before.
            const xcb_atom_t clientList = atomNamed(connection, "_NET_CLIENT_LIST");
            waitUntil(
                [&] {
                    const auto clients = cardinals(connection, rootOf(connection), clientList);
                    return !clients ||
                           std::find(clients->begin(), clients->end(), probe) == clients->end();
                },
                managerBound);
            break;
        }
        // A manager that still runs but did not announce itself has used up its whole bound. It is
        // not started again, as a QProcess cannot start while its program runs.
        if (managerProcess_->state() != QProcess::NotRunning)
            break;
    }
    xcb_disconnect(connection);
    if (ready)
        return true;
    // Tells the two ways of failing apart: a manager that ended is reported with its exit status,
    // one that still runs with the time it was given and the name it announced, which may be
    // empty.
    if (error_.empty()) {
        error_ =
            std::string(manager().key) + " did not take the display " + display_.toStdString() +
            (managerProcess_->state() == QProcess::NotRunning
                 ? " (it ended with status " + std::to_string(managerProcess_->exitCode()) + ")"
                 : " in " + std::to_string(managerBound.count()) + " s (announced as \"" +
                       managerName_.toStdString() + "\")");
    }
    // What the manager printed is added to whichever message was chosen, errors first.
    error_ += ": " + managerProcess_->readAllStandardError().toStdString() +
              managerProcess_->readAllStandardOutput().toStdString();
    return false;
}

// Ends the manager before the server, so that it does not lose its display while running. A
// process that does not end within 5 seconds is killed. The pointers are emptied, so calling this
// again, or before any start, does nothing more.
void X11Session::stop()
{
    for (std::unique_ptr<QProcess>* process : {&managerProcess_, &server_}) {
        if (!*process)
            continue;
        // The manager has nothing to keep, and fluxbox now and then lets a SIGTERM wait: it is
        // killed at once. The server ends at its SIGTERM.
        if (process == &managerProcess_)
            (*process)->kill();
        else
            (*process)->terminate();
        if (!(*process)->waitForFinished(5000)) {
            (*process)->kill();
            (*process)->waitForFinished(5000);
        }
        process->reset();
    }
    managerName_.clear();
}

// Holds the session that the tests of a suite share. As a static inside a function it is made at
// first use, and it is empty before startSession and after TearDownTestSuite.
std::unique_ptr<X11Session>& X11SessionTest::running()
{
    static std::unique_ptr<X11Session> session;
    return session;
}

void X11SessionTest::startSession(QSize screen, const QStringList& serverOptions)
{
    const std::optional<WindowManager> manager = managerFromEnvironment();
    // Assigning the new session destroys an earlier one, which stops its processes before the new
    // ones start. A session is made even for an unknown manager name, so that session() has
    // something to refer to; it is just not started.
    running() = std::make_unique<X11Session>(manager.value_or(WindowManager::bareOpenbox));
    if (manager)
        running()->start(screen, serverOptions);
}

void X11SessionTest::TearDownTestSuite()
{
    running().reset();
}

// Valid only between startSession and TearDownTestSuite, since the pointer is followed without a
// check.
X11Session& X11SessionTest::session()
{
    return *running();
}

void X11SessionTest::SetUp()
{
    // The name is checked first: with an unknown one the session was never started, so its skip
    // reason and error are both empty and the test would go on without a display.
    ASSERT_TRUE(managerFromEnvironment())
        << "TAVELIN_TEST_WM names no window manager the tests know: "
        << qgetenv("TAVELIN_TEST_WM").constData();
    if (!session().skipReason().empty())
        GTEST_SKIP() << session().skipReason();
    ASSERT_TRUE(session().error().empty()) << session().error();
}

namespace {

// What a helper program prints, within a minute; empty when it is not installed.
QByteArray helperOutput(const QString& name, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return {};
    QProcess helper;
    helper.setProcessChannelMode(QProcess::MergedChannels);
    helper.start(program, arguments);
    // A helper that takes too long is killed, and what it printed until then is still returned.
    // Its error output is merged in, so a debugger that may not attach says so in the report.
    if (!helper.waitForFinished(60000)) {
        helper.kill();
        helper.waitForFinished();
    }
    return helper.readAll();
}

} // namespace

// Describes hung programs for a failure message: for each process its command line, the state of
// its threads and their call stacks, then once the window tree of the display. What cannot be read
// is left blank, so a process that ended meanwhile does no harm. With a minute for each helper
// run, this can take long.
std::string programsReport(const QList<qint64>& pids, const QByteArray& display)
{
    QByteArray report;
    for (const qint64 pid : pids) {
        const QString proc = QStringLiteral("/proc/%1").arg(pid);
        QFile commandLine(proc + QStringLiteral("/cmdline"));
        report += "\n== process " + QByteArray::number(pid) + ": ";
        // The kernel separates the arguments with NUL bytes, which would cut or garble the printed
        // text.
        if (commandLine.open(QIODevice::ReadOnly))
            report += commandLine.readAll().replace('\0', ' ');
        for (const QString& task : QDir(proc + QStringLiteral("/task"))
                                       .entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const auto read = [&](const char* name) {
                QFile file(proc + QStringLiteral("/task/") + task + QLatin1Char('/') +
                           QLatin1String(name));
                return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
            };
            const QByteArray stat = read("stat");
            // The thread's name stands in brackets and may itself hold brackets and spaces, so the
            // last closing one is looked for and the state letter is two places after it: "12 (a
            // (b) c) S 1" gives "S". An unreadable file gives "?".
            const qsizetype end = stat.lastIndexOf(')');
            report += "\n  thread " + task.toLatin1() + " " + read("comm") + " state " +
                      (end >= 0 ? stat.mid(end + 2, 1) : QByteArray("?")) + " in " +
                      read("wchan");
        }
        report += "\n" + helperOutput(QStringLiteral("gdb"),
                                      {QStringLiteral("-p"), QString::number(pid),
                                       QStringLiteral("-batch"), QStringLiteral("-nx"),
                                       QStringLiteral("-ex"),
                                       QStringLiteral("thread apply all bt 25")});
    }
    report += "\n== windows of " + display + "\n" +
              helperOutput(QStringLiteral("xwininfo"),
                           {QStringLiteral("-display"), QString::fromLatin1(display),
                            QStringLiteral("-root"), QStringLiteral("-tree")});
    return report.toStdString();
}

// Finds programs by the HOME they were started with, since children of children are not known by
// id. Whole entries are compared, so a home /tmp/a does not match /tmp/ab. The calling process is
// left out, and processes whose environment may not be read are passed over.
QList<qint64> programsWithHome(const QString& home)
{
    const QByteArray variable = "HOME=" + QFile::encodeName(home);
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(variable))
            found.append(pid);
    }
    return found;
}

// Adds to the report on the programs the last 20000 bytes of each log file under the home, where
// the latest entries stand.
std::string homeReport(const QString& home, const QByteArray& display)
{
    std::string report = programsReport(programsWithHome(home), display);
    QDirIterator journals(home, {QStringLiteral("*.log")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (journals.hasNext()) {
        QFile journal(journals.next());
        if (journal.open(QIODevice::ReadOnly))
            report += "\n== " + journal.fileName().toStdString() + "\n" +
                      journal.readAll().right(20000).toStdString();
    }
    return report;
}

QRgb rootPixel(xcb_connection_t* connection, xcb_window_t root, QPoint at)
{
    // One pixel is asked for with all its planes. Its bytes come blue first: 30, 20, 10 give red
    // 10, green 20, blue 30. A failed request returns 0, which differs even from black, because
    // qRgb sets the alpha to 255.
    xcb_get_image_reply_t* image =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root,
                                          int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
                            nullptr);
    if (!image)
        return 0;
    const uint8_t* bytes = xcb_get_image_data(image);
    const QRgb pixel = qRgb(bytes[2], bytes[1], bytes[0]);
    std::free(image);
    return pixel;
}

// Copies a part of the root into an image. The part must lie inside the root, as the server
// refuses the request otherwise; a refused request, or an answer with too little data, gives a
// null image.
QImage rootPicture(xcb_connection_t* connection, xcb_window_t root, const QRect& part)
{
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(part.x()),
                      int16_t(part.y()), uint16_t(part.width()), uint16_t(part.height()), ~0u),
        nullptr);
    if (!image)
        return {};
    QImage picture;
    // Four bytes a pixel (24 and 32 bits deep), blue first, as rootPixel reads them.
    if (xcb_get_image_data_length(image) >= part.width() * part.height() * 4) {
        picture = QImage(part.size(), QImage::Format_RGB32);
        const uint8_t* bytes = xcb_get_image_data(image);
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                // Rows of four-byte pixels need no padding, so they follow each other directly: in
                // a part 10 wide, the pixel at x 3, y 2 begins at byte (2 * 10 + 3) * 4 = 92.
                const uint8_t* pixel = bytes + (qsizetype(y) * part.width() + x) * 4;
                picture.setPixel(x, y, qRgb(pixel[2], pixel[1], pixel[0]));
            }
    }
    std::free(image);
    return picture;
}

xcb_window_t mapPlainWindow(xcb_connection_t* connection, const xcb_screen_t* screen,
                            const QRect& placed, quint32 colour)
{
    const xcb_window_t window = xcb_generate_id(connection);
    // The values must stand in the order of their mask bits, background pixel before
    // override-redirect. The upper byte of the colour is dropped, and the 1 keeps the window
    // manager from framing or placing the window.
    const uint32_t values[] = {colour & 0xffffff, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(placed.x()),
                      int16_t(placed.y()), uint16_t(placed.width()), uint16_t(placed.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    // The answer is thrown away; waiting for it is the point. The server handles a connection's
    // requests in order, so the window exists and is mapped when this returns.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return window;
}

// Makes a plain window and gives it a cursor from the X server's cursor font. The caller gets both
// ids and has to release them, or leave that to the end of the connection.
TextCursorWindow mapTextCursorWindow(xcb_connection_t* connection, const xcb_screen_t* screen,
                                     const QRect& placed, quint32 colour)
{
    TextCursorWindow made;
    made.window = mapPlainWindow(connection, screen, placed, colour);
    const xcb_font_t font = xcb_generate_id(connection);
    xcb_open_font(connection, font, std::strlen("cursor"), "cursor");
    made.cursor = xcb_generate_id(connection);
    // Shape and mask come from the same font, where the mask follows its shape. The three zeros
    // make the foreground black, the three 0xffff the background white.
    xcb_create_glyph_cursor(connection, made.cursor, font, font, 152, 153, 0, 0, 0, 0xffff, 0xffff,
                            0xffff);
    // The cursor keeps what it needs from the font, so the font can be closed right after.
    xcb_close_font(connection, font);
    xcb_change_window_attributes(connection, made.window, XCB_CW_CURSOR, &made.cursor);
    xcb_flush(connection);
    return made;
}

// Builds the environment for a program under test: the system's own, with the folders moved under
// the given home and the display of the session, which must have started. The D-Bus address leads
// nowhere, so the program does not reach the user's session bus. HOME is set exactly as given,
// which lets programsWithHome find the program again by the same text.
QProcessEnvironment programEnvironment(const QString& home, const X11Session& session)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [key, value] :
         {std::pair{"HOME", home}, std::pair{"XDG_CONFIG_HOME", home + "/.config"},
          std::pair{"XDG_DATA_HOME", home + "/.local/share"},
          std::pair{"XDG_CACHE_HOME", home + "/.cache"},
          std::pair{"XDG_STATE_HOME", home + "/.local/state"},
          std::pair{"XDG_RUNTIME_DIR", QString()},
          std::pair{"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=/nonexistent")},
          std::pair{"QT_QPA_PLATFORM", QStringLiteral("xcb")},
          std::pair{"LC_ALL", QStringLiteral("C.UTF-8")},
          std::pair{"DISPLAY", QString::fromLatin1(session.display())}})
        environment.insert(QString::fromLatin1(key), value);
    return environment;
}

} // namespace testing_support
