/*
 * Builds the scrolling side panel that edits the canvas: backdrop, frame, colour look, padding,
 * corners, shadow, border and motion blur. The build methods create the controls once and register
 * many of them in lists, each beside the kind, field or reader it stands for. A control writes to
 * the canvas through the model; stateChanged then runs refresh, which walks the lists and sets the
 * controls from the canvas. While refresh runs, refreshing_ is true, so that handlers of
 * valueChanged and toggled don't write the same values back. Pictures dropped on the panel go to
 * the model as the backdrop image.
 */
#include "editor/tracks/canvas/ui/recording_canvas_panel.h"

#include "brand/brand.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "editor/tracks/canvas/recording_frame_drawing.h"
#include "editor/tracks/canvas/ui/recording_frame_words_field.h"
#include "editor/tracks/looks/recording_look_render.h"
#include "editor/ui/controls/recording_centred_slider.h"
#include "platform/platform.h"
#include "platform/system_info.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

using Background = RecordingCanvas::Background;
// A QSlider holds whole numbers only, so each plain slider runs from 0 to 1000 and its row maps
// that onto its own range. For padding, 0 to 0.4, one step is 0.0004.
constexpr int sliderSteps = 1000;

using SidebarParts::caption;
using SidebarParts::secondaryInk;

// A plain button drawn as the panel's tiles and swatches are: its own painting, the whole
// rectangle clickable, an accent outline when chosen.
class Tile final : public QToolButton {
public:
    // The shape decides both the size and the painting: a tile has a symbol or picture over a
    // label, a circle shows one colour and a gradient box shows two.
    enum class Shape { tile, circle, gradient };

    Tile(Shape shape, QWidget* parent) : QToolButton(parent), shape_(shape)
    {
        // A checkable button flips its own check on a click, even when it was the chosen one. The
        // click handlers therefore call refresh, which sets the check from the canvas again.
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
    }
    void setFill(QColor from, QColor to = {})
    {
        // Without a second colour both ends are the same, which is how the circle swatches use it.
        from_ = from;
        to_ = to.isValid() ? to : from;
        update();
    }
    void setSymbol(const QString& symbol) { symbol_ = symbol; }
    // A picture shown 30 points high in the symbol's place; a null one brings the symbol back.
    void setPicture(const QImage& picture)
    {
        // refresh hands over a picture on every state change. An equal cache key means the same
        // image data, so the repaint is skipped; two null pictures compare equal too.
        if (picture.cacheKey() == picture_.cacheKey())
            return;
        picture_ = picture;
        update();
    }
    bool hasPicture() const { return !picture_.isNull(); }
    void setLowest(int height) { lowest_ = height; }
    // How far the label may shrink before it takes a second line.
    void setLeast(double scale) { least_ = scale; }
    // Rounds the picture's corners by this many points.
    void setPictureRadius(double radius) { pictureRadius_ = radius; }

    QSize sizeHint() const override
    {
        switch (shape_) {
        case Shape::tile:
            return {72, lowest_};
        case Shape::circle:
            return {22, 22};
        case Shape::gradient:
            return {34, 24};
        }
        return {};
    }
    // A tile may get as narrow as 10 pixels, so a long label can't force the three columns wider
    // than the panel. The swatches keep their fixed size.
    QSize minimumSizeHint() const override { return shape_ == Shape::tile ? QSize(10, lowest_) : sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = palette().color(QPalette::WindowText);
        const bool chosen = isChecked();
        QColor faint = ink;
        if (shape_ == Shape::circle) {
            // The pen is centred on the edge it draws. Inset by 1, the ellipse is 18 across, and
            // the 2-pixel accent pen brings it to exactly 20, inside the 22-pixel widget.
            const QRectF circle = QRectF(QPointF(0, 0), QSizeF(20, 20)).translated((width() - 20) / 2.0,
                                                                                  (height() - 20) / 2.0);
            painter.setBrush(from_);
            faint.setAlphaF(0.2);
            painter.setPen(chosen ? QPen(Brand::accent(), 2) : QPen(faint, 1));
            painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
            return;
        }
        if (shape_ == Shape::gradient) {
            const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
            // The swatch runs from its upper left to its lower right corner whatever the canvas's
            // gradient angle is.
            QLinearGradient fill(box.topLeft(), box.bottomRight());
            fill.setColorAt(0, from_);
            fill.setColorAt(1, to_);
            faint.setAlphaF(0.15);
            painter.setPen(chosen ? QPen(Brand::accent(), 2) : QPen(faint, 1));
            painter.setBrush(fill);
            painter.drawRoundedRect(box, 6, 6);
            return;
        }
        SidebarParts::paintTileFace(painter, rect(), chosen, ink);
        // One line, shrunk down to its least size (80 % on a backdrop tile, 85 % on the others); a name that still does not fit takes two lines, its
        // symbol or picture smaller to make room.
        const QFont font = SidebarParts::tileLabelFont(this->font(), text(), width() - 8, least_);
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        const int lines = labelLines(metrics);
        // Symbol or picture, a gap of 4 and the text are centred as one block. With one line of
        // text 14 high, a picture gives 30 + 4 + 14 = 48, so in a tile 54 high the block starts at
        // 3. With two lines the picture is 24 high.
        const double side = (picture_.isNull() ? 18 : 30) - (lines > 1 ? 6 : 0);
        const double total = side + 4 + textHeight(metrics, lines);
        const double top = (height() - total) / 2;
        if (picture_.isNull()) {
            Symbols::paint(painter, QRectF((width() - side) / 2, top, side, side), symbol_, ink);
        } else {
            // The picture is scaled to the height `side`, but no wider than the tile less 8; the
            // height is then worked out again from the width to keep the proportions. A 132 × 80
            // picture at 30 high is 49.5 wide; a tile 50 wide limits it to 42, which makes it
            // about 25.5 high, centred in the 30.
            const double wide = std::min(side * picture_.width() / std::max(picture_.height(), 1), width() - 8.0);
            const double high = wide * picture_.height() / std::max(picture_.width(), 1);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            const QRectF place((width() - wide) / 2, top + (side - high) / 2, wide, high);
            if (pictureRadius_ > 0) {
                QPainterPath rounded;
                rounded.addRoundedRect(place, pictureRadius_, pictureRadius_);
                // The clip must end with the picture, otherwise the label below it would be cut
                // away as well.
                painter.save();
                painter.setClipPath(rounded);
                painter.drawImage(place, picture_);
                painter.restore();
            } else {
                painter.drawImage(place, picture_);
            }
        }
        painter.setPen(ink);
        const QRectF line(2, top + side + 4, width() - 4, textHeight(metrics, lines));
        // With one line the elided text is the full name, since labelLines picks one line only
        // when nothing had to be cut at this same width.
        if (lines > 1)
            painter.drawText(line, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip, text());
        else
            painter.drawText(line, Qt::AlignCenter, metrics.elidedText(text(), Qt::ElideRight, line.width()));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        // The label's font and line count depend on the width, so both properties are worked out
        // again after each resize.
        QToolButton::resizeEvent(event);
        noteCut();
    }

public:
    // Whether the name is shown whole at this size; kept as the "labelCut" property too.
    bool labelWhole() const
    {
        if (shape_ != Shape::tile || text().isEmpty())
            return true;
        // The font, line count and picture height are found as in paintEvent, so the answer holds
        // for what is painted. A change to the layout there has to be made here too.
        const QFontMetricsF metrics(SidebarParts::tileLabelFont(font(), text(), width() - 8, least_));
        const int lines = labelLines(metrics);
        // The name is wrapped in a box with practically no limit on height. A name needing three
        // lines then measures higher than two lines allow, and a single word too long for the tile
        // measures wider than it.
        const QRectF used = metrics.boundingRect(QRectF(0, 0, width() - 4, 1e6), Qt::TextWordWrap, text());
        const double side = (picture_.isNull() ? 18 : 30) - (lines > 1 ? 6 : 0);
        // Wrapped lines may measure up to a pixel more than their heights add up to.
        return used.width() <= width() - 4 + 0.5 && used.height() <= textHeight(metrics, lines) + 1 &&
               side + 4 + textHeight(metrics, lines) <= height() + 0.5;
    }
    void noteCut()
    {
        // Dynamic properties can be read through QObject, without knowing this class, which is
        // local to this source file.
        setProperty("labelCut", !labelWhole());
        setProperty("labelPixels",
                    SidebarParts::pixelsOf(SidebarParts::tileLabelFont(font(), text(), width() - 8, least_)));
    }

private:
    // One line when the name fits it, else two.
    // The height of `lines` lines of the label, the space between them included.
    static double textHeight(const QFontMetricsF& metrics, int lines)
    {
        // The first line counts with its height, each further one with the line spacing: at height
        // 14 and spacing 15, two lines take 29.
        return metrics.height() + (lines - 1) * metrics.lineSpacing();
    }
    int labelLines(const QFontMetricsF& metrics) const
    {
        // Eliding serves as the test of fit: when the text comes back unchanged, it fits on one
        // line.
        return metrics.elidedText(text(), Qt::ElideRight, width() - 4) == text() ? 1 : 2;
    }

    Shape shape_;
    // In practice the tile's height, not just a lower limit: gridTile fixes the vertical size to
    // the size hint, which returns this.
    int lowest_ = 48;
    // The label's smallest scale: at 0.8 a name may shrink to 80 % of its size before it wraps.
    double least_ = 0.8;
    double pictureRadius_ = 0;
    QString symbol_;
    // While this is null, symbol_ is painted instead.
    QImage picture_;
    QColor from_;
    QColor to_;
};

// A tile of a three-column grid, the `n`th, filling its column.
Tile* gridTile(QGridLayout* grid, int n, const QString& name, const QString& label, const QString& symbol, int lowest,
               QWidget* parent)
{
    auto* tile = new Tile(Tile::Shape::tile, parent);
    tile->setObjectName(name);
    tile->setText(label);
    tile->setAccessibleName(label);
    tile->setSymbol(symbol);
    tile->setLowest(lowest);
    tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Tiles fill the grid row by row: n = 4 goes to row 1, column 1.
    grid->addWidget(tile, n / 3, n % 3);
    // Each used column gets the same stretch and the tiles expand, so the columns share the width
    // evenly.
    grid->setColumnStretch(n % 3, 1);
    return tile;
}

QString symbolOf(Background kind)
{
    // The switch has no default, so a compiler can warn when a kind is added without a symbol. The
    // empty string after it is for values outside the enum.
    switch (kind) {
    case Background::none:
        return QStringLiteral("square.dashed");
    case Background::colour:
        return QStringLiteral("paintpalette");
    case Background::gradient:
        return QStringLiteral("circle.lefthalf.filled");
    case Background::image:
        return QStringLiteral("photo");
    case Background::wallpaper:
        return QStringLiteral("desktopcomputer");
    case Background::blurredVideo:
        return QStringLiteral("drop.halffull");
    }
    return {};
}

// Paints a colour well's icon: a rounded swatch in the given colour, shown opaque even if the
// colour carries some transparency. The 18 pixels match the icon size that addWell sets.
void paintWell(QToolButton* button, const RecordingColour& colour)
{
    QPixmap swatch(18, 18);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    QColor fill = colour.toColor();
    fill.setAlphaF(1);
    painter.setBrush(fill);
    // Shifted by half a pixel, the 1-pixel outline covers whole pixels and stays sharp: from 0.5
    // to 17.5 its edges lie at 0 and 18.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 4, 4);
    // Painting has to be over before the icon takes its copy of the pixmap.
    painter.end();
    button->setIcon(QIcon(swatch));
}

// The value text beside a slider: 11 points, even digits, 44 wide at the right.
QLabel* valueLabel(const QString& name, QWidget* row, const QWidget* inked)
{
    QLabel* text = SidebarParts::valueText(row, inked);
    // The slider of the same row is called "slider-" plus the same name, so a row's two parts can
    // be found from one name.
    text->setObjectName(QStringLiteral("value-") + name);
    return text;
}

} // namespace

RecordingCanvasPanel::RecordingCanvasPanel(RecordingEditorModel& model, QWidget* parent)
    : QScrollArea(parent), model_(model)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAcceptDrops(true);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(18);
    // The four build calls create the widgets that refresh uses without checking for null, so they
    // all have to come before the first refresh. Their order is also the order of the sections
    // from top to bottom.
    column->addWidget(buildBackground(body));
    column->addWidget(buildFrame(body));
    column->addWidget(buildLook(body));
    buildShape(body, column);
    column->addStretch(1);
    // The layout is already filled here, as QScrollArea wants it before it takes the widget. From
    // now on the scroll area owns the body.
    setWidget(body);

    // The drop highlight: drawn over the panel, never in the way of a click.
    class Highlight final : public QWidget {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Brand::accent(), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(5, 5, -5, -5), 8, 8);
        }
    };
    // A child of the panel and not of the scrolled body, so it frames the visible area wherever
    // the content is scrolled to. resizeEvent uses it without a check, so it has to exist before
    // the panel is first shown.
    highlight_ = new Highlight(this);
    // Mouse events pass through to the controls underneath.
    highlight_->setAttribute(Qt::WA_TransparentForMouseEvents);
    highlight_->hide();

    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingCanvasPanel::refresh);
    // The signal reports later changes only; this call fills the controls for the first time.
    refresh();
}

QString RecordingCanvasPanel::percent(double value)
{
    // Takes a share and not a number of percent: 0.25 becomes "25 %".
    return QLocale().toString(value * 100, 'f', 0) + QStringLiteral(" %");
}

QString RecordingCanvasPanel::points(double value)
{
    return QLocale().toString(value, 'f', 0) + QStringLiteral(" pt");
}

QString RecordingCanvasPanel::degrees(double value)
{
    // Rounded to a whole number before the degree sign is added: 89.6 becomes "90°".
    return QString::number(std::lround(value)) + QChar(0x00B0);
}

const std::vector<RecordingColour>& RecordingCanvasPanel::colourPresets()
{
    // Handed on as a reference. The swatches are built in this order, and refresh pairs them with
    // it by index, so the list must stay the same while the panel lives.
    return RecordingColour::palette();
}

QString RecordingCanvasPanel::signedText(double value)
{
    // Rounding comes first, so the sign belongs to the number shown: 0.25 gives "+25", while
    // −0.004 rounds to 0 and shows "0" with no minus. Negative numbers get the true minus sign,
    // U+2212, and not a hyphen.
    const long n = std::lround(value * 100);
    const QString digits = QLocale().toString(qlonglong(std::abs(n)));
    return n > 0 ? QStringLiteral("+") + digits : n < 0 ? QChar(0x2212) + digits : digits;
}

QString RecordingCanvasPanel::lookLabel(RecordingColourLook::Kind kind)
{
    using Kind = RecordingColourLook::Kind;
    // As in symbolOf, there is no default, so a compiler can point out a look that has no name
    // yet.
    switch (kind) {
    case Kind::none:
        return tr("None");
    case Kind::warm:
        return tr("Warm");
    case Kind::cool:
        return tr("Cool");
    case Kind::blackAndWhite:
        return tr("Black & white");
    case Kind::film:
        return tr("Film");
    case Kind::bright:
        return tr("Bright");
    case Kind::soft:
        return tr("Soft");
    case Kind::night:
        return tr("Night");
    case Kind::fresh:
        return tr("Fresh");
    }
    return {};
}

QString RecordingCanvasPanel::frameLabel(RecordingFrameStyle::Kind kind)
{
    using Kind = RecordingFrameStyle::Kind;
    switch (kind) {
    case Kind::none:
        return tr("None");
    // isInstalled is asked first, so that current is called only when there is a platform; without
    // one the neutral name is used.
    case Kind::macWindow:
        // The frame draws a window with three round buttons; only the Mac calls it its own.
        return platform::Platform::isInstalled() && platform::Platform::current().systemInfo().isMac()
                   ? tr("Mac window")
                   : tr("Round-button window");
    case Kind::pcWindow:
        return tr("PC window");
    case Kind::browser:
        return tr("Browser");
    case Kind::laptop:
        return tr("Laptop");
    }
    return {};
}

QString RecordingCanvasPanel::hexText() const
{
    // What the field shows at the moment, which may be half-typed text that is not yet the
    // canvas's colour.
    return hex_->text();
}

QWidget* RecordingCanvasPanel::section(const QString& title, QWidget* parent)
{
    return SidebarParts::section(title, parent);
}

QWidget* RecordingCanvasPanel::labelled(const QString& label, QWidget* content, QWidget* parent)
{
    return SidebarParts::labelled(label, content, parent);
}

QWidget* RecordingCanvasPanel::fieldRow(const QString& name, double low, double high, double RecordingCanvas::* field,
                                        std::function<QString(double)> format, QWidget* parent)
{
    // Turns a pointer to a canvas field into the reader and writer that sliderRow needs. Values
    // deeper inside the canvas, such as the gradient's angle, have no such pointer and call
    // sliderRow directly.
    return sliderRow(
        name, low, high, [field](const RecordingCanvas& c) { return c.*field; },
        [field](RecordingCanvas& c, double value) { c.*field = value; }, std::move(format), parent);
}

// Makes a slider with its value text and ties it to one number of the canvas. `read` and `format`
// are kept in sliders_ for refresh, and `write` lives in the slider's handler. `high` must differ
// from `low`, since refresh divides by their difference.
QWidget* RecordingCanvasPanel::sliderRow(const QString& name, double low, double high,
                                         std::function<double(const RecordingCanvas&)> read,
                                         std::function<void(RecordingCanvas&, double)> write,
                                         std::function<QString(double)> format, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QStringLiteral("slider-") + name);
    slider->setRange(0, sliderSteps);
    slider->setAccessibleName(name);
    QLabel* text = valueLabel(name, row, parent);
    line->addWidget(slider, 1);
    line->addWidget(text);

    sliders_.push_back({slider, text, low, high, std::move(read), std::move(format)});
    connect(slider, &QSlider::valueChanged, this, [this, slider, low, high, write = std::move(write)](int step) {
        // refresh moves the slider with setValue, which emits this signal as well. Without the
        // check, merely showing a value would write it back rounded to the nearest step.
        if (refreshing_)
            return;
        // For the border width, 1 to 20, step 500 gives 1 + 19 × 500 / 1000 = 10.5. The product is
        // a double, so nothing is lost to whole-number division.
        const double value = low + (high - low) * step / sliderSteps;
        // A drag is one step once let go; a key or a click on the groove is one at once.
        model_.changeCanvas(slider->isSliderDown(), [&](RecordingCanvas& c) { write(c, value); });
    });
    // Closes the change that the drag's calls with `true` left open, so that the whole drag
    // becomes one undo step.
    connect(slider, &QSlider::sliderReleased, this, [this] { model_.endChange(); });
    return row;
}

// The row for an adjustment that goes both ways from 0. Its field belongs to the colour look and
// not to the canvas itself, so these rows have their own list, centred_.
QWidget* RecordingCanvasPanel::centredRow(const QString& name, const QString& label, double RecordingColourLook::* field,
                                          QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* slider = new RecordingCentredSlider(-1, 1, 0.01, row);
    slider->setObjectName(QStringLiteral("slider-") + name);
    slider->setAccessibleName(label);
    // The slider speaks its value with the same function that refresh uses for the text beside it.
    slider->setSpoken(&RecordingCanvasPanel::signedText);
    QLabel* text = valueLabel(name, row, parent);
    line->addWidget(slider, 1);
    line->addWidget(text);
    centred_.push_back({slider, text, field});
    // By hundredths; a value within 0.03 of 0 is no change at all.
    connect(slider, &RecordingCentredSlider::changed, this, [this, field](double value) {
        // So 0.02 is stored as 0, which makes exact zero easy to hit and lets refresh see the look
        // as unadjusted, while 0.03 is kept. The change stays open until the slider reports its
        // end.
        model_.changeCanvas(true, [&](RecordingCanvas& c) { c.colourLook.*field = std::abs(value) < 0.03 ? 0 : value; });
    });
    connect(slider, &RecordingCentredSlider::ended, this, [this] { model_.endChange(); });
    return row;
}

// Makes a button into a colour well: refresh paints its icon from `read`, and a click opens a
// colour dialog that writes through `write`.
void RecordingCanvasPanel::addWell(QToolButton* button, std::function<RecordingColour(const RecordingCanvas&)> read,
                                   std::function<void(RecordingCanvas&, const RecordingColour&)> write)
{
    button->setAutoRaise(true);
    button->setIconSize(QSize(18, 18));
    wells_.push_back({button, read});
    // Both functions are captured by value, because the clicks come long after addWell has
    // returned.
    connect(button, &QToolButton::clicked, this, [this, button, read, write] {
        // The dialog starts from the canvas's colour at the time of the click. It is the button's
        // child and deletes itself when closed.
        auto* dialog = new QColorDialog(read(model_.canvas()).toColor(), button);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // With no OK or Cancel the dialog has nothing to confirm or take back: each colour is
        // applied as it is picked.
        dialog->setOption(QColorDialog::NoButtons);
        dialog->setWindowTitle(button->accessibleName());
        // Each colour picked shows at once; the next step of the editor records them.
        connect(dialog, &QColorDialog::currentColorChanged, this, [this, write](const QColor& colour) {
            const RecordingColour picked = RecordingColour::fromColor(colour);
            model_.changeCanvas(true, [&](RecordingCanvas& c) { write(c, picked); });
        });
        // show returns at once and leaves the dialog non-modal, so the editor can be used while it
        // is open.
        dialog->show();
    });
}

QToolButton* RecordingCanvasPanel::colourWell(const QString& name, const QString& label,
                                              RecordingColour RecordingCanvas::* field, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(label);
    addWell(
        button, [field](const RecordingCanvas& c) { return c.*field; },
        [field](RecordingCanvas& c, const RecordingColour& picked) {
            // Stored opaque whatever the dialog returned. The border's transparency is a number of
            // its own, borderOpacity, with its own slider.
            c.*field = picked;
            (c.*field).alpha = 1;
        });
    return button;
}

QToolButton* RecordingCanvasPanel::gradientWell(const QString& name, const QString& label, bool from, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(label);
    button->setText(label);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // `from` selects the end of the gradient in the reader and the writer alike; the other end and
    // the angle stay as they are.
    addWell(
        button, [from](const RecordingCanvas& c) { return from ? c.gradient.from : c.gradient.to; },
        [from](RecordingCanvas& c, const RecordingColour& picked) {
            RecordingColour& colour = from ? c.gradient.from : c.gradient.to;
            colour = picked;
            colour.alpha = 1;
        });
    return button;
}

QWidget* RecordingCanvasPanel::buildFrame(QWidget* parent)
{
    using Kind = RecordingFrameStyle::Kind;
    using Look = RecordingFrameStyle::Look;
    QWidget* box = section(tr("Frame"), parent);
    // Relies on the section's widget having a QVBoxLayout as its layout; buildLook,
    // buildBackground and buildShape do the same.
    auto* column = static_cast<QVBoxLayout*>(box->layout());
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    int n = 0;
    // The plain strings go into the object names, which so stay the same in every language while
    // the labels are translated. The five tiles fill one row of three and one of two.
    const std::pair<Kind, const char*> kinds[] = {{Kind::none, "none"},
                                                  {Kind::macWindow, "macWindow"},
                                                  {Kind::pcWindow, "pcWindow"},
                                                  {Kind::browser, "browser"},
                                                  {Kind::laptop, "laptop"}};
    for (const auto& [kind, raw] : kinds) {
        Tile* tile = gridTile(grid, n++, QStringLiteral("frame-") + QLatin1String(raw), frameLabel(kind),
                              QStringLiteral("macwindow"), 54, box);
        tile->setLeast(0.85);
        frameTiles_.emplace_back(kind, tile);
        // `kind = kind` makes a real copy, since before C++20 a lambda can't capture a structured
        // binding by its name alone.
        connect(tile, &QToolButton::clicked, this, [this, kind = kind] {
            model_.changeCanvas(false, [kind](RecordingCanvas& c) { c.chooseFrame(kind); });
            refresh();
        });
    }
    column->addLayout(grid);

    // Holds everything that makes sense only with a frame, so that refresh can hide it all in one
    // call when the kind is none.
    frameOptions_ = new QWidget(box);
    frameOptions_->setObjectName(QStringLiteral("frameOptions"));
    auto* options = new QVBoxLayout(frameOptions_);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(8);
    auto* picker = new QHBoxLayout;
    picker->setSpacing(0);
    for (const auto& [look, label] : {std::pair{Look::light, tr("Light")}, std::pair{Look::dark, tr("Dark")}}) {
        auto* choice = new QToolButton(frameOptions_);
        choice->setObjectName(look == Look::light ? QStringLiteral("frameLook-light") : QStringLiteral("frameLook-dark"));
        choice->setText(label);
        choice->setCheckable(true);
        choice->setAccessibleDescription(tr("Frame look"));
        choice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        picker->addWidget(choice);
        frameLooks_.emplace_back(look, choice);
        connect(choice, &QToolButton::clicked, this, [this, look = look] {
            model_.changeCanvas(false, [look](RecordingCanvas& c) { c.frame.look = look; });
            refresh();
        });
    }
    options->addLayout(picker);
    auto* title = new RecordingFrameWordsField(model_, RecordingEditorModel::FrameWords::title, tr("No title"),
                                               frameOptions_);
    title->setObjectName(QStringLiteral("title"));
    // Label and field sit in one block, so refresh can hide both together for a frame without a
    // title. The address block works the same way for frames other than the browser.
    titleBlock_ = labelled(tr("Title"), title, frameOptions_);
    options->addWidget(titleBlock_);
    auto* address = new RecordingFrameWordsField(model_, RecordingEditorModel::FrameWords::address,
                                                 tr("No address"), frameOptions_);
    address->setObjectName(QStringLiteral("address"));
    addressBlock_ = labelled(tr("Address"), address, frameOptions_);
    options->addWidget(addressBlock_);
    column->addWidget(frameOptions_);
    return box;
}

QWidget* RecordingCanvasPanel::buildLook(QWidget* parent)
{
    using Kind = RecordingColourLook::Kind;
    QWidget* box = section(tr("Colour look"), parent);
    auto* column = static_cast<QVBoxLayout*>(box->layout());
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    int n = 0;
    // The tiles are named by their place, "look-0" to "look-8", so a new kind put in the middle
    // renames those after it.
    for (const Kind kind : {Kind::none, Kind::warm, Kind::cool, Kind::blackAndWhite, Kind::film, Kind::bright,
                            Kind::soft, Kind::night, Kind::fresh}) {
        Tile* tile = gridTile(grid, n, QStringLiteral("look-%1").arg(n), lookLabel(kind),
                              QStringLiteral("camera.filters"), 54, box);
        ++n;
        tile->setLeast(0.85);
        tile->setPictureRadius(4);
        // The kind's sample picture, drawn at half its size so it stays sharp on a dense screen, its
        // corners rounded.
        tile->setPicture(RecordingLookSwatches::swatch(kind));
        lookTiles_.emplace_back(kind, tile);
        // The kind alone: fine adjustments stay on top of the new look.
        connect(tile, &QToolButton::clicked, this, [this, kind] {
            model_.changeCanvas(false, [kind](RecordingCanvas& c) { c.colourLook.kind = kind; });
            refresh();
        });
    }
    column->addLayout(grid);
    column->addWidget(caption(tr("Colours the recording and the camera. The background, the frame, texts, "
                                 "images and captions keep their own colours."),
                              box));

    fine_ = new QToolButton(box);
    fine_->setObjectName(QStringLiteral("fine"));
    fine_->setText(tr("Fine controls"));
    fine_->setAutoRaise(true);
    fine_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Whether the group is open belongs to the panel and not to the canvas. The model knows
    // nothing of it and sends no signal, so refresh is called here.
    connect(fine_, &QToolButton::clicked, this, [this] {
        fineControls_ = !fineControls_;
        refresh();
    });
    column->addWidget(fine_);
    fineBox_ = new QWidget(box);
    auto* fine = new QVBoxLayout(fineBox_);
    fine->setContentsMargins(0, 6, 0, 0);
    fine->setSpacing(8);
    fine->addWidget(caption(tr("They change the look as you see it; at 0 they change nothing."), fineBox_));
    const std::pair<QString, double RecordingColourLook::*> centred[] = {
        {tr("Exposure"), &RecordingColourLook::exposure},     {tr("Contrast"), &RecordingColourLook::contrast},
        {tr("Saturation"), &RecordingColourLook::saturation}, {tr("Temperature"), &RecordingColourLook::temperature},
        {tr("Tint"), &RecordingColourLook::tint}};
    // Runs parallel to `centred`, entry by entry; the loop's 5 is the length of both, so a new
    // control needs all three changed.
    const char* names[] = {"exposure", "contrast", "saturation", "temperature", "tint"};
    for (int i = 0; i < 5; ++i)
        fine->addWidget(labelled(centred[i].first,
                                 centredRow(QLatin1String(names[i]), centred[i].first, centred[i].second, fineBox_),
                                 fineBox_));
    // These two only add something and have no opposite, so they run from 0 to 1 on plain sliders.
    const std::pair<QString, double RecordingColourLook::*> strengths[] = {
        {tr("Vignette"), &RecordingColourLook::vignette}, {tr("Grain"), &RecordingColourLook::grain}};
    // The object name is chosen by comparing the field pointers, because the label is translated.
    for (const auto& [label, field] : strengths) {
        QWidget* row = sliderRow(
            field == &RecordingColourLook::vignette ? QStringLiteral("vignette") : QStringLiteral("grain"), 0, 1,
            [f = field](const RecordingCanvas& c) { return c.colourLook.*f; },
            [f = field](RecordingCanvas& c, double value) { c.colourLook.*f = value; }, &percent, fineBox_);
        fine->addWidget(labelled(label, row, fineBox_));
    }
    lookReset_ = new QPushButton(fineBox_);
    lookReset_->setObjectName(QStringLiteral("lookReset"));
    connect(lookReset_, &QPushButton::clicked, this, [this] {
        // All seven numbers go to 0 in a single change, thus one undo step. The kind of look and
        // the pointer setting stay.
        model_.changeCanvas(false, [](RecordingCanvas& c) {
            RecordingColourLook& look = c.colourLook;
            look.exposure = look.contrast = look.saturation = look.temperature = look.tint = 0;
            look.vignette = look.grain = 0;
        });
    });
    fine->addWidget(lookReset_, 0, Qt::AlignLeft);
    fine->addWidget(caption(tr("Every fine control back to 0: the look alone, as you chose it."), fineBox_));
    column->addWidget(fineBox_);

    pointerToo_ = new QCheckBox(tr("Apply to the pointer too"), box);
    pointerToo_->setObjectName(QStringLiteral("pointerToo"));
    // refresh sets this box too, and setChecked emits toggled when the state changes; the check
    // keeps that from becoming an edit.
    connect(pointerToo_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_.changeCanvas(false, [on](RecordingCanvas& c) { c.colourLook.pointerToo = on; });
    });
    column->addWidget(pointerToo_);

    // Adjustments made before open the fine controls.
    const RecordingColourLook& look = model_.canvas().colourLook;
    // Looked at once, while the panel is built, and it only ever opens the group. A single value
    // other than 0 is enough, for instance a grain of 0.1.
    for (const double value : {look.exposure, look.contrast, look.saturation, look.temperature, look.tint,
                               look.vignette, look.grain})
        if (!(value == 0))
            fineControls_ = true;
    return box;
}

QWidget* RecordingCanvasPanel::buildBackground(QWidget* parent)
{
    QWidget* box = section(tr("Background"), parent);
    auto* column = static_cast<QVBoxLayout*>(box->layout());

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    int n = 0;
    // The tiles follow the order of RecordingCanvas::backgrounds, and their object names come from
    // its raw names.
    for (const Background kind : RecordingCanvas::backgrounds()) {
        Tile* tile = gridTile(grid, n++, QStringLiteral("background-") + RecordingCanvas::raw(kind),
                              RecordingCanvas::label(kind), symbolOf(kind), 48, box);
        tiles_.emplace_back(kind, tile);
        connect(tile, &QToolButton::clicked, this, [this, kind] {
            // Goes to the model's own method and not through changeCanvas as the frame and look
            // tiles do.
            model_.chooseBackground(kind);
            refresh();
        });
    }
    column->addLayout(grid);

    // Makes an empty box of options for one kind of backdrop and registers it in options_. All the
    // boxes stand one below another in the column, but refresh shows only the one for the canvas's
    // kind, and a hidden widget takes no room in a layout.
    const auto addOptions = [&](Background kind) {
        auto* options = new QWidget(box);
        options->setObjectName(QStringLiteral("options-") + RecordingCanvas::raw(kind));
        auto* inner = new QVBoxLayout(options);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(8);
        options_.emplace_back(kind, options);
        column->addWidget(options);
        return std::pair{options, inner};
    };

    {
        auto [options, inner] = addOptions(Background::none);
        inner->addWidget(caption(tr("Transparent: a MOV export can keep it; an MP4 shows black."), options));
    }
    {
        auto [options, inner] = addOptions(Background::colour);
        auto* swatches = new QGridLayout;
        swatches->setHorizontalSpacing(6);
        swatches->setVerticalSpacing(6);
        for (std::size_t i = 0; i < colourPresets().size(); ++i) {
            // A copy, since the click handler keeps it after the loop is over.
            const RecordingColour preset = colourPresets()[i];
            auto* swatch = new Tile(Tile::Shape::circle, options);
            swatch->setObjectName(QStringLiteral("colour-%1").arg(i + 1));
            swatch->setAccessibleName(preset.hex());
            swatch->setFill(preset.toColor());
            // Eight to a row: i = 9 goes to row 1, column 1.
            swatches->addWidget(swatch, int(i) / 8, int(i) % 8, Qt::AlignCenter);
            // Pushed in the presets' order, as refresh compares swatch i with preset i.
            colourSwatches_.push_back(swatch);
            connect(swatch, &QToolButton::clicked, this, [this, preset] {
                model_.changeCanvas(false, [&](RecordingCanvas& c) { c.colour = preset; });
                refresh();
            });
        }
        // An empty ninth column takes the spare width, so the swatches stay together at the left.
        swatches->setColumnStretch(8, 1);
        inner->addLayout(swatches);
        auto* hexRow = new QHBoxLayout;
        hex_ = new QLineEdit(options);
        hex_->setObjectName(QStringLiteral("hex"));
        hex_->setPlaceholderText(tr("Hex"));
        hex_->setFixedWidth(90);
        // Only Return submits the text; leaving the field by a click or Tab doesn't change the
        // canvas.
        connect(hex_, &QLineEdit::returnPressed, this, &RecordingCanvasPanel::submitHex);
        hexRow->addWidget(hex_);
        hexRow->addStretch(1);
        hexRow->addWidget(colourWell(QStringLiteral("colourWell"), tr("Colour"), &RecordingCanvas::colour, options));
        inner->addLayout(hexRow);
    }
    {
        auto [options, inner] = addOptions(Background::gradient);
        auto* swatches = new QGridLayout;
        swatches->setHorizontalSpacing(6);
        swatches->setVerticalSpacing(6);
        const std::vector<RecordingGradient>& presets = RecordingGradient::presets();
        for (std::size_t i = 0; i < presets.size(); ++i) {
            const RecordingGradient preset = presets[i];
            auto* swatch = new Tile(Tile::Shape::gradient, options);
            swatch->setObjectName(QStringLiteral("gradient-%1").arg(i + 1));
            swatch->setFill(preset.from.toColor(), preset.to.toColor());
            // The wider gradient boxes go six to a row, so the spare width belongs to column 6: i
            // = 7 lands in row 1, column 1.
            swatches->addWidget(swatch, int(i) / 6, int(i) % 6, Qt::AlignCenter);
            gradientSwatches_.push_back(swatch);
            connect(swatch, &QToolButton::clicked, this, [this, preset] {
                model_.changeCanvas(false, [&](RecordingCanvas& c) { c.gradient = preset; });
                refresh();
            });
        }
        swatches->setColumnStretch(6, 1);
        inner->addLayout(swatches);
        auto* wells = new QHBoxLayout;
        wells->addWidget(gradientWell(QStringLiteral("fromWell"), tr("From"), true, options));
        wells->addWidget(gradientWell(QStringLiteral("toWell"), tr("To"), false, options));
        wells->addStretch(1);
        inner->addLayout(wells);
        // The angle is kept in whole and part degrees from 0 to 360, so slider step 250 stands for
        // 90; only the text is rounded.
        QWidget* angle = sliderRow(
            QStringLiteral("angle"), 0, 360, [](const RecordingCanvas& c) { return c.gradient.angle; },
            [](RecordingCanvas& c, double value) { c.gradient.angle = value; }, &RecordingCanvasPanel::degrees,
            options);
        inner->addWidget(labelled(tr("Angle"), angle, options));
    }
    // The two picture backdrops share this loop because both have a blur slider, and both sliders
    // edit the same field, RecordingCanvas::blur. A blur set for an image is there for the
    // wallpaper too. Only the object names differ, so that each slider can be found.
    for (const Background kind : {Background::image, Background::wallpaper}) {
        auto [options, inner] = addOptions(kind);
        if (kind == Background::image) {
            auto* row = new QHBoxLayout;
            auto* choose = new QPushButton(tr("Choose an image…"), options);
            choose->setObjectName(QStringLiteral("chooseImage"));
            connect(choose, &QPushButton::clicked, this, [this] { model_.chooseBackgroundImage(); });
            row->addWidget(choose);
            row->addStretch(1);
            inner->addLayout(row);
            inner->addWidget(caption(tr("You can also drop a picture on this panel."), options));
        } else {
            auto* again = new QPushButton(tr("Use my wallpaper again"), options);
            again->setObjectName(QStringLiteral("wallpaperAgain"));
            connect(again, &QPushButton::clicked, this, [this] { model_.useWallpaper(); });
            inner->addWidget(again, 0, Qt::AlignLeft);
        }
        QWidget* blur = fieldRow(kind == Background::image ? QStringLiteral("blur") : QStringLiteral("wallpaperBlur"),
                                  0, 1, &RecordingCanvas::blur, &RecordingCanvasPanel::percent, options);
        inner->addWidget(labelled(tr("Blur"), blur, options));
    }
    {
        auto [options, inner] = addOptions(Background::blurredVideo);
        inner->addWidget(caption(tr("The recording itself, enlarged and blurred behind it."), options));
    }
    return box;
}

// Unlike the other build methods this one returns no widget: it adds several sections straight to
// the panel's column.
void RecordingCanvasPanel::buildShape(QWidget* box, QVBoxLayout* column)
{
    const auto add = [&](const QString& title) {
        QWidget* part = section(title, box);
        column->addWidget(part);
        return std::pair{part, static_cast<QVBoxLayout*>(part->layout())};
    };

    {
        auto [part, inner] = add(tr("Padding"));
        // The stored value is a share, so the range up to 0.4 reads as 0 % to 40 %.
        inner->addWidget(fieldRow(QStringLiteral("padding"), 0, 0.4, &RecordingCanvas::padding, &percent, part));
    }
    {
        auto [part, inner] = add(tr("Corners"));
        inner->addWidget(fieldRow(QStringLiteral("radius"), 0, 40, &RecordingCanvas::radius, &points, part));
        auto* picker = new QHBoxLayout;
        picker->setSpacing(0);
        for (const RecordingCanvas::Corners style : {RecordingCanvas::Corners::smooth, RecordingCanvas::Corners::round}) {
            auto* choice = new QToolButton(part);
            choice->setObjectName(QStringLiteral("corners-") + RecordingCanvas::raw(style));
            choice->setText(RecordingCanvas::label(style));
            choice->setCheckable(true);
            choice->setAccessibleDescription(tr("Corner style"));
            choice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            picker->addWidget(choice);
            // The two buttons aren't in an exclusive group; it is refresh, run after each click,
            // that leaves just the canvas's style checked.
            corners_.emplace_back(style, choice);
            connect(choice, &QToolButton::clicked, this, [this, style] {
                model_.changeCanvas(false, [style](RecordingCanvas& c) { c.corners = style; });
                refresh();
            });
        }
        inner->addLayout(picker);
    }
    {
        auto [part, inner] = add(tr("Shadow"));
        inner->addWidget(fieldRow(QStringLiteral("shadow"), 0, 1, &RecordingCanvas::shadow, &percent, part));
        advanced_ = new QToolButton(part);
        advanced_->setObjectName(QStringLiteral("advanced"));
        advanced_->setText(tr("Advanced"));
        advanced_->setAutoRaise(true);
        advanced_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        advanced_->setArrowType(Qt::RightArrow);
        inner->addWidget(advanced_);
        // Size, softness and opacity refine the shadow whose strength is set above. refresh shows
        // this box when the group is open and greys it out when the strength is 0.
        advancedBox_ = new QWidget(part);
        auto* group = new QVBoxLayout(advancedBox_);
        group->setContentsMargins(0, 6, 0, 0);
        group->setSpacing(8);
        group->addWidget(labelled(tr("Size"),
                                  fieldRow(QStringLiteral("shadowSize"), 0, 1, &RecordingCanvas::shadowSize, &percent,
                                           advancedBox_),
                                  advancedBox_));
        group->addWidget(labelled(tr("Softness"),
                                  fieldRow(QStringLiteral("shadowSoftness"), 0, 1, &RecordingCanvas::shadowSoftness,
                                           &percent, advancedBox_),
                                  advancedBox_));
        group->addWidget(labelled(tr("Opacity"),
                                  fieldRow(QStringLiteral("shadowOpacity"), 0, 1, &RecordingCanvas::shadowOpacity,
                                           &percent, advancedBox_),
                                  advancedBox_));
        inner->addWidget(advancedBox_);
        // As with the fine controls, the open state is the panel's own, so no model signal would
        // bring the redraw.
        connect(advanced_, &QToolButton::clicked, this, [this] {
            advancedShadow_ = !advancedShadow_;
            refresh();
        });
    }
    {
        auto [part, inner] = add(tr("Border"));
        border_ = new QCheckBox(tr("Border"), part);
        border_->setObjectName(QStringLiteral("border"));
        inner->addWidget(border_);
        connect(border_, &QCheckBox::toggled, this, [this](bool on) {
            // Set by refresh as well; only a click by the user may change the canvas.
            if (refreshing_)
                return;
            model_.changeCanvas(false, [on](RecordingCanvas& c) { c.border = on; });
        });
        borderOptions_ = new QWidget(part);
        borderOptions_->setObjectName(QStringLiteral("borderOptions"));
        auto* options = new QVBoxLayout(borderOptions_);
        options->setContentsMargins(0, 0, 0, 0);
        options->setSpacing(8);
        // The slider starts at 1 and not at 0: the checkbox is what turns the border off.
        options->addWidget(labelled(tr("Width"),
                                    fieldRow(QStringLiteral("borderWidth"), 1, 20, &RecordingCanvas::borderWidth,
                                             &points, borderOptions_),
                                    borderOptions_));
        auto* colourRow = new QHBoxLayout;
        colourRow->addWidget(new QLabel(tr("Colour"), borderOptions_));
        colourRow->addStretch(1);
        colourRow->addWidget(colourWell(QStringLiteral("borderWell"), tr("Border colour"),
                                        &RecordingCanvas::borderColour, borderOptions_));
        options->addLayout(colourRow);
        options->addWidget(labelled(tr("Opacity"),
                                    fieldRow(QStringLiteral("borderOpacity"), 0, 1, &RecordingCanvas::borderOpacity,
                                             &percent, borderOptions_),
                                    borderOptions_));
        inner->addWidget(borderOptions_);
    }
    {
        auto [part, inner] = add(tr("Motion blur"));
        inner->addWidget(fieldRow(QStringLiteral("motionBlur"), 0, 1, &RecordingCanvas::motionBlur, &percent, part));
        inner->addWidget(caption(tr("Blurs the zooms while they move."), part));
    }
}

void RecordingCanvasPanel::submitHex()
{
    const std::optional<RecordingColour> read = RecordingColour::fromHex(hex_->text());
    // Text that can't be read as a colour leaves the canvas alone, and the field goes back to the
    // colour in use.
    if (!read) {
        hex_->setText(model_.canvas().colour.hex());
        return;
    }
    RecordingColour colour = *read;
    // The backdrop colour is kept opaque, as in colourWell, even if the text named a transparency.
    colour.alpha = 1;
    model_.changeCanvas(false, [&](RecordingCanvas& c) { c.colour = colour; });
    // The same colour again changes nothing, yet the field shows its own spelling.
    hex_->setText(model_.canvas().colour.hex());
    refresh();
}

// Sets the controls from the canvas and from the panel's two open flags. It can run at any time
// after the constructor has built the widgets, and running it twice gives the same result.
void RecordingCanvasPanel::refresh()
{
    const RecordingCanvas& canvas = model_.canvas();
    // The old value is put back at the end instead of false. Should a refresh start inside
    // another, the inner one then leaves the flag on for the rest of the outer one.
    const bool was = refreshing_;
    refreshing_ = true;
    for (auto& [kind, tile] : tiles_)
        tile->setChecked(canvas.background == kind);
    for (auto& [kind, options] : options_)
        options->setVisible(canvas.background == kind);
    // Compared by value, so a colour typed as hex also marks its swatch, and one outside the
    // presets marks none.
    for (std::size_t i = 0; i < colourSwatches_.size(); ++i)
        colourSwatches_[i]->setChecked(canvas.colour == colourPresets()[i]);
    // The whole gradient is compared, so a preset may lose its mark once its colours or angle are
    // changed.
    for (std::size_t i = 0; i < gradientSwatches_.size(); ++i)
        gradientSwatches_[i]->setChecked(canvas.gradient == RecordingGradient::presets()[i]);
    // The hex field follows the colour; what is typed stays until the colour itself changes.
    if (hexColour_ != canvas.colour) {
        // Remembered so that other changes, such as moving a slider, don't overwrite text still
        // being typed.
        hexColour_ = canvas.colour;
        hex_->setText(canvas.colour.hex());
    }
    for (Slider& row : sliders_) {
        const double value = row.read(canvas);
        // A slider held by the mouse is left where it is, so the drag isn't disturbed; its text
        // follows all the same. Otherwise the value is mapped back to a step: a border width of
        // 5.75 gives (5.75 − 1) / 19 × 1000 = 250.
        if (!row.slider->isSliderDown())
            row.slider->setValue(int(std::lround((value - row.low) / (row.high - row.low) * sliderSteps)));
        row.text->setText(row.format(value));
    }
    for (Centred& row : centred_) {
        const double value = canvas.colourLook.*row.field;
        row.slider->setValue(value);
        row.text->setText(signedText(value));
    }
    // The icons are painted anew each time, so a well also follows colours set by swatch, hex text
    // or undo.
    for (Well& well : wells_)
        paintWell(well.button, well.read(canvas));
    const RecordingFrameStyle& frame = canvas.frame;
    for (auto& [kind, tile] : frameTiles_) {
        // The list's type can't name Tile, which is local to this source file, hence the cast
        // below. It holds because every entry of frameTiles_ comes from gridTile.
        tile->setChecked(frame.kind == kind);
        // The frame's picture in the chosen look; the symbol when it can't be made.
        static_cast<Tile*>(tile)->setPicture(RecordingFrameDrawing::tile(kind, frame.look));
    }
    for (auto& [look, choice] : frameLooks_)
        choice->setChecked(frame.look == look);
    frameOptions_->setVisible(frame.kind != RecordingFrameStyle::Kind::none);
    // Asked of the frame's style, so that the panel needs no list of its own of the frames with a
    // title.
    titleBlock_->setVisible(RecordingFrameStyle::hasTitle(frame.kind));
    addressBlock_->setVisible(frame.kind == RecordingFrameStyle::Kind::browser);
    const RecordingColourLook& look = canvas.colourLook;
    for (auto& [kind, tile] : lookTiles_)
        tile->setChecked(look.kind == kind);
    fine_->setArrowType(fineControls_ ? Qt::DownArrow : Qt::RightArrow);
    fineBox_->setVisible(fineControls_);
    // True as soon as one of the seven numbers isn't exactly 0. It only enables the reset button;
    // the kind of look doesn't count.
    const bool adjusted = !(look.exposure == 0 && look.contrast == 0 && look.saturation == 0 &&
                            look.temperature == 0 && look.tint == 0 && look.vignette == 0 && look.grain == 0);
    // With no look chosen, zeroed controls give back the recording's own colours; with one, they
    // give back that look, so the button says which.
    lookReset_->setText(look.kind == RecordingColourLook::Kind::none ? tr("Back to the original colours")
                                                                     : tr("Back to the look as it was"));
    lookReset_->setEnabled(adjusted);
    // The choice has no use in a recording without a pointer track, so it is hidden there; the
    // stored value is still shown in the box.
    pointerToo_->setVisible(model_.hasPointerTrack());
    pointerToo_->setChecked(look.pointerToo);
    for (auto& [style, choice] : corners_)
        choice->setChecked(canvas.corners == style);
    // Without a shadow the advanced group neither opens nor closes, nor can its controls be used.
    advanced_->setEnabled(canvas.shadow != 0);
    // The open state survives a shadow of 0: an open group stays visible but greyed, and works
    // again once there is a shadow.
    advanced_->setArrowType(advancedShadow_ ? Qt::DownArrow : Qt::RightArrow);
    advancedBox_->setVisible(advancedShadow_);
    advancedBox_->setEnabled(canvas.shadow != 0);
    border_->setChecked(canvas.border);
    borderOptions_->setVisible(canvas.border);
    // From here on the controls' signals count as the user's again, unless an outer refresh is
    // still running.
    refreshing_ = was;
}

void RecordingCanvasPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Left unaccepted, a drag without URLs brings no move or drop events here. What the URLs point
    // to isn't looked at until the drop.
    if (!event->mimeData()->hasUrls())
        return;
    dropping_ = true;
    // Placed and raised each time, so that it covers the present size and lies above the scrolled
    // content.
    highlight_->setGeometry(rect());
    highlight_->raise();
    highlight_->show();
    event->acceptProposedAction();
}

void RecordingCanvasPanel::dragMoveEvent(QDragMoveEvent* event)
{
    // The same test as on entering, so that the drag goes on being accepted while it moves across
    // the panel.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void RecordingCanvasPanel::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Also reached when the drag is cancelled over the panel, so the highlight doesn't stay
    // behind.
    dropping_ = false;
    highlight_->hide();
    QScrollArea::dragLeaveEvent(event);
}

void RecordingCanvasPanel::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight has to be taken down here as well.
    dropping_ = false;
    highlight_->hide();
    const QList<QUrl> files = event->mimeData()->urls();
    // The event can announce URLs and still yield an empty list; first must not be called on that.
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Only the first item is used, whatever the backdrop is and whatever the file's kind: the
    // model checks that it is a picture.
    const QString file = files.first().toLocalFile();
    // toLocalFile is empty for a URL that isn't a local file, such as a picture dragged from a web
    // page; the drop then changes nothing.
    if (!file.isEmpty())
        model_.useBackgroundImage(file);
}

void RecordingCanvasPanel::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The highlight is in no layout, so its size has to follow the panel by hand, even while it is
    // hidden.
    highlight_->setGeometry(rect());
}
