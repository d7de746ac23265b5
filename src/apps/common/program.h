#pragma once

#include "platform/bundle.h"
#include "platform/platform.h"

#include <QString>
#include <QStringList>

#include <memory>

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

    // Builds and installs the platform: the real backends of this machine, or a simulated
    // desktop (--simulated, or TAVELIN_SIMULATED=1) rooted in the user's cache folder.
    platform::Platform& installPlatform();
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
    std::unique_ptr<platform::SimDesktop> simDesktop_;
    std::unique_ptr<platform::Platform> platform_;
};
