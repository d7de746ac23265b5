#pragma once

#include <QPushButton>

#include <chrono>
#include <functional>

class QLabel;

// "Copy Diagnostic Report": puts the diagnostic report on the clipboard as plain text, in place
// of whatever was there, and counts as copied until 3 s after a copy (the page shows its
// "Copied" mark meanwhile; a copy within those 3 s does not prolong them). The report comes from `makeReport`, which the program that shows
// the button hands it (the report reads the whole running program).
class DiagnosticReportButton final : public QPushButton {
    Q_OBJECT
public:
    static constexpr auto copiedFor = std::chrono::seconds(3);

    using ReportMaker = std::function<QString()>;

    explicit DiagnosticReportButton(ReportMaker makeReport, QWidget* parent = nullptr);

    void copyReport();
    // Whether the report was copied and the 3 s of the copy that set the mark have not ended.
    bool isCopied() const { return copied_; }

signals:
    void copiedChanged(bool copied);

private:
    void setCopied(bool copied);

    ReportMaker makeReport_;
    bool copied_ = false;
};

// The mark beside the button while the report is copied: a green check mark and "Copied".
class CopiedMark final : public QWidget {
    Q_OBJECT
public:
    explicit CopiedMark(QWidget* parent = nullptr);

    QLabel* icon() const { return icon_; }
    QLabel* text() const { return text_; }

private:
    QLabel* icon_ = nullptr;
    QLabel* text_ = nullptr;
};
