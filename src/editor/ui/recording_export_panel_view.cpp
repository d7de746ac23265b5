/*
 * Shows a recording's export settings, the progress of an export and its outcome in a narrow
 * column of the editor. The sidebar builds the panel and its view when the editor first asks for
 * them, then keeps both and shows or hides them. Input goes one way: a control copies the panel's
 * settings, changes one field and hands the copy back. Display goes the other: signals of the
 * panel and the editor run refresh(), which sets the widgets from the panel's state. The foot's
 * stacked pages are addressed by number, so their order in build() must match refresh().
 */
#include "editor/ui/recording_export_panel_view.h"

#include "brand/brand_fonts.h"
#include "brand/sidebar_parts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "core/system_words.h"
#include "editor/recording_editor_model.h"
#include "editor/export/recording_export_panel.h"
#include "editor/export/recording_composition_export.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The foot is as tall as the page it shows: the other pages (the done page's lines, the
// progress row) must not hold room under the Export button and squeeze the settings above.
void showActions(QStackedWidget& actions, int index)
{
    // Relies on QStackedWidget's layout taking its height from the tallest page but counting a
    // page whose vertical policy is Ignored as zero. Going through this function for each change
    // of page keeps exactly one page counted; a bare setCurrentIndex() would leave the new page
    // Ignored and the old one's height reserved.
    actions.setCurrentIndex(index);
    for (int i = 0; i < actions.count(); ++i)
        actions.widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                         i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // The hint just changed through the pages' policies, so the layout around the foot is told to
    // ask for it again.
    actions.updateGeometry();
}


using Settings = RecordingExportSettings;

// Shared by the still and the checkerboard. refresh() gives the board exactly the still's size, so
// equal radii make the two outlines coincide and no pattern shows outside the picture's corners.
constexpr qreal previewRadius = 6;

// The still with its corners rounded as the pattern behind it is.
QPixmap roundedStill(const QImage& picture)
{
    QPixmap still(picture.size());
    // A new QPixmap starts with undefined pixels. Without this fill the corners outside the clip,
    // and the transparent parts of the picture, would show garbage instead of the checkerboard.
    still.fill(Qt::transparent);
    QPainter painter(&still);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(still.rect()), previewRadius, previewRadius);
    painter.setClipPath(rounded);
    painter.drawImage(0, 0, picture);
    return still;
}

// A file name on one line, shortened in its middle to the column's width.
QString oneLine(const QLabel* label, const QString& name)
{
    // 258 is the sidebar's fixed 286 less the 14 margin on either side (286 − 28). refresh()
    // scales the still to the same width, so a change to the sidebar's width or the margins has to
    // reach both places.
    return label->fontMetrics().elidedText(name, Qt::ElideMiddle, 258);
}

// The lookup happens at run time with a plain pointer, which the translation tools cannot read. So
// call sites wrap their literal in QT_TRANSLATE_NOOP with this same context; a different context
// there would leave the text untranslated.
QString viewText(const char* text)
{
    return QCoreApplication::translate("RecordingExportPanelView", text);
}

// The label is made without a parent; callers add it to a layout, and the widget that layout
// belongs to then owns it.
QLabel* secondaryNote(const QString& text)
{
    return SidebarParts::caption(text, nullptr);
}

// Returns the label it was given so that it can wrap a construction: warning() uses it on a small
// note, the failure page on a label in the normal font.
QLabel* orange(QLabel* label)
{
    label->setStyleSheet(QStringLiteral("color: #d9822b;"));
    return label;
}

QLabel* warning(const QString& text)
{
    return orange(secondaryNote(text));
}

// Selects the entry whose stored data equals the value. Entries are added with int data, so enums
// are cast to int here as well. A value with no entry makes findData() return -1, and the box then
// shows nothing selected while the setting itself stays as it is. The blocker keeps listeners from
// taking this for a change by the user.
template <typename Value>
void choose(QComboBox* box, Value value)
{
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(box->findData(QVariant::fromValue(int(value))));
}

} // namespace

// Counts the 8-pixel squares needed to cover the size, rounding up so that no strip at the right
// or bottom stays bare. 258 × 145 gives 32.25 and 18.125, hence 33 × 19 squares. A size with a
// zero or negative side gives none.
QSize RecordingCheckerboard::squares(QSize size)
{
    if (size.isEmpty())
        return QSize(0, 0);
    return QSize(int(std::ceil(size.width() / 8.0)), int(std::ceil(size.height() / 8.0)));
}

// Paints the squares whose column and row add up to an even number and leaves the others as the
// background. The last column and row may reach past the widget; the clip cuts them off along with
// the corners.
void RecordingCheckerboard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect()), previewRadius, previewRadius);
    painter.setClipPath(rounded);
    QColor grey = palette().color(QPalette::Mid);
    grey.setAlphaF(0.25);
    const QSize count = squares(size());
    for (int row = 0; row < count.height(); ++row)
        for (int column = 0; column < count.width(); ++column)
            if ((column + row) % 2 == 0)
                painter.fillRect(QRect(8 * column, 8 * row, 8, 8), grey);
}

// The order matters: build() creates the widgets that the name table and refresh() dereference, so
// it comes first. The closing refresh() fills in the panel's present state, since no signal needs
// to come before the view is first seen.
RecordingExportPanelView::RecordingExportPanelView(RecordingExportPanel& panel, RecordingEditorModel& editor,
                                                   QWidget* parent)
    : QWidget(parent), panel_(panel), editor_(editor)
{
    setObjectName(QStringLiteral("exportPanel"));
    build();
    connect(&panel_, &RecordingExportPanel::changed, this, &RecordingExportPanelView::refresh);
    connect(&editor_, &RecordingEditorModel::stateChanged, this, &RecordingExportPanelView::refresh);
    // Names for the tests and the accessibility tree.
    const std::pair<QWidget*, const char*> named[] = {
        {close_, "close"}, {form_, "form"}, {format_, "format"}, {resolution_, "resolution"}, {fps_, "fps"},
        {quality_, "quality"}, {codec_, "codec"}, {codecText_, "codecText"}, {sizeLine_, "sizeLine"}, {gifSizeLine_, "gifSizeLine"},
        {keepTransparency_, "keepTransparency"}, {transparencyNote_, "transparencyNote"}, {gifWidth_, "gifWidth"},
        {gifFps_, "gifFps"}, {gifNote_, "gifNote"}, {captions_, "captions"}, {burn_, "burn"}, {srt_, "srt"},
        {folderLine_, "folderLine"}, {export_, "export"}, {gifTooLong_, "gifTooLong"}, {masksNotice_, "masksNotice"}, {failure_, "failure"}};
    for (const auto& [widget, name] : named)
        widget->setObjectName(QLatin1String(name));
    refresh();
}

// Adds one row to the form: a title of at most 70 pixels, wrapped, and an empty box beside it. The
// caller counts the rows and fills the box. It passes labelOut when the title must be hidden
// together with the box; otherwise the title would stay behind alone.
QComboBox* RecordingExportPanelView::addChoice(const QString& label, int row, QLabel** labelOut)
{
    auto* title = new QLabel(label);
    title->setMaximumWidth(70);
    title->setWordWrap(true);
    auto* box = new QComboBox;
    // As wide as the column leaves, never wider for its longest entry.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // With the policy above, the width asked for comes from these 8 characters and not from the
    // entries, so a long translated entry cannot widen the form past the column.
    box->setMinimumContentsLength(8);
    grid_->addWidget(title, row, 0);
    grid_->addWidget(box, row, 1);
    if (labelOut)
        *labelOut = title;
    return box;
}

// Creates the widgets once; afterwards refresh() changes just their contents and visibility. The
// settings lie in the scroll area, which takes the spare height, while the estimate and the
// actions sit below it, so the Export button stays in view however long the form grows.
void RecordingExportPanelView::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The column is as wide as the sidebar: it scrolls down only.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Export")));
    title->setFont(BrandFonts::system(15, QFont::DemiBold, title->font()));
    close_ = new QToolButton;
    close_->setText(QStringLiteral("✕"));
    close_->setAutoRaise(true);
    close_->setToolTip(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Back to the canvas")));
    close_->setAccessibleName(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Back to the canvas")));
    connect(close_, &QToolButton::clicked, this, [this] { editor_.closeExport(); });
    header->addWidget(title);
    header->addStretch();
    header->addWidget(close_);
    column->addLayout(header);

    // The pattern lies behind the picture alone, centred in the row, not across the column.
    previewBox_ = new QWidget;
    previewBox_->setMaximumHeight(150);
    auto* previewRow = new QHBoxLayout(previewBox_);
    previewRow->setContentsMargins(0, 0, 0, 0);
    previewBoard_ = new RecordingCheckerboard;
    auto* boardLayout = new QVBoxLayout(previewBoard_);
    boardLayout->setContentsMargins(0, 0, 0, 0);
    preview_ = new QLabel;
    preview_->setAlignment(Qt::AlignCenter);
    boardLayout->addWidget(preview_);
    // Added without stretch and centred, so the board keeps the fixed size refresh() gives it
    // instead of filling the row.
    previewRow->addWidget(previewBoard_, 0, Qt::AlignCenter);
    column->addWidget(previewBox_);

    form_ = new QWidget;
    auto* formColumn = new QVBoxLayout(form_);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(10);
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(8);
    grid_->setVerticalSpacing(10);
    grid_->setColumnStretch(1, 1);
    formColumn->addLayout(grid_);

    int row = 0;
    auto* destinationTitle = new QLabel(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Destination")));
    destinationTitle->setMaximumWidth(70);
    destinationTitle->setWordWrap(true);
    grid_->addWidget(destinationTitle, row, 0);
    auto* destinations = new QWidget;
    // One above the other: side by side they pass the column in some languages.
    auto* destinationRow = new QVBoxLayout(destinations);
    destinationRow->setContentsMargins(0, 0, 0, 0);
    destination_ = new QButtonGroup(this);
    // The enum's value serves as the button's id: idClicked hands it back below, and refresh()
    // looks the button up by it. A destination therefore needs a button here before the settings
    // may hold it.
    for (Settings::Destination destination : Settings::destinations) {
        auto* button = new QRadioButton(Settings::label(destination));
        destination_->addButton(button, int(destination));
        destinationRow->addWidget(button);
    }
    destinationRow->addStretch();
    grid_->addWidget(destinations, row++, 1);
    // idClicked comes from a click by the user and not from setChecked(), so refresh() can tick a
    // button without writing the settings again.
    connect(destination_, &QButtonGroup::idClicked, this, [this](int id) {
        Settings settings = panel_.settings();
        settings.destination = Settings::Destination(id);
        panel_.setSettings(settings);
    });

    format_ = addChoice(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Format")), row++, nullptr);
    format_->addItem(QStringLiteral("MP4"), int(Settings::Format::mp4));
    format_->addItem(QStringLiteral("GIF"), int(Settings::Format::gif));
    format_->addItem(QStringLiteral("MOV"), int(Settings::Format::mov));
    format_->addItem(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Sound only (M4A)")), int(Settings::Format::m4a));

    QLabel* label = nullptr;
    resolution_ = addChoice(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Resolution")), row++, &label);
    // The title and its box go into the list together, so refresh() shows or hides the whole row
    // by walking the list.
    videoRows_ << label << resolution_;
    for (Settings::Resolution resolution : Settings::resolutions)
        resolution_->addItem(Settings::label(resolution), int(resolution));
    fps_ = addChoice(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Frame rate")), row++, &label);
    videoRows_ << label << fps_;
    for (int rate : Settings::frameRates)
        fps_->addItem(QString::number(rate), rate);
    quality_ = addChoice(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Quality")), row++, &label);
    // Kept apart from the other video rows because quality is also offered for sound alone, where
    // resolution, frame rate and codec are hidden.
    qualityRow_ << label << quality_;
    for (Settings::Quality quality : Settings::qualities)
        quality_->addItem(Settings::label(quality), int(quality));
    // The row number is not advanced here: the box and the fixed text below share one grid cell,
    // and refresh() shows at most one of them at a time.
    codec_ = addChoice(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Codec")), row, &label);
    // Just the title follows the video rows. Were the box in the list too, that loop would show it
    // even when the fixed text has to take its place.
    videoRows_ << label;
    codec_->addItem(QStringLiteral("H.264"), int(Settings::Codec::h264));
    codec_->addItem(QStringLiteral("HEVC"), int(Settings::Codec::hevc));
    codecText_ = new QLabel(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "HEVC with transparency")));
    TavelinColors::inkSecondary(codecText_);
    grid_->addWidget(codecText_, row++, 1);
    sizeLine_ = secondaryNote(QString());
    grid_->addWidget(sizeLine_, row++, 1);
    keepTransparency_ = new QCheckBox(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Keep transparency")));
    grid_->addWidget(keepTransparency_, row++, 1);
    transparencyNote_ = secondaryNote(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Only with no background.")));
    grid_->addWidget(transparencyNote_, row++, 1);
    gifWidth_ = addChoice(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Width")), row++, &label);
    gifRows_ << label << gifWidth_;
    for (int width : Settings::gifWidths)
        gifWidth_->addItem(QStringLiteral("%1 px").arg(width), width);
    gifFps_ = addChoice(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Frame rate")), row++, &label);
    gifRows_ << label << gifFps_;
    for (int rate : Settings::gifFrameRates)
        gifFps_->addItem(QString::number(rate), rate);
    gifSizeLine_ = secondaryNote(QString());
    // A line of its own under the GIF rows, carrying the same text as the video's size line;
    // refresh() shows one or the other depending on the format.
    grid_->addWidget(gifSizeLine_, row++, 1);
    gifNote_ = secondaryNote(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Loops forever, without sound.")));
    grid_->addWidget(gifNote_, row++, 1);

    // Ties a box to one field. The settings are read afresh at the moment of the choice, so
    // changes made since through other controls are kept. activated is sent for a choice by the
    // user and not for setCurrentIndex(), so refresh() does not trigger it.
    const auto bind = [this](QComboBox* box, auto apply) {
        connect(box, qOverload<int>(&QComboBox::activated), this, [this, box, apply](int) {
            Settings settings = panel_.settings();
            apply(settings, box->currentData().toInt());
            panel_.setSettings(settings);
        });
    };
    bind(format_, [](Settings& s, int v) { s.format = Settings::Format(v); });
    bind(resolution_, [](Settings& s, int v) { s.resolution = Settings::Resolution(v); });
    bind(fps_, [](Settings& s, int v) { s.fps = v; });
    bind(quality_, [](Settings& s, int v) { s.quality = Settings::Quality(v); });
    bind(codec_, [](Settings& s, int v) { s.codec = Settings::Codec(v); });
    bind(gifWidth_, [](Settings& s, int v) { s.gifWidth = v; });
    bind(gifFps_, [](Settings& s, int v) { s.gifFps = v; });
    // The same for check boxes. It listens to clicked and not toggled, because refresh() calls
    // setChecked() without a blocker and toggled would send that straight back into the settings.
    const auto bindCheck = [this](QCheckBox* box, auto apply) {
        connect(box, &QCheckBox::clicked, this, [this, apply](bool on) {
            Settings settings = panel_.settings();
            apply(settings, on);
            panel_.setSettings(settings);
        });
    };
    bindCheck(keepTransparency_, [](Settings& s, bool on) { s.keepTransparency = on; });

    captions_ = new QWidget;
    auto* captionColumn = new QVBoxLayout(captions_);
    captionColumn->setContentsMargins(0, 4, 0, 0);
    captionColumn->setSpacing(6);
    auto* captionHeading = new QLabel(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Captions")).toUpper());
    captionHeading->setFont(BrandFonts::system(11, QFont::DemiBold, captionHeading->font()));
    TavelinColors::inkSecondary(captionHeading);
    burn_ = new QCheckBox(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Burn into the video")));
    srt_ = new QCheckBox(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Save a .srt file next to it")));
    srtNote_ = secondaryNote(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Only when exporting to a file.")));
    captionColumn->addWidget(captionHeading);
    captionColumn->addWidget(burn_);
    captionColumn->addWidget(srt_);
    captionColumn->addWidget(srtNote_);
    bindCheck(burn_, [](Settings& s, bool on) { s.burnCaptions = on; });
    bindCheck(srt_, [](Settings& s, bool on) { s.saveSubtitles = on; });
    formColumn->addWidget(captions_);

    folderLine_ = new QWidget;
    folderLine_->setFont(BrandFonts::system(12, QFont::Normal, folderLine_->font()));
    auto* folderRow = new QHBoxLayout(folderLine_);
    folderRow->setContentsMargins(0, 0, 0, 0);
    folderRow->setSpacing(6);
    auto* folderIcon = new QLabel;
    folderIcon->setPixmap(style()->standardIcon(QStyle::SP_DirIcon).pixmap(16, 16));
    folderName_ = new QLabel;
    // An explicit minimum replaces the label's own, which is as wide as its text, so the name
    // cannot push the button out of the column.
    folderName_->setMinimumWidth(40);
    auto* change = new QPushButton(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Change…")));
    connect(change, &QPushButton::clicked, this, &RecordingExportPanelView::chooseFolder);
    folderRow->addWidget(folderIcon);
    folderRow->addWidget(folderName_, 1);
    folderRow->addWidget(change);
    formColumn->addWidget(folderLine_);
    column->addWidget(form_);
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    outer->addWidget(divider);

    // Lies outside form_, which refresh() disables during an export; Cancel has to stay usable
    // then.
    auto* bottom = new QWidget;
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(14, 14, 14, 14);
    bottomColumn->setSpacing(10);
    estimating_ = new QWidget;
    auto* estimatingRow = new QHBoxLayout(estimating_);
    estimatingRow->setContentsMargins(0, 0, 0, 0);
    estimatingRow->setSpacing(6);
    auto* spinner = new QProgressBar;
    // Equal ends make Qt draw a busy bar with no value, as the estimate reports no progress here.
    spinner->setRange(0, 0);
    spinner->setMaximumSize(40, 8);
    spinner->setTextVisible(false);
    estimatingRow->addWidget(spinner);
    estimatingRow->addWidget(secondaryNote(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Estimating the size…"))), 1);
    estimate_ = secondaryNote(QString());
    bottomColumn->addWidget(estimating_);
    bottomColumn->addWidget(estimate_);

    // The pages must be added in this order: 0 ready, 1 exporting, 2 done, 3 failed. refresh() and
    // the Return shortcut use these numbers.
    actions_ = new QStackedWidget;
    // Ready.
    auto* ready = new QWidget;
    auto* readyColumn = new QVBoxLayout(ready);
    readyColumn->setContentsMargins(0, 0, 0, 0);
    gifTooLong_ = warning(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "GIFs last two minutes at most: export a shorter part, or an MP4.")));
    masksNotice_ = warning(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "The Masks track is hidden: what its masks hide will show in the video.")));
    // The symbol and the text share a row widget, and refresh() hides that row through the
    // notice's parent. Hiding the notice alone would leave the crossed-out eye standing.
    auto* masksRow = new QWidget;
    auto* masksLine = new QHBoxLayout(masksRow);
    masksLine->setContentsMargins(0, 0, 0, 0);
    masksLine->setSpacing(4);
    auto* masksSymbol = new QLabel;
    // The symbol is as high as one line of the notice, so it lines up with the first line when the
    // text wraps. Its colour is the same orange as the text's, 0xd9822b.
    const int symbolSide = masksNotice_->fontMetrics().height();
    masksSymbol->setPixmap(Symbols::pixmap(QStringLiteral("eye.slash"), symbolSide, QColor(0xd9, 0x82, 0x2b),
                                           devicePixelRatioF()));
    masksLine->addWidget(masksSymbol, 0, Qt::AlignTop);
    masksLine->addWidget(masksNotice_, 1);
    export_ = new QPushButton;
    export_->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up"), palette().color(QPalette::ButtonText)));
    export_->setMinimumHeight(32);
    // \"Export again\" and \"Try again\" are connected to the same start(), so it is reached from
    // the ready, done and failed pages alike.
    connect(export_, &QPushButton::clicked, &panel_, &RecordingExportPanel::start);
    // Return exports from anywhere in the window while the Export button can be pressed.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        // Return and the keypad's Enter are different keys to Qt, so each needs its own shortcut.
        // Both fire for the whole window, which is why the handler first checks that the button
        // can be seen and pressed: with the sidebar hidden, a GIF that is too long or another page
        // in front, the key does nothing.
        auto* shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (export_->isVisible() && export_->isEnabled() && actions_->currentIndex() == 0)
                export_->click();
        });
    }
    readyColumn->addWidget(gifTooLong_);
    readyColumn->addWidget(masksRow);
    readyColumn->addWidget(export_);
    actions_->addWidget(ready);
    // Exporting.
    auto* exporting = new QWidget;
    auto* exportingColumn = new QVBoxLayout(exporting);
    exportingColumn->setContentsMargins(0, 0, 0, 0);
    exportingColumn->setSpacing(6);
    progress_ = new QProgressBar;
    // A thousand steps let the bar move by tenths of a percent, which is finer than the number
    // beside it.
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    auto* progressRow = new QHBoxLayout;
    percent_ = secondaryNote(QString());
    left_ = secondaryNote(QString());
    auto* cancel = new QPushButton(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Cancel")));
    connect(cancel, &QPushButton::clicked, this, &RecordingExportPanelView::askToStop);
    progressRow->addWidget(percent_);
    progressRow->addWidget(left_);
    progressRow->addStretch();
    progressRow->addWidget(cancel);
    exportingColumn->addWidget(progress_);
    exportingColumn->addLayout(progressRow);
    actions_->addWidget(exporting);
    // Done.
    auto* done = new QWidget;
    auto* doneColumn = new QVBoxLayout(done);
    doneColumn->setContentsMargins(0, 0, 0, 0);
    doneColumn->setSpacing(8);
    doneTitle_ = new QLabel;
    doneTitle_->setStyleSheet(QStringLiteral("color: #2e9d46;"));
    doneFile_ = secondaryNote(QString());
    // refresh() has already shortened the name to one line with oneLine(); wrapping could break it
    // again.
    doneFile_->setWordWrap(false);
    doneSubtitles_ = secondaryNote(QString());
    doneSubtitles_->setWordWrap(false);
    auto* doneRow = new QHBoxLayout;
    auto* open = new QPushButton(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Open")));
    reveal_ = new QPushButton(SystemWords::onMac()
                                  ? viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Show in Finder"))
                                  : viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Show in the file manager")));
    // Named here because this button is not in the constructor's table.
    reveal_->setObjectName(QStringLiteral("reveal"));
    auto* again = new QPushButton(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Export again")));
    connect(open, &QPushButton::clicked, &panel_, &RecordingExportPanel::openExported);
    connect(reveal_, &QPushButton::clicked, &panel_, &RecordingExportPanel::revealExported);
    connect(again, &QPushButton::clicked, &panel_, &RecordingExportPanel::start);
    doneRow->addWidget(open);
    doneRow->addWidget(reveal_);
    doneRow->addStretch();
    doneColumn->addWidget(doneTitle_);
    doneColumn->addWidget(doneFile_);
    doneColumn->addWidget(doneSubtitles_);
    doneColumn->addLayout(doneRow);
    // Under the others: the file manager's longer words leave no room for it in the column.
    doneColumn->addWidget(again, 0, Qt::AlignLeft);
    actions_->addWidget(done);
    // Failed.
    auto* failed = new QWidget;
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->setContentsMargins(0, 0, 0, 0);
    failedColumn->setSpacing(8);
    // The failure is said in the window's own font, orange, wrapped to its full height.
    failure_ = orange(new QLabel);
    failure_->setWordWrap(true);
    auto* retry = new QPushButton(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Try again")));
    connect(retry, &QPushButton::clicked, &panel_, &RecordingExportPanel::start);
    failedColumn->addWidget(failure_);
    failedColumn->addWidget(retry, 0, Qt::AlignLeft);
    actions_->addWidget(failed);
    bottomColumn->addWidget(actions_);
    outer->addWidget(bottom);
}

// Brings all widgets in line with the panel and the editor. It runs after each change signal and
// may run at any time, also while a question box is open, so it computes everything anew and never
// writes to the settings. The upper part depends on the settings, the final switch on the export's
// phase.
void RecordingExportPanelView::refresh()
{
    using Kind = RecordingExportPanel::Phase::Kind;
    const Settings& settings = panel_.settings();
    const RecordingExportPanel::Phase& phase = panel_.phase();
    const bool exporting = phase.kind == Kind::exporting;
    const bool video = settings.format == Settings::Format::mp4 || settings.format == Settings::Format::mov;
    const bool gif = settings.format == Settings::Format::gif;
    const bool mov = settings.format == Settings::Format::mov;
    const bool sound = settings.format == Settings::Format::m4a;
    const bool file = settings.destination == Settings::Destination::file;

    // While an export runs, its settings cannot be edited and the panel cannot be closed with its
    // own button.
    close_->setEnabled(!exporting);
    form_->setEnabled(!exporting);
    previewBox_->setVisible(!panel_.sample().isNull());
    if (!panel_.sample().isNull()) {
        // The still fits into 258 × 150 with its proportions kept: 1920 × 1080 becomes 258 × 145,
        // limited by the width, and 1080 × 1920 becomes 84 × 150, limited by the height. The row
        // and the board then take this size, so the pattern ends where the picture does.
        const QImage still = panel_.sample().scaled(QSize(258, 150), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        previewBox_->setFixedHeight(still.height());
        previewBoard_->setFixedSize(still.size());
        preview_->setPixmap(roundedStill(still));
    }

    {
        const QSignalBlocker blocker(destination_);
        destination_->button(int(settings.destination))->setChecked(true);
    }
    choose(format_, settings.format);
    choose(resolution_, settings.resolution);
    choose(fps_, settings.fps);
    choose(quality_, settings.quality);
    choose(codec_, settings.codec);
    choose(gifWidth_, settings.gifWidth);
    choose(gifFps_, settings.gifFps);
    for (QWidget* widget : std::as_const(videoRows_))
        widget->setVisible(video);
    for (QWidget* widget : std::as_const(gifRows_))
        widget->setVisible(gif);
    for (QWidget* widget : std::as_const(qualityRow_))
        widget->setVisible(video || sound);
    // When the output is transparent the codec is not a choice: the fixed text replaces the box.
    // For GIF and sound both are hidden.
    const bool transparent = panel_.transparent();
    codec_->setVisible(video && !transparent);
    codecText_->setVisible(video && transparent);
    const QSizeF size = panel_.outputSize();
    // The conversion drops fractions and does not round: a width of 1279.6 reads 1279.
    sizeLine_->setText(QStringLiteral("%1 × %2 px").arg(qint64(size.width())).arg(qint64(size.height())));
    sizeLine_->setVisible(video);
    gifSizeLine_->setText(sizeLine_->text());
    gifSizeLine_->setVisible(gif);
    keepTransparency_->setVisible(mov);
    // The tick shows the stored choice even while the box is disabled; the note then says why it
    // cannot be used.
    keepTransparency_->setChecked(settings.keepTransparency);
    keepTransparency_->setEnabled(panel_.canBeTransparent());
    transparencyNote_->setVisible(mov && !panel_.canBeTransparent());
    gifNote_->setVisible(gif);

    captions_->setVisible(panel_.hasCaptions());
    // Sound alone has no picture to burn captions into, and a GIF gets no subtitle file. MP4 and
    // MOV offer both.
    burn_->setVisible(!sound);
    burn_->setChecked(settings.burnCaptions);
    srt_->setVisible(!gif);
    srt_->setChecked(settings.saveSubtitles);
    // The subtitle file goes next to the exported one, so it needs a file as destination. For
    // others the box is greyed, not hidden, and the note gives the reason.
    srt_->setEnabled(file);
    srtNote_->setVisible(!gif && !file);

    folderLine_->setVisible(file);
    const QString folder = panel_.folder();
    // Shows just the folder's own name, at most 150 pixels wide to leave room for the icon and the
    // button; the tool tip has the full path.
    folderName_->setText(folderName_->fontMetrics().elidedText(QFileInfo(folder).fileName(), Qt::ElideMiddle, 150));
    folderLine_->setToolTip(folder);

    estimating_->setVisible(panel_.estimating());
    // An earlier estimate is hidden while a new one is being worked out, so an outdated size is
    // not shown. With no estimate at all, neither line appears.
    estimate_->setVisible(!panel_.estimating() && panel_.estimate().has_value());
    if (panel_.estimate())
        estimate_->setText(RecordingExportEstimate::text(*panel_.estimate()));

    switch (phase.kind) {
    case Kind::ready: {
        showActions(*actions_, 0);
        gifTooLong_->setVisible(panel_.gifTooLong());
        // Warns when the track is hidden and holds at least one mask other than a spotlight. A
        // hidden track with two spotlights gives no warning; add one mask of another kind and it
        // does. A mask without a kind reads as an empty string and counts as another kind too.
        bool masksHidden = false;
        if (editor_.effects().masks.hidden)
            for (const QJsonValue& mask : editor_.effects().masks.items)
                if (mask.toObject().value(QStringLiteral("kind")).toString() != QLatin1String("spotlight")) {
                    masksHidden = true;
                    break;
                }
        masksNotice_->parentWidget()->setVisible(masksHidden);
        export_->setText(file ? viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Export")) : viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Export and copy")));
        // Disabling the button also stops the Return shortcut, which checks for it.
        export_->setEnabled(!panel_.gifTooLong());
        break;
    }
    case Kind::exporting: {
        showActions(*actions_, 1);
        // Progress runs from 0 to 1: 0.4567 sets the bar to 457 of 1000 and the text to 46%.
        progress_->setValue(int(std::lround(phase.progress * 1000)));
        percent_->setText(QLocale().toString(qint64(std::lround(phase.progress * 100))) + QLatin1Char('%'));
        // The remaining time is optional; its label is hidden until there is one, and the value is
        // read only then.
        left_->setVisible(phase.left.has_value());
        if (phase.left)
            left_->setText(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "About %1 left")).arg(recordingExportDuration(*phase.left)));
        break;
    }
    case Kind::done:
        showActions(*actions_, 2);
        doneTitle_->setText(QStringLiteral("✔ ") + (phase.copied ? viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Exported and copied")) : viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Exported"))));
        doneFile_->setText(oneLine(doneFile_, QFileInfo(phase.file).fileName()));
        doneSubtitles_->setVisible(phase.subtitles.has_value());
        // The subtitles are optional, and their path may be read only when present. Without them
        // the line is hidden, so an old name left in it does not show.
        if (phase.subtitles)
            doneSubtitles_->setText(oneLine(doneSubtitles_, QFileInfo(*phase.subtitles).fileName()));
        // A copied export offers no button to show it in the file manager; \"Open\" and \"Export
        // again\" remain.
        reveal_->setVisible(!phase.copied);
        break;
    case Kind::failed:
        showActions(*actions_, 3);
        failure_->setText(QStringLiteral("⚠ ") + phase.message);
        break;
    }
}

// Asks before throwing away a running export. If stopAnswer_ is set, it gives the answer and no
// box appears.
void RecordingExportPanelView::askToStop()
{
    bool stop = false;
    if (stopAnswer_) {
        stop = stopAnswer_();
    } else {
        QMessageBox question(QMessageBox::Warning, viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Stop the export?")),
                             viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "What was exported so far is removed.")), QMessageBox::NoButton, this);
        QPushButton* stopButton = question.addButton(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Stop")), QMessageBox::DestructiveRole);
        question.addButton(viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Go on")), QMessageBox::RejectRole);
        // exec() runs an event loop of its own, so the export goes on behind the question and may
        // finish or fail before the answer. The phase is not looked at again here, so stop() has
        // to cope with that.
        question.exec();
        // Just a press on \"Stop\" counts; \"Go on\" or Escape leaves the export running.
        stop = question.clickedButton() == stopButton;
    }
    // An export that ended meanwhile has nothing to stop.
    if (stop)
        panel_.stop();
}

// The dialog opens at the present folder. Cancelling it returns an empty string, and the folder is
// then kept. If folderAnswer_ is set, it answers instead of the dialog.
void RecordingExportPanelView::chooseFolder()
{
    const QString chosen = folderAnswer_ ? folderAnswer_()
                                         : QFileDialog::getExistingDirectory(this, viewText(QT_TRANSLATE_NOOP("RecordingExportPanelView", "Choose")), panel_.folder());
    if (!chosen.isEmpty())
        panel_.setFolder(chosen);
}

RecordingExportSidebar::RecordingExportSidebar(RecordingEditorModel& editor, QWidget* parent)
    : QWidget(parent), editor_(editor)
{
    setFixedWidth(286);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&editor_, &RecordingEditorModel::sidebarChanged, this, &RecordingExportSidebar::follow);
    // Asking for the export while it is already open changes nothing in follow(), so the size and
    // the sample are renewed here. While the panel is hidden the request is ignored.
    connect(&editor_, &RecordingEditorModel::exportAskedAgain, this, [this] {
        if (panel_ && open_) {
            panel_->measure();
            panel_->makeSample();
        }
    });
    // Connected before follow() can create the view. Qt calls slots in the order they were
    // connected, so the panel hears of an edit before the view's refresh() reads from it. The
    // panel is told while hidden too.
    connect(&editor_, &RecordingEditorModel::stateChanged, this, [this] {
        if (panel_)
            panel_->editsChanged();
    });
    // The editor may already have the export open when this widget is made, and no signal would
    // then announce it.
    follow();
}

// Defined here, where RecordingExportPanel is a complete type, as deleting it requires. panel_
// goes with the members, before QWidget's destructor deletes the child view, so the view's
// teardown must not use its reference to the panel.
RecordingExportSidebar::~RecordingExportSidebar() = default;

// Compares what the editor wants with open_, the state after the last call. Going from canvas to
// export calls opened() once, going back calls hidden() once, and a signal that changes neither
// calls nothing.
void RecordingExportSidebar::follow()
{
    const bool shown = editor_.sidebar() == RecordingEditorSidebar::exportPanel;
    // Built on first use, so a window that never exports does not pay for it. Later calls reuse
    // both objects.
    if (shown && !panel_) {
        panel_ = std::make_unique<RecordingExportPanel>(&editor_, RecordingCompositionExport::job);
        view_ = new RecordingExportPanelView(*panel_, editor_, this);
        layout()->addWidget(view_);
    }
    if (shown && !open_ && panel_)
        panel_->opened();
    else if (!shown && open_ && panel_)
        panel_->hidden();
    // Must come after the comparison above; set earlier, it would equal shown and neither opened()
    // nor hidden() would be called.
    open_ = shown;
    setVisible(shown);
}
