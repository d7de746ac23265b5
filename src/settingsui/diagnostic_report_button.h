#pragma once

#include <QPushButton>

#include <chrono>
#include <functional>

// "Copy Diagnostic Report": puts the diagnostic report on the clipboard as plain text, in place
// of whatever was there, and says "Copied" for 3 s. The report comes from `makeReport`, which
// the program that shows the button hands it (the report reads the whole running program).
class DiagnosticReportButton final : public QPushButton {
    Q_OBJECT
public:
    static constexpr auto copiedFor = std::chrono::seconds(3);

    using ReportMaker = std::function<QString()>;

    explicit DiagnosticReportButton(ReportMaker makeReport, QWidget* parent = nullptr);

    void copyReport();

private:
    ReportMaker makeReport_;
    // Counts the copies, so that only the last one's 3 s bring the title back.
    quint64 copies_ = 0;
};
