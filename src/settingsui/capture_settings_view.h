#pragma once

#include "settingsui/recording_settings.h"

#include <QWidget>

// The capture role's settings window content: the recorder settings form, whole, over the
// capture role's own store. The sections the recorder's parts own are placed on the form.
class CaptureSettingsView final : public QWidget {
    Q_OBJECT
public:
    CaptureSettingsView(PrefsStore& store, RecordingSettings::Services services,
                        QWidget* parent = nullptr);

    RecordingSettings& form() const { return *form_; }

private:
    RecordingSettings* form_ = nullptr;
};
