/*
 * Wraps one recorder settings form, built over the caller's store and services, in a layout
 * without margins, and takes the highlight colour of its palette from the brand's accent text
 * colour.
 */
#include "settingsui/capture_settings_view.h"

#include "brand/brand.h"

#include <QBoxLayout>

CaptureSettingsView::CaptureSettingsView(PrefsStore& store, RecordingSettings::Services services,
                                         QWidget* parent)
    : QWidget(parent), form_(new RecordingSettings(store, std::move(services), this))
{
    // Tinted as the shell's settings window is.
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, Brand::accentText(tinted));
    setPalette(tinted);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form_);
}
