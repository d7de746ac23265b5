#include "settingsui/diagnostic_report_button.h"
#include "support/test_support.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using namespace std::chrono_literals;

class DiagnosticReportButtonTest : public testing_support::SimDesktopTest {};

TEST_F(DiagnosticReportButtonTest, CopiesTheReportAndSaysSoForThreeSecondsAfterTheFirstCopy)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("something else"));
    int made = 0;
    DiagnosticReportButton button([&made] {
        ++made;
        return QStringLiteral("Tavelin 1.0 (7)\nRecent events:\n");
    });
    QList<bool> marks;
    QObject::connect(&button, &DiagnosticReportButton::copiedChanged,
                     [&marks](bool copied) { marks << copied; });
    EXPECT_EQ(button.text(), QStringLiteral("Copy Diagnostic Report"));
    EXPECT_FALSE(button.isCopied());

    button.click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Tavelin 1.0 (7)\nRecent events:\n"));
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(button.isCopied());
    // The button keeps its title: the mark beside it says it was copied.
    EXPECT_EQ(button.text(), QStringLiteral("Copy Diagnostic Report"));

    // A second copy within the 3 s copies again but leaves the mark's end where it was.
    advance(2s);
    button.click();
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(button.isCopied());
    advance(1s);
    EXPECT_FALSE(button.isCopied());
    advance(2s);
    EXPECT_FALSE(button.isCopied());
    EXPECT_EQ(marks, (QList<bool>{true, false}));
}

} // namespace
