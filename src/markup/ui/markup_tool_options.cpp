/*
 * Builds an options row out of four alternative rows for text, crop, blur and drawing, and shows
 * the one that fits the model's tool and selection. The rows are made once; afterwards rebuild()
 * hides and shows them and copies the model's values in, with rowFor() choosing the row and
 * groupsFor() the groups of the drawing row. User input goes the other way, from a widget's signal
 * to the model, whose own signals lead back to rebuild(). m_updating is set during the copying so
 * that the sliders and the spin box do not answer with a write.
 */
#include "markup/ui/markup_tool_options.h"

#include "brand/tavelin_colors.h"
#include "markup/crop_ratios.h"
#include "markup/markup_model.h"
#include "markup/snap_shape.h"
#include "markup/ui/markup_text_options.h"
#include "markup/ui/markup_tool_label.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QSpinBox>
#include <QStackedLayout>
#include <QToolButton>

#include <cmath>

namespace {

// The context must match the one in the QT_TRANSLATE_NOOP marks further down, or the marked
// strings stay untranslated. rebuild() relies on this function too, as it looks up buttons by the
// text it gives.
QString toolOptionText(const char* text)
{
    return QCoreApplication::translate("MarkupToolOptions", text);
}

QLabel* toolOptionCaption(const QString& text, QWidget* parent, bool primary = false)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    if (!primary) {
        QPalette palette = label->palette();
        const QColor secondary = TavelinColors::secondary(palette);
        palette.setColor(QPalette::WindowText, secondary);
        label->setPalette(palette);
    }
    return label;
}

QLabel* toolOptionSymbol(const QString& symbol, int size, QWidget* parent)
{
    const QColor secondary = TavelinColors::secondary(parent->palette());
    auto* label = new QLabel(parent);
    label->setPixmap(MarkupSymbol::pixmap(symbol, size, secondary));
    return label;
}

// Draws the shape's sample points as an outline, fitted to a square of `side` points at twice the
// pixels. A shape without sample points gives a clear pixmap, which also keeps first() and last()
// from being called on an empty list.
QPixmap toolOptionShapeIcon(SnapShape shape, int side, const QColor& colour)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    const QList<QPointF> points = SnapShapes::iconPoints(shape);
    if (points.isEmpty())
        return pixmap;
    QPainterPath path = SnapShapes::outline(shape, points, QRectF(points.first(), points.last()).normalized(), {});
    const QRectF bounds = path.boundingRect();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves a margin of 1 point for the line. With a side of 18 and bounds of 40 by 20 the scale
    // is 16 / 40 = 0.4. The lower limit of 1.0 prevents a division by zero when the outline has no
    // extent.
    const double scale = (side - 2) / qMax(1.0, qMax(bounds.width(), bounds.height()));
    // These act on the outline from the last call to the first: its centre moves to the origin, it
    // is scaled, then it moves to the middle of the icon.
    painter.translate(side / 2.0, side / 2.0);
    painter.scale(scale, scale);
    painter.translate(-bounds.center());
    // The painter scales the pen too, so the width is divided first: at a scale of 0.4 it is 3.75,
    // which comes out as 1.5 points.
    painter.setPen(QPen(colour, 1.5 / scale));
    painter.drawPath(path);
    return pixmap;
}

// The thickness preview: a capsule of the current colour as high as half the width.
class ThicknessPreview final : public QWidget {
public:
    explicit ThicknessPreview(MarkupModel& model, QWidget* parent) : QWidget(parent), m_model(model)
    {
        setFixedSize(22, 12);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the width, held between 1 and 12, the height of the widget. A width of 10 gives 5,
        // placed 3.5 from the top; 40 would give 20 and is cut to 12.
        const double height = qMin(12.0, qMax(1.0, m_model.width() * 0.5));
        const QRectF capsule(0, (12 - height) / 2, 22, height);
        QPainterPath path;
        path.addRoundedRect(capsule, height / 2, height / 2);
        painter.fillPath(path, m_model.color());
    }

private:
    MarkupModel& m_model;
};

} // namespace

// Fills the popup with Free and the ratios of CropRatios, then follows the model. The item data
// links an entry to its ratio: -1 for Free, otherwise the index in CropRatios::all().
MarkupCropRatioPicker::MarkupCropRatioPicker(MarkupModel& model, QWidget* parent)
    : QWidget(parent), m_model(model)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_popup = new QComboBox(this);
    QFont font = m_popup->font();
    font.setPixelSize(12);
    m_popup->setFont(font);
    m_popup->setIconSize({20, 18});
    m_popup->addItem(toolOptionText("Free"), -1);
    const auto& ratios = CropRatios::all();
    for (int i = 0; i < int(ratios.size()); ++i)
        m_popup->addItem(QString::fromUtf8(ratios[i].name), i);
    paintIcons();
    m_popup->setToolTip(toolOptionText("Proportions of the crop frame"));
    layout->addWidget(m_popup);
    // activated comes from a choice by the user and not from setCurrentIndex(), so update() can
    // move the popup without writing to the model.
    connect(m_popup, &QComboBox::activated, this, [this](int index) {
        const int tag = m_popup->itemData(index).toInt();
        const auto& all = CropRatios::all();
        if (tag < 0 || tag >= int(all.size()))
            m_model.setCropRatio(std::nullopt);
        else
            m_model.setCropRatio(all[tag].ratio);
    });
    connect(&m_model, &MarkupModel::cropChanged, this, &MarkupCropRatioPicker::update);
    connect(&m_model, &MarkupModel::settingsChanged, this, &MarkupCropRatioPicker::update);
    update();
}

// Compares with a tolerance, as ratios are fractions held in doubles: 1.7778 matches 1.77778,
// being 0.00002 apart, while 1.77 does not. The first match wins. A ratio that is not in the list
// gives -1, the tag of Free.
int MarkupCropRatioPicker::tagFor(std::optional<double> ratio)
{
    if (!ratio)
        return -1;
    const auto& all = CropRatios::all();
    for (int i = 0; i < int(all.size()); ++i) {
        if (std::abs(all[i].ratio - *ratio) < 0.0001)
            return i;
    }
    return -1;
}

QIcon MarkupCropRatioPicker::ratioIcon(std::optional<double> ratio, const QPalette& palette)
{
    // The picture is a mask: its strokes take the colour, its clear parts stay clear.
    const QImage mask = CropRatios::icon(ratio);
    // Works on a converted copy, so the mask serves for both colours. SourceIn keeps the alpha
    // already in the image and takes the colour from the fill, which needs a format with an alpha
    // channel.
    const auto tinted = [&mask](const QColor& colour) {
        QImage image = mask.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
        painter.end();
        return QPixmap::fromImage(image);
    };
    QIcon icon;
    icon.addPixmap(tinted(palette.color(QPalette::ButtonText)), QIcon::Normal);
    icon.addPixmap(tinted(palette.color(QPalette::HighlightedText)), QIcon::Selected);
    return icon;
}

// Picks the icon by the tag in the item data and not by the row, because Free shifts the ratios by
// one: row 1 carries tag 0.
void MarkupCropRatioPicker::paintIcons()
{
    const auto& all = CropRatios::all();
    for (int index = 0; index < m_popup->count(); ++index) {
        const int tag = m_popup->itemData(index).toInt();
        const std::optional<double> ratio =
            tag >= 0 && tag < int(all.size()) ? std::optional(all[tag].ratio) : std::nullopt;
        m_popup->setItemIcon(index, ratioIcon(ratio, m_popup->palette()));
    }
}

void MarkupCropRatioPicker::changeEvent(QEvent* event)
{
    // The icons have their colours painted in, so they have to be drawn anew when the palette
    // changes, for instance between a light and a dark look.
    if (event->type() == QEvent::PaletteChange)
        paintIcons();
    QWidget::changeEvent(event);
}

int MarkupCropRatioPicker::shownTag() const
{
    return m_popup->currentData().toInt();
}

// Hides QWidget::update(): a call by this name on the picker brings the popup in line with the
// model and is not a request to repaint. A tag already shown is left alone.
void MarkupCropRatioPicker::update()
{
    const int wanted = tagFor(m_model.cropRatio());
    if (shownTag() != wanted)
        m_popup->setCurrentIndex(m_popup->findData(wanted));
}

// The order of the tests is the order of priority. Text controls come before the crop tool, and
// the crop tool before a selected blur, so a blur still selected while cropping shows the crop
// row.
MarkupToolOptions::Row MarkupToolOptions::rowFor(const MarkupModel& model)
{
    if (model.showsTextControls())
        return Row::text;
    if (model.tool() == MarkupTool::crop)
        return Row::crop;
    if (model.tool() == MarkupTool::blur || model.selectedBlur())
        return Row::blur;
    return Row::drawing;
}

// Collects the groups from the tool, the kind of the selected annotation and the active shape
// together. With no active shape, a rectangle tool with nothing selected gives fill, dashed and
// thickness, and the select tool with an arrow selected gives arrow heads, dashed and thickness.
// The order of the list has no effect in rebuild(), which asks just whether a group is in it.
QList<MarkupToolOptions::Group> MarkupToolOptions::groupsFor(const MarkupModel& model)
{
    using K = AnnotationKind;
    const MarkupTool t = model.tool();
    const std::optional<AnnotationKind> k = model.selectedKind();
    const std::optional<SnapShape> s = model.activeShape();
    const bool boxTool = t == MarkupTool::rectangle || t == MarkupTool::ellipse;
    const bool boxKind = k == K::rectangle || k == K::ellipse;
    QList<Group> groups;
    if (t == MarkupTool::shapes && !k)
        groups.append(Group::shapeLabel);
    if (k == K::arrow)
        groups.append(Group::arrowHeads);
    if (boxTool || boxKind || (s && SnapShapes::isClosed(*s)))
        groups.append(Group::fill);
    if (boxTool || boxKind || k == K::arrow || s)
        groups.append(Group::dashed);
    if (t == MarkupTool::counter || k == K::counter)
        groups.append(Group::counter);
    if (t == MarkupTool::emoji)
        groups.append(Group::emoji);
    if ((t != MarkupTool::select && t != MarkupTool::eraser && t != MarkupTool::spotlight)
        || (t == MarkupTool::select && k))
        groups.append(Group::thickness);
    if (t == MarkupTool::eraser)
        groups.append(Group::eraserHint);
    if (t == MarkupTool::spotlight)
        groups.append(Group::spotlightHint);
    if (t == MarkupTool::select && !k)
        groups.append(Group::selectionHint);
    return groups;
}

MarkupToolOptions::MarkupToolOptions(MarkupModel& model, QStringList emojis,
                                     QList<std::optional<QString>> fontNames, QWidget* parent)
    : QWidget(parent), m_model(model), m_emojis(std::move(emojis))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The rows stand side by side in one layout. A hidden widget takes no room in it, so the
    // visible row gets the place to itself.
    auto* stack = new QHBoxLayout(this);
    stack->setSizeConstraint(QLayout::SetMinimumSize);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    m_text = new MarkupTextOptions(m_model, std::move(fontNames), this);
    stack->addWidget(m_text);

    m_cropRow = new QWidget(this);
    m_cropLayout = new QHBoxLayout(m_cropRow);
    m_cropLayout->setContentsMargins(0, 0, 0, 0);
    m_cropLayout->setSpacing(6);
    m_cropLayout->addWidget(toolOptionCaption(toolOptionText("Proportions"), m_cropRow));
    m_cropLayout->addWidget(new MarkupCropRatioPicker(m_model, m_cropRow));
    stack->addWidget(m_cropRow);

    m_blurRow = new QWidget(this);
    m_blurRow->setToolTip(toolOptionText("Blur strength"));
    auto* blur = new QHBoxLayout(m_blurRow);
    blur->setContentsMargins(0, 0, 0, 0);
    blur->setSpacing(6);
    // The blur mode: two segments, Pixelate (0) and Black box (1).
    auto* modes = new QWidget(m_blurRow);
    modes->setToolTip(
        toolOptionText("A black box hides for sure: nothing can be guessed under it"));
    auto* modeLine = new QHBoxLayout(modes);
    modeLine->setContentsMargins(0, 0, 0, 0);
    modeLine->setSpacing(0);
    m_blurMode = new QButtonGroup(modes);
    for (const char* title : {QT_TRANSLATE_NOOP("MarkupToolOptions", "Pixelate"),
                              QT_TRANSLATE_NOOP("MarkupToolOptions", "Black box")}) {
        QToolButton* segment = MarkupPanelParts::segment(toolOptionText(title), modes);
        // The id is the number of buttons added before this one. The click handler below and
        // rebuild() rely on these ids, so the titles must keep their order.
        m_blurMode->addButton(segment, int(m_blurMode->buttons().size()));
        modeLine->addWidget(segment);
    }
    connect(m_blurMode, &QButtonGroup::idClicked, this, [this](int id) {
        const bool redact = id == 1;
        m_model.changeStyle([redact](AnnotationStyle& style) { style.redact = redact; });
    });
    blur->addWidget(modes);
    m_blurStrength = new QWidget(m_blurRow);
    auto* strength = new QHBoxLayout(m_blurStrength);
    strength->setContentsMargins(0, 0, 0, 0);
    strength->setSpacing(6);
    strength->addWidget(toolOptionSymbol(QStringLiteral("square.grid.3x3"), 11, m_blurStrength));
    m_blurSlider = new QSlider(Qt::Horizontal, m_blurStrength);
    // The slider works in whole numbers, so the level is held in thousandths: 250 stands for 0.25.
    m_blurSlider->setRange(0, 1000);
    m_blurSlider->setFixedWidth(110);
    // valueChanged also fires on the setValue() in rebuild(), and the guard stops that from
    // writing a rounded level back to the model.
    connect(m_blurSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_updating)
            m_model.setBlurLevel(value / 1000.0);
    });
    strength->addWidget(m_blurSlider);
    strength->addWidget(toolOptionSymbol(QStringLiteral("square.grid.2x2.fill"), 13, m_blurStrength));
    blur->addWidget(m_blurStrength);
    stack->addWidget(m_blurRow);

    m_drawingRow = new QWidget(this);
    auto* drawing = new QHBoxLayout(m_drawingRow);
    drawing->setContentsMargins(0, 0, 0, 0);
    drawing->setSpacing(6);
    // This list sets the order on screen. It has to name the groups with a counter, emoji,
    // thickness or shape widget, because rebuild() uses those widgets without a null check.
    for (Group group : {Group::shapeLabel, Group::arrowHeads, Group::fill, Group::dashed,
                        Group::counter, Group::emoji, Group::thickness, Group::eraserHint,
                        Group::spotlightHint, Group::selectionHint}) {
        QWidget* widget = makeGroup(group);
        drawing->addWidget(widget);
        m_groups.append({group, widget});
    }
    stack->addWidget(m_drawingRow);

    for (auto signal : {&MarkupModel::toolChanged, &MarkupModel::selectionChanged,
                        &MarkupModel::settingsChanged, &MarkupModel::annotationsChanged,
                        &MarkupModel::textChanged})
        connect(&m_model, signal, this, &MarkupToolOptions::rebuild);
    rebuild();
}

// The new button has no parent until addWidget() passes it to the widget the layout is set on, so
// the layout should already be installed. m_styleButtons keeps a plain pointer for styleButton()
// to search.
MarkupAlignButton* MarkupToolOptions::addStyleButton(QHBoxLayout* layout, const QString& symbol,
                                                     const QString& help)
{
    auto* button = new MarkupAlignButton(symbol, help);
    layout->addWidget(button);
    m_styleButtons.append(button);
    return button;
}

MarkupAlignButton* MarkupToolOptions::styleButton(const QString& help) const
{
    for (MarkupAlignButton* button : m_styleButtons) {
        if (button->toolTip() == help)
            return button;
    }
    return nullptr;
}

QWidget* MarkupToolOptions::group(Group group) const
{
    for (const auto& [kind, widget] : m_groups) {
        if (kind == group)
            return widget;
    }
    return nullptr;
}

QWidget* MarkupToolOptions::makeGroup(Group group)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    using Arrow = AnnotationStyle::Arrow;
    using Fill = AnnotationStyle::Fill;
    switch (group) {
    case Group::shapeLabel:
        layout->setSpacing(4);
        m_shapeIcon = new QLabel(widget);
        m_shapeTitle = new QLabel(widget);
        layout->addWidget(m_shapeIcon);
        layout->addWidget(m_shapeTitle);
        break;
    case Group::arrowHeads: {
        const std::tuple<const char*, const char*, Arrow> heads[] = {
            {"arrow.up.right", QT_TRANSLATE_NOOP("MarkupToolOptions", "Straight arrow"), Arrow::straight},
            {"arrow.turn.up.right", QT_TRANSLATE_NOOP("MarkupToolOptions", "Curved arrow"), Arrow::curved},
            {"arrow.up.left.and.arrow.down.right", QT_TRANSLATE_NOOP("MarkupToolOptions", "Double arrow"), Arrow::double_},
            {"arrowshape.right.fill", QT_TRANSLATE_NOOP("MarkupToolOptions", "Bold arrow"), Arrow::bold},
            {"line.diagonal", QT_TRANSLATE_NOOP("MarkupToolOptions", "Line"), Arrow::line},
        };
        for (const auto& [symbol, help, value] : heads) {
            // The value is copied into the lambda, as `heads` is gone by the time of a click. The
            // inner lambda copies it again for changeStyle().
            connect(addStyleButton(layout, QString::fromLatin1(symbol), toolOptionText(help)),
                    &QAbstractButton::clicked, this, [this, value = value] {
                        m_model.changeStyle([value](AnnotationStyle& style) { style.arrow = value; });
                    });
        }
        break;
    }
    case Group::fill: {
        const std::tuple<const char*, const char*, Fill> fills[] = {
            {"square", QT_TRANSLATE_NOOP("MarkupToolOptions", "Outline"), Fill::outline},
            {"square.lefthalf.filled", QT_TRANSLATE_NOOP("MarkupToolOptions", "See-through fill"), Fill::translucent},
            {"square.fill", QT_TRANSLATE_NOOP("MarkupToolOptions", "Solid fill"), Fill::solid},
        };
        for (const auto& [symbol, help, value] : fills) {
            connect(addStyleButton(layout, QString::fromLatin1(symbol), toolOptionText(help)),
                    &QAbstractButton::clicked, this, [this, value = value] {
                        m_model.changeStyle([value](AnnotationStyle& style) { style.fill = value; });
                    });
        }
        break;
    }
    case Group::dashed:
        connect(addStyleButton(layout, QStringLiteral("line.3.horizontal.decrease"),
                               toolOptionText("Dashed line")),
                &QAbstractButton::clicked, this, [this] {
                    m_model.changeStyle([](AnnotationStyle& style) { style.dashed = !style.dashed; });
                });
        break;
    case Group::counter: {
        connect(addStyleButton(layout, QStringLiteral("1.circle.fill"), toolOptionText("Round")),
                &QAbstractButton::clicked, this, [this] {
                    m_model.changeStyle([](AnnotationStyle& style) { style.square = false; });
                });
        connect(addStyleButton(layout, QStringLiteral("1.square.fill"), toolOptionText("Square")),
                &QAbstractButton::clicked, this, [this] {
                    m_model.changeStyle([](AnnotationStyle& style) { style.square = true; });
                });
        layout->addSpacing(6);
        m_counter = new QSpinBox(widget);
        m_counter->setRange(0, 999);
        // The text is cut at the place of the number: "Next: %1" gives the prefix "Next: " and an
        // empty suffix, and a translation may put words after the number. value() gives an empty
        // string when there is no second part.
        const QStringList parts = toolOptionText("Next: %1").split(QStringLiteral("%1"));
        m_counter->setPrefix(parts.value(0));
        m_counter->setSuffix(parts.value(1));
        QFont font = m_counter->font();
        font.setPixelSize(11);
        m_counter->setFont(font);
        m_counter->setToolTip(toolOptionText("The number the next click gives"));
        // Without the guard, showing the model's next number in rebuild() would set it as an
        // override.
        connect(m_counter, &QSpinBox::valueChanged, this, [this](int value) {
            if (!m_updating)
                m_model.setNumberOverride(qMax(value, 0));
        });
        layout->addWidget(m_counter);
        break;
    }
    case Group::emoji:
        m_emoji = new QComboBox(widget);
        m_emoji->addItems(m_emojis);
        m_emoji->setFixedWidth(60);
        connect(m_emoji, &QComboBox::activated, this,
                [this](int index) { m_model.setEmoji(m_emoji->itemText(index)); });
        layout->addWidget(m_emoji);
        break;
    case Group::thickness:
        layout->setSpacing(6);
        layout->addWidget(toolOptionCaption(toolOptionText("Thickness"), widget));
        m_thickness = new QSlider(Qt::Horizontal, widget);
        // Tenths of the width, so the range is 1.0 to 40.0 and 25 stands for 2.5.
        m_thickness->setRange(10, 400);
        m_thickness->setFixedWidth(90);
        connect(m_thickness, &QSlider::valueChanged, this, [this](int value) {
            if (!m_updating)
                m_model.setWidth(value / 10.0);
        });
        layout->addWidget(m_thickness);
        m_thicknessPreview = new ThicknessPreview(m_model, widget);
        m_thicknessPreview->setToolTip(toolOptionText("Thickness"));
        layout->addWidget(m_thicknessPreview);
        break;
    case Group::eraserHint:
        layout->addWidget(toolOptionCaption(
            toolOptionText("Click or drag over the drawings to remove"), widget));
        break;
    case Group::spotlightHint:
        layout->addWidget(toolOptionCaption(toolOptionText("Draw the area to keep bright"), widget));
        break;
    case Group::selectionHint:
        layout->addWidget(toolOptionCaption(
            toolOptionText("Shift-click or draw a frame to select several"), widget));
        break;
    }
    return widget;
}

// Takes over `fields`, which becomes a child of the crop row; null just removes the old ones.
// Those are deleted later from the event loop, so this can be called from one of their own
// signals, but the caller must not go on using them.
void MarkupToolOptions::setCropFields(QWidget* fields)
{
    if (m_cropFields)
        m_cropFields->deleteLater();
    m_cropFields = fields;
    if (fields)
        m_cropLayout->addWidget(fields);
}

// Copies the model's state into the widgets. It must not return early: m_updating would stay set,
// and the sliders and the counter would no longer reach the model.
void MarkupToolOptions::rebuild()
{
    m_updating = true;
    m_row = rowFor(m_model);
    m_text->setVisible(m_row == Row::text);
    m_cropRow->setVisible(m_row == Row::crop);
    m_blurRow->setVisible(m_row == Row::blur);
    m_drawingRow->setVisible(m_row == Row::drawing);

    const AnnotationStyle& style = m_model.style();
    m_blurMode->button(style.redact ? 1 : 0)->setChecked(true);
    m_blurStrength->setVisible(!style.redact);
    m_blurSlider->setValue(int(std::lround(m_model.blurLevel() * 1000)));

    const QList<Group> shown = groupsFor(m_model);
    for (const auto& [kind, widget] : std::as_const(m_groups))
        widget->setVisible(shown.contains(kind));

    // A text without a button is passed over, so the strings below have to stay the same as in
    // makeGroup().
    const auto on = [this](const char* help, bool value) {
        if (MarkupAlignButton* button = styleButton(toolOptionText(help)))
            button->setOn(value);
    };
    using Arrow = AnnotationStyle::Arrow;
    using Fill = AnnotationStyle::Fill;
    on("Straight arrow", style.arrow == Arrow::straight);
    on("Curved arrow", style.arrow == Arrow::curved);
    on("Double arrow", style.arrow == Arrow::double_);
    on("Bold arrow", style.arrow == Arrow::bold);
    on("Line", style.arrow == Arrow::line);
    on("Outline", style.fill == Fill::outline);
    on("See-through fill", style.fill == Fill::translucent);
    on("Solid fill", style.fill == Fill::solid);
    on("Dashed line", style.dashed);
    on("Round", !style.square);
    on("Square", style.square);

    // An override comes before the model's own next number. The spin box limits the value to 999,
    // and the guard keeps such a limited value out of the model.
    m_counter->setValue(int(m_model.numberOverride().value_or(m_model.nextCounter())));
    const int emojiIndex = m_emoji->findText(m_model.emoji());
    // An emoji that is not in the list leaves the popup on its former entry.
    if (emojiIndex >= 0)
        m_emoji->setCurrentIndex(emojiIndex);
    // Rounds to the nearest tenth: a width of 2.54 shows as 25, and m_updating keeps the resulting
    // 2.5 from replacing it in the model.
    m_thickness->setValue(int(std::lround(m_model.width() * 10)));
    m_thicknessPreview->update();
    m_shapeIcon->setPixmap(
        toolOptionShapeIcon(m_model.shape(), 18, palette().color(QPalette::WindowText)));
    m_shapeTitle->setText(SnapShapes::title(m_model.shape()));
    m_updating = false;
}
