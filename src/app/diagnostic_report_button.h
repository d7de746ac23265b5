#pragma once

#include <QPushButton>

#include <chrono>

// "Copy Diagnostic Report": puts the diagnostic report on the clipboard as plain text, in place
// of whatever was there, and says "Copied" for 3 s.
class DiagnosticReportButton final : public QPushButton {
    Q_OBJECT
public:
    static constexpr auto copiedFor = std::chrono::seconds(3);

    explicit DiagnosticReportButton(QWidget* parent = nullptr);

    void copyReport();

private:
    // Counts the copies, so that only the last one's 3 s bring the title back.
    quint64 copies_ = 0;
};
