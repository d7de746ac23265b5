#pragma once

#include <QWidget>

// The capture role's settings window content; its form is still empty.
class CaptureSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit CaptureSettingsView(QWidget* parent = nullptr);
};
