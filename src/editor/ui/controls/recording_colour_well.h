#pragma once

#include <QColor>
#include <QToolButton>

// A colour well: a small button showing a colour, opaque. A click opens the colour dialog
// beside it, without buttons and without an opacity control, and every colour the dialog
// shows is told through `picked`, so a change shows at once and the editor's next step records
// it. The well keeps no colour but the one it was last given. Main thread.
class RecordingColourWell final : public QToolButton {
    Q_OBJECT

public:
    // `title` names the well for assistive tools and heads its dialog.
    explicit RecordingColourWell(const QString& title, QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    const QColor& colour() const { return colour_; }

signals:
    void picked(const QColor& colour);

private:
    QColor colour_;
};
