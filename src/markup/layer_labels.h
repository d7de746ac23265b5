#pragma once

#include <QString>

struct Annotation;

// How an annotation is named and pictured in the layers list.
namespace LayerLabels {

// The symbol catalogue's name of the picture that stands for the annotation.
QString symbol(const Annotation& annotation);
// The short translated label: a text's first 30 characters on one line, a counter's number,
// the emoji itself, a shape's title, else the kind's name.
QString name(const Annotation& annotation);

} // namespace LayerLabels
