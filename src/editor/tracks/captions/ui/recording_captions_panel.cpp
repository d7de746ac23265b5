/*
 * Builds the captions sidebar once, then keeps its controls in step with the editor's model. An
 * edit goes from a control through change() or an Ops call into the model, whose stateChanged
 * signal runs follow(), which reads the look back and sets the controls from it. refreshing_ is on
 * meanwhile, so that setting a slider or checkbox is not taken for a user's edit. Selecting a
 * caption takes the shorter way through followEditor(), which swaps the caption's editor. The
 * build methods have to run before the first follow(), which uses their widgets without a null
 * check.
 */
#include "editor/tracks/captions/ui/recording_captions_panel.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "editor/tracks/canvas/ui/recording_canvas_panel.h"
#include "editor/tracks/captions/recording_caption_layout.h"
#include "editor/tracks/captions/recording_caption_operations.h"
#include "editor/tracks/captions/recording_caption_words.h"
#include "editor/tracks/captions/ui/recording_caption_editor.h"
#include "editor/tracks/text/recording_text_fonts.h"
#include "platform/platform.h"
#include "platform/system_info.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace Ops = RecordingCaptionOperations;
using Style = RecordingCaptionLook::Style;
using Place = RecordingCaptionLook::Place;
// QSlider counts in whole numbers, so each slider's range is cut into this many steps: size, from
// 16 to 160, moves by 0.144 a step.
constexpr int sliderSteps = 1000;

// One maker shared by all panels. Being a local static, it is constructed on first use, so
// setMaking() may be called at any time, and it stays empty until then.
RecordingCaptionsPanel::Maker& makingMaker()
{
    static RecordingCaptionsPanel::Maker maker;
    return maker;
}

// With secondary false the label takes the parent's palette, which puts it in ordinary ink instead
// of the caption's own.
QLabel* note(const QString& text, QWidget* parent, bool secondary = true)
{
    QLabel* label = SidebarParts::caption(text, parent);
    if (!secondary)
        label->setPalette(parent->palette());
    return label;
}

// A button that draws itself: a style's sample, a place, or a colour swatch.
class Cell final : public QToolButton {
public:
    enum class Kind { style, place, swatch };
    Cell(Kind kind, QWidget* parent) : QToolButton(parent), kind_(kind)
    {
        // Checked marks the current choice; follow() sets it from the look.
        setCheckable(true);
        // Tab reaches the cell, but a click leaves the keyboard focus where it was.
        setFocusPolicy(Qt::TabFocus);
    }
    void setColour(const QColor& colour)
    {
        colour_ = colour;
        update();
    }
    // Asks for no repaint, unlike setColour(): buildStyles() sets the picture before the cell is
    // first shown.
    void setPicture(const QImage& picture) { picture_ = picture; }
    QSize sizeHint() const override
    {
        switch (kind_) {
        case Kind::style:
            return {112, 42};
        case Kind::place:
            return {24, 18};
        case Kind::swatch:
            return {22, 22};
        }
        return {};
    }
    // A style cell may shrink to 10 wide, so that two columns of them never force the panel wider;
    // places and swatches keep their full size.
    QSize minimumSizeHint() const override { return kind_ == Kind::style ? QSize(10, 42) : sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QColor ink = palette().color(QPalette::WindowText);
        QColor faint = ink;
        switch (kind_) {
        case Kind::style: {
            // Drawn one pixel in, because the 2 pixel pen of a checked cell reaches one pixel
            // outside the box and would be clipped at the widget's edge.
            const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
            QLinearGradient fill(box.topLeft(), box.bottomLeft());
            fill.setColorAt(0, QColor::fromRgbF(0.78f, 0.78f, 0.78f));
            fill.setColorAt(1, QColor::fromRgbF(0.36f, 0.36f, 0.36f));
            painter.setBrush(fill);
            faint.setAlphaF(0.1f);
            painter.setPen(isChecked() ? QPen(Brand::accent(), 2) : QPen(faint, 1));
            painter.drawRoundedRect(box, 7, 7);
            if (!picture_.isNull()) {
                QSizeF size = QSizeF(picture_.size()) / 2;
                // Grows or shrinks the picture to fit, keeping its proportions, so only the ratio
                // of the size matters. In a cell 112 wide the box is 110 and the limit 102 by 30:
                // a picture of 400 by 100 is drawn 102 by 25.5.
                size.scale(QSizeF(std::min(112.0, box.width() - 8), 30), Qt::KeepAspectRatio);
                const QRectF at(box.center() - QPointF(size.width() / 2, size.height() / 2), size);
                painter.drawImage(at, picture_);
            } else {
                // A null picture means the sample could not be drawn; the style's name, set as the
                // button's text, stands in for it.
                QFont font = BrandFonts::system(12, QFont::Normal, this->font());
                font.setWeight(QFont::DemiBold);
                painter.setFont(font);
                painter.setPen(Qt::white);
                painter.drawText(box, Qt::AlignCenter, text());
            }
            return;
        }
        case Kind::place: {
            const QRectF cell = QRectF(rect());
            faint.setAlphaF(0.07f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(isChecked() ? Brand::accent() : faint);
            painter.drawRoundedRect(cell, 4, 4);
            QColor bar = ink;
            bar.setAlphaF(0.5f);
            painter.setBrush(isChecked() ? QColor(Qt::white) : bar);
            // The bar is the same in each cell; which place is meant shows from the cell's spot in
            // the grid of buildPosition().
            painter.drawRoundedRect(QRectF(cell.center() - QPointF(5, 2), QSizeF(10, 4)), 2, 2);
            return;
        }
        case Kind::swatch: {
            const QRectF circle(QPointF((width() - 20) / 2.0, (height() - 20) / 2.0), QSizeF(20, 20));
            painter.setBrush(colour_);
            faint.setAlphaF(0.2f);
            painter.setPen(isChecked() ? QPen(Brand::accent(), 2) : QPen(faint, 1));
            // One pixel in on each side, which leaves room for the 2 pixel ring of a checked
            // swatch.
            painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
            return;
        }
        }
    }

private:
    Kind kind_;
    QColor colour_;
    QImage picture_;
};

// The picture a colour well shows, in the 28 by 16 that colourRow() gives as icon size. The colour
// is made opaque first, so a translucent one is still readable.
QIcon wellIcon(const RecordingColour& colour)
{
    QPixmap picture(28, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shown = colour.toColor();
    shown.setAlphaF(1);
    painter.setBrush(shown);
    painter.setPen(QPen(QColor(0, 0, 0, 60), 1));
    // The half pixel offsets put the 1 pixel outline on pixel centres, which keeps its straight
    // edges sharp.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 27, 15), 3, 3);
    return QIcon(picture);
}

} // namespace

QImage RecordingCaptionThumbnails::image(Style style)
{
    // Kept for the life of the process and not guarded by a lock, which is why callers must stay
    // on the main thread.
    static QMap<Style, QImage> made;
    if (const auto found = made.constFind(style); found != made.constEnd())
        return *found;
    RecordingCaptionLook look;
    look.apply(style);
    look.style = style;
    look.size = 38;
    const QStringList words = RecordingCaptionWords::tokens(RecordingCaptionLook::label(style));
    // A square canvas of fixed size makes the samples independent of the open project.
    const RecordingCaptionLayout layout(words, look, QSizeF(1080, 1080), QLocale());
    // The second argument is the index of the spoken word: 1 for a name of two words. The lower
    // bound of 0 keeps it from being -1 when there are no words.
    const std::optional<RecordingCaptionPicture> picture =
        RecordingCaptionPicture::draw(layout, std::max<int>(0, int(words.size()) - 1));
    // Returning before the insert is what keeps a failure out of the cache, so that the next call
    // draws again.
    if (!picture || picture->image.isNull())
        return {};
    // The whole picture, margin included: an outline or a shadow reaches into it.
    made.insert(style, picture->image);
    return made.value(style);
}

// The maker is read while a panel is being constructed, so setting it later changes nothing in
// panels that already exist.
void RecordingCaptionsPanel::setMaking(Maker maker)
{
    makingMaker() = std::move(maker);
}

RecordingCaptionsPanel::RecordingCaptionsPanel(RecordingEditorModel& model, QWidget* parent)
    : QScrollArea(parent), model_(model)
{
    // The body takes the width of the viewport, so its contents have to fit it: there is no
    // horizontal scroll bar.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Always shown, so the column does not change width when sections appear or go and the content
    // starts or stops overflowing.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(this);
    // Has to be set before the first section(), which finds the body through this layout.
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(14, 14, 14, 14);
    column_->setSpacing(18);

    // First in the column, so the selected caption's editor heads the panel. followEditor() fills
    // it and hides it when there is none.
    editorSlot_ = new QWidget(body);
    auto* slot = new QVBoxLayout(editorSlot_);
    slot->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(editorSlot_);

    QWidget* making = section(tr("Transcription"));
    // Without a maker, or when it returns null, the section keeps just its heading.
    if (makingMaker())
        if (QWidget* made = makingMaker()(model_, making))
            making->layout()->addWidget(made);

    QWidget* styles = section(tr("Style"));
    buildStyles(styles);
    QWidget* letters = section(tr("Text"));
    buildLetters(letters);
    QWidget* background = section(backgroundTitle(Style::boxed), reinterpret_cast<QWidget**>(&backgroundHeading_));
    buildBackground(background);
    QWidget* highlight = section(tr("Spoken word"));
    buildHighlight(highlight);
    QWidget* position = section(tr("Position"));
    buildPosition(position);
    QWidget* timing = section(tr("Fade and sync"));
    buildTiming(timing);
    // Hidden by follow() while there is no caption track. The transcription section is left out on
    // purpose of this list: it has to stay reachable when there are no captions yet.
    lookSections_ = {styles, letters, background, highlight, position, timing};
    column_->addStretch(1);
    setWidget(body);

    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingCaptionsPanel::follow);
    connect(&model_, &RecordingEditorModel::selectionChanged, this, &RecordingCaptionsPanel::followEditor);
    // The signals report later changes only, so the state at opening is read here.
    follow();
    followEditor();
}

QString RecordingCaptionsPanel::percent(double value)
{
    return QLocale().toString(value * 100, 'f', 0) + QStringLiteral(" %");
}

// The background colour and opacity of the look are drawn as a box, an outline or a shadow
// depending on the style, so the one section changes its title. The switch has no default, which
// lets the compiler warn when a new style is not handled.
QString RecordingCaptionsPanel::backgroundTitle(Style style)
{
    switch (style) {
    case Style::boxed:
        return tr("Box behind the lines");
    case Style::outline:
    case Style::bold:
        return tr("Outline around the letters");
    case Style::plain:
    case Style::highlightWord:
        break;
    }
    return tr("Shadow around the letters");
}

// Asks isHidden() and not isVisible(), so the answer is right even while the panel itself is not
// on screen. Titles come back in upper case, as section() and follow() set them.
QStringList RecordingCaptionsPanel::sections() const
{
    QStringList titles;
    for (QWidget* box : allSections_)
        if (!box->isHidden())
            if (auto* heading = box->findChild<QLabel*>(QStringLiteral("heading")))
                titles << heading->text();
    return titles;
}

std::vector<std::pair<QString, QString>> RecordingCaptionsPanel::fontEntries() const
{
    std::vector<std::pair<QString, QString>> entries;
    for (int i = 0; i < font_->count(); ++i)
        entries.emplace_back(font_->itemText(i), font_->itemData(i).toString());
    return entries;
}

// Adds a titled box to the end of the column, so the order of calls is the order on screen. The
// box has a QVBoxLayout, which the build methods rely on when they cast layout(). Pass heading to
// keep the title label for later changes.
QWidget* RecordingCaptionsPanel::section(const QString& title, QWidget** heading)
{
    // widget() is null until the constructor calls setWidget() at its end; until then the body is
    // reached as the owner of the column layout.
    auto* box = new QWidget(widget() ? widget() : column_->parentWidget());
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* label = new QLabel(title.toUpper(), box);
    // sections() looks the title up by this name.
    label->setObjectName(QStringLiteral("heading"));
    label->setFont(BrandFonts::system(11, QFont::DemiBold, label->font()));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, SidebarParts::secondaryInk(this));
    label->setPalette(palette);
    column->addWidget(label);
    if (heading)
        *heading = label;
    column_->addWidget(box);
    allSections_.push_back(box);
    return box;
}

// Puts a small title above content and takes content over as its child, whatever parent it was
// made with.
QWidget* RecordingCaptionsPanel::labelled(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(note(title, box));
    content->setParent(box);
    column->addWidget(content);
    return box;
}

// One row for any numeric field of the look, named by a pointer to member. The entry put into
// sliders_ is what lets follow() move the handle and write the value. The handle has no meaningful
// position before the first follow().
QWidget* RecordingCaptionsPanel::slider(const QString& name, double low, double high,
                                        double RecordingCaptionLook::* field, std::function<QString(double)> format,
                                        QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* bar = new QSlider(Qt::Horizontal, row);
    bar->setObjectName(QStringLiteral("slider-") + name);
    bar->setRange(0, sliderSteps);
    bar->setAccessibleName(name);
    QLabel* text = SidebarParts::valueText(row, this);
    // Wider where the longest value needs it ("1.00 s").
    const QFontMetrics metrics(text->font());
    // Fixed at the wider of the two ends of the range, so the bar does not change length as the
    // digits change during a drag.
    text->setFixedWidth(std::max({text->minimumWidth(), metrics.horizontalAdvance(format(low)) + 2,
                                  metrics.horizontalAdvance(format(high)) + 2}));
    line->addWidget(bar, 1);
    line->addWidget(text);
    // format is moved away here, so the width above has to be measured first.
    sliders_.push_back({bar, text, low, high, field, std::move(format)});
    connect(bar, &QSlider::valueChanged, this, [this, bar, low, high, field](int step) {
        // valueChanged also comes when follow() sets the handle. Without this check the rounded
        // position would be written back into the look.
        if (refreshing_)
            return;
        // For size, step 500 gives 16 + 144 * 500 / 1000 = 88. Multiplying the double first keeps
        // this clear of integer division.
        const double value = low + (high - low) * step / sliderSteps;
        // A drag is one step once let go; a key or a click on the groove is one at once.
        change(bar->isSliderDown(), [&](RecordingCaptionLook& look) { look.*field = value; });
    });
    // Closes the live change that the drag opened, so the next drag becomes an undo step of its
    // own.
    connect(bar, &QSlider::sliderReleased, this, [this] { model_.endChange(); });
    return row;
}

// A title with a button that opens a colour dialog. The button goes back through well, which must
// not be null; the caller stores it in swatches_ so that follow() can repaint its icon.
QWidget* RecordingCaptionsPanel::colourRow(const QString& title, RecordingColour RecordingCaptionLook::* field,
                                           QWidget* parent, QToolButton** well)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(title, row));
    line->addStretch(1);
    auto* button = new QToolButton(row);
    button->setAccessibleName(title);
    button->setIconSize({28, 16});
    line->addWidget(button);
    *well = button;
    connect(button, &QToolButton::clicked, this, [this, field, title] {
        // The look is read at the click, so the dialog starts from the current colour and not from
        // the one at construction.
        auto* dialog = new QColorDialog((Ops::track(model_).look.*field).toColor(), this);
        // open() returns at once, so the dialog has to delete itself when closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowTitle(title);
        // Every colour picked is a live change; closing the well ends it.
        connect(dialog, &QColorDialog::currentColorChanged, this, [this, field](const QColor& picked) {
            // A pick may come in another colour model, such as HSV, so it is turned into RGB.
            // Alpha is forced to 1; the background's transparency has its own field and slider.
            QColor opaque = picked.toRgb();
            opaque.setAlphaF(1);
            const RecordingColour colour = RecordingColour::fromColor(opaque);
            change(true, [&](RecordingCaptionLook& look) { look.*field = colour; });
        });
        // finished comes however the dialog is closed, accepted or cancelled, so the live change
        // does not stay open.
        connect(dialog, &QDialog::finished, this, [this] { model_.endChange(); });
        dialog->open();
    });
    return row;
}

// Preset swatches with a colour well below, all writing the same field. The name hides
// QWidget::palette() inside this class, so the panel's own palette has to be asked for with the
// class name in front.
QWidget* RecordingCaptionsPanel::palette(RecordingColour RecordingCaptionLook::* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    grid->setAlignment(Qt::AlignLeft);
    // buttons has to keep the order of colourPresets(), since follow() compares the two by index.
    Swatches swatches{{}, nullptr, field};
    const std::vector<RecordingColour>& colours = RecordingCanvasPanel::colourPresets();
    for (std::size_t i = 0; i < colours.size(); ++i) {
        auto* swatch = new Cell(Cell::Kind::swatch, box);
        swatch->setColour(colours[i].toColor());
        swatch->setAccessibleName(colours[i].hex());
        // Eight to a row: preset 9, counted from 0, lands in row 1, column 1.
        grid->addWidget(swatch, int(i / 8), int(i % 8));
        // The colour is captured by value, one for each swatch, so the handler does not depend on
        // the loop.
        connect(swatch, &QToolButton::clicked, this, [this, field, colour = colours[i]] {
            change(false, [&](RecordingCaptionLook& look) { look.*field = colour; });
        });
        swatches.buttons.push_back(swatch);
    }
    column->addLayout(grid);
    column->addWidget(colourRow(tr("Colour"), field, box, &swatches.well));
    swatches_.push_back(std::move(swatches));
    return box;
}

void RecordingCaptionsPanel::buildStyles(QWidget* box)
{
    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    int i = 0;
    // Buttons are stored in the order of styles, which follow() uses to tell which one to check.
    for (const Style style : RecordingCaptionLook::styles) {
        auto* button = new Cell(Cell::Kind::style, box);
        button->setText(RecordingCaptionLook::label(style));
        button->setToolTip(RecordingCaptionLook::label(style));
        button->setAccessibleName(RecordingCaptionLook::label(style));
        button->setPicture(RecordingCaptionThumbnails::image(style));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setMinimumHeight(42);
        grid->addWidget(button, i / 2, i % 2);
        // A style goes through its own operation instead of change(), which edits single fields of
        // the look.
        connect(button, &QToolButton::clicked, this, [this, style] { Ops::applyCaptionStyle(model_, style); });
        styleButtons_.push_back(button);
        ++i;
    }
    // QLayout has no addLayout(), hence the cast; it holds because section() gives each box a
    // QVBoxLayout.
    static_cast<QVBoxLayout*>(box->layout())->addLayout(grid);
}

void RecordingCaptionsPanel::buildLetters(QWidget* box)
{
    // Left empty here: follow() fills the menu, again on each change of state, so newly needed
    // entries appear.
    font_ = new QComboBox(box);
    font_->setAccessibleName(tr("Font"));
    // activated comes from the user's choice and not from clear() or setCurrentIndex(), so this
    // handler needs no refreshing_ check.
    connect(font_, &QComboBox::activated, this, [this](int index) {
        const QString key = font_->itemData(index).toString();
        change(false, [&](RecordingCaptionLook& look) { look.font = key; });
    });
    box->layout()->addWidget(font_);
    box->layout()->addWidget(labelled(tr("Size"), slider(QStringLiteral("size"), 16, 160, &RecordingCaptionLook::size,
                                                         [](double v) { return QLocale().toString(v, 'f', 0); }, box),
                                      box));
    box->layout()->addWidget(palette(&RecordingCaptionLook::colour, box));
    uppercase_ = new QCheckBox(tr("Uppercase"), box);
    // toggled also comes from setChecked() in follow(), hence the check of refreshing_.
    connect(uppercase_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            change(false, [on](RecordingCaptionLook& look) { look.uppercase = on; });
    });
    box->layout()->addWidget(uppercase_);
}

void RecordingCaptionsPanel::buildBackground(QWidget* box)
{
    // A well without preset swatches: buttons stays empty, and follow() then just repaints the
    // well.
    Swatches well{{}, nullptr, &RecordingCaptionLook::backgroundColour};
    box->layout()->addWidget(colourRow(tr("Colour"), &RecordingCaptionLook::backgroundColour, box, &well.well));
    swatches_.push_back(std::move(well));
    box->layout()->addWidget(labelled(tr("Opacity"),
                                      slider(QStringLiteral("opacity"), 0, 1, &RecordingCaptionLook::backgroundOpacity,
                                             &RecordingCaptionsPanel::percent, box),
                                      box));
}

void RecordingCaptionsPanel::buildHighlight(QWidget* box)
{
    highlight_ = new QCheckBox(tr("Highlight the spoken word"), box);
    connect(highlight_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            change(false, [on](RecordingCaptionLook& look) { look.highlight = on; });
    });
    box->layout()->addWidget(highlight_);
    // Kept in a member because follow() shows it only while highlighting is on.
    highlightPalette_ = palette(&RecordingCaptionLook::highlightColour, box);
    box->layout()->addWidget(highlightPalette_);
}

void RecordingCaptionsPanel::buildPosition(QWidget* box)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->setAlignment(Qt::AlignTop);
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    for (int i = 0; i < 9; ++i) {
        // Row by row: button 5 is places[5], in row 1, column 2. follow() relies on the same
        // order.
        const Place place = RecordingCaptionLook::places[std::size_t(i)];
        auto* button = new Cell(Cell::Kind::place, box);
        button->setToolTip(RecordingCaptionLook::label(place));
        button->setAccessibleName(RecordingCaptionLook::label(place));
        grid->addWidget(button, i / 3, i % 3);
        connect(button, &QToolButton::clicked, this, [this, place] {
            change(false, [place](RecordingCaptionLook& look) { look.place = place; });
        });
        placeButtons_.push_back(button);
    }
    row->addLayout(grid);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    // In ordinary ink, unlike the hint below it, and shown by follow() only while the place is
    // free.
    freeText_ = note(tr("Free: where you dragged them."), box, false);
    texts->addWidget(freeText_);
    texts->addWidget(note(tr("Or drag the captions on the preview."), box));
    texts->addStretch(1);
    row->addLayout(texts, 1);
    static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
}

void RecordingCaptionsPanel::buildTiming(QWidget* box)
{
    box->layout()->addWidget(labelled(tr("Fade"),
                                      slider(QStringLiteral("fade"), 0, 1, &RecordingCaptionLook::fade,
                                             [](double v) { return QLocale().toString(v, 'f', 2) + QStringLiteral(" s"); },
                                             box),
                                      box));
    // A widget of its own, so follow() can disable label and buttons together while there are no
    // captions to shift.
    shiftRow_ = new QWidget(box);
    auto* line = new QHBoxLayout(shiftRow_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto* shift = new QLabel(tr("Shift all"), shiftRow_);
    SidebarParts::smallControl(shift);
    line->addWidget(shift);
    line->addStretch(1);
    const QString tenth = QLocale().toString(0.1, 'f', 1) + QStringLiteral(" s");
    // U+2212 is the minus sign proper, which matches the plus of the other button better than a
    // hyphen.
    auto* earlier = new QPushButton(QChar(0x2212) + tenth, shiftRow_);
    earlier->setObjectName(QStringLiteral("earlier"));
    earlier->setToolTip(tr("Every caption a tenth of a second earlier"));
    auto* later = new QPushButton(QStringLiteral("+") + tenth, shiftRow_);
    later->setObjectName(QStringLiteral("later"));
    later->setToolTip(tr("Every caption a tenth of a second later"));
    // Small, in digits of one width.
    for (QPushButton* each : {earlier, later}) {
        QFont digits = each->font();
        digits.setStyleHint(QFont::Monospace);
        digits.setFamily(QStringLiteral("monospace"));
        each->setFont(digits);
        SidebarParts::smallControl(each);
    }
    line->addWidget(earlier);
    line->addWidget(later);
    // Each click shifts from where the captions are now, so clicks add up: three on this button
    // make 0.3 s earlier.
    connect(earlier, &QPushButton::clicked, this, [this] { Ops::shiftCaptions(model_, -0.1); });
    connect(later, &QPushButton::clicked, this, [this] { Ops::shiftCaptions(model_, 0.1); });
    box->layout()->addWidget(shiftRow_);
    box->layout()->addWidget(note(tr("When the captions come a little before or after the voice."), box));
}

// The way into the model for edits of single look fields. A caller that passes live as true has to
// call model_.endChange() later, as the sliders do on release and the colour dialog on closing.
void RecordingCaptionsPanel::change(bool live, const std::function<void(RecordingCaptionLook&)>& change)
{
    Ops::changeLook(model_, live, change);
}

void RecordingCaptionsPanel::follow()
{
    // A local copy, so look stays valid and unchanged through the whole refresh.
    const RecordingCaptionTrack track = Ops::track(model_);
    const RecordingCaptionLook& look = track.look;
    // From here until it is cleared, the handlers of sliders and checkboxes ignore the signals
    // that the setters below cause.
    refreshing_ = true;
    // The controls are filled even when there is no track; their sections are just hidden.
    const bool present = model_.effects().captions.present();
    for (QWidget* box : lookSections_)
        box->setVisible(present);
    backgroundHeading_->setText(backgroundTitle(look.style).toUpper());
    for (std::size_t i = 0; i < styleButtons_.size(); ++i)
        styleButtons_[i]->setChecked(RecordingCaptionLook::styles[i] == look.style);
    for (std::size_t i = 0; i < placeButtons_.size(); ++i)
        placeButtons_[i]->setChecked(RecordingCaptionLook::places[i] == look.place);
    freeText_->setVisible(look.place == Place::free);

    // The font menu: the system's designs, the project's own font when this desktop lacks it,
    // then every installed family.
    font_->clear();
    for (const QString& key : RecordingTextFonts::systemFonts())
        font_->addItem(RecordingTextFonts::label(key), key);
    const QStringList& system = RecordingTextFonts::systemFonts();
    // Neither a system design nor a font with faces here: without an entry of its own, findData()
    // below would return -1 and the menu would show nothing.
    if (!system.contains(look.font) && RecordingTextFonts::faces(look.font).empty())
        font_->addItem((platform::Platform::current().systemInfo().isMac() ? tr("%1 (not on this Mac)")
                                                                          : tr("%1 (not on this computer)"))
                           .arg(look.font),
                       look.font);
    font_->insertSeparator(font_->count());
    for (const QString& family : RecordingTextFonts::families())
        font_->addItem(family, family);
    // Works by key and not by text, since the text may be a label or carry the note about the
    // missing font.
    font_->setCurrentIndex(font_->findData(look.font));

    for (const Slider& s : sliders_) {
        // A look may hold a value outside the slider's range. It is shown at the nearest end, and
        // the look itself is left alone.
        const double value = std::clamp(look.*s.field, s.low, s.high);
        // During a drag the model's signal leads back here, and moving the handle would fight the
        // mouse; only the text follows. Size 38 gives step 153 (22 / 144 * 1000 = 152.8), which
        // stands for 38.032: an example of what refreshing_ keeps from being written back.
        if (!s.slider->isSliderDown())
            s.slider->setValue(int(std::lround((value - s.low) / (s.high - s.low) * sliderSteps)));
        s.text->setText(s.format(value));
    }
    for (const Swatches& s : swatches_) {
        const RecordingColour current = look.*s.field;
        const std::vector<RecordingColour>& colours = RecordingCanvasPanel::colourPresets();
        // A colour that equals no preset leaves all swatches unchecked; the well still shows it.
        for (std::size_t i = 0; i < s.buttons.size(); ++i)
            s.buttons[i]->setChecked(colours[i] == current);
        s.well->setIcon(wellIcon(current));
    }
    uppercase_->setChecked(look.uppercase);
    highlight_->setChecked(look.highlight);
    highlightPalette_->setVisible(look.highlight);
    shiftRow_->setEnabled(!track.captions.empty());
    refreshing_ = false;
    // A change of state, such as an undo, may have removed the selected caption without a change
    // of selection, so the editor is checked too.
    followEditor();
}

// Makes the editor at the top match the selected caption; editing_ remembers which caption it was
// made for.
void RecordingCaptionsPanel::followEditor()
{
    // A fresh editor for each caption selected, so no text is carried over.
    std::optional<QUuid> wanted = model_.selected(RecordingEditorModel::Selection::caption);
    if (wanted) {
        // The selection can name a caption that is no longer in the track; it then counts as none,
        // so no editor is made for it.
        const RecordingCaptions captions = Ops::track(model_).captions;
        if (std::none_of(captions.begin(), captions.end(), [&](const RecordingCaption& c) { return c.id == *wanted; }))
            wanted.reset();
    }
    // Runs on each change of state, also those made by typing in the editor. Keeping the same
    // editor for the same caption preserves its cursor and focus.
    if (wanted == editing_)
        return;
    // Deleting the widget also takes it out of the slot's layout. With no editor the pointer is
    // null, and delete does nothing.
    delete editor_;
    editor_ = nullptr;
    editing_ = wanted;
    if (wanted) {
        editor_ = new RecordingCaptionEditor(model_, *wanted, editorSlot_);
        editorSlot_->layout()->addWidget(editor_);
    }
    // A hidden slot takes no spacing in the column; an empty visible one would leave a gap at the
    // top.
    editorSlot_->setVisible(editor_ != nullptr);
    // A caption chosen (on its bar or on the preview) brings its editor, which heads the panel,
    // into view.
    if (editor_)
        verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}
