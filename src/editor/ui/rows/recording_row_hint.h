#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// What an empty row of spans shows at its left: its words of help and a button named "hintAdd"
// adding a span at the playhead. Presses on the words reach the row, which draws a span there.
class RecordingRowHint final : public QWidget {
    Q_OBJECT

public:
    RecordingRowHint(const QString& words, QWidget* row);

    QPushButton* addButton() const { return add_; }
    // Lays the hint 30 points high, 8 points past the start of the timeline, in the middle of
    // the row's height.
    void place();

private:
    QPushButton* add_ = nullptr;
};
