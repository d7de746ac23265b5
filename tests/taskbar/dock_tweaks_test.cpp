// Dock hiding through the recorded "defaults" and "killall" tools: what the user had is
// remembered and given back, the Dock restarts only when something changed, and only our own
// flag says that we hid it.
#include "core/shell.h"
#include "platform/sim/sim_command_runner.h"
#include "platform/user_defaults.h"
#include "support/test_support.h"
#include "taskbar/dock_tweaks.h"

#include <QMap>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using platform::CommandResult;
using platform::SimCommandRunner;

const QString defaultsPath = QStringLiteral("/usr/bin/defaults");
const QString killallPath = QStringLiteral("/usr/bin/killall");

CommandResult exited(const QByteArray& output = {})
{
    CommandResult result;
    result.status = CommandResult::Status::exited;
    result.exitCode = 0;
    result.standardOutput = output;
    return result;
}

// The Dock's preferences as the tool prints them ("1" for a true Boolean), and its restarts.
class FakeDock {
public:
    explicit FakeDock(SimCommandRunner& tools)
    {
        tools.script(defaultsPath, [this](const QStringList& arguments) {
            const std::lock_guard lock(mutex_);
            if (arguments.size() < 3 || arguments.at(1) != QLatin1String("com.apple.dock"))
                return exited();
            const QString& verb = arguments.at(0);
            const QString& key = arguments.at(2);
            if (verb == QLatin1String("read"))
                return exited(keys_.value(key).toUtf8());
            if (verb == QLatin1String("delete"))
                keys_.remove(key);
            if (verb == QLatin1String("write") && arguments.size() == 5)
                keys_[key] = arguments.at(4) == QLatin1String("true")    ? QStringLiteral("1")
                             : arguments.at(4) == QLatin1String("false") ? QStringLiteral("0")
                                                                         : arguments.at(4);
            return exited();
        });
        tools.script(killallPath, [this](const QStringList&) {
            const std::lock_guard lock(mutex_);
            ++restarts_;
            return exited();
        });
    }
    void reset(const QMap<QString, QString>& keys)
    {
        const std::lock_guard lock(mutex_);
        keys_ = keys;
    }
    QMap<QString, QString> keys() const
    {
        const std::lock_guard lock(mutex_);
        return keys_;
    }
    int restarts() const
    {
        const std::lock_guard lock(mutex_);
        return restarts_;
    }

private:
    mutable std::mutex mutex_;
    QMap<QString, QString> keys_;
    int restarts_ = 0;
};

class DockTweaksTest : public testing_support::SimDesktopTest {
protected:
    ~DockTweaksTest() override { Shell::drain(); }
    SimCommandRunner& tools() { return desktop().commands(); }
    void setHidden(bool hidden)
    {
        DockTweaks::setHidden(hidden);
        Shell::drain();
    }
    platform::UserDefaults& defaults() { return platform().defaults(); }
    QVariant stored(const char* key) { return defaults().value(QString::fromLatin1(key)); }
    QStringList writes()
    {
        QStringList result;
        for (const SimCommandRunner::Call& call : tools().calls())
            if (call.arguments.value(0) != QLatin1String("read"))
                result.append(call.arguments.join(u' '));
        return result;
    }

    FakeDock dock{tools()};
};

using Keys = QMap<QString, QString>;
const QString autohide = QStringLiteral("autohide");
const QString delay = QStringLiteral("autohide-delay");

TEST_F(DockTweaksTest, HidingAndGivingBackRestoresWhatTheUserHad)
{
    const struct {
        const char* name;
        Keys before;
        Keys hidden;
    } cases[] = {
        {"auto-hide off", {{autohide, "0"}}, {{autohide, "1"}, {delay, "1000"}}},
        {"auto-hide on", {{autohide, "1"}}, {{autohide, "1"}, {delay, "1000"}}},
        {"never written", {}, {{autohide, "1"}, {delay, "1000"}}},
        {"a delay of the user's", {{autohide, "1"}, {delay, "0.5"}},
         {{autohide, "1"}, {delay, "1000"}}},
        {"a delay read as junk", {{autohide, "0"}, {delay, "soon"}},
         {{autohide, "1"}, {delay, "1000"}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        dock.reset(test.before);
        const int restarts = dock.restarts();
        setHidden(true);
        EXPECT_EQ(dock.keys(), test.hidden);
        EXPECT_EQ(stored(DockTweaks::hiddenByUsKey), QVariant(true));
        EXPECT_EQ(dock.restarts(), restarts + 1);
        setHidden(false);
        Keys back = test.before;
        // Junk is not a delay: it is not given back; a key never written reads as off.
        if (back.value(delay) == QLatin1String("soon"))
            back.remove(delay);
        back[autohide] = back.value(autohide, QStringLiteral("0"));
        EXPECT_EQ(dock.keys(), back);
        EXPECT_EQ(stored(DockTweaks::hiddenByUsKey), QVariant(false));
        EXPECT_FALSE(stored(DockTweaks::originalDelayKey).isValid());
        EXPECT_EQ(dock.restarts(), restarts + 2);
    }
}

TEST_F(DockTweaksTest, TheDockIsTouchedOnlyWhenSomethingChanges)
{
    dock.reset({{autohide, "0"}});
    // Never hidden: giving back reads the delay and does nothing else.
    setHidden(false);
    EXPECT_EQ(tools().calls().size(), 1);
    EXPECT_TRUE(writes().isEmpty());
    setHidden(true);
    const QStringList firstHide = writes();
    setHidden(true);
    EXPECT_EQ(writes(), firstHide);
    EXPECT_EQ(dock.restarts(), 1);
    setHidden(false);
    setHidden(false);
    EXPECT_EQ(dock.restarts(), 2);
}

TEST_F(DockTweaksTest, ADelayChangedFromOutsideIsHiddenAgainKeepingWhatTheUserHad)
{
    dock.reset({{autohide, "0"}});
    setHidden(true);
    // Someone deletes our delay, or sets another: the Dock is hidden again, and the user's own
    // auto-hide from before the first hide (off) is what comes back, not the "on" we wrote.
    for (const Keys& outside : {Keys{{autohide, "1"}}, Keys{{autohide, "1"}, {delay, "2"}}}) {
        dock.reset(outside);
        const int restarts = dock.restarts();
        setHidden(true);
        EXPECT_EQ(dock.keys(), Keys({{autohide, "1"}, {delay, "1000"}}));
        EXPECT_EQ(dock.restarts(), restarts + 1);
    }
    setHidden(false);
    EXPECT_EQ(dock.keys(), Keys({{autohide, "0"}}));
}

TEST_F(DockTweaksTest, OnlyOurFlagSaysTheDockIsOurs)
{
    // The user's own long delay without our flag: nothing to give back.
    dock.reset({{autohide, "1"}, {delay, "1000"}});
    setHidden(false);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(dock.restarts(), 0);
    // Flag set (a crash while hidden), the delay read as junk: given back all the same.
    defaults().setValue(QString::fromLatin1(DockTweaks::hiddenByUsKey), true);
    defaults().setValue(QString::fromLatin1(DockTweaks::originalAutohideKey), false);
    dock.reset({{autohide, "1"}, {delay, "junk"}});
    setHidden(false);
    EXPECT_EQ(dock.keys(), Keys({{autohide, "0"}}));
    EXPECT_EQ(dock.restarts(), 1);
}

} // namespace
