// The one main of every test executable: headless Qt, QStandardPaths in test mode, a pinned
// locale, the test-run switch on, and a fault's stack written out.
#include "platform/background_work.h"
#include "platform/bundle.h"
#include "platform/character_locale.h"
#include "platform/test_run.h"
#include "support/crash_report.h"
#include "support/test_starts.h"

#include <QLocale>
#include <QStandardPaths>

#ifdef TAVELIN_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // Forked from a server that has the libraries loaded already, this is where a test begins.
    testing_support::test_starts::serveWhenAsked(argc, argv);
    testing_support::reportCrashes();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    platform::TestRun::markActive();
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    ::testing::InitGoogleTest(&argc, argv);
    TestApplication application(argc, argv);
    platform::useUtf8CharacterLocale();
    // A test executable is no program of the suite: it runs without an identifier.
    platform::Bundle::setMain(platform::Bundle::forProgramName(
        QCoreApplication::applicationFilePath(), QCoreApplication::applicationFilePath()));
    const int status = RUN_ALL_TESTS();
    // The work the tests left going off the main thread ends before the application goes.
    platform::BackgroundWork::waitForAll(std::chrono::steady_clock::now() +
                                         platform::BackgroundWork::endLimit);
    return status;
}
