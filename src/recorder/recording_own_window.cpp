/*
 * Collects the numbers of this process's existing top-level windows, and publishes where its
 * hidden controls stand for other threads to query. The main thread gathers the facts from Qt,
 * then moves them into one mutex-guarded record, which contain() and haveKeyboard() read without
 * touching a window. watch() takes effect only once the QGuiApplication exists; until then the
 * record stays empty.
 */
#include "recorder/recording_own_window.h"

#include "recorder/recording_numbers.h"
#include "recorder/recording_privacy.h"

#include <QGuiApplication>
#include <QRectF>
#include <QWindow>

#include <algorithm>
#include <limits>
#include <mutex>
#include <vector>

namespace RecordingOwnWindow {

QSet<quint32> ids()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    std::vector<qint64> numbers;
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        // Asking winId() of a window that does not exist yet would create it.
        if (!window->handle())
            continue;
        // A number too large for qint64 goes in as -1, so the cast cannot wrap it into some other
        // value.
        const quint64 number = quint64(window->winId());
        numbers.push_back(number > quint64(std::numeric_limits<qint64>::max()) ? -1 : qint64(number));
    }
    QSet<quint32> ids;
    for (const quint32 id : RecordingNumbers::windowIDs(numbers))
        ids.insert(id);
    return ids;
}

} // namespace RecordingOwnWindow

namespace {

// What the main thread last published.
struct OwnControlsFacts {
    std::mutex lock;
    QList<QRectF> frames;
    bool keyboard = false;
};

OwnControlsFacts& ownControlsFacts()
{
    // A function-local static is initialised once even when several threads arrive together, so a
    // reader may come before watch() and finds no frames and no keyboard.
    static OwnControlsFacts facts;
    return facts;
}

// The hidden window's number; 0 for one that does not exist in the window system.
quint32 hiddenNumber(const QWindow* window, const QSet<quint32>& hidden)
{
    // Asking winId() of a window that does not exist yet would create it.
    if (!window || !window->handle())
        return 0;
    // The range is checked before narrowing: 4294967297 would otherwise become 1 and could match
    // another window's entry.
    const quint64 number = quint64(window->winId());
    return number <= std::numeric_limits<quint32>::max() && hidden.contains(quint32(number))
               ? quint32(number)
               : 0;
}

} // namespace

RecordingOwnControls::RecordingOwnControls(QObject* parent) : QObject(parent)
{
    connect(&RecordingPrivacy::shared(), &RecordingPrivacy::changed, this,
            &RecordingOwnControls::follow);
    // A focus change leaves the set of followed windows as it is, so publishing is enough; a
    // register change needs follow() to reconnect first.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &RecordingOwnControls::publish);
    follow();
}

void RecordingOwnControls::watch()
{
    static bool watching = false;
    if (watching || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    watching = true;
    new RecordingOwnControls(QCoreApplication::instance());
}

void RecordingOwnControls::follow()
{
    // Without this, a window that stays hidden would gain another set of connections on each call
    // and publish several times per move.
    for (const QMetaObject::Connection& connection : std::as_const(windows_))
        disconnect(connection);
    windows_.clear();
    const QSet<quint32> hidden = RecordingPrivacy::hiddenWindows();
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!hiddenNumber(window, hidden))
            continue;
        for (const auto changed : {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged,
                                   &QWindow::heightChanged})
            windows_ << connect(window, changed, this, &RecordingOwnControls::publish);
        windows_ << connect(window, &QWindow::visibleChanged, this, &RecordingOwnControls::publish);
        // A window that goes is followed no more, once it is gone.
        windows_ << connect(window, &QObject::destroyed, this, &RecordingOwnControls::follow,
                            Qt::QueuedConnection);
    }
    publish();
}

void RecordingOwnControls::publish()
{
    const QSet<quint32> hidden = RecordingPrivacy::hiddenWindows();
    QList<QRectF> frames;
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && hiddenNumber(window, hidden))
            frames << QRectF(window->frameGeometry());
    const bool keyboard = hiddenNumber(QGuiApplication::focusWindow(), hidden) != 0;
    OwnControlsFacts& facts = ownControlsFacts();
    // Everything is gathered before the lock is taken, so readers wait only for two assignments.
    const std::lock_guard guard(facts.lock);
    facts.frames = std::move(frames);
    facts.keyboard = keyboard;
}

bool RecordingOwnControls::contain(QPointF at)
{
    OwnControlsFacts& facts = ownControlsFacts();
    const std::lock_guard guard(facts.lock);
    // QRectF counts its edges as inside: a frame at x 100, 50 wide, takes in both x 100 and x 150.
    return std::any_of(facts.frames.cbegin(), facts.frames.cend(),
                       [at](const QRectF& frame) { return frame.contains(at); });
}

bool RecordingOwnControls::haveKeyboard()
{
    OwnControlsFacts& facts = ownControlsFacts();
    const std::lock_guard guard(facts.lock);
    return facts.keyboard;
}
