#pragma once

#include <QByteArray>
#include <QSize>
#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>

class QProcess;
class QTemporaryDir;

namespace testing_support {

// An X server (Xvfb) of the test's own, on a display away from those of tests running beside it,
// with a window manager (openbox) that follows the freedesktop hints: what the tests labelled x11
// run against. Both end when it ends.
class X11Session final {
public:
    // Whether the manager runs without its key bindings (so that no grab of the tests races
    // it) or with those of the system's configuration (Alt+Tab, Alt+F4... its own).
    enum class ManagerKeys : std::uint8_t { none, system };

    X11Session();
    ~X11Session();
    Q_DISABLE_COPY_MOVE(X11Session)

    // Starts the server with one screen of that size (and the server's own options given, such
    // as "-extension" and a name to leave one out), then the manager; a loaded machine gets a
    // second try.
    void start(QSize screen = {1280, 1024}, const QStringList& serverOptions = {},
               ManagerKeys managerKeys = ManagerKeys::none);
    void stop();

    // Why the tests cannot run here (no Xvfb, or it did not start): they skip.
    const std::string& skipReason() const { return skipReason_; }
    // What went wrong where it should have worked (no openbox, or it did not take the display):
    // they fail.
    const std::string& error() const { return error_; }
    // ":<number>", once started.
    const QByteArray& display() const { return display_; }

private:
    bool startServer(const QString& xvfb, QSize screen, const QStringList& serverOptions);
    bool startManager(const QString& openbox, ManagerKeys managerKeys);
    // Waits until the manager holds its key bindings; false when it never did.
    bool managerHoldsItsKeys() const;

    std::unique_ptr<QProcess> server_;
    std::unique_ptr<QProcess> manager_;
    // The manager's settings: the system's, without its key bindings unless asked.
    std::unique_ptr<QTemporaryDir> managerConfig_;
    std::string skipReason_;
    std::string error_;
    QByteArray display_;
    int attempt_ = 0;
};

// A test suite that runs against one session of its own, started before its first test and ended
// after its last. A suite that needs another screen or other server options starts it in its own
// SetUpTestSuite through startSession.
class X11SessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { startSession(); }
    static void TearDownTestSuite();
    static void startSession(QSize screen = {1280, 1024}, const QStringList& serverOptions = {},
                             X11Session::ManagerKeys managerKeys = X11Session::ManagerKeys::none);
    static X11Session& session();

    // Skips where no server can start here and fails where the manager did not take it. A
    // fixture's own SetUp calls it first and goes on only if `IsSkipped()` and
    // `HasFatalFailure()` are both false.
    void SetUp() override;

private:
    static std::unique_ptr<X11Session>& running();
};

} // namespace testing_support
