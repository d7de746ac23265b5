#pragma once

#include "neighbour_fakes.h"
#include "platform/sim/sim_workspace.h"
#include "platform/suite.h"
#include "settings/shared_prefs.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

namespace neighbour_fakes {

// The shell of a simulated desktop, its program in "<root>/bin", with every neighbour faked on
// one list of calls and the shared settings at their defaults.
class ShellTest : public testing_support::SimDesktopTest {
protected:
    ShellTest()
        : shell_(desktop().makePlatform(
              platform::Bundle(platform::Suite::shellIdentifier(), QStringLiteral("Tavelin"),
                               QStringLiteral("1"), root() + QStringLiteral("/bin/tavelin")))),
          installation_(*shell_), fakes_(calls_)
    {
        QDir().mkpath(root() + QStringLiteral("/bin"));
        sharedPrefs().setConfig(AppPrefs());
    }
    ~ShellTest() override { sharedPrefs().setConfig(AppPrefs()); }

    // Puts an executable tavelin-capture beside the shell.
    void installCapture()
    {
        QFile capture(root() + QStringLiteral("/bin/tavelin-capture"));
        ASSERT_TRUE(capture.open(QIODevice::WriteOnly));
        capture.close();
        capture.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    AllFakes& fakes() { return fakes_; }
    platform::SimWorkspace& workspace() { return desktop().workspace(); }

    QStringList calls_;

private:
    std::unique_ptr<platform::Platform> shell_;
    platform::ScopedPlatform installation_;
    AllFakes fakes_;
};

} // namespace neighbour_fakes
