#pragma once

#include <QList>
#include <QWidget>

class MarkupModel;
class MarkupAlignButton;
class QLabel;
class QListWidget;

// One row of the layers list: the annotation's symbol and name, a show/hide button and a delete
// button, tinted while the annotation is selected. Presses outside the buttons go on to the
// list, where a click selects the annotation and a drag moves it.
class MarkupLayerRow final : public QWidget {
    Q_OBJECT

public:
    MarkupLayerRow(MarkupModel& model, qsizetype index, QWidget* parent = nullptr);

    qsizetype index() const { return index_; }
    QString name() const;
    MarkupAlignButton* visibilityButton() const { return visibility_; }
    MarkupAlignButton* deleteButton() const { return delete_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MarkupModel& model_;
    qsizetype index_;
    QLabel* name_ = nullptr;
    MarkupAlignButton* visibility_ = nullptr;
    MarkupAlignButton* delete_ = nullptr;
};

// The side page that lists every annotation, the one in front at the top, to hide, show,
// delete, select and reorder them. Rows are dragged to new places; a drop hands the dragged
// display positions and the position before which they go to the model, which takes one undo
// step for the move.
class MarkupLayersPanel final : public QWidget {
    Q_OBJECT

public:
    explicit MarkupLayersPanel(MarkupModel& model, QWidget* parent = nullptr);

    // The rows, front first.
    QList<MarkupLayerRow*> rows() const;
    QListWidget* list() const { return list_; }
    // What a drop of the rows at these display positions before the row at `to` does.
    void dropRows(const QList<qsizetype>& from, qsizetype to);

private:
    void rebuild();

    MarkupModel& model_;
    QListWidget* list_ = nullptr;
    QLabel* dragNote_ = nullptr;
    QLabel* emptyNote_ = nullptr;
};
