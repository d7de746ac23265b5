#pragma once

#include "explorer/window/window_seed.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;
class WindowState;

// Files and folders the explorer is asked to open from outside (its command line, or a later
// launch that handed them over): a folder is shown itself, anything else in its folder with the
// item selected, in a new tab of the front explorer window, or in a new window when none is
// visible. A request that finds no window waits until the next window takes it. Main thread
// only.
namespace ExternalOpen {

// What one item asks for: the folder to show and the item to select there.
struct Request {
    QString folder;
    std::optional<QString> select;

    friend bool operator==(const Request&, const Request&) = default;
};

// Opens windows at a seed; stored by every explorer window that comes on screen.
using OpenWindow = std::function<void(const WindowSeed& seed)>;

// The request for one item (an absolute path): an existing folder is shown itself; anything
// else (a file, a path where nothing is) is selected in its folder.
Request request(const QString& path);
// Opens each item (absolute paths) in order, then brings the explorer to the front (also for
// none).
void open(const QStringList& paths);

// The request waiting for a window; a newer one replaces it.
const std::optional<Request>& pending();
// For a new window: the waiting request, taken (and cleared) when the window may take it: a
// window without a seed takes any, a seeded one only the request for its seed's folder.
std::optional<Request> takePending(const std::optional<WindowSeed>& seed);
// Makes the state of a window that took a request: at the request's folder, with the item to
// select once listed.
void apply(WindowState& state, const Request& request);

// How a new window is opened when no explorer window is visible; the window that came on
// screen last stores it.
void setOpenWindow(OpenWindow openWindow);
// The state of the front visible explorer window: the active window, then the windows in the
// order they were last active, then the others; minimised and hidden windows do not count.
WindowState* frontState();
// An explorer window became active (it moves to the front of the order).
void noteActivated(QWidget* window);

// Forgets the waiting request and the stored way to open windows (tests).
void reset();

} // namespace ExternalOpen
