#pragma once

#include "editor/recording_editor_model.h"
#include "editor/tracks/masks/recording_masks.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The key points of a moving mask in its inspector: how many there are, steps to the one
// before or after the playhead, and deleting the one under it. Follows the model and the
// playhead. Empty once the mask is gone. Main thread.
class RecordingMaskKeyRow final : public QWidget {
    Q_OBJECT

public:
    RecordingMaskKeyRow(RecordingEditorModel& model, const QUuid& mask, QWidget* parent = nullptr);

    // "1 key point", "3 key points".
    static QString count(std::size_t keys);

    // The controls, by object name: "keyCount", "previousKey", "nextKey", "deleteKey".

private:
    void follow();

    RecordingEditorModel& model_;
    QUuid mask_;
    QLabel* count_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* delete_ = nullptr;
};

// The mask inspector: the sidebar shows it in place of its tabs while a mask is selected. A
// header with "Done", then the mask's kind with its strength or colour, its shape with corner
// radius and soft edges, whether and how it moves with its key points, and deleting it. Tiles,
// swatches, pickers, the switch and buttons are one undo step each; sliders are live while
// dragged and one step when let go; the colour well is live until the next step. Shows only its
// header once the mask is gone. Main thread.
class RecordingMaskPanel final : public QWidget {
    Q_OBJECT

public:
    RecordingMaskPanel(RecordingEditorModel& model, const QUuid& mask, QWidget* parent = nullptr);

    std::optional<RecordingMask> current() const;
    // "50 %" for 0.5 and "12 pt" for 12.4, in the user's locale.
    static QString percent(double value);
    static QString points(double value);

    // The controls, by object name: "done", "delete"; tiles "kind-<n>"; swatches "colour-<n>";
    // the well "well-colour"; sliders "slider-<name>" with "value-<name>" (intensity, blockSize,
    // dim, radius, feather); "shape-<n>", "motion-<n>", "moves"; "keyRow"; help texts "help-<name>".

private:
    void follow();
    void build(const RecordingMask& mask);
    // Sets one field of the mask, live or as one step.
    void change(bool live, const std::function<void(RecordingMask&)>& edit);

    RecordingEditorModel& model_;
    QUuid mask_;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyColumn_ = nullptr;
    // What the controls were built for: they are built again when it changes.
    struct Shape {
        RecordingMaskKind kind;
        RecordingMaskShape shape;
        int keys;
        bool operator==(const Shape&) const = default;
    };
    std::optional<Shape> built_;
    std::function<void(const RecordingMask&)> show_;
};
