#include "settingsui/diagnostic_report_button.h"
#include "support/test_support.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using namespace std::chrono_literals;

class DiagnosticReportButtonTest : public testing_support::SimDesktopTest {};

TEST_F(DiagnosticReportButtonTest, CopiesTheReportAndSaysSoForThreeSecondsAfterTheLastCopy)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    int made = 0;
    DiagnosticReportButton button([&made] {
        ++made;
        return QStringLiteral("Tavelin 1.0 (7)\nRecent events:\n");
    });
    const QString title = button.text();
    EXPECT_EQ(title, QStringLiteral("Copy Diagnostic Report"));

    button.click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Tavelin 1.0 (7)\nRecent events:\n"));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(button.text(), QStringLiteral("Copied"));

    advance(2s);
    button.click();
    advance(2s);
    EXPECT_EQ(button.text(), QStringLiteral("Copied"));
    advance(1s);
    EXPECT_EQ(button.text(), title);
}

} // namespace
