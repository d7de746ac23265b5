/*
 * Copies a report made at the moment of the click and keeps a flag that a timer clears again. The
 * flag's changes are announced by copiedChanged, which lets a page show or hide the separate
 * CopiedMark without the two classes knowing each other.
 */
#include "settingsui/diagnostic_report_button.h"

#include "brand/symbols.h"
#include "platform/platform.h"
#include "platform/scheduler.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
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
    // Calling an empty std::function would throw, so a button without a maker copies an empty text
    // instead.
    clipboard->setText(makeReport_ ? makeReport_() : QString());
    setCopied(true);
    // Each copy ends the copied state 3 s on, so a second copy meanwhile does not prolong it.
    platform::Platform::current().scheduler().after(
        copiedFor, [self = QPointer<DiagnosticReportButton>(this)] {
            // The button may be destroyed before the delay ends; the guarded pointer is then null.
            if (self)
                self->setCopied(false);
        });
}

void DiagnosticReportButton::setCopied(bool copied)
{
    // Only real changes are signalled: a second copy while the mark is up emits nothing.
    if (copied_ == copied)
        return;
    copied_ = copied;
    emit copiedChanged(copied);
}

CopiedMark::CopiedMark(QWidget* parent) : QWidget(parent)
{
    const QColor green(52, 199, 89);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("copiedIcon"));
    // Makes the icon as tall as a line of text.
    const int side = fontMetrics().height();
    icon_->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), side, green,
                                     devicePixelRatioF()));
    text_ = new QLabel(tr("Copied"), this);
    text_->setObjectName(QStringLiteral("copiedText"));
    text_->setTextFormat(Qt::PlainText);
    QPalette tinted = text_->palette();
    tinted.setColor(QPalette::WindowText, green);
    text_->setPalette(tinted);
    line->addWidget(icon_);
    line->addWidget(text_);
}
