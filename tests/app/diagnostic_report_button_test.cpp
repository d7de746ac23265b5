/*
 * Clicks the report button on the simulated desktop and follows the clipboard and the button's
 * label while the test moves time on by hand.
 */
#include "app/diagnostic_report_button.h"
#include "shared_prefs.h"
#include "support/test_support.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using namespace std::chrono_literals;

class DiagnosticReportButtonTest : public testing_support::SimDesktopTest {};

TEST_F(DiagnosticReportButtonTest, CopiesTheReportAndSaysSoForThreeSecondsAfterTheLastCopy)
{
    sharedPrefs();
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    DiagnosticReportButton button;
    const QString title = button.text();
    EXPECT_EQ(title, QStringLiteral("Copy Diagnostic Report"));

    button.click();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("Tavelin ")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Recent events:")));
    EXPECT_EQ(button.text(), QStringLiteral("Copied"));

    // The second click, at 2 s, restarts the three seconds: at 4 s the first click's period is
    // over, yet the label holds until 5 s.
    advance(2s);
    button.click();
    advance(2s);
    EXPECT_EQ(button.text(), QStringLiteral("Copied"));
    advance(1s);
    EXPECT_EQ(button.text(), title);
}

} // namespace
