/*
 * Edits the framing put around the picture, and keeps a list of named looks made from it. The
 * framing lives in the model and the looks in the preferences store; the panel shows both and
 * holds no copy of either. A swatch, slider or segment goes through change, which copies the
 * framing, edits the copy and sets it back; framingChanged then brings refresh, which writes the
 * values into the controls. Saving, starring or deleting a look updates the store, and
 * configChanged brings rebuildLooks. Refresh must not set off an edit, or showing a value would
 * change it.
 */
#include "markup/ui/markup_style_panel.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/text_styles.h"
#include "markup/markup_model.h"
#include "markup/snap_looks.h"
#include "markup/ui/markup_panel_parts.h"
#include "markup/ui/markup_panel_toggle.h"
#include "settings/prefs_store.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A whole number as the panel writes it; one stored past what a whole number holds, in its
// exponent form.
QString stylePanelWhole(double whole)
{
    // Converting a double outside the range of qint64 is undefined, so the bound sits just under
    // 2^63. Infinities and NaN fail the comparison too and take the exponent branch.
    if (std::abs(whole) < 9e18)
        return QString::number(qint64(whole));
    return QString::number(whole, 'g', 6);
}

// QSlider holds whole numbers, so each field's range is cut into this many steps: a margin from 0
// to 0.25 moves by 0.00025, corners from 0 to 40 by 0.04.
constexpr int stylePanelSliderSteps = 1000;

QColor stylePanelColor(const RGBA& c)
{
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.opacity));
}

QFrame* stylePanelDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The starter margin, corners and shadow of a first background.
void bringStarterValues(Framing& framing)
{
    // A framing that already has a background, margin, corners or shadow keeps its values, so
    // changing the background later does not undo the user's settings. The starter values show as
    // 8 %, 12 pt and 60 %.
    if (!MarkupStylePanel::isBlank(framing))
        return;
    framing.padding = 0.08;
    framing.cornerRadius = 12;
    framing.shadow = 0.6;
}

} // namespace

// The fill is a function that runs at each paint, so whatever it captures must live as long as the
// swatch. An empty one leaves just the outline.
MarkupSwatch::MarkupSwatch(Fill fill, const QString& help, QWidget* parent)
    : QAbstractButton(parent), fill_(std::move(fill))
{
    setToolTip(help);
    setAccessibleName(help);
    setFixedSize(32, 32);
}

void MarkupSwatch::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    update();
}

void MarkupSwatch::setFill(Fill fill)
{
    // Functions cannot be compared, so unlike setSelected this repaints on each call.
    fill_ = std::move(fill);
    update();
}

void MarkupSwatch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the thickest outline: a 3-wide pen centred on this path covers 0 to 3 and
    // is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 6, 6);
    painter.save();
    painter.setClipPath(shape);
    if (fill_)
        fill_(painter, QRectF(rect()));
    // Lifts the clip before the outline is drawn; with it still set, the outer half of the line
    // would be missing.
    painter.restore();
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.2);
    painter.setPen(selected_ ? QPen(Brand::accent(), 3) : QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

MarkupStylePanel::MarkupStylePanel(MarkupModel& model, PrefsStore& store, QWidget* parent)
    : QScrollArea(parent), model_(model), store_(store)
{
    setObjectName(QStringLiteral("markupStylePanel"));
    // Lets the content follow the viewport's width, which matters because the horizontal scroll
    // bar is off.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always there, so the content keeps its width when saved looks make the column longer.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(14);
    column->setContentsMargins(14, 14, 14, 14);

    column->addWidget(MarkupPanelParts::heading(tr("Background"), 13, content));
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    grid->setAlignment(Qt::AlignLeft);
    // Adds one swatch to the grid and to swatches_ and values_ together; refresh pairs the two
    // lists by index, so neither may grow alone. Rows hold six: the seventh swatch, at 6, goes to
    // row 1, column 0. The lambda's own references end with the constructor, while the click
    // handler keeps a copy of the value.
    auto addSwatch = [&](const Framing::Background& value, const QString& help,
                         MarkupSwatch::Fill fill) {
        auto* swatch = new MarkupSwatch(std::move(fill), help, content);
        const qsizetype at = swatches_.size();
        grid->addWidget(swatch, int(at / 6), int(at % 6));
        swatches_.append(swatch);
        values_.append(value);
        connect(swatch, &QAbstractButton::clicked, this,
                [this, value] { chooseBackground(value); });
    };
    // The default background stands for none, so this swatch is the selected one when the picture
    // has no background.
    addSwatch({}, tr("No background"), [](QPainter& painter, const QRectF& box) {
        painter.fillRect(box, Qt::white);
        painter.setPen(QPen(QColor(Qt::red), 1.5));
        painter.drawLine(QPointF(4, 28), QPointF(28, 4));
    });
    for (qint64 i = 0; i < qint64(Framing::gradients().size()); ++i) {
        Framing::Background value;
        value.kind = Framing::Background::Kind::gradient;
        value.gradient = i;
        // Copied, because the fill below runs long after this loop step has ended.
        const auto colours = Framing::gradients().at(size_t(i));
        addSwatch(value, tr("Gradient"), [colours](QPainter& painter, const QRectF& box) {
            QLinearGradient fill(box.topLeft(), box.bottomRight());
            fill.setColorAt(0, stylePanelColor(colours.first));
            fill.setColorAt(1, stylePanelColor(colours.second));
            painter.fillRect(box, fill);
        });
    }
    for (const RGBA& colour : solids()) {
        Framing::Background value;
        value.kind = Framing::Background::Kind::color;
        value.color = colour;
        addSwatch(value, tr("Colour"), [colour](QPainter& painter, const QRectF& box) {
            painter.fillRect(box, stylePanelColor(colour));
        });
    }
    // Takes the next free cell but stays out of swatches_, so refresh never gives it the selection
    // outline; it shows the current colour through its fill instead.
    well_ = new MarkupSwatch({}, tr("Any colour"), content);
    grid->addWidget(well_, int(swatches_.size() / 6), int(swatches_.size() % 6));
    connect(well_, &QAbstractButton::clicked, this, [this] {
        const Framing::Background& now = model_.framing().background;
        // Starts from the colour in use, or white when the background is something else. A new
        // dialog is made for each click and deletes itself on closing; colorSelected comes only
        // when the choice is confirmed, so cancelling changes nothing.
        auto* dialog = new QColorDialog(
            now.kind == Framing::Background::Kind::color ? stylePanelColor(now.color)
                                                         : QColor(Qt::white),
            this);
        dialog->setOption(QColorDialog::ShowAlphaChannel);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QColorDialog::colorSelected, this, &MarkupStylePanel::chooseColor);
        dialog->open();
    });
    column->addLayout(grid);

    auto* pictures = new QHBoxLayout;
    const QColor ink = palette().color(QPalette::WindowText);
    auto* image = new QPushButton(Symbols::icon(QStringLiteral("photo"), ink), tr("Image…"),
                                  content);
    connect(image, &QPushButton::clicked, this, &MarkupStylePanel::chooseImage);
    pictures->addWidget(image);
    auto* wallpaper = new QPushButton(Symbols::icon(QStringLiteral("desktopcomputer"), ink),
                                      tr("My wallpaper"), content);
    wallpaper->setObjectName(QStringLiteral("wallpaperButton"));
    connect(wallpaper, &QPushButton::clicked, this, [this] {
        Framing::Background value;
        value.kind = Framing::Background::Kind::wallpaper;
        chooseBackground(value);
    });
    pictures->addWidget(wallpaper);
    pictures->addStretch(1);
    column->addLayout(pictures);

    // blurRow finds this row by the same translated title, so the two strings must stay equal.
    addSlider(column, tr("Blur"), &Framing::blur, 0, 1, &MarkupStylePanel::blurText);
    column->addWidget(stylePanelDivider(content));
    addSlider(column, tr("Margin"), &Framing::padding, 0, 0.25, &MarkupStylePanel::percentText);
    addSlider(column, tr("Corners"), &Framing::cornerRadius, 0, 40,
              &MarkupStylePanel::pointsText);

    auto* cornersLine = new QHBoxLayout;
    cornersLine->setSpacing(0);
    corners_ = new QButtonGroup(this);
    const std::pair<QString, Framing::Corners> cornerCases[] = {
        {tr("Rounded"), Framing::Corners::rounded}, {tr("Smooth"), Framing::Corners::smooth}};
    for (const auto& [label, value] : cornerCases) {
        QToolButton* segment = MarkupPanelParts::segment(label, content);
        // The enum value is the button's id. It lets the click handler turn the id back into a
        // value and refresh find the button for the current one, so each value needs its own
        // segment.
        corners_->addButton(segment, int(value));
        cornersLine->addWidget(segment);
    }
    cornersLine->addStretch(1);
    // idClicked answers to the user's clicks and not to setChecked, so refresh can check a segment
    // without starting another edit.
    connect(corners_, &QButtonGroup::idClicked, this, [this](int id) {
        change([id](Framing& framing) { framing.corners = Framing::Corners(id); });
    });
    column->addLayout(cornersLine);

    addSlider(column, tr("Shadow"), &Framing::shadow, 0, 1, &MarkupStylePanel::percentText);
    addSlider(column, tr("Border"), &Framing::border, 0, 10, &MarkupStylePanel::pointsText);

    column->addWidget(MarkupPanelParts::heading(tr("Format"), 12, content));
    auto* formatLine = new QHBoxLayout;
    formatLine->setSpacing(0);
    formats_ = new QButtonGroup(this);
    // The ratios are shown as written, untranslated.
    const std::pair<QString, Framing::Format> formatCases[] = {
        {tr("Auto"), Framing::Format::automatic}, {QStringLiteral("16:9"), Framing::Format::wide},
        {QStringLiteral("9:16"), Framing::Format::tall},
        {QStringLiteral("1:1"), Framing::Format::square},
        {QStringLiteral("4:3"), Framing::Format::classic},
        {QStringLiteral("3:4"), Framing::Format::portrait}};
    for (const auto& [label, value] : formatCases) {
        QToolButton* segment = MarkupPanelParts::segment(label, content);
        formats_->addButton(segment, int(value));
        formatLine->addWidget(segment);
    }
    formatLine->addStretch(1);
    connect(formats_, &QButtonGroup::idClicked, this, [this](int id) {
        change([id](Framing& framing) { framing.format = Framing::Format(id); });
    });
    column->addLayout(formatLine);

    remove_ = new QPushButton(tr("Remove the style"), content);
    connect(remove_, &QPushButton::clicked, this, &MarkupStylePanel::removeStyle);
    column->addWidget(remove_, 0, Qt::AlignLeft);
    column->addWidget(stylePanelDivider(content));

    column->addWidget(MarkupPanelParts::heading(tr("Looks"), 13, content));
    saveLook_ = new QPushButton(Symbols::icon(QStringLiteral("plus"), ink), tr("Save this look…"),
                                content);
    connect(saveLook_, &QPushButton::clicked, this, &MarkupStylePanel::askLookName);
    column->addWidget(saveLook_, 0, Qt::AlignLeft);
    looksBox_ = new QWidget(content);
    looksRows_ = new QVBoxLayout(looksBox_);
    looksRows_->setContentsMargins(0, 0, 0, 0);
    looksRows_->setSpacing(14);
    column->addWidget(looksBox_);
    looksNote_ = MarkupPanelParts::caption(QString(), content);
    column->addWidget(looksNote_);
    column->addStretch(1);
    setWidget(content);

    // Built once and opened again for each look. Saving hangs on the accepted signal, so Cancel
    // and closing the dialog store nothing.
    naming_ = new QDialog(this);
    naming_->setWindowTitle(tr("Save this look"));
    naming_->setWindowModality(Qt::WindowModal);
    auto* form = new QVBoxLayout(naming_);
    form->addWidget(MarkupPanelParts::heading(tr("Save this look"), 13, naming_));
    form->addWidget(new QLabel(tr("You can apply it to any screenshot, or give it to every new one."),
                               naming_));
    auto* nameLine = new QHBoxLayout;
    nameLine->addWidget(new QLabel(tr("Name"), naming_));
    lookName_ = new QLineEdit(naming_);
    nameLine->addWidget(lookName_, 1);
    form->addLayout(nameLine);
    auto* answers = new QDialogButtonBox(naming_);
    answers->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    answers->addButton(tr("Save"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(answers, &QDialogButtonBox::accepted, naming_, &QDialog::accept);
    connect(answers, &QDialogButtonBox::rejected, naming_, &QDialog::reject);
    connect(naming_, &QDialog::accepted, this, &MarkupStylePanel::saveLook);
    form->addWidget(answers);

    connect(&model_, &MarkupModel::framingChanged, this, &MarkupStylePanel::refresh);
    connect(&store_, &PrefsStore::configChanged, this, &MarkupStylePanel::rebuildLooks);
    // Comes last, because refresh uses the swatches, sliders, both button groups and the two
    // buttons, and rebuildLooks uses the looks box and its note.
    refresh();
    rebuildLooks();
}

// Blur, border, corner kind and format do not count: a framing with nothing but a border is still
// blank and gets the starter values with its first background.
bool MarkupStylePanel::isBlank(const Framing& framing)
{
    return framing.background.kind == Framing::Background::Kind::none && framing.padding == 0 &&
           framing.cornerRadius == 0 && framing.shadow == 0;
}

// Cuts the fraction off where percentText rounds: 0.559 reads 55 % here and 56 % there.
QString MarkupStylePanel::blurText(double blur)
{
    return stylePanelWhole(std::trunc(blur * 100)) + QStringLiteral(" %");
}

QString MarkupStylePanel::percentText(double value)
{
    return stylePanelWhole(std::round(value * 100)) + QStringLiteral(" %");
}

QString MarkupStylePanel::pointsText(double value)
{
    return stylePanelWhole(std::trunc(value)) + QStringLiteral(" pt");
}

const std::vector<RGBA>& MarkupStylePanel::solids()
{
    static const std::vector<RGBA> colours{
        {1, 1, 1, 1}, {0.93, 0.93, 0.93, 1}, {0.2, 0.2, 0.2, 1}, {0, 0, 0, 1}};
    return colours;
}

void MarkupStylePanel::chooseBackground(const Framing::Background& background)
{
    // The starter values go in before the background is assigned, because isBlank requires the
    // background to be none; the other way round they would never be given. Choosing no background
    // leaves margin, corners and shadow as they are.
    change([&](Framing& framing) {
        if (background.kind != Framing::Background::Kind::none)
            bringStarterValues(framing);
        framing.background = background;
    });
}

void MarkupStylePanel::chooseColor(const QColor& color)
{
    // An invalid colour holds no choice, so the framing stays untouched.
    if (!color.isValid())
        return;
    const QColor srgb = color.toRgb();
    Framing::Background value;
    value.kind = Framing::Background::Kind::color;
    value.color = {srgb.redF(), srgb.greenF(), srgb.blueF(), srgb.alphaF()};
    chooseBackground(value);
}

void MarkupStylePanel::chooseImage()
{
    QStringList patterns;
    // The filter lists what the installed image plugins can read, as in "*.png *.jpg", so the
    // dialog offers files that Qt has a reader for.
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(suffix));
    auto* dialog = new QFileDialog(this, tr("Image…"), QString(),
                                   tr("Pictures (%1)").arg(patterns.join(u' ')));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &MarkupStylePanel::useImageFile);
    dialog->open();
}

void MarkupStylePanel::useImageFile(const QString& path)
{
    if (path.isEmpty())
        return;
    // The framing stores the path that keepBackground returns, not the one picked. When it returns
    // nothing, the current background stays.
    const std::optional<QString> kept = Framing::keepBackground(path);
    if (!kept)
        return;
    Framing::Background value;
    value.kind = Framing::Background::Kind::image;
    value.image = *kept;
    chooseBackground(value);
}

void MarkupStylePanel::removeStyle()
{
    model_.setFraming(Framing());
}

void MarkupStylePanel::askLookName()
{
    // Two saved looks suggest "My look 3". Names may repeat, for instance after a deletion,
    // because looks are found by id.
    lookName_->setText(tr("My look %1").arg(store_.config().screenshot.looks.size() + 1));
    naming_->open();
}

void MarkupStylePanel::saveLook()
{
    QString name = lookName_->text().trimmed();
    // A name of nothing but spaces is empty after trimming and falls back to a fixed one, so each
    // row has a text to click.
    if (name.isEmpty())
        name = tr("My look");
    // Takes the framing as it is when the dialog is accepted. The new row is not added here; it
    // appears through configChanged.
    const SnapLook look = SnapLooks::make(name, model_.framing());
    store_.update([&](AppPrefs& prefs) { prefs.screenshot.looks.append(look); });
}

void MarkupStylePanel::applyLook(const QUuid& id)
{
    for (const SnapLook& look : store_.config().screenshot.looks) {
        if (look.id != id)
            continue;
        // A look that gives no framing leaves the picture's style alone, and so does an id that is
        // no longer in the list.
        if (const std::optional<Framing> framing = SnapLooks::framingOf(look))
            model_.setFraming(*framing);
        return;
    }
}

void MarkupStylePanel::toggleDefaultLook(const QUuid& id)
{
    store_.update([&](AppPrefs& prefs) {
        // There is one default at most: starring another look moves the star, and clicking the
        // starred one clears it.
        if (prefs.screenshot.defaultLook == id)
            prefs.screenshot.defaultLook.reset();
        else
            prefs.screenshot.defaultLook = id;
    });
}

void MarkupStylePanel::deleteLook(const QUuid& id)
{
    // Hands over the whole screenshot preferences, which hold the default look as well as the
    // list.
    store_.update([&](AppPrefs& prefs) { SnapLooks::remove(prefs.screenshot, id); });
}

QList<Framing::Background> MarkupStylePanel::swatchValues() const
{
    return values_;
}

QWidget* MarkupStylePanel::blurRow() const
{
    // Does not check for a missing row, so the Blur slider must have been added before the first
    // refresh.
    return row(tr("Blur"))->row;
}

QString MarkupStylePanel::shownValue(const QString& title) const
{
    // Rows are found by their translated title; an unknown one gives an empty text.
    const SliderRow* found = row(title);
    return found ? found->value->text() : QString();
}

QSlider* MarkupStylePanel::slider(const QString& title) const
{
    const SliderRow* found = row(title);
    return found ? found->slider : nullptr;
}

QList<QPushButton*> MarkupStylePanel::lookButtons() const
{
    // Finds the buttons by object name, in the box that rebuildLooks fills; the names set there
    // are part of this lookup.
    return looksBox_->findChildren<QPushButton*>(QStringLiteral("lookName"));
}

QList<MarkupPanelToggle*> MarkupStylePanel::lookStars() const
{
    return looksBox_->findChildren<MarkupPanelToggle*>(QStringLiteral("lookStar"));
}

QList<MarkupPanelToggle*> MarkupStylePanel::lookTrashes() const
{
    return looksBox_->findChildren<MarkupPanelToggle*>(QStringLiteral("lookTrash"));
}

// Adds a row for one number of the framing. The pointer to member says which number, so a single
// handler and a single loop in refresh serve every slider.
void MarkupStylePanel::addSlider(QVBoxLayout* column, const QString& title, double Framing::*field,
                                 double low, double high, std::function<QString(double)> shown)
{
    SliderRow entry;
    entry.title = title;
    entry.low = low;
    entry.high = high;
    entry.field = field;
    entry.shown = std::move(shown);
    entry.row = new QWidget(column->parentWidget());
    auto* rows = new QVBoxLayout(entry.row);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    auto* line = new QHBoxLayout;
    auto* name = new QLabel(title, entry.row);
    name->setFont(TextStyles::font(TextStyle::subheadline,
                                   BrandFonts::system(13, QFont::Normal, name->font())));
    line->addWidget(name);
    line->addStretch(1);
    entry.value = MarkupPanelParts::caption(QString(), entry.row);
    entry.value->setFont(BrandFonts::equalDigits(entry.value->font()));
    // Captions wrap by default; a value such as "12 pt" has to stay on one line beside its title.
    entry.value->setWordWrap(false);
    line->addWidget(entry.value);
    rows->addLayout(line);
    entry.slider = new QSlider(Qt::Horizontal, entry.row);
    entry.slider->setRange(0, stylePanelSliderSteps);
    rows->addWidget(entry.slider);
    column->addWidget(entry.row);
    connect(entry.slider, &QSlider::valueChanged, this, [this, field, low, high](int step) {
        // Step 500 of a margin from 0 to 0.25 gives 0.125, which is shown as 13 %. The product is
        // a double before the division, so no fraction is lost.
        const double value = low + (high - low) * step / stylePanelSliderSteps;
        change([&](Framing& framing) { framing.*field = value; });
    });
    // Entry is emptied by this move, so the connection above captures the field and range by value
    // rather than entry itself.
    sliders_.push_back(std::move(entry));
}

void MarkupStylePanel::change(const std::function<void(Framing&)>& edit)
{
    // Works on a copy, so the model gets the finished framing in one call, even when an edit
    // touches several fields as the starter values do.
    Framing next = model_.framing();
    edit(next);
    model_.setFraming(next);
}

void MarkupStylePanel::refresh()
{
    const Framing& framing = model_.framing();
    for (qsizetype i = 0; i < swatches_.size(); ++i)
        swatches_.at(i)->setSelected(framing.background == values_.at(i));
    // The well is white unless the background is a plain colour.
    const QColor wellColour = framing.background.kind == Framing::Background::Kind::color
                                  ? stylePanelColor(framing.background.color)
                                  : QColor(Qt::white);
    well_->setFill([wellColour](QPainter& painter, const QRectF& box) {
        painter.fillRect(box, wellColour);
    });
    for (const SliderRow& entry : sliders_) {
        const double value = framing.*entry.field;
        entry.value->setText(entry.shown(value));
        // Without the blocker setValue would emit valueChanged and write the value back rounded to
        // a step: a margin of 0.0801 sits at step 320 and would become 0.08 just by being shown.
        const QSignalBlocker quiet(entry.slider);
        // The reverse of the slider's handler. A stored value outside the range pins the handle to
        // an end while the text stays true: corners of 60 give 1.5, so step 1000, beside "60 pt".
        // NaN would pass through the clamp and has no valid int, hence the finite check.
        const double at = (value - entry.low) / (entry.high - entry.low);
        entry.slider->setValue(
            std::isfinite(at) ? int(std::round(std::clamp(at, 0.0, 1.0) * stylePanelSliderSteps))
                              : 0);
    }
    // The blur row shows just for backgrounds that are pictures.
    const bool picture = framing.background.kind == Framing::Background::Kind::image ||
                         framing.background.kind == Framing::Background::Kind::wallpaper;
    blurRow()->setVisible(picture);
    corners_->button(int(framing.corners))->setChecked(true);
    formats_->button(int(framing.format))->setChecked(true);
    // A plain framing has nothing to remove and nothing worth saving as a look.
    remove_->setEnabled(!framing.isPlain());
    saveLook_->setEnabled(!framing.isPlain());
}

// Throws away the rows and builds them again from the store. Each row is a nested layout, and
// deleting a layout item does not delete its widget, so the inner items are emptied first.
void MarkupStylePanel::rebuildLooks()
{
    while (QLayoutItem* item = looksRows_->takeAt(0)) {
        if (item->layout()) {
            while (QLayoutItem* inner = item->layout()->takeAt(0)) {
                if (inner->widget())
                    inner->widget()->deleteLater();
                delete inner;
            }
        }
        delete item;
    }
    // Rows being deleted must not count as rows of the section.
    for (QWidget* old : looksBox_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        old->setObjectName(QString());

    const CapturePrefs& prefs = store_.config().screenshot;
    for (const SnapLook& look : prefs.looks) {
        auto* line = new QHBoxLayout;
        line->setSpacing(6);
        auto* name = new QPushButton(look.name, looksBox_);
        name->setObjectName(QStringLiteral("lookName"));
        name->setFlat(true);
        name->setCursor(Qt::PointingHandCursor);
        name->setToolTip(tr("Apply this look"));
        QPalette link = name->palette();
        link.setColor(QPalette::ButtonText, Brand::accent());
        name->setPalette(link);
        // Copied for the handlers, which outlive this loop and the list it walks.
        const QUuid id = look.id;
        connect(name, &QPushButton::clicked, this, [this, id] { applyLook(id); });
        line->addWidget(name);
        line->addStretch(1);
        // With no default set the comparison is false for each look, so no star is filled.
        const bool isDefault = prefs.defaultLook == look.id;
        // The empty title makes this the small square button with a symbol alone.
        auto* star = new MarkupPanelToggle(
            QString(), isDefault ? QStringLiteral("star.fill") : QStringLiteral("star"), looksBox_);
        star->setObjectName(QStringLiteral("lookStar"));
        star->setOn(isDefault);
        star->setToolTip(tr("Give it to every new screenshot"));
        connect(star, &QAbstractButton::clicked, this, [this, id] { toggleDefaultLook(id); });
        line->addWidget(star);
        auto* trash = new MarkupPanelToggle(QString(), QStringLiteral("trash"), looksBox_);
        trash->setObjectName(QStringLiteral("lookTrash"));
        trash->setToolTip(tr("Delete this look"));
        connect(trash, &QAbstractButton::clicked, this, [this, id] { deleteLook(id); });
        line->addWidget(trash);
        looksRows_->addLayout(line);
    }
    // An empty box would still take up the column's spacing, so it is hidden, and the note then
    // tells how to save a first look.
    looksBox_->setVisible(!prefs.looks.isEmpty());
    looksNote_->setText(prefs.looks.isEmpty()
                            ? tr("Save a style here to use it again in one click.")
                            : tr("The look with a star is given to every new screenshot."));
}

// The result points into sliders_, so it should not be kept across a call to addSlider. Titles
// have to differ, since the first match wins.
const MarkupStylePanel::SliderRow* MarkupStylePanel::row(const QString& title) const
{
    for (const SliderRow& entry : sliders_)
        if (entry.title == title)
            return &entry;
    return nullptr;
}
