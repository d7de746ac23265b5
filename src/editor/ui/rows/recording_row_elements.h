#pragma once

#include <QAccessible>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

// What assistive technologies learn of a timeline row of spans: the row is a list whose
// children are its spans as drawn, back to front, each one element with its name, its place on
// the row and whether it is selected.
struct RecordingRowElement {
    QString name;
    QRectF rect; // in the row's coordinates
    bool selected = false;
};

// What every childless element of a painted row shares with the others: it is in the row's
// window, the row is its parent, and it has no children and no text to set. `Row` is the row's
// widget class.
template <typename Row>
class RecordingRowLeafAccessible : public QAccessibleInterface {
public:
    explicit RecordingRowLeafAccessible(Row* row) : row_(row) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return row_ ? row_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return row_ ? QAccessible::queryAccessibleInterface(row_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    // A rectangle in the row's coordinates, on the screen.
    QRect onScreen(const QRect& local) const
    {
        return row_ ? QRect(row_->mapToGlobal(local.topLeft()), local.size()) : QRect();
    }

    QPointer<Row> row_;
};

namespace RecordingRowElements {

using Lister = std::function<std::vector<RecordingRowElement>(const QWidget& row)>;
// From now on the rows of the widget class `className` list their spans through `list`.
void install(const QString& className, Lister list);

} // namespace RecordingRowElements
