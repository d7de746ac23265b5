/*
 * Builds the flyout's pages on demand and keeps their widgets in step with a QuickSettings model.
 * User input goes from a widget's signal into the model; the model's changed signal comes back and
 * either replaces the whole page, when the model names another one, or updates the widgets in
 * place. One page is in the view at a time, and updateControls finds its widgets by object name,
 * so those names tie the building code to the updating code. Signals are blocked while values are
 * written to the controls, so that an update doesn't return to the model as if the user had made
 * it.
 */
#include "tray/ui/quick_settings_view.h"

#include "brand/brand.h"
#include "brand/brand_divider.h"
#include "brand/brand_fonts.h"
#include "brand/brand_switch_style.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "core/system_words.h"
#include "settings/prefs_store.h"
#include "tray/ui/hand_cursor.h"
#include "tray/ui/tray_button.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QProxyStyle>
#include <QSlider>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int qsPadding = 18;
constexpr const char* soundPane = "com.apple.Sound-Settings.extension";

// The painted buttons ask for this at each paint, so they follow a palette change and store no
// colour.
QColor qsContent(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// A left click on a slider's track puts the handle at the click, which then drags on.
class JumpingSliderStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // QSlider asks its style which mouse buttons jump to the pointer; other hints go on to the
        // base style, so the slider keeps its usual look.
        if (hint == SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Gives a slider over 0...sliderSteps a PC's steps: a click on the track puts the handle
// there, an arrow key moves a hundredth, Page Up and Down a tenth, and a wheel notch a
// fiftieth (finer wheels in proportion), whatever the toolkit's lines per notch.
class PcSliderSteps final : public QObject {
public:
    // The wheel filter and the style both become children of the slider and go with it, so a
    // caller has nothing to keep or free. The steps are fractions of sliderSteps: 100 for a page
    // and 10 for an arrow key.
    static void apply(QSlider* slider)
    {
        slider->setPageStep(QuickSettingsView::sliderSteps / 10);
        slider->setSingleStep(QuickSettingsView::sliderSteps / 100);
        auto* style = new JumpingSliderStyle;
        // setStyle doesn't take ownership of a style, so without a parent it would leak.
        style->setParent(slider);
        slider->setStyle(style);
        slider->installEventFilter(new PcSliderSteps(slider));
    }

protected:
    // Takes over wheel events completely: returning true keeps them from the slider, whose own
    // wheel handling would otherwise move the handle a second time. Other events pass untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* slider = static_cast<QSlider*>(watched);
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint angle = wheel->angleDelta();
        // The vertical turn wins; the horizontal one counts only when there is no vertical turn.
        int units = angle.y() != 0 ? angle.y() : angle.x();
        // With inverted (natural) scrolling the sign is turned back, so that the handle follows
        // the wheel's physical direction.
        if (wheel->inverted())
            units = -units;
        // One notch is 120 units; what a finer wheel leaves over waits for its next turn.
        constexpr int notch = 120;
        constexpr int perNotch = QuickSettingsView::sliderSteps / 50;
        // Multiplying before dividing keeps the fraction. At 1000 steps perNotch is 20, so a full
        // notch gives 120 × 20 / 120 = 20 steps. A turn of 15 units gives 300 / 120 = 2 steps and
        // leaves 60; the next 15 make 360, which is 3 steps with nothing left. Integer division
        // rounds towards zero, so the rest keeps its sign for turns the other way.
        pending_ += units * perNotch;
        const int steps = pending_ / notch;
        pending_ -= steps * notch;
        // setValue keeps to the slider's range and emits valueChanged, which carries the new level
        // to the model as a drag does.
        if (steps != 0)
            slider->setValue(slider->value() + steps);
        event->accept();
        return true;
    }

private:
    // Private, so that apply is the one way to make a filter and the cast in eventFilter holds:
    // the filter is installed on a QSlider and nothing else.
    explicit PcSliderSteps(QSlider* slider) : QObject(slider) {}

    int pending_ = 0;
};

// A plain button of one or more symbols in a fixed frame, with the tray's hover highlight.
class QsIconButton final : public QAbstractButton {
public:
    QsIconButton(const QStringList& symbols, QSize frame, QWidget* parent)
        : QAbstractButton(parent), symbols_(symbols)
    {
        setFixedSize(frame);
        setCursor(Qt::ArrowCursor);
    }

    // updateControls calls this at each update, so an unchanged list returns early and costs no
    // repaint.
    void setSymbols(const QStringList& symbols)
    {
        if (symbols == symbols_)
            return;
        symbols_ = symbols;
        update();
    }
    const QStringList& symbols() const { return symbols_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor content = qsContent(this);
        if (hovering_)
            TrayButton::paintHover(painter, QRectF(rect()), content);
        // The first symbol at 16 points, the others (the chevron) at 10, 2 points apart.
        double total = 0;
        // Measures the whole row first so that it can be centred. For two symbols in a 36-point
        // frame the total is 16 + 2 + 10 = 28, so they start at x = 4 and the second runs from 22
        // to 32.
        for (qsizetype i = 0; i < symbols_.size(); ++i)
            total += (i == 0 ? 16 : 10) + (i > 0 ? 2 : 0);
        double x = (width() - total) / 2;
        for (qsizetype i = 0; i < symbols_.size(); ++i) {
            const double side = i == 0 ? 16 : 10;
            if (i > 0)
                x += 2;
            Symbols::paint(painter, QRectF(x, (height() - side) / 2, side, side), symbols_[i],
                           content);
            x += side;
        }
    }
    void enterEvent(QEnterEvent* event) override
    {
        // paintEvent reads this flag, so a change of it needs an update to be seen.
        hovering_ = true;
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        hovering_ = false;
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    QStringList symbols_;
    bool hovering_ = false;
};

// One cell of the tile grid: the symbol in a 64 × 44 rounded square (the brand colour when
// on), the title under it.
class QsTileButton final : public QAbstractButton {
public:
    QsTileButton(const QuickSettings::Tile& tile, QWidget* parent)
        : QAbstractButton(parent), tile_(tile)
    {
        setObjectName(QStringLiteral("tile.") + tile.id);
        setText(tile.title);
        setAccessibleName(tile.title);
        setToolTip(tile.help);
        setMinimumWidth(64);
        // 44 for the square, a gap of 6 and 14 for the title, as paintEvent lays them out; change
        // them together.
        setFixedHeight(64);
    }

    const QuickSettings::Tile& tile() const { return tile_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor content = qsContent(this);
        // The cell may be wider than the square: at a width of 80 the square starts at x = 8. The
        // minimum width of 64 keeps that offset from going negative.
        const QRectF square((width() - 64) / 2.0, 0, 64, 44);
        QColor fill = content;
        fill.setAlphaF(0.10f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tile_.isOn ? Brand::accent() : fill);
        painter.drawRoundedRect(square, 8, 8);
        Symbols::paint(painter, QRectF(square.center() - QPointF(8, 8), QSizeF(16, 16)),
                       tile_.symbol, tile_.isOn ? QColor(Qt::white) : content);
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(content);
        const QRectF titleRect(0, 50, width(), 14);
        painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(tile_.title, Qt::ElideRight, width()));
    }

private:
    // The button's own copy, so it doesn't depend on the list it came from; a changed tile gets a
    // new button through rebuildTiles.
    QuickSettings::Tile tile_;
};

// One output device of the sound page: a capsule in the brand colour and a faint background
// for the default device, the speaker symbol and the device's name.
class QsDeviceRow final : public QAbstractButton {
public:
    QsDeviceRow(const Volume::Output& output, bool current, QWidget* parent)
        : QAbstractButton(parent), current_(current)
    {
        setObjectName(QStringLiteral("output.%1").arg(output.id));
        setText(output.name);
        setAccessibleName(output.name);
        setFixedHeight(28);
        setCheckable(false);
    }

    bool isCurrent() const { return current_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor content = qsContent(this);
        QColor fill = content;
        // A row that isn't the default gets a fully transparent fill, so the same drawing serves
        // both cases.
        fill.setAlphaF(current_ ? 0.08f : 0.0f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        if (current_) {
            painter.setBrush(Brand::accent());
            painter.drawRoundedRect(QRectF(4, (height() - 16) / 2.0, 3, 16), 1.5, 1.5);
        }
        Symbols::paint(painter, QRectF(15, (height() - 16) / 2.0, 16, 16),
                       QStringLiteral("hifispeaker"), content);
        painter.setPen(content);
        // Starts 8 points after the symbol, which ends at 31, and stops 4 points before the right
        // edge; a longer name is elided.
        const QRectF nameRect(39, 0, width() - 43, height());
        painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, int(nameRect.width())));
    }

private:
    // Fixed for the row's life: when the default device changes, updateControls has the rows built
    // again.
    bool current_;
};

// A heading of the sound page: the subheadline style, semibold.
QLabel* qsHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = TextStyles::font(TextStyle::subheadline,
                                  BrandFonts::system(13, QFont::Normal, label->font()));
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// One percent or less looks silent even when not muted: a level of 0.01 gives the crossed speaker,
// 0.011 the one with waves.
QString qsVolumeSymbol(double volume, bool muted)
{
    return volume <= 0.01 || muted ? QStringLiteral("speaker.slash.fill")
                                   : QStringLiteral("speaker.wave.2.fill");
}

} // namespace

QuickSettingsView::QuickSettingsView(PrefsStore& store, QuickSettings::Services services,
                                     PageFactory makePage, QWidget* parent)
    : QWidget(parent), model_(new QuickSettings(store, std::move(services), this)),
      makePage_(std::move(makePage))
{
    setObjectName(QStringLiteral("quickSettings"));
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);
    // The first page is built before changed is connected, so a signal sent while it is built
    // can't start a second build.
    showPage();
    // A page is built only when the model has moved to another one; otherwise the widgets stay, so
    // a drag or a hover in progress isn't cut off.
    connect(model_, &QuickSettings::changed, this, [this] {
        if (model_->page() != shown_)
            showPage();
        else
            updateControls();
    });
    connect(&store, &PrefsStore::configChanged, this, &QuickSettingsView::refresh);
}

void QuickSettingsView::refresh()
{
    updateControls();
}

// Swaps the page in view for the one the model names. The new page comes from a make method or the
// factory; updateControls fills in the model's values at the end, once shown_ and page_ describe
// it.
void QuickSettingsView::showPage()
{
    const QuickSettings::Page page = model_->page();
    const bool factoryPage =
        page != QuickSettings::Page::main && page != QuickSettings::Page::sound;
    // Checked before the old page is touched, since returning later would leave the view empty.
    if (factoryPage && !makePage_) {
        // No page of that kind here: the main page stays.
        model_->back();
        return;
    }
    // Null on the first call, and also if the page has been deleted elsewhere, as page_ is a
    // QPointer.
    if (page_) {
        // The old page may be what was clicked: it goes once the click returns, out of the
        // view already.
        pages_->removeWidget(page_);
        page_->hide();
        page_->setParent(nullptr);
        page_->deleteLater();
    }
    // Forgets what the old page showed. If the lists stayed, updateControls would find them equal
    // to the model's and leave the new page's grid or device list empty.
    tilesShown_.clear();
    // Reset rather than emptied: an empty list would mean that no devices were shown, not that
    // nothing has been built yet.
    outputsShown_.reset();
    QWidget* made = nullptr;
    if (page == QuickSettings::Page::main)
        made = makeMainPage();
    else if (page == QuickSettings::Page::sound)
        made = makeSoundPage();
    else
        made = makePage_(
            page,
            [model = QPointer<QuickSettings>(model_)] {
                // The page may call back after this view is gone, as a replaced page has no parent
                // and lives on until the event loop deletes it, so the action tests the model
                // first.
                if (model)
                    model->back();
            },
            this);
    // The factory gave no page, so the view falls back to the main one. shown_ and page_ are set
    // before back(), because a changed signal sent from it runs the handler at once: with the
    // model on the main page that calls updateControls, which returns immediately for a null
    // page_.
    if (!made) {
        shown_ = QuickSettings::Page::main;
        page_ = nullptr;
        model_->back();
        // Still null unless that signal led to a nested showPage that has already put a page in.
        if (!page_) {
            page_ = makeMainPage();
            // The layout is empty at this point, so the added page becomes the current one without
            // a call to setCurrentWidget.
            pages_->addWidget(page_);
            updateControls();
        }
        return;
    }
    shown_ = page;
    page_ = made;
    pages_->addWidget(made);
    pages_->setCurrentWidget(made);
    updateControls();
}

// Builds the widgets but leaves most of their values to updateControls: the tiles, the switch, the
// battery and the slider positions are filled in there. An object name changed here must change
// there too, because a name that isn't found is skipped without an error.
QWidget* QuickSettingsView::makeMainPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("mainPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(qsPadding, qsPadding, qsPadding, qsPadding);
    column->setSpacing(16);

    tileGrid_ = new QWidget(page);
    tileGrid_->setObjectName(QStringLiteral("tiles"));
    auto* grid = new QGridLayout(tileGrid_);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    // Equal stretch keeps the four columns the same width when a row has fewer tiles. At the
    // tiles' minimum width the grid needs 4 × 64 + 3 × 10 = 286 points, or 322 with the page's
    // padding.
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    column->addWidget(tileGrid_);

    auto* sliders = new QVBoxLayout;
    sliders->setSpacing(12);
    // Decided once, as the page is built: if a brightness becomes available later, its row comes
    // with the next main page.
    if (model_->brightness()) {
        auto* row = new QHBoxLayout;
        auto* sun = new QsIconButton({QStringLiteral("sun.max")}, QSize(26, 26), page);
        sun->setObjectName(QStringLiteral("brightnessButton"));
        connect(sun, &QAbstractButton::clicked, model_, &QuickSettings::toggleBrightness);
        auto* slider = new QSlider(Qt::Horizontal, page);
        slider->setObjectName(QStringLiteral("brightnessSlider"));
        slider->setRange(0, sliderSteps);
        PcSliderSteps::apply(slider);
        slider->setToolTip(tr("Brightness"));
        sun->setToolTip(tr("Brightness"));
        HandCursor::apply(slider);
        // The cast matters: position 250 becomes 0.25, while integer division would give 0 for
        // each position below 1000.
        connect(slider, &QSlider::valueChanged, model_,
                [this](int value) { model_->setBrightness(double(value) / sliderSteps); });
        row->addWidget(sun);
        row->addWidget(slider, 1);
        // Stands in for the 36-point page button of the other rows, so that the sliders come out
        // at about the same length.
        row->addSpacing(36);
        sliders->addLayout(row);
    }
    // Tests whether there is a level, not whether it is above zero: a keyboard light that is off
    // still gets its row.
    if (model_->keyboardLight()) {
        auto* row = new QHBoxLayout;
        auto* light = new QsIconButton({QStringLiteral("light.max")}, QSize(26, 26), page);
        light->setObjectName(QStringLiteral("keyboardLightButton"));
        connect(light, &QAbstractButton::clicked, model_, &QuickSettings::toggleKeyboardLight);
        auto* slider = new QSlider(Qt::Horizontal, page);
        slider->setObjectName(QStringLiteral("keyboardLightSlider"));
        slider->setRange(0, sliderSteps);
        PcSliderSteps::apply(slider);
        slider->setToolTip(tr("Keyboard light"));
        HandCursor::apply(slider);
        connect(slider, &QSlider::valueChanged, model_,
                [this](int value) { model_->setKeyboardLight(double(value) / sliderSteps); });
        auto* more = new QsIconButton(
            {QStringLiteral("slider.horizontal.3"), QStringLiteral("chevron.right")}, QSize(36, 26),
            page);
        more->setObjectName(QStringLiteral("keyboardPageButton"));
        more->setToolTip(tr("Keyboard light settings"));
        connect(more, &QAbstractButton::clicked, model_,
                [this] { model_->setPage(QuickSettings::Page::keyboard); });
        row->addWidget(light);
        row->addWidget(slider, 1);
        row->addWidget(more);
        sliders->addLayout(row);
    }
    // Unlike the two rows above, the volume row is made whatever the model reports.
    auto* volumeRow = makeVolumeRow(page, true);
    sliders->addWidget(volumeRow);
    column->addLayout(sliders);
    column->addWidget(Brand::divider(page));

    auto* bottom = new QHBoxLayout;
    auto* master = new QCheckBox(tr("Tavelin on / off"), page);
    master->setObjectName(QStringLiteral("masterSwitch"));
    BrandSwitchStyle::apply(master);
    // toggled also fires when code changes the switch, which is why updateControls blocks its
    // signals.
    connect(master, &QCheckBox::toggled, model_, [this](bool on) { model_->setWindowsMode(on); });
    bottom->addWidget(master);
    bottom->addStretch(1);
    // Both labels start empty; updateControls fills them, or hides them when there is no battery.
    auto* batterySymbol = new QLabel(page);
    batterySymbol->setObjectName(QStringLiteral("batterySymbol"));
    auto* battery = new QLabel(page);
    battery->setObjectName(QStringLiteral("batteryLabel"));
    battery->setTextFormat(Qt::PlainText);
    bottom->addWidget(batterySymbol);
    bottom->addWidget(battery);
    column->addLayout(bottom);
    column->addStretch(1);
    return page;
}

// Serves both pages under the same object names, so one piece of updateControls keeps either row
// current. The names don't clash, because only the page in page_ is searched.
QWidget* QuickSettingsView::makeVolumeRow(QWidget* parent, bool withPageButton)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("volumeRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* speaker =
        new QsIconButton({qsVolumeSymbol(model_->volume(), model_->muted())}, QSize(26, 26), row);
    speaker->setObjectName(QStringLiteral("muteButton"));
    connect(speaker, &QAbstractButton::clicked, model_, &QuickSettings::toggleMute);
    auto* slider = new QSlider(Qt::Horizontal, row);
    slider->setObjectName(QStringLiteral("volumeSlider"));
    slider->setRange(0, sliderSteps);
    PcSliderSteps::apply(slider);
    slider->setAccessibleName(tr("Volume"));
    HandCursor::apply(slider);
    connect(slider, &QSlider::valueChanged, model_,
            [this](int value) { model_->setVolume(double(value) / sliderSteps); });
    layout->addWidget(speaker);
    layout->addWidget(slider, 1);
    if (withPageButton) {
        auto* more = new QsIconButton(
            {QStringLiteral("slider.horizontal.3"), QStringLiteral("chevron.right")}, QSize(36, 26),
            row);
        more->setObjectName(QStringLiteral("soundPageButton"));
        more->setToolTip(tr("Sound output"));
        connect(more, &QAbstractButton::clicked, model_,
                [this] { model_->setPage(QuickSettings::Page::sound); });
        layout->addWidget(more);
    }
    return row;
}

// The header and the link at the bottom stay in place while the part between them scrolls. The
// device list starts empty and is filled by rebuildOutputs when showPage calls updateControls.
QWidget* QuickSettingsView::makeSoundPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("soundPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(qsPadding, qsPadding, qsPadding, qsPadding);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    auto* back = new QsIconButton({QStringLiteral("arrow.left")}, QSize(26, 26), page);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAccessibleName(tr("Back"));
    connect(back, &QAbstractButton::clicked, model_, &QuickSettings::back);
    header->addWidget(back);
    QLabel* title = qsHeading(tr("Sound output"), page);
    // Replaces the font qsHeading has set, as this is the title of the page; the plain-text format
    // stays.
    title->setFont(BrandFonts::headline(page->font()));
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addSpacing(10);

    auto* scroll = new QScrollArea(page);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The body is resized to the viewport's width and long device names are elided in their rows,
    // so there is no need to scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* body = new QWidget(scroll);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(4);
    list->addWidget(qsHeading(tr("Output device"), body));
    list->addSpacing(2);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(4);
    // A layout of its own, so that rebuildOutputs can empty it without touching the headings and
    // dividers around it.
    outputRows_ = rows;
    list->addLayout(rows);
    list->addSpacing(8);
    list->addWidget(Brand::divider(body));
    list->addSpacing(8);
    list->addWidget(qsHeading(tr("Spatial audio"), body));
    // The simulated desktop keeps the Mac's words.
    auto* note = new QLabel(
        SystemWords::onMac()
            ? tr("Set by macOS for headphones that support it, from Control Centre › Sound.")
            : tr("Set by your computer for headphones that support it, from the desktop's sound "
                 "settings."),
        body);
    note->setObjectName(QStringLiteral("spatialAudioNote"));
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    QFont noteFont = note->font();
    noteFont.setPixelSize(11);
    note->setFont(noteFont);
    QPalette notePalette = note->palette();
    const QColor secondary = TavelinColors::secondary(notePalette);
    notePalette.setColor(QPalette::WindowText, secondary);
    note->setPalette(notePalette);
    list->addWidget(note);
    list->addSpacing(8);
    list->addWidget(Brand::divider(body));
    list->addSpacing(8);
    // Asked once for both the gear and the link at the bottom, which open the same pane; where it
    // can't be opened, neither is made.
    const bool paneOpens = QuickSettings::paneOpens(QString::fromLatin1(soundPane));
    auto* mixer = new QHBoxLayout;
    mixer->addWidget(qsHeading(tr("Volume mixer"), body));
    mixer->addStretch(1);
    if (paneOpens) {
        auto* gear = new QsIconButton({QStringLiteral("gearshape")}, QSize(26, 26), body);
        gear->setObjectName(QStringLiteral("soundSettingsButton"));
        gear->setToolTip(tr("Sound settings"));
        connect(gear, &QAbstractButton::clicked, this,
                [] { QuickSettings::pane(QString::fromLatin1(soundPane)); });
        mixer->addWidget(gear);
    }
    list->addLayout(mixer);
    list->addWidget(makeVolumeRow(body, false));
    list->addStretch(1);
    // setWidget turns the body's background filling on, so the call that turns it off has to come
    // after it.
    scroll->setWidget(body);
    // The list stands on the flyout's own background.
    body->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    if (paneOpens) {
        column->addSpacing(6);
        column->addWidget(Brand::divider(page));
        column->addSpacing(6);
        auto* more = new QPushButton(tr("More volume settings"), page);
        more->setObjectName(QStringLiteral("moreVolumeSettings"));
        more->setFlat(true);
        connect(more, &QAbstractButton::clicked, this,
                [] { QuickSettings::pane(QString::fromLatin1(soundPane)); });
        column->addWidget(more, 0, Qt::AlignLeft);
    }
    return page;
}

// Leaves the buttons alone when the tiles equal the ones last shown, so that frequent updates,
// such as those of a slider drag, don't replace a button under the pointer.
void QuickSettingsView::rebuildTiles()
{
    if (!tileGrid_)
        return;
    const QList<QuickSettings::Tile> tiles = model_->tiles();
    if (tiles == tilesShown_)
        return;
    tilesShown_ = tiles;
    auto* grid = static_cast<QGridLayout*>(tileGrid_->layout());
    // A tile may be rebuilt from its own click: the old ones go once it returns.
    for (QsTileButton* old : tileGrid_->findChildren<QsTileButton*>(Qt::FindDirectChildrenOnly)) {
        grid->removeWidget(old);
        // Until deleteLater takes effect the old button is still a child of the grid's widget, and
        // would be seen along with the new ones.
        old->hide();
        old->deleteLater();
    }
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        auto* button = new QsTileButton(tiles[i], tileGrid_);
        // Copied because the list is gone when the click comes. activate gets the id rather than
        // an index, which could mean another tile by then.
        const QString id = tiles[i].id;
        connect(button, &QAbstractButton::clicked, model_, [this, id] { model_->activate(id); });
        // Fills the rows from the left: the sixth tile, i = 5, lands in row 1, column 1.
        grid->addWidget(button, int(i / 4), int(i % 4));
    }
}

// Builds the rows unconditionally; updateControls decides beforehand whether the devices or the
// default have changed.
void QuickSettingsView::rebuildOutputs()
{
    if (!outputRows_)
        return;
    // A layout can't be a widget's parent, so the rows are given the scrolled body that the layout
    // belongs to.
    QWidget* body = outputRows_->parentWidget();
    while (QLayoutItem* item = outputRows_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands the item over to the caller. Deleting it doesn't delete its widget, hence
        // the separate deleteLater, which also lets a row finish its own click.
        delete item;
    }
    for (const Volume::Output& output : model_->outputs()) {
        auto* row = new QsDeviceRow(output, output.id == model_->currentOutput(), body);
        const quint32 id = output.id;
        connect(row, &QAbstractButton::clicked, model_, [this, id] { model_->chooseOutput(id); });
        outputRows_->addWidget(row);
    }
}

// Copies the model's state into the page in view and sends nothing back. showPage, the changed
// signal and refresh all lead here, so it must cope with having no page, and each lookup allows
// for a widget that the page doesn't have.
void QuickSettingsView::updateControls()
{
    if (!page_)
        return;
    if (shown_ == QuickSettings::Page::main) {
        rebuildTiles();
        if (auto* master = page_->findChild<QCheckBox*>(QStringLiteral("masterSwitch"))) {
            // Without the blocker setChecked would emit toggled, and a mere update would call
            // setWindowsMode.
            const QSignalBlocker quiet(master);
            master->setChecked(model_->store().config().pcMode);
        }
        const std::optional<Battery::State> battery = QuickSettings::battery();
        auto* label = page_->findChild<QLabel*>(QStringLiteral("batteryLabel"));
        auto* symbol = page_->findChild<QLabel*>(QStringLiteral("batterySymbol"));
        if (label && symbol) {
            label->setVisible(battery.has_value());
            symbol->setVisible(battery.has_value());
            if (battery) {
                label->setText(tr("%1%").arg(battery->percent));
                // A pixmap is fixed in colour and pixel ratio when it is made, so it is made again
                // at each update.
                symbol->setPixmap(Symbols::pixmap(battery->charging ? QStringLiteral("bolt.fill")
                                                                    : QStringLiteral("battery.75"),
                                                  16, qsContent(this), devicePixelRatioF()));
            }
        }
        // Writes one level to a slider and its button. A level of 0.4567 is set as lround(456.7) =
        // 457; a plain cast would cut it to 456. Without the blocker that rounded position would
        // be written back to the model as a new level. A level that is no longer there counts as
        // 0.
        const auto syncLevel = [this](const char* sliderName, const char* buttonName,
                                      std::optional<double> level, const char* on,
                                      const char* off) {
            if (auto* slider = page_->findChild<QSlider*>(QLatin1String(sliderName))) {
                const QSignalBlocker quiet(slider);
                slider->setValue(int(std::lround(level.value_or(0) * sliderSteps)));
            }
            // Above 0.001 means more than one slider step: position 1 still shows the off symbol,
            // position 2 the on symbol.
            if (auto* button = page_->findChild<QsIconButton*>(QLatin1String(buttonName)))
                button->setSymbols({QString::fromLatin1(level.value_or(0) > 0.001 ? on : off)});
        };
        syncLevel("brightnessSlider", "brightnessButton", model_->brightness(), "sun.max",
                  "sun.min");
        syncLevel("keyboardLightSlider", "keyboardLightButton", model_->keyboardLight(),
                  "light.max", "light.min");
        if (auto* light = page_->findChild<QsIconButton*>(QStringLiteral("keyboardLightButton")))
            light->setToolTip(model_->keyboardLight().value_or(0) > 0.001
                                  ? tr("Turn the keyboard light off")
                                  : tr("Turn the keyboard light on"));
    }
    if (shown_ == QuickSettings::Page::sound) {
        // outputsShown_ has no value right after showPage, which forces the first fill. Later the
        // rows are rebuilt only for a changed list or default, so a volume change leaves them and
        // a click in progress alone.
        if (!outputsShown_ || *outputsShown_ != model_->outputs() ||
            currentShown_ != model_->currentOutput()) {
            outputsShown_ = model_->outputs();
            currentShown_ = model_->currentOutput();
            rebuildOutputs();
        }
        if (auto* row = page_->findChild<QWidget*>(QStringLiteral("volumeRow")))
            row->setToolTip(model_->currentOutputName());
    }
    // A slider held by the pointer stays where the hand puts it.
    if (auto* slider = page_->findChild<QSlider*>(QStringLiteral("volumeSlider"));
        slider && !slider->isSliderDown()) {
        const QSignalBlocker quiet(slider);
        slider->setValue(int(std::lround(model_->volume() * sliderSteps)));
    }
    // Updated during a drag too, so that the symbol changes as the handle passes one percent.
    if (auto* speaker = page_->findChild<QsIconButton*>(QStringLiteral("muteButton"))) {
        speaker->setSymbols({qsVolumeSymbol(model_->volume(), model_->muted())});
        speaker->setToolTip(model_->muted() ? tr("Unmute") : tr("Mute"));
    }
}
