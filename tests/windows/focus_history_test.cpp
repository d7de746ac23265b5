// The focus history: its order and limit, the delayed look at the front window after a burst of
// activations, and what it never records.
#include "platform/sim/sim_windows.h"
#include "platform/sim/sim_workspace.h"
#include "support/test_support.h"
#include "windows/focus_history.h"

#include <QCoreApplication>

#include <atomic>

using platform::AXElement;
using platform::SimApplication;
using platform::SimWindow;

namespace {

// The desktop's accessibility, counting the reads of the focused window: one per look at the
// front window.
class FocusCountingAccessibility final : public platform::Accessibility {
public:
    explicit FocusCountingAccessibility(platform::Accessibility& inner) : inner_(inner) {}

    int focusReads() const { return focusReads_; }

    bool isProcessTrusted() const override { return inner_.isProcessTrusted(); }
    platform::AXValueResult copyAttributeValue(const AXElement& element,
                                               const QString& attribute) override
    {
        // Counted before the call is passed on, so a read that fails or finds no window still
        // counts as a look. Other attributes, such as a subrole, leave the count alone.
        if (attribute == QLatin1String("AXFocusedWindow"))
            ++focusReads_;
        return inner_.copyAttributeValue(element, attribute);
    }
    platform::AXError setAttributeValue(const AXElement& element, const QString& attribute,
                                        const QVariant& value) override
    {
        return inner_.setAttributeValue(element, attribute, value);
    }
    platform::AXError performAction(const AXElement& element, const QString& action) override
    {
        return inner_.performAction(element, action);
    }
    platform::AXError copyElementAtPosition(const AXElement& application, float x, float y,
                                            AXElement* element) override
    {
        return inner_.copyElementAtPosition(application, x, y, element);
    }
    platform::AXError getWindow(const AXElement& element, quint32* windowNumber) override
    {
        return inner_.getWindow(element, windowNumber);
    }
    std::unique_ptr<platform::AXObserver> createObserver(qint64 pid) override
    {
        return inner_.createObserver(pid);
    }

private:
    platform::Accessibility& inner_;
    // Atomic, so the count stays exact even if the reads come from a thread other than the test's.
    std::atomic<int> focusReads_{0};
};

// Reads how many receivers a signal has (a protected query of QObject).
struct SignalReceivers : QObject {
    static int count(const QObject& sender, const char* signal)
    {
        // QObject::receivers is protected. Naming it through this derived struct is allowed, and
        // the resulting member pointer has the type of a QObject member, so it can be called on a
        // sender that is no SignalReceivers.
        return (sender.*(&SignalReceivers::receivers))(signal);
    }
};

class FocusHistoryTest : public testing_support::SimDesktopTest {
protected:
    // Takes the simulated desktop's services, swaps in the counting accessibility and installs the
    // result as the platform. The member initializer of history_ has already run by then, so the
    // history exists before this platform is installed; the tests call into it only afterwards.
    FocusHistoryTest()
    {
        platform::Platform::Services services = desktop().services(platform::Bundle::main());
        counting_ = std::make_shared<FocusCountingAccessibility>(desktop().windows());
        services.accessibility = counting_;
        counted_ = std::make_unique<platform::Platform>(std::move(services));
        installation_ = std::make_unique<platform::ScopedPlatform>(*counted_);
        program(501, QStringLiteral("Notes"));
        program(502, QStringLiteral("Mail"));
    }
    ~FocusHistoryTest() override
    {
        history_.reset(); // before the platform it scheduled on
        // The installation was made from a reference to *counted_, so it ends here, while that
        // platform still exists.
        installation_.reset();
    }

    platform::SimWindows& windows() { return desktop().windows(); }
    FocusHistory& history() { return *history_; }
    int focusReads() const { return counting_->focusReads(); }

    void program(qint64 pid, const QString& name)
    {
        SimApplication application;
        application.pid = pid;
        application.name = name;
        windows().addApplication(application);
    }
    // Adds a window to the program and returns its number. The tests rely on the window added last
    // being in front: after open(501) and open(502), the first look finds the one of 502.
    quint32 open(qint64 pid, const QString& subrole = QStringLiteral("AXStandardWindow"))
    {
        SimWindow window;
        window.pid = pid;
        window.title = QStringLiteral("Window");
        window.frame = QRectF(100, 100, 400, 300);
        window.subrole = subrole;
        return windows().addWindow(window);
    }
    // Brings the program to the front, as the user would: the workspace tells of the activation.
    void activate(qint64 pid) { ASSERT_TRUE(desktop().workspace().activate(pid)); }

    std::shared_ptr<FocusCountingAccessibility> counting_;
    std::unique_ptr<platform::Platform> counted_;
    std::unique_ptr<platform::ScopedPlatform> installation_;
    std::unique_ptr<FocusHistory> history_ = std::make_unique<FocusHistory>();
};

// The numbers from `count` down to 1, newest first as order() gives them: filled(3) is {3, 2, 1},
// and filled(0) is empty.
QList<quint32> filled(quint32 count)
{
    QList<quint32> numbers;
    // The index is unsigned. The test n >= 1 ends the loop at 0, before a further decrement could
    // wrap round.
    for (quint32 n = count; n >= 1; --n)
        numbers.append(n);
    return numbers;
}

struct UseCase {
    const char* name;
    QList<quint32> before;
    quint32 used;
    QList<quint32> after;
};

class FocusHistoryUseTest : public ::testing::TestWithParam<UseCase> {};

TEST_P(FocusHistoryUseTest, MovesTheWindowToTheFrontWithinTheLimit)
{
    const UseCase& c = GetParam();
    FocusHistory history;
    // Each use puts its number in front, so the wanted order is fed from its back: for {3, 5, 7}
    // the calls are 7, 5, 3.
    for (auto it = c.before.crbegin(); it != c.before.crend(); ++it)
        history.use(*it);
    // Checks the starting order first, so that a wrong result below can be put down to the one use
    // under test. For the full cases it also shows that 300 numbers fit.
    ASSERT_EQ(history.order(), c.before);

    history.use(c.used);
    EXPECT_EQ(history.order(), c.after);
}

// Number n stands at index 300 - n, which the slices in the cases below build on.
const QList<quint32> full = filled(FocusHistory::limit); // 300, 299, ..., 1

// With the full history, mid(0, 299) is 300 down to 2. Number 301 therefore pushes 1 out, while
// using 1 itself just moves it from the back to the front. Number 150 is at index 150: mid(0, 150)
// gives 300 to 151 and mid(151) gives 149 to 1, which with 150 in front makes 300 again.
INSTANTIATE_TEST_SUITE_P(
    Cases, FocusHistoryUseTest,
    ::testing::Values(UseCase{"present", {3, 5, 7}, 5, {5, 3, 7}},
                      UseCase{"new", {3, 5, 7}, 9, {9, 3, 5, 7}},
                      UseCase{"first", {3, 5, 7}, 3, {3, 5, 7}}, UseCase{"empty", {}, 4, {4}},
                      // A new number on a full history drops the oldest.
                      UseCase{"newOnFull", full, 301, QList<quint32>{301} + full.mid(0, 299)},
                      // A number already there keeps all 300.
                      UseCase{"presentOnFull", full, 1, QList<quint32>{1} + full.mid(0, 299)},
                      UseCase{"middleOnFull", full, 150,
                              QList<quint32>{150} + full.mid(0, 150) + full.mid(151)}),
    [](const ::testing::TestParamInfo<UseCase>& info) { return info.param.name; });

TEST_F(FocusHistoryTest, NoteFrontRecordsTheFocusedStandardWindowOfTheFrontProgram)
{
    const quint32 note = open(501);
    // Opened last, so it is in front without an activation. Its subrole is AXDialog, and it is
    // recorded just as a standard window is.
    const quint32 dialog = open(502, QStringLiteral("AXDialog"));

    history().noteFront();
    EXPECT_EQ(history().order(), QList<quint32>{dialog});
    // The history was not started, so this activation records nothing by itself; the explicit
    // noteFront() that follows does.
    activate(501);
    history().noteFront();
    EXPECT_EQ(history().order(), (QList<quint32>{note, dialog}));
}

// The two numbers put in by hand show that a look which finds nothing to record leaves the
// existing entries and their order as they were.
TEST_F(FocusHistoryTest, AFloatingWindowInFrontRecordsNothingAndKeepsTheOrder)
{
    history().use(1);
    history().use(2);
    open(501, QStringLiteral("AXFloatingWindow"));

    history().noteFront();
    EXPECT_EQ(history().order(), (QList<quint32>{2, 1}));
}

TEST_F(FocusHistoryTest, ThisProgramInFrontRecordsNothing)
{
    // The simulated program gets the process id of the running test, which makes it the history's
    // own program.
    const qint64 own = QCoreApplication::applicationPid();
    program(own, QStringLiteral("Tavelin"));
    const quint32 other = open(501);
    open(own);
    // The own window was opened last and is in front for this first look. Had it been recorded, it
    // would show up behind the other window in the final order.
    history().start();
    activate(501);
    // A second is well past the 150 ms delay, so the look for this activation has run before the
    // next one comes.
    advance(std::chrono::seconds(1));
    activate(own);
    advance(std::chrono::seconds(1));

    // Only the other program's window, recorded when it came to the front.
    EXPECT_EQ(history().order(), QList<quint32>{other});
}

TEST_F(FocusHistoryTest, ABurstOfActivationsCostsOneLookAfterTheLast)
{
    const quint32 note = open(501);
    const quint32 mail = open(502);
    history().start(); // looks once, at once
    ASSERT_EQ(focusReads(), 1);
    ASSERT_EQ(history().order(), QList<quint32>{mail});

    activate(501);
    advance(std::chrono::milliseconds(50));
    activate(502);
    advance(std::chrono::milliseconds(50));
    activate(501);
    // The activations come at 0, 50 and 100 ms, and each restarts the 150 ms wait. The look is
    // thus due at 250 ms, and this step stops at 249. Without the restart, looks would already
    // have come at 150 and 200 ms.
    advance(std::chrono::milliseconds(149));
    EXPECT_EQ(focusReads(), 1);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(focusReads(), 2);
    EXPECT_EQ(history().order(), (QList<quint32>{note, mail}));
    // Leaves time for a leftover request of the earlier activations to show itself as a third
    // read.
    advance(std::chrono::seconds(1));
    EXPECT_EQ(focusReads(), 2);
}

// The first request would be due at 150 ms. The second, made at 100 ms, moves the look to 250 ms,
// so there is still no read at 249 ms and exactly one at 250. The history is not started here, so
// the count begins at 0.
TEST_F(FocusHistoryTest, NoteSoonReplacesTheEarlierRequest)
{
    open(501);
    history().noteSoon();
    advance(std::chrono::milliseconds(100));
    history().noteSoon();
    advance(std::chrono::milliseconds(149));
    EXPECT_EQ(focusReads(), 0);
    advance(std::chrono::milliseconds(1));
    EXPECT_EQ(focusReads(), 1);
}

TEST_F(FocusHistoryTest, StartingTwiceFollowsActivationsOnce)
{
    // receivers() expects the signature text the SIGNAL macro makes, and a name that matches no
    // signal would give no count.
    const char* activated = SIGNAL(applicationActivated(platform::RunningApplication));
    // The workspace may have other receivers, so the test compares the counts before and after
    // instead of expecting a fixed number.
    const int before = SignalReceivers::count(desktop().workspace(), activated);
    EXPECT_FALSE(history().isStarted());
    history().start();
    history().start();
    EXPECT_TRUE(history().isStarted());
    EXPECT_EQ(SignalReceivers::count(desktop().workspace(), activated), before + 1);
    // Without a front window, the first look finds nothing.
    EXPECT_TRUE(history().order().isEmpty());
}

TEST_F(FocusHistoryTest, AGoneHistoryNeitherLooksNorFollows)
{
    open(501);
    history().start();
    // Taken after start(), whose immediate look is part of the count, and before the request that
    // must come to nothing.
    const int reads = focusReads();
    history().noteSoon();
    // Destroyed with a look still pending. The activations below then test the other path, the
    // connection to the workspace, and the second of waiting covers both.
    history_.reset();

    activate(502);
    activate(501);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(focusReads(), reads);
}

} // namespace
