/*
 * Runs the current GoogleTest test a second time, in a child process under an unprivileged user,
 * and turns the child's result into this test's own. The user is created first if missing, then
 * setpriv drops the superuser's identity and starts this same executable, filtered to the one
 * test. An environment variable marks the child, which finds itself unprivileged and simply goes
 * on with the test body.
 */
#include "support/ordinary_user.h"

#include "support/test_support.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace testing_support {

namespace {

const char* const userName = "tavelin-test";
const char* const childMarker = "TAVELIN_TEST_AS_ORDINARY_USER";

// GTEST_SKIP returns from the function it stands in, which must return void, so the bool function
// below cannot use it directly.
void skip(const QString& reason)
{
    GTEST_SKIP() << reason.toStdString();
}

bool userExists()
{
    return ::getpwnam(userName) != nullptr;
}

// Several test processes may ask at once; the user database takes one writer at a time.
bool ensureUser()
{
    return testing_support::waitUntil(
        [] {
            if (userExists())
                return true;
            QProcess::execute(QStringLiteral("/usr/sbin/useradd"),
                              {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                               QStringLiteral("--home-dir"), QStringLiteral("/nonexistent"),
                               QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                               QStringLiteral("--user-group"), QString::fromLatin1(userName)});
            // Asked again instead of trusting useradd's exit code: it may have failed because
            // another process just created the user.
            return userExists();
        },
        std::chrono::seconds(30));
}

} // namespace

bool continueAsOrdinaryUser()
{
    if (::geteuid() != 0)
        return true;
    // Without the marker, a child that kept the superuser's identity would start a child of its
    // own, without end.
    if (qEnvironmentVariableIsSet(childMarker)) {
        ADD_FAILURE() << "the child run is still the superuser's";
        return false;
    }
    if (!ensureUser()) {
        skip(QStringLiteral("no ordinary user to run as: user %1 could not be created")
                 .arg(QString::fromLatin1(userName)));
        return false;
    }
    const passwd* user = ::getpwnam(userName);
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;

    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') +
                           QString::fromLatin1(test->name());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childMarker), QStringLiteral("1"));
    // The new user's home does not exist, and the superuser's folders may be closed to it.
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/tmp"));
    environment.insert(QStringLiteral("TMPDIR"), QStringLiteral("/tmp"));
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QStringLiteral("/"));
    // Supplementary groups are cleared too, as they could still grant access. Colour is off
    // because its escape codes would break up the result lines searched for below.
    child.start(QStringLiteral("/usr/bin/setpriv"),
                {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
                 QStringLiteral("--clear-groups"), QStringLiteral("--"),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_color=no")});
    if (!child.waitForStarted()) {
        skip(QStringLiteral("setpriv could not start: ") + child.errorString());
        return false;
    }
    if (!child.waitForFinished(120'000)) {
        child.kill();
        child.waitForFinished();
        ADD_FAILURE() << "the run as " << userName << " did not end";
        return false;
    }
    const QString output = QString::fromUtf8(child.readAll());
    // Checked before the exit code, since a skipped test also exits with 0.
    if (output.contains(QLatin1String("[  SKIPPED ] 1 test"))) {
        skip(QStringLiteral("skipped when run as %1:\n%2")
                 .arg(QString::fromLatin1(userName), output));
        return false;
    }
    // The exit code alone is not enough: a filter that matches no test exits with 0 as well.
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                output.contains(QLatin1String("[  PASSED  ] 1 test")))
        << "run as " << userName << ":\n"
        << output.toStdString();
    return false;
}

} // namespace testing_support
