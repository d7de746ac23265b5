#pragma once

#include "platform/bundle.h"
#include "platform/platform.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCoreApplication;

namespace platform {
class SimDesktop;
}

// What every program's main does the same way: find out who it is, pick its platform, load
// its translation, quit on SIGTERM/SIGINT, and run (or smoke-test) the event loop.
class Program final {
public:
    // Reads the program's identity from argv[0] and its options. Call before the Qt
    // application object exists. With --start-delay=<seconds> (at most 10), waits that long
    // first: a program that restarts itself starts its successor so.
    Program(int argc, char** argv);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const platform::Bundle& bundle() const { return bundle_; }
    bool selfTest() const { return selfTest_; }
    bool simulated() const { return simulated_; }
    // Arguments other than the program's own options.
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
    // this process is the instance and nothing is returned. Call once, after installPlatform.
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
    // loop has turned. Returns the exit code.
    int exec(QCoreApplication& application);

private:
    platform::Bundle bundle_;
    QStringList arguments_;
    bool selfTest_ = false;
    bool simulated_ = false;
    bool activate_ = false;
    // Started by a relaunch of this program, to replace an instance that is quitting.
    bool replacing_ = false;
    std::unique_ptr<platform::SimDesktop> simDesktop_;
    std::unique_ptr<platform::Platform> platform_;
};
