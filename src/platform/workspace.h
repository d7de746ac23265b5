#pragma once

#include "platform/application_policy.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

struct RunningApplication {
    qint64 processId = 0;
    std::optional<QString> bundleIdentifier;
    QString name;
    QString executablePath;
    // An ordinary program with windows, an accessory, or one that runs in the background.
    ActivationPolicy activationPolicy = ActivationPolicy::regular;
    // When the process started; none when the system does not tell. With the process id and
    // the identifier, it tells one run of a program from a later process that got the same id.
    std::optional<QDateTime> launchDate = std::nullopt;
    // For a program without an identifier, how it is started again: its program's absolute
    // path, then its arguments, as the program itself tells them; empty when that is not known.
    QStringList command = {};
    bool operator==(const RunningApplication&) const = default;
};

// How a URL is opened.
struct OpenConfiguration {
    // Whether the program that opens it comes to the front.
    bool activates = true;
    bool operator==(const OpenConfiguration&) const = default;
};

// An application that can open a file, as the desktop lists it.
struct ApplicationChoice {
    // The desktop's name for the application; what `openFileWith` takes.
    QString identifier;
    // Its name in the user's language.
    QString name;
    // Its icon; null when it has none.
    QImage icon;
};

// How the desktop shows an installed application.
struct ApplicationLabel {
    // Its name in the user's language, as the desktop writes it.
    QString name;
    // Its icon; null when it has none (or it cannot be drawn here).
    QImage icon;
};

// Opening things the way the desktop does, and the list of running programs.
class Workspace : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(Workspace)

    // Opens a URL with the program that handles its scheme. The suite's own schemes go to the
    // suite's program for them, which is started when it is not running and receives the URL
    // either way. False when nothing could be started.
    bool openUrl(const QUrl& url) { return openUrl(url, OpenConfiguration{}); }
    virtual bool openUrl(const QUrl& url, const OpenConfiguration& configuration) = 0;
    // Opens a file or folder with its default program.
    virtual bool openFile(const QString& path) = 0;
    // Opens a URL as `openUrl` does (a local file or folder as `openFile` does) and waits at most
    // `limit` for the desktop's opener to end, without looking at how it ended. `late` when it
    // still runs at the limit: it is left running and may open the item later. `failed` when
    // nothing could be started. May wait: call it off the main thread.
    enum class Opening { opened, late, failed };
    virtual Opening openAndWait(const QUrl& url, Duration limit);
    // Shows an item in the file manager: its folder's window with the item selected where the
    // file manager can do that, else the item's folder opened. May wait on the file manager
    // (at most `revealLimit`): call it off the main thread. `late` when the file manager took
    // the request but did not answer in time (it may still show the item), `failed` when
    // nothing was done.
    enum class Reveal { shown, failed, late };
    virtual Reveal showItem(const QString& path);
    // Whether `showItem` showed it.
    bool reveal(const QString& path) { return showItem(path) == Reveal::shown; }
    static constexpr std::chrono::seconds revealLimit{10};
    // The applications that can open the file, the user's default one first, then the others in
    // the desktop's order; none where the desktop lists none.
    virtual QList<ApplicationChoice> applicationsToOpen(const QString& path) const;
    // The same for a file of that MIME type that is not written yet.
    virtual QList<ApplicationChoice> applicationsForType(const QString& mimeType) const;
    // Opens the file with one of the applications `applicationsToOpen` gives for it (by its
    // identifier). False, and nothing started, for any other identifier or a missing file.
    virtual bool openFileWith(const QString& path, const QString& applicationIdentifier);
    // Opens the files together with the installed application of that identifier, launching it
    // when it does not run. False when nothing could be started.
    virtual bool openFilesWithApplication(const QStringList& paths,
                                          const QString& bundleIdentifier);
    // The event flags of the modifier the desktop's applications take for their menu shortcuts
    // (New, Open...): Command where the Mac's habits hold.
    virtual std::uint64_t menuShortcutFlags() const;
    // Opens the desktop's terminal in a folder. False when there is none, or the folder is not
    // there.
    virtual bool openTerminal(const QString& folder) = 0;
    // Starts the program with that identifier (one of the suite's), with arguments.
    virtual bool launchApplication(const QString& bundleIdentifier,
                                   const QStringList& arguments = {}) = 0;
    // A new window of the application the desktop's way, where that is a new launch of it:
    // whether it started. None where an application makes its new windows itself (in answer to
    // its new-window key): the caller asks it.
    virtual std::optional<bool> openNewWindow(const QString& bundleIdentifier);
    virtual QList<RunningApplication> runningApplications() const = 0;
    // The program's own icon; a null image when it has none.
    virtual QImage applicationIcon(qint64 processId) const;
    // The name and icon of the installed application with that identifier, read afresh; none
    // when no application has it.
    virtual std::optional<ApplicationLabel> applicationLabel(const QString& bundleIdentifier) const;
    // The icon the desktop shows for an application without one of its own; may be null.
    virtual QImage genericApplicationIcon() const;
    // Where the desktop takes the icon of the file, folder or application entry at that path
    // from, best first: theme icon names and absolute paths of image files. Reads what it
    // needs from disk and may be called from any thread; none when nothing is known.
    virtual QStringList fileIconNames(const QString& path) const;
    // Whether an application is installed at that path (the Mac's system applications, such
    // as "/System/Applications/Launchpad.app"). None is, where the system has no such
    // applications.
    virtual bool hasApplication(const QString& path) const;
    // Opens the application at that path with launch arguments; false when there is none.
    virtual bool openApplication(const QString& path, const QStringList& arguments);

    // The program in front (the owner of the active window), or nothing.
    virtual std::optional<RunningApplication> frontmostApplication() const = 0;
    // Brings the program to the front with its frontmost window. False when it does not run
    // or cannot be activated.
    virtual bool activate(qint64 processId) = 0;
    // The same with every window of the program brought forward, its frontmost in front.
    // Where the backend cannot tell the two apart, a plain activation.
    virtual bool activateAllWindows(qint64 processId) { return activate(processId); }
    // Hides every window of the program, and shows them again.
    virtual bool hide(qint64 processId) = 0;
    virtual bool unhide(qint64 processId) = 0;
    virtual bool isHidden(qint64 processId) const = 0;
    // Asks the program to quit (it may refuse). Only for a listed program.
    virtual bool terminate(qint64 processId) = 0;

    // The program identifier that handles a URL scheme of the suite, or nothing.
    static std::optional<QString> handlerForScheme(const QString& scheme);

signals:
    void applicationLaunched(const platform::RunningApplication& application);
    void applicationTerminated(const platform::RunningApplication& application);
    // Another program came to the front.
    void applicationActivated(const platform::RunningApplication& application);
    void applicationHidden(const platform::RunningApplication& application);
    void applicationUnhidden(const platform::RunningApplication& application);
};

} // namespace platform
