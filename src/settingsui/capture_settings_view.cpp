#include "settingsui/capture_settings_view.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScrollArea>

CaptureSettingsView::CaptureSettingsView(const QList<QWidget*>& sections, QWidget* parent)
    : QWidget(parent)
{
    auto* heading = new QLabel(tr("Recording"), this);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(heading);
    for (QWidget* section : sections)
        column->addWidget(section);
    column->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}
