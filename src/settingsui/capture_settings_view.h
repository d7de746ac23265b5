#pragma once

#include <QList>
#include <QWidget>

// The capture role's settings window content: its heading over the sections it is given (the
// recorder's), one under the other in a scrolling column.
class CaptureSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit CaptureSettingsView(const QList<QWidget*>& sections = {}, QWidget* parent = nullptr);
};
