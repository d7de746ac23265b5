#pragma once

#include "platform/bundle.h"
#include "platform/platform.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QCoreApplication;

namespace platform {
class SimDesktop;
}

// What every program's main does the same way: read its command line, find out who it is, pick
// its platform, load its translation, quit on SIGTERM/SIGINT, and run (or smoke-test) the event
// loop.
class Program final {
public:
    // What a program takes on its command line beyond the options every program knows.
    struct CommandLine {
        struct Option {
            QString name;
            QString description;
        };
        // Its own options (flags without a value).
        QList<Option> options;
        // What its other arguments are, for the usage ("URL or file..."); empty when it takes
        // none.
        QString operands;
    };

    // Reads the program's identity from argv[0] and its options. Call before the Qt
    // application object exists. --help and --version print the usage or the version on
    // standard output; an unknown option is reported on standard error; then finished() says
    // how to end. Qt's own options (-platform, -style...) are left to Qt, and "--" ends the
    // options. With --start-delay=<seconds> (at most 10), waits that long first: a program
    // that restarts itself starts its successor so.
    Program(int argc, char** argv, CommandLine commandLine = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Once the command line asked for the usage or the version (0), or held an unknown option
    // (2, a usage error): the status to end with at once, before anything starts.
    std::optional<int> finished() const { return finished_; }

    const platform::Bundle& bundle() const { return bundle_; }
    bool selfTest() const { return selfTest_; }
    bool simulated() const { return simulated_; }
    // Whether one of the program's own options was given.
    bool isSet(const QString& option) const { return ownOptionsSet_.contains(option); }
    // Arguments other than options.
    const QStringList& arguments() const { return arguments_; }
    // The arguments as URLs: those with a scheme as they are, the others as files (made
    // absolute, so another process can find them).
    QStringList urls() const;
    // Whether the program should come to the front (--activate).
    bool activate() const { return activate_; }

    // Builds and installs the platform: the real backends of this machine, or a simulated
    // desktop (--simulated, or TAVELIN_SIMULATED=1) rooted in the user's cache folder.
    platform::Platform& installPlatform();
    // Keeps one instance of this program per user. When one already runs, hands it this
    // launch's URLs and returns the exit code to end with (0 once it took them); otherwise
    // this process is the instance and nothing is returned. An instance that does not take
    // them is ending: this launch waits (bounded) for it to let go and runs in its place. The
    // instance lets go as its event loop ends. Call once, after installPlatform.
    std::optional<int> handOver();
    // In the instance: `handler` receives, on the main thread, this launch's own URLs (when
    // there are any, on the first turn of the event loop) and those later launches hand over.
    void receiveUrls(std::function<void(const QStringList& urls, bool activate)> handler);
    // Loads "<baseName>_<language>.qm" from the embedded translations for `language` (a code
    // such as "fr"), or for the system's language when it is empty.
    void installTranslator(QCoreApplication& application, const QString& baseName,
                           const QString& language = {});
    // Writes a line to the system log and standard error (used before the journal exists).
    void announce(const QString& message) const;
    // Runs the event loop until quit, SIGTERM or SIGINT; with --self-test, quits once the
    // loop has turned. Then waits for the program's work off the main thread
    // (BackgroundWork::waitForAll, at most BackgroundWork::endLimit in all with the wait the
    // destructor makes before the platform goes). Returns the exit code.
    int exec(QCoreApplication& application);
    // Asked on SIGTERM or SIGINT before quitting: true when the program quits by itself later
    // (a recording is saved first).
    std::function<bool()> holdsQuitBack;

private:
    void releaseOnQuit();
    // Reads the options; false once the program is finished.
    bool readArguments(int argc, char** argv, double& startDelay);
    QString usage() const;

    platform::Bundle bundle_;
    CommandLine commandLine_;
    std::optional<int> finished_;
    QStringList ownOptionsSet_;
    QStringList arguments_;
    bool selfTest_ = false;
    bool simulated_ = false;
    bool activate_ = false;
    // Started by a relaunch of this program, to replace an instance that is quitting.
    bool replacing_ = false;
    std::unique_ptr<platform::SimDesktop> simDesktop_;
    std::unique_ptr<platform::Platform> platform_;
    // When the waits for the work off the main thread end, once the event loop has ended.
    std::optional<std::chrono::steady_clock::time_point> end_;
};
