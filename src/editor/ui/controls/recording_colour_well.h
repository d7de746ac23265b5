#pragma once

#include <QColor>
#include <QToolButton>

// A colour well of the editor's panels: a rounded swatch of its colour that opens a colour
// picker without buttons, each colour picked told at once (`picked`, opaque) while the picker
// stays open. Its name is the picker's title and what assistive tools read.
class RecordingColourWell final : public QToolButton {
    Q_OBJECT

public:
    RecordingColourWell(const QString& name, QWidget* parent = nullptr);

    QColor colour() const { return colour_; }
    // Shows `colour`; tells nothing.
    void setColour(const QColor& colour);

signals:
    void picked(const QColor& colour);

private:
    void open();

    QColor colour_ = Qt::white;
};
