#include "settingsui/diagnostic_report_button.h"

#include "platform/platform.h"
#include "platform/scheduler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

DiagnosticReportButton::DiagnosticReportButton(ReportMaker makeReport, QWidget* parent)
    : QPushButton(tr("Copy Diagnostic Report"), parent), makeReport_(std::move(makeReport))
{
    connect(this, &QPushButton::clicked, this, &DiagnosticReportButton::copyReport);
}

void DiagnosticReportButton::copyReport()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(makeReport_ ? makeReport_() : QString());
    setText(tr("Copied"));
    const quint64 copy = ++copies_;
    platform::Platform::current().scheduler().after(
        copiedFor, [self = QPointer<DiagnosticReportButton>(this), copy] {
            if (self && self->copies_ == copy)
                self->setText(tr("Copy Diagnostic Report"));
        });
}
