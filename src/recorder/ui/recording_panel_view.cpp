/*
 * Shows the recorder's panel: a lasting header above one page, which is built from the model, the
 * stored preferences, the devices and the recorder's phase. Signals from these sources meet in
 * scheduleRefresh, which folds a burst into one refresh; that picks the page through contentFor
 * and replaces the old widget with a new one. Pages are mostly snapshots, so a control does not
 * redraw its page: it writes through editPrefs or calls the model, a service or a shared
 * controller, and a later refresh shows the result. Every entry of services_ may be missing and is
 * tested before use.
 */
#include "recorder/ui/recording_panel_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/brand_switch_style.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "core/system_words.h"
#include "recorder/recorder.h"
#include "recorder/recording_bar.h"
#include "recorder/recording_cameras.h"
#include "recorder/recording_clock.h"
#include "recorder/recording_microphones.h"
#include "recorder/recording_prompter_controller.h"
#include "recorder/recording_style.h"
#include "recorder/ui/recording_level_meter.h"
#include "recorder/ui/recording_pickers.h"
#include "recorder/ui/recording_source_button.h"
#include "settings/prefs_store.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* panelText(const QString& text, double size, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(BrandFonts::system(size, weight, label->font()));
    label->setWordWrap(true);
    return label;
}

// The caption font in the secondary colour.
QLabel* panelCaption(const QString& text, QWidget* parent)
{
    // The colour is worked out once and stored in the label's own palette, so a change of
    // appearance reaches a caption only when its page is built again.
    auto* label = new QLabel(text, parent);
    label->setFont(BrandFonts::caption(label->font()));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, TavelinColors::secondary(palette));
    label->setPalette(palette);
    return label;
}

QLabel* panelHeading(const QString& text, QWidget* parent)
{
    QLabel* label = panelCaption(text.toUpper(), parent);
    // Replaces the caption font but keeps the secondary colour that panelCaption has set.
    label->setFont(BrandFonts::system(11, QFont::DemiBold, label->font()));
    return label;
}

// The width is 20 whatever the symbol's side, so the titles after the symbols line up. A side of
// 14 gives a label 18 high. The pixmap is drawn for the parent's pixel ratio to stay sharp on
// dense displays.
QLabel* panelSymbol(const QString& name, int side, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(20, side + 4);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(Symbols::pixmap(name, side, colour, parent->devicePixelRatioF()));
    return label;
}

// A separator line in the text ink of the appearance, faint.
class PanelDivider final : public QWidget {
public:
    explicit PanelDivider(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Read at each paint, so the line follows the appearance without being rebuilt. An alpha
        // of 30 out of 255 is about 12 percent.
        QColor line = palette().color(QPalette::WindowText);
        line.setAlpha(30);
        QPainter(this).fillRect(rect(), line);
    }
};

QIcon panelIcon(const QString& name, const QColor& ink)
{
    return Symbols::icon(name, ink);
}

} // namespace

// The model and the store are kept by reference and must outlive the view. Services are moved in,
// but the device objects they point to stay owned elsewhere.
RecordingPanelView::RecordingPanelView(RecordingPanelModel& model, PrefsStore& store,
                                       Services services, QWidget* parent)
    : QWidget(parent), model_(model), store_(store), services_(std::move(services))
{
    // paintEvent fills only a rounded outline, and this keeps the corners outside it clear.
    setAttribute(Qt::WA_TranslucentBackground);
    // Every control inside takes the brand's accent.
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, Brand::accent());
    tinted.setColor(QPalette::HighlightedText, Qt::white);
    // This can send a palette change to changeEvent at once, before the header exists, which is
    // why that method tests helpButton_.
    setPalette(tinted);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* header = makeHeader();
    header->setContentsMargins(14, 10, 14, 10);
    column->addWidget(header);
    column->addWidget(new PanelDivider(this));
    auto* body = new QWidget(this);
    contentLayout_ = new QVBoxLayout(body);
    contentLayout_->setContentsMargins(14, 14, 14, 14);
    column->addWidget(body, 1);

    // Every source leads to scheduleRefresh and not to refresh, because one action can raise
    // several of these signals in a row.
    connect(&model_, &RecordingPanelModel::changed, this, &RecordingPanelView::scheduleRefresh);
    connect(&store_, &PrefsStore::configChanged, this, &RecordingPanelView::scheduleRefresh);
    // The prompter's switch and button follow it shown or hidden elsewhere.
    connect(&RecordingPrompterController::notifier(), &RecordingPrompterNotifier::visibilityChanged,
            this, &RecordingPanelView::scheduleRefresh);
    if (services_.microphones) {
        for (auto signal : {&RecordingMicrophones::devicesChanged,
                            &RecordingMicrophones::accessChanged,
                            &RecordingMicrophones::loadedChanged})
            connect(services_.microphones, signal, this, &RecordingPanelView::scheduleRefresh);
    }
    if (services_.cameras) {
        for (auto signal : {&RecordingCameras::devicesChanged, &RecordingCameras::accessChanged})
            connect(services_.cameras, signal, this, &RecordingPanelView::scheduleRefresh);
    }
    // Called directly, so the panel has its page before it is first shown.
    refresh();
}

RecordingPanelView::~RecordingPanelView() = default;

// The format counts only in the quick style. With gif stored and another style chosen the answer
// is false, and the sound rows stay enabled.
bool RecordingPanelView::hasNoSound(const RecordingPrefs& prefs)
{
    return prefs.style == RecordingStyle::quick && prefs.format == RecordingFormat::gif;
}

// True when the computer's sound is switched off or could not be recorded anyway. With systemAudio
// on, quick style and gif give true, while any other style gives false.
bool RecordingPanelView::offersCameraOnly(const RecordingPrefs& prefs)
{
    return !prefs.systemAudio || hasNoSound(prefs);
}

// The first match wins: help, then the missing permission, then a running recording, then the
// model's page. With help closed, the screen granted, the recorder busy and the page at screens,
// the result is recording; once the recorder is idle the screens page comes back.
RecordingPanelView::Content RecordingPanelView::contentFor(bool showsHelp, bool screenGranted,
                                                           bool recorderIdle,
                                                           RecordingPanelPage page)
{
    if (showsHelp)
        return Content::help;
    if (!screenGranted)
        return Content::permission;
    if (!recorderIdle)
        return Content::recording;
    switch (page) {
    case RecordingPanelPage::main:
        return Content::main;
    case RecordingPanelPage::screens:
        return Content::screens;
    case RecordingPanelPage::windows:
        return Content::windows;
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a page is added without a case.
    return Content::main;
}

// The first call starts a zero timer and later calls return until it fires, so three signals in
// one turn give one refresh. It also lets the control that raised the signal finish before its
// page is replaced. With this as the context, the timer dies with the view.
void RecordingPanelView::scheduleRefresh()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // A direct refresh in the meantime has cleared the flag, and the page is not built a
        // second time.
        if (refreshPending_)
            refresh();
    });
}

void RecordingPanelView::refresh()
{
    // Cleared before anything is built, so that a change arriving during the build can schedule
    // another refresh.
    refreshPending_ = false;
    updateHeader();
    const Content next =
        contentFor(model_.showsHelp(), model_.screenGranted(),
                   Recorder::shared().phase() == Recorder::Phase::idle, model_.page());
    // The pickers follow the model themselves; taking one down would lose its search field's
    // focus at every keystroke.
    if (built_ && next == content_ && current_ &&
        (next == Content::screens || next == Content::windows))
        return;
    built_ = true;
    content_ = next;
    if (current_) {
        // Out of the tree at once, gone once its own signals have returned.
        current_->hide();
        // Losing its parent also takes the old page out of contentLayout_, so the new one does not
        // share the space with it.
        current_->setParent(nullptr);
        current_->deleteLater();
    }
    QWidget* made = nullptr;
    switch (next) {
    case Content::help:
        made = makeHelp();
        break;
    case Content::permission:
        made = makePermissionCard();
        break;
    case Content::recording:
        made = makeRecordingCard();
        break;
    case Content::main:
        made = makeMain();
        break;
    case Content::screens: {
        // The picker reports a display number and the service acts on it; nothing is stored here.
        made = new RecordingScreenPicker(
            model_,
            [this](quint32 display) {
                if (services_.chooseDisplay)
                    services_.chooseDisplay(display);
            },
            this);
        break;
    }
    case Content::windows: {
        // Without a scale service every rectangle counts as scale 1.
        made = new RecordingWindowPicker(
            model_, services_.scaleOf ? services_.scaleOf : [](const QRectF&) { return 1.0; },
            this);
        break;
    }
    }
    current_ = made;
    contentLayout_->addWidget(made, 1);
    // Shown now, not on a later turn as a layout would.
    made->show();
}

// The one way this view writes recording preferences. The change is captured by reference, which
// holds only as long as update runs the function before it returns. Callers hand over small
// changes to single fields, so the other settings keep their stored values.
void RecordingPanelView::editPrefs(const std::function<void(RecordingPrefs&)>& change)
{
    store_.update([&change](AppPrefs& prefs) { change(prefs.recording); });
}

// ---- header

QToolButton* RecordingPanelView::iconButton(const QString& symbol, const QString& fallback,
                                            const QString& help, std::function<void()> action)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFixedSize(22, 22);
    // The property marks a button that carries a symbol: updateHeader compares it and changeEvent
    // draws the icon again from it. A button with the fallback text starts without it.
    if (Symbols::contains(symbol)) {
        // In the secondary ink of the appearance.
        button->setProperty("symbol", symbol);
        button->setIcon(panelIcon(symbol, TavelinColors::secondary(palette())));
        button->setIconSize(QSize(13, 13));
    } else {
        button->setText(fallback);
    }
    button->setToolTip(help);
    // The button may show just an icon, so the help text is also its name for screen readers.
    button->setAccessibleName(help);
    connect(button, &QToolButton::clicked, this, std::move(action));
    return button;
}

QWidget* RecordingPanelView::makeHeader()
{
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* symbol = new QLabel(header);
    symbol->setPixmap(Symbols::brandPixmap(QStringLiteral("video.fill"), 16, devicePixelRatioF()));
    row->addWidget(symbol);
    // The program's name, as written in every language.
    row->addWidget(panelText(QStringLiteral("Tavelin Capture"), 13, QFont::DemiBold, header));
    row->addStretch(1);
    // Kept in a member because updateHeader swaps its symbol. The click only flips the model's
    // flag, and the page follows through the refresh.
    helpButton_ = iconButton(QStringLiteral("questionmark.circle"), QStringLiteral("?"), tr("Help"),
                             [this] { model_.setShowsHelp(!model_.showsHelp()); });
    row->addWidget(helpButton_);
    row->addWidget(iconButton(QStringLiteral("gearshape"), QStringLiteral("\u2699"),
                              tr("Tavelin Capture settings"), [this] {
                                  // The panel goes before the settings come up. close gets false
                                  // here and for the recordings, and true from the close button.
                                  if (services_.close)
                                      services_.close(false);
                                  if (services_.showSettings)
                                      services_.showSettings();
                              }));
    row->addWidget(iconButton(QStringLiteral("film.stack"), QStringLiteral("\u25a4"),
                              tr("Recordings"), [this] {
                                  if (services_.close)
                                      services_.close(false);
                                  if (services_.showLibrary)
                                      services_.showLibrary();
                              }));
    row->addWidget(iconButton(QStringLiteral("xmark"), QStringLiteral("\u00d7"), tr("Close"), [this] {
        // Closed on a later turn, once this button's click has returned.
        QTimer::singleShot(0, this, [this] {
            if (services_.close)
                services_.close(true);
        });
    }));
    return header;
}

// Runs at every refresh. The property remembers which symbol is drawn, so a new icon is made only
// when help opens or closes.
void RecordingPanelView::updateHeader()
{
    // The filled symbol exactly while the help page shows.
    const QString symbol = model_.showsHelp() ? QStringLiteral("questionmark.circle.fill")
                                              : QStringLiteral("questionmark.circle");
    if (helpButton_->property("symbol").toString() != symbol) {
        helpButton_->setProperty("symbol", symbol);
        helpButton_->setIcon(panelIcon(symbol, TavelinColors::secondary(palette())));
    }
}

void RecordingPanelView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // helpButton_ is still null when the constructor sets the palette, and there is nothing to
    // tint yet.
    if (event->type() != QEvent::PaletteChange || !helpButton_)
        return;
    // The symbols follow the light or dark appearance.
    for (QToolButton* button : findChildren<QToolButton*>()) {
        const QString symbol = button->property("symbol").toString();
        // findChildren also reaches into the current page. The parent test keeps this to the
        // header's buttons, as the page takes its own colours when built.
        if (!symbol.isEmpty() && button->parentWidget() == helpButton_->parentWidget())
            button->setIcon(panelIcon(symbol, TavelinColors::secondary(palette())));
    }
    // Symbols and captions in a page hold the colours of the time they were made, so the page has
    // to be built again.
    scheduleRefresh();
}

// ---- main page

QWidget* RecordingPanelView::makeMain()
{
    // The make functions give their widgets this view as first parent. Adding them to the column
    // moves them under page, so they go together with it when refresh drops the page.
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(makeStyleSwitch());
    column->addWidget(panelHeading(tr("What to record"), page));
    column->addWidget(makeSources());
    column->addSpacing(4);
    column->addWidget(panelHeading(tr("Devices"), page));
    column->addWidget(makeDevices());
    column->addStretch(1);
    return page;
}

QWidget* RecordingPanelView::makeStyleSwitch()
{
    const RecordingPrefs prefs = store_.config().recording;
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("styleSwitch"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* segments = new QWidget(block);
    segments->setAccessibleName(tr("Recording style"));
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A button group is exclusive by default: checking one segment unchecks the others.
    auto* group = new QButtonGroup(segments);
    for (const RecordingStyle style : RecordingStyleText::styles) {
        auto* segment = new QPushButton(RecordingStyleText::label(style), segments);
        segment->setCheckable(true);
        segment->setChecked(style == prefs.style);
        segment->setProperty("recordingStyle", int(style));
        group->addButton(segment);
        row->addWidget(segment, 1);
        // clicked fires for the user's presses and not for setChecked above. Pressing the segment
        // already chosen fires as well, so the stored style is compared first and nothing is
        // written without a change.
        connect(segment, &QPushButton::clicked, this, [this, style] {
            if (store_.config().recording.style != style)
                editPrefs([style](RecordingPrefs& recording) { recording.style = style; });
        });
    }
    column->addWidget(segments);
    // Explains the style stored when the block was made. After a switch the new text comes with
    // the rebuilt page.
    column->addWidget(panelCaption(RecordingStyleText::explanation(prefs.style), block));
    return block;
}

QWidget* RecordingPanelView::makeSources()
{
    const RecordingKind source = store_.config().recording.source;
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    struct Tile {
        RecordingKind kind;
        const char* symbol;
        std::optional<QString> pickerHelp;
        std::optional<RecordingPanelPage> page;
    };
    // The help text and the page belong together: a tile has both or neither. Those with neither
    // hand an empty picker function to their button.
    const Tile tiles[] = {
        {RecordingKind::screen, "display", tr("Choose a display"), RecordingPanelPage::screens},
        {RecordingKind::window, "macwindow", tr("Choose a window"), RecordingPanelPage::windows},
        {RecordingKind::area, "rectangle.dashed", std::nullopt, std::nullopt},
        {RecordingKind::camera, "video", std::nullopt, std::nullopt},
    };
    for (const Tile& tile : tiles) {
        // Copied out because the click comes long after this local table is gone; the same holds
        // for page below.
        const RecordingKind kind = tile.kind;
        std::function<void()> picker;
        if (const std::optional<RecordingPanelPage> page = tile.page)
            picker = [this, page] { model_.setPage(*page); };
        auto* button = new RecordingSourceButton(
            kind, panelIcon(QString::fromLatin1(tile.symbol), palette().color(QPalette::WindowText)),
            kind == source, tile.pickerHelp,
            [this, kind] {
                if (services_.panelSource)
                    services_.panelSource(kind);
            },
            std::move(picker), row);
        layout->addWidget(button, 1);
    }
    return row;
}

// ---- devices

namespace {

// A device row: symbol, title, room, and a small switch whose own label is hidden.
QCheckBox* deviceRow(QVBoxLayout* into, QWidget* parent, const QString& symbol, const QString& title,
                     bool on, const QString& tooltip = {})
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(panelSymbol(symbol, 14, parent->palette().color(QPalette::WindowText), row));
    layout->addWidget(panelText(title, 12, QFont::Normal, row), 1);
    auto* toggle = new QCheckBox(row);
    toggle->setAccessibleName(title);
    // Set before the toggle is returned and so before the caller connects to it. The starting
    // state therefore does not run the caller's handler and write the preference back.
    toggle->setChecked(on);
    BrandSwitchStyle::apply(toggle);
    layout->addWidget(toggle);
    if (!tooltip.isEmpty())
        row->setToolTip(tooltip);
    into->addWidget(row);
    return toggle;
}

// The indented details of a device: a picker of the devices after the default entry.
QComboBox* devicePicker(QVBoxLayout* details, QWidget* parent, const QString& title,
                        const QString& defaultTitle, const QList<std::pair<QString, QString>>& devices,
                        const QString& stored)
{
    auto* picker = new QComboBox(parent);
    picker->setAccessibleName(title);
    // The default entry sits at index 0 and carries an empty id, which is also what readers get
    // when nothing is stored.
    picker->addItem(defaultTitle, QString());
    int selected = 0;
    for (const auto& [id, name] : devices) {
        picker->addItem(name, id);
        // The count already includes the item just added. With devices a and b and b stored, the
        // count is 3 and the index 2. A stored id that is not in the list, such as an unplugged
        // device, leaves the default selected while the stored value stays as it is.
        if (id == stored)
            selected = picker->count() - 1;
    }
    picker->setCurrentIndex(selected);
    details->addWidget(picker);
    return picker;
}

QVBoxLayout* indentedDetails(QWidget* block)
{
    auto* details = new QVBoxLayout(block);
    // The 28 is the symbol's width of 20 plus the row's spacing of 8, so the details start under
    // the title.
    details->setContentsMargins(28, 0, 0, 0);
    details->setSpacing(6);
    return details;
}

} // namespace

// Builds the switch row and, below it, the details when they matter. It runs again at each
// refresh, which is how the symbol, the list and the notes follow the state.
QWidget* RecordingPanelView::makeCameraBlock()
{
    const RecordingPrefs prefs = store_.config().recording;
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("cameraRow"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QCheckBox* toggle =
        deviceRow(column, block,
                  prefs.camera ? QStringLiteral("video.fill") : QStringLiteral("video.slash"),
                  tr("Camera"), prefs.camera);
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) {
        editPrefs([on](RecordingPrefs& recording) { recording.camera = on; });
    });
    // The details are also needed when the camera is itself the source: with the switch off and
    // camera as source, the picker still shows.
    if (!prefs.camera && prefs.source != RecordingKind::camera)
        return block;

    auto* details = new QWidget(block);
    details->setObjectName(QStringLiteral("cameraDetails"));
    QVBoxLayout* layout = indentedDetails(details);
    QList<std::pair<QString, QString>> devices;
    if (services_.cameras)
        for (const RecordingCamera& camera : services_.cameras->devices())
            devices.append({QString::fromUtf8(camera.id), camera.name});
    const QString stored =
        services_.readDefault ? services_.readDefault(QStringLiteral("recordingCamera")) : QString();
    QComboBox* picker = devicePicker(layout, details, tr("Camera"),
                                     SystemWords::onMac() ? tr("Mac default") : tr("Computer default"),
                                     devices, stored);
    // activated fires for the user's choice and not for setCurrentIndex. The choice is read back
    // through readDefault and not from store_, so the refresh is asked for here.
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        if (services_.chooseCamera)
            services_.chooseCamera(picker->itemData(index).toString());
        scheduleRefresh();
    });
    // With no way to ask, the list counts as loaded, and an empty one is reported as no camera.
    const bool loaded = services_.camerasLoaded ? services_.camerasLoaded() : true;
    // Denied access comes first, since an empty list would then say nothing about the cameras
    // present. While the list is still loading and empty, no note is shown, which avoids a brief
    // false "No camera found."
    if (services_.cameras && services_.cameras->access() == RecordingCameras::Access::denied) {
        layout->addWidget(panelCaption(tr("Camera access is off for Tavelin."), details));
        // This desktop has no privacy settings to open: what keeps the camera closed is said.
        if (const QString& reason = services_.cameras->accessReason(); !reason.isEmpty()) {
            QLabel* why = panelCaption(reason, details);
            why->setObjectName(QStringLiteral("cameraAccessReason"));
            layout->addWidget(why);
        }
    } else if (loaded && devices.isEmpty()) {
        layout->addWidget(panelCaption(tr("No camera found."), details));
    }
    column->addWidget(details);
    return block;
}

// Follows the camera's details in shape, with a level meter in the place of a note when there may
// be something to hear.
QWidget* RecordingPanelView::makeMicrophoneDetails()
{
    auto* details = new QWidget(this);
    details->setObjectName(QStringLiteral("microphoneDetails"));
    QVBoxLayout* layout = indentedDetails(details);
    QList<std::pair<QString, QString>> devices;
    RecordingMicrophones* microphones = services_.microphones;
    if (microphones)
        for (const RecordingMicrophone& microphone : microphones->devices())
            devices.append({QString::fromUtf8(microphone.id), microphone.name});
    const QString stored = services_.readDefault
                               ? services_.readDefault(QStringLiteral("recordingMicrophone"))
                               : QString();
    QComboBox* picker = devicePicker(layout, details, tr("Microphone"),
                                     SystemWords::onMac() ? tr("Mac default") : tr("Computer default"),
                                     devices, stored);
    connect(picker, &QComboBox::activated, this, [this, picker](int index) {
        // The empty string for the default: the key is never removed.
        if (services_.writeDefault)
            services_.writeDefault(QStringLiteral("recordingMicrophone"),
                                   picker->itemData(index).toString());
        // The refresh runs on a later turn, while updateMeter is called now, after the new choice
        // has been written.
        scheduleRefresh();
        model_.updateMeter();
    });
    // Without the microphones service the access counts as granted and the list as loaded and
    // empty, which leads to the note that none was found.
    const RecordingMicrophones::Access access =
        microphones ? microphones->access() : RecordingMicrophones::Access::granted;
    const bool loaded = microphones ? microphones->isLoaded() : true;
    // Denied access wins over the rest. The meter also shows while the list is loading, and the
    // note appears only once the list is loaded and empty.
    if (access == RecordingMicrophones::Access::denied)
        layout->addWidget(panelCaption(tr("Microphone access is off for Tavelin."), details));
    else if (!loaded || !devices.isEmpty())
        layout->addWidget(new RecordingLevelMeter(model_.meter(), details));
    else
        layout->addWidget(panelCaption(tr("No microphone found."), details));
    return details;
}

// Puts the camera, microphone, computer sound and prompter in one column. When the chosen format
// has no sound, the two sound rows are disabled but their stored switches are left alone, so they
// come back as they were with another format.
QWidget* RecordingPanelView::makeDevices()
{
    const RecordingPrefs prefs = store_.config().recording;
    const bool silent = hasNoSound(prefs);
    auto* block = new QWidget(this);
    block->setObjectName(QStringLiteral("devices"));
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(makeCameraBlock());

    auto* microphoneRow = new QWidget(block);
    microphoneRow->setObjectName(QStringLiteral("microphoneRow"));
    auto* microphoneColumn = new QVBoxLayout(microphoneRow);
    microphoneColumn->setContentsMargins(0, 0, 0, 0);
    QCheckBox* microphone =
        deviceRow(microphoneColumn, microphoneRow,
                  prefs.microphone ? QStringLiteral("mic.fill") : QStringLiteral("mic.slash"),
                  tr("Microphone"), prefs.microphone);
    // The preference is written first, then access is asked for, and only while it is
    // undetermined. After a refusal nothing is asked again, and the details explain it instead.
    connect(microphone, &QCheckBox::toggled, this, [this](bool on) {
        editPrefs([on](RecordingPrefs& recording) { recording.microphone = on; });
        if (on && services_.microphones &&
            services_.microphones->access() == RecordingMicrophones::Access::undetermined &&
            services_.requestMicrophoneAccess)
            services_.requestMicrophoneAccess();
    });
    microphoneRow->setEnabled(!silent);
    column->addWidget(microphoneRow);
    // Added to the outer column and not to the row. With a silent format the details are left out
    // altogether instead of being shown disabled.
    if (prefs.microphone && !silent)
        column->addWidget(makeMicrophoneDetails());

    auto* sound = new QWidget(block);
    sound->setObjectName(QStringLiteral("soundRow"));
    auto* soundColumn = new QVBoxLayout(sound);
    soundColumn->setContentsMargins(0, 0, 0, 0);
    soundColumn->setSpacing(6);
    QCheckBox* systemAudio = deviceRow(
        soundColumn, sound,
        prefs.systemAudio ? QStringLiteral("speaker.wave.2.fill") : QStringLiteral("speaker.slash"),
        SystemWords::onMac() ? tr("Mac sound") : tr("Computer sound"), prefs.systemAudio);
    connect(systemAudio, &QCheckBox::toggled, this, [this](bool on) {
        editPrefs([on](RecordingPrefs& recording) { recording.systemAudio = on; });
    });
    // Says why the row is disabled, so that it does not look broken.
    if (silent)
        soundColumn->addWidget(panelCaption(tr("GIF videos have no sound."), sound));
    sound->setEnabled(!silent);
    column->addWidget(sound);

    auto* prompterBlock = new QWidget(block);
    prompterBlock->setObjectName(QStringLiteral("prompterRow"));
    auto* prompterColumn = new QVBoxLayout(prompterBlock);
    prompterColumn->setContentsMargins(0, 0, 0, 0);
    // The switch shows whether the prompter is visible now, not a stored preference. That is why
    // its handler calls the shared controller and does not go through editPrefs.
    QCheckBox* prompter = deviceRow(
        prompterColumn, prompterBlock, QStringLiteral("text.alignleft"), tr("Prompter"),
        RecordingPrompterController::shared().isVisible(),
        tr("A text that scrolls near the camera while you record; it never appears in recordings"));
    connect(prompter, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            RecordingPrompterController::shared().show();
        else
            RecordingPrompterController::shared().hide();
        scheduleRefresh();
    });
    column->addWidget(prompterBlock);
    return block;
}

// ---- help and cards

QWidget* RecordingPanelView::makeHelp()
{
    // The shortcuts are read when the page is made, so the help names the keys now set. The pause
    // shortcut is optional and reads as "None" when it is not set.
    const RecordingPrefs prefs = store_.config().recording;
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("help"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(
        panelText(tr("Choose what to record, then press Start recording."), 13, QFont::DemiBold, page));
    for (const QString& line :
         {tr("Stop with the same shortcut, the bar's red button or Tavelin's tray icon. The video "
             "is ready at once, in the videos folder."),
          tr("Editor keeps every track apart and opens the recording when you stop."),
          tr("Choose an area: %1").arg(prefs.hotKey.label()),
          tr("The whole screen at once: %1").arg(prefs.wholeScreenKey.label()),
          tr("Pause or resume, while recording: %1")
              .arg(prefs.shortcuts.pause ? prefs.shortcuts.pause->label() : tr("None"))})
        column->addWidget(panelText(line, 12, QFont::Normal, page));
    column->addStretch(1);
    auto* back = new QPushButton(tr("Back"), page);
    // Clearing the flag in the model also turns the header's symbol back, as updateHeader reads
    // the same flag.
    connect(back, &QPushButton::clicked, this, [this] { model_.setShowsHelp(false); });
    column->addWidget(back, 0, Qt::AlignLeft);
    return page;
}

// Shown instead of the main page while the screen permission is missing. It explains the need,
// adds the system's own hint if there is one, and may still offer the camera.
QWidget* RecordingPanelView::makePermissionCard()
{
    const RecordingPrefs prefs = store_.config().recording;
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("permissionCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* lock = new QLabel(card);
    lock->setPixmap(Symbols::brandPixmap(QStringLiteral("lock.rectangle.on.rectangle"), 28,
                                         devicePixelRatioF()));
    column->addWidget(lock);
    column->addWidget(panelText(tr("Tavelin needs the Screen Recording permission to record the screen."),
                                13, QFont::Medium, card));
    // This system has no privacy settings to open: it says what it still lacks instead.
    const QString missing = services_.screenGrantingHelp ? services_.screenGrantingHelp() : QString();
    if (!missing.isEmpty()) {
        QLabel* help = panelCaption(missing, card);
        help->setObjectName(QStringLiteral("grantingHelp"));
        column->addWidget(help);
    }
    // With the computer's sound wanted and possible, the camera alone is not offered here. See
    // offersCameraOnly for the cases.
    if (offersCameraOnly(prefs)) {
        column->addSpacing(4);
        column->addWidget(new PanelDivider(card));
        column->addSpacing(4);
        column->addWidget(panelCaption(tr("Recording the camera alone doesn't need it."), card));
        auto* cameraOnly = new QPushButton(tr("Record the camera only"), card);
        cameraOnly->setObjectName(QStringLiteral("cameraOnly"));
        connect(cameraOnly, &QPushButton::clicked, this, [this] {
            // The same path as the camera tile of the main page, so both start the camera in one
            // way.
            if (services_.panelSource)
                services_.panelSource(RecordingKind::camera);
        });
        column->addWidget(cameraOnly, 0, Qt::AlignLeft);
    }
    column->addStretch(1);
    return card;
}

// The state and the elapsed time are read once, when the card is made; a later change shows when a
// refresh builds the card again. The buttons ask the shared objects anew when pressed, because the
// card may have fallen behind.
QWidget* RecordingPanelView::makeRecordingCard()
{
    Recorder& recorder = Recorder::shared();
    const RecordingBarState bar = recorder.bar();
    const bool paused = bar.phase == Recorder::Phase::paused;
    // A paused recording still counts as running, so it can be stopped or resumed. While stopping
    // this is false, and both buttons are disabled.
    const bool running = bar.phase == Recorder::Phase::recording || paused;
    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("recordingCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto* status = new QWidget(card);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(8);
    auto* dot = new QLabel(status);
    QPixmap circle(10, 10);
    circle.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is given to the label: a pixmap must
        // not be copied while it is being painted on.
        QPainter painter(&circle);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(paused ? QColor(255, 149, 0) : QColor(255, 59, 48));
        painter.drawEllipse(QRectF(0, 0, 10, 10));
    }
    dot->setPixmap(circle);
    dot->setObjectName(paused ? QStringLiteral("pausedDot") : QStringLiteral("recordingDot"));
    statusRow->addWidget(dot);
    QString word;
    // While stopping, the word tells a recording being thrown away from one being saved. In all
    // other phases that are not paused it reads "Recording".
    if (bar.phase == Recorder::Phase::stopping)
        word = bar.deleting ? tr("Deleting…") : tr("Saving…");
    else
        word = paused ? tr("Paused") : tr("Recording");
    QLabel* state = panelText(word, 13, QFont::DemiBold, status);
    state->setObjectName(QStringLiteral("state"));
    statusRow->addWidget(state);
    statusRow->addStretch(1);
    QLabel* clock = panelText(RecordingClock::text(recorder.elapsed()), 13, QFont::Normal, status);
    // Digits of equal width keep the time from shifting as its numbers change.
    clock->setFont(QFont(QStringLiteral("monospace"), 13));
    clock->setObjectName(QStringLiteral("elapsed"));
    // A screen reader gets the state and time in words instead of the bare digits.
    clock->setAccessibleName(RecordingSpoken::state(paused, recorder.elapsed()));
    statusRow->addWidget(clock);
    column->addWidget(status);

    auto* buttons = new QWidget(card);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    auto* stop = new QPushButton(tr("Stop"), buttons);
    stop->setObjectName(QStringLiteral("stop"));
    stop->setEnabled(running);
    connect(stop, &QPushButton::clicked, this, [] { Recorder::shared().stop(); });
    buttonRow->addWidget(stop);
    auto* pause = new QPushButton(paused ? tr("Resume") : tr("Pause"), buttons);
    pause->setObjectName(QStringLiteral("pause"));
    // A pause is also held back while the bar is asking something or the recording is restarting;
    // stopping stays possible in both cases.
    pause->setEnabled(running && !bar.asking && !bar.restarting);
    connect(pause, &QPushButton::clicked, this, [] {
        // The state may have moved on since the card was drawn.
        Recorder& now = Recorder::shared();
        // The wish is taken from the present phase and not from the button's label. If the
        // recording was paused elsewhere after the card was drawn, a press on "Pause" resumes it.
        // In any phase but these two the press does nothing.
        const RecordingBarState current = now.bar();
        if (current.asking || current.restarting)
            return;
        if (current.phase == Recorder::Phase::recording)
            now.setPaused(true);
        else if (current.phase == Recorder::Phase::paused)
            now.setPaused(false);
    });
    buttonRow->addWidget(pause);
    buttonRow->addStretch(1);
    column->addWidget(buttons);

    auto* showBar = new QPushButton(tr("Show the control bar"), card);
    showBar->setObjectName(QStringLiteral("showBar"));
    showBar->setEnabled(recorder.isRecording());
    connect(showBar, &QPushButton::clicked, this, [this] {
        // Tested again at the click, as the recording may have ended while the card still stood.
        if (Recorder::shared().phase() != Recorder::Phase::idle && services_.showControlBar)
            services_.showControlBar();
    });
    column->addWidget(showBar, 0, Qt::AlignLeft);
    const bool prompterShown = RecordingPrompterController::shared().isVisible();
    auto* prompter =
        new QPushButton(prompterShown ? tr("Hide the prompter") : tr("Show the prompter"), card);
    // Turns round the visibility found at the click, not the one the label was made with, and the
    // refresh then renews the label.
    connect(prompter, &QPushButton::clicked, this, [this] {
        RecordingPrompterController& controller = RecordingPrompterController::shared();
        if (controller.isVisible())
            controller.hide();
        else
            controller.show();
        scheduleRefresh();
    });
    column->addWidget(prompter, 0, Qt::AlignLeft);
    column->addWidget(panelCaption(tr("Only one recording at a time."), card));
    column->addStretch(1);
    return card;
}

// ---- frame

void RecordingPanelView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outline;
    // The half pixel puts the centre of the 1 wide pen on the middle of the edge pixels, so the
    // border is sharp and is not cut off by the widget's edge. Fill and border share one path and
    // so meet exactly.
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(outline, palette().color(QPalette::Window));
    QColor stroke = palette().color(QPalette::WindowText);
    // The text colour at 8 percent gives a faint border in both light and dark appearances.
    stroke.setAlphaF(0.08F);
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(outline);
}

void RecordingPanelView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Tells the model each time the panel itself is hidden, whichever way that comes about.
    // Replacing a page in refresh hides only the page and does not come through here.
    model_.disappeared();
}
