#pragma once

#include <QRectF>
#include <QString>
#include <QWidget>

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

namespace RecordingRowElements {

using Lister = std::function<std::vector<RecordingRowElement>(const QWidget& row)>;
// From now on the rows of the widget class `className` list their spans through `list`.
void install(const QString& className, Lister list);

} // namespace RecordingRowElements
