#pragma once

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/sim/sim_desktop.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Failures show texts as text (and lists of texts as lists of them).
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace testing_support {

// Turns the event loop until `condition` holds or `timeout` passes (bounded polling, for the
// few tests that wait on real processes or sockets). Returns whether the condition held.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Collects the warnings and errors Qt's own logging gives while it lives, on any thread (a
// painter used on no device, a picture that could not be made); they go on to the handler
// installed before as well. One at a time.
class QtWarningsSeen final {
public:
    QtWarningsSeen();
    ~QtWarningsSeen();
    QtWarningsSeen(const QtWarningsSeen&) = delete;
    QtWarningsSeen& operator=(const QtWarningsSeen&) = delete;
    QStringList lines() const;
};

// A test on the simulated desktop with virtual time, rooted in a fresh temporary folder and
// installed as the current platform for the test's duration.
class SimDesktopTest : public ::testing::Test {
protected:
    SimDesktopTest();
    ~SimDesktopTest() override;

    platform::SimDesktop& desktop() { return *desktop_; }
    platform::Platform& platform() { return *platform_; }
    QString root() const { return temporary_.path(); }
    // Moves virtual time on, running what falls due.
    int advance(platform::Duration by);

private:
    QTemporaryDir temporary_;
    std::unique_ptr<platform::SimDesktop> desktop_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
};

// The simulated desktop's services with the applications of a Linux desktop in place of the
// simulated ones: desktop entries under `root`/data/applications and the default applications of
// `root`/config/mimeapps.list. Installed as the current platform while it lives.
class DesktopEntriesPlatform final {
public:
    DesktopEntriesPlatform(const platform::SimDesktop& desktop, const QString& root);
    ~DesktopEntriesPlatform();

    // Writes the entry "`id`.desktop" of a program that is there, with further lines.
    void add(const QString& id, const QByteArray& name, const QByteArray& extra = {}) const;
    // Makes the entry "`id`.desktop" the default application of the type.
    void setDefault(const QString& type, const QString& id);
    platform::Platform& platform() { return *platform_; }

private:
    const QString root_;
    QStringList defaults_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
};

} // namespace testing_support
