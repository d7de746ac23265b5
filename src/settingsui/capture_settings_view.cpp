#include "settingsui/capture_settings_view.h"

#include <QBoxLayout>
#include <QLabel>

CaptureSettingsView::CaptureSettingsView(QWidget* parent) : QWidget(parent)
{
    auto* heading = new QLabel(tr("Recording"), this);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    heading->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addStretch();
}
