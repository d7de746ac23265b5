#pragma once

#include "markup/annotation.h"
#include "markup/framing.h"
#include "markup/markup_model.h"

#include <QImage>

#include <memory>

// The edit both sides of the toolbar's X11 test know: a picture with one red box on it, framed
// with a white margin.
inline std::unique_ptr<MarkupModel> markupPeerModel()
{
    QImage picture(QSize(160, 100), QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(30, 140, 90));
    auto model = std::make_unique<MarkupModel>(picture);
    model->setPointScale(1);
    Annotation box;
    box.kind = AnnotationKind::rectangle;
    box.points = {QPointF(20, 20), QPointF(90, 70)};
    box.color = Qt::red;
    model->add(box);
    Framing framing;
    framing.padding = 0.1;
    framing.background.kind = Framing::Background::Kind::color;
    framing.background.color = RGBA{1, 1, 1, 1};
    model->setFraming(framing);
    return model;
}
