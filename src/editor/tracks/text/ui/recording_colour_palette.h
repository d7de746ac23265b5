#pragma once

#include "editor/recording_canvas.h"

#include <QWidget>

#include <vector>

class QToolButton;

// The sixteen preset colours of the editor's inspectors (RecordingColour::palette) as swatches in
// rows of eight, 6 apart and centred, each a circle named by its hex text and outlined in the
// accent while it is the colour shown, all four components alike. A click tells `chosen`; the
// outline follows only what the palette is then shown. The swatches are named "<name>-<n>".
// Main thread.
class RecordingColourPalette final : public QWidget {
    Q_OBJECT

public:
    explicit RecordingColourPalette(const QString& name, QWidget* parent = nullptr);

    void showColour(const RecordingColour& colour);

signals:
    void chosen(const RecordingColour& colour);

private:
    std::vector<QToolButton*> swatches_;
};
