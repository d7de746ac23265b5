/*
 * Shows the library's shapes as a grid of icon cells and turns a click into the model's current
 * shape. Each cell draws its icon through the annotation renderer and keeps the pixmap until the
 * palette or the screen's pixel ratio changes. The tint of the current shape is not set by the
 * click itself: it follows the model's signals through refresh, so a change made elsewhere shows
 * here as well.
 */
#include "markup/ui/markup_shape_gallery.h"

#include "markup/annotation.h"
#include "markup/markup_model.h"
#include "markup/markup_render.h"
#include "markup/ui/markup_panel_parts.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace MarkupShapeIcon {

QPixmap picture(SnapShape shape, qreal side, bool dark, qreal devicePixelRatio)
{
    // Real pixels, at least one so the image is never empty: a side of 22 at ratio 1.5 gives 33.
    const int pixels = qMax(1, qRound(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted below.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps the 90-unit box of the icon points onto the image, so the stroke width of 5 scales
        // along with the shape.
        painter.scale(pixels / 90.0, pixels / 90.0);
        Annotation annotation;
        annotation.kind = AnnotationKind::shape;
        annotation.shape = shape;
        annotation.points = SnapShapes::iconPoints(shape);
        // Gives 230 on a dark palette and 64 on a light one.
        const int grey = qRound((dark ? 0.9 : 0.25) * 255);
        annotation.color = QColor(grey, grey, grey);
        annotation.width = 5;
        annotation.style.arrow = AnnotationStyle::Arrow::straight;
        annotation.style.fill = AnnotationStyle::Fill::solid;
        MarkupRender::draw(painter, annotation, QImage());
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    // Makes the 33-pixel image count as 22 points wide again when drawn.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace MarkupShapeIcon

MarkupShapeCell::MarkupShapeCell(SnapShape shape, QWidget* parent)
    : MarkupHoverButton(parent), shape_(shape)
{
    setToolTip(SnapShapes::title(shape));
    setAccessibleName(SnapShapes::title(shape));
    setAttribute(Qt::WA_Hover);
    setFixedSize(30, 30);
}

void MarkupShapeCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackdrop(painter, 4);
    // Built at the first paint and again when the window moves to a screen with another pixel
    // ratio, since the old pixmap would be scaled there.
    if (icon_.isNull() || !qFuzzyCompare(icon_.devicePixelRatio(), devicePixelRatioF()))
        icon_ = MarkupShapeIcon::picture(shape_, 22, MarkupShapeIcon::isDark(palette()),
                                         devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - 22) / 2.0, (height() - 22) / 2.0), icon_);
}

void MarkupShapeCell::changeEvent(QEvent* event)
{
    // The icons follow the palette between light and dark.
    if (event->type() == QEvent::PaletteChange) {
        icon_ = QPixmap();
        update();
    }
    MarkupHoverButton::changeEvent(event);
}

MarkupShapeGallery::MarkupShapeGallery(MarkupModel& model, int columns, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("markupShapeGallery"));
    // Twelve 30-point cells with 3-point gaps take 393; the grid and stack margins add 28, which
    // makes 421 and fits.
    setFixedWidth(424);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(6);
    // Used as a divisor below, so it must not be zero.
    columns = qMax(1, columns);
    for (ShapeSection section : {ShapeSection::lines, ShapeSection::arrows, ShapeSection::marks}) {
        auto* header = new QLabel(SnapShapes::sectionTitle(section), this);
        QFont medium = header->font();
        medium.setPixelSize(12);
        medium.setWeight(QFont::Medium);
        header->setFont(medium);
        header->setContentsMargins(6, 3, 6, 3);
        // Without this the label would not paint the tinted Window colour set below.
        header->setAutoFillBackground(true);
        QPalette tinted = header->palette();
        QColor back = palette().color(QPalette::WindowText);
        back.setAlphaF(0.06);
        tinted.setColor(QPalette::Window, back);
        header->setPalette(tinted);
        headers_.append(header);
        stack->addWidget(header);

        auto* grid = new QGridLayout;
        grid->setContentsMargins(4, 0, 4, 0);
        grid->setSpacing(3);
        grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        int at = 0;
        for (SnapShape shape : SnapShapes::shapes(section)) {
            auto* cell = new MarkupShapeCell(shape, this);
            connect(cell, &QAbstractButton::clicked, this, [this, shape] {
                // The model is set before done goes out, so whoever closes the popover already
                // finds the new shape in place.
                model_.pickShape(shape);
                emit done();
            });
            // With 12 columns the thirteenth shape, at 12, starts the second row.
            grid->addWidget(cell, at / columns, at % columns);
            cells_.append(cell);
            ++at;
        }
        stack->addLayout(grid);
    }
    stack->addStretch(1);
    // The tint depends on both the tool and the shape, hence two signals.
    connect(&model_, &MarkupModel::toolChanged, this, &MarkupShapeGallery::refresh);
    connect(&model_, &MarkupModel::settingsChanged, this, &MarkupShapeGallery::refresh);
    refresh();
}

MarkupShapeCell* MarkupShapeGallery::cell(SnapShape shape) const
{
    for (MarkupShapeCell* cell : cells_)
        if (cell->shape() == shape)
            return cell;
    return nullptr;
}

void MarkupShapeGallery::refresh()
{
    // setOn ignores an unchanged state, so just the cells that gain or lose the tint repaint.
    for (MarkupShapeCell* cell : cells_)
        cell->setOn(model_.tool() == MarkupTool::shapes && model_.shape() == cell->shape());
}
