#include "editor/ui/recording_editor_window.h"

#include "brand/brand.h"
#include "brand/brand_divider.h"
#include "brand/brand_fonts.h"
#include "brand/brand_spinner.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "brand/tavelin_primary_button_style.h"
#include "core/system_words.h"
#include "editor/recording_music_files.h"
#include "editor/ui/recording_editor_panels.h"
#include "editor/ui/recording_sidebar.h"
#include "recorder/recording_reveal.h"
#include "editor/ui/recording_export_panel_view.h"
#include "editor/ui/recording_player_view.h"
#include "editor/ui/recording_timeline_view.h"
#include "editor/ui/recording_transport_bar.h"
#include "recorder/recording_frame_memory.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QToolButton>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QFileDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace RecordingEditorPlacement {

namespace {

QString placementKey(quint32 display)
{
    return QStringLiteral("TavelinCaptureEditorFrame-") + QString::number(display);
}

} // namespace

QRectF frame(const QRectF& visible, const std::optional<QRectF>& saved)
{
    if (saved && saved->width() >= 760 && saved->height() >= 560 && saved->intersects(visible)) {
        const double width = std::min(saved->width(), visible.width());
        const double height = std::min(saved->height(), visible.height());
        const double x = std::min(std::max(saved->x(), visible.left()), visible.right() - width);
        const double y = std::min(std::max(saved->y(), visible.top()), visible.bottom() - height);
        return {x, y, width, height};
    }
    const double width = std::min(std::max(std::min(visible.width() - 40, 1120.0), 760.0), visible.width());
    const double height = std::min(std::max(std::min(visible.height() - 40, 780.0), 560.0), visible.height());
    return {visible.center().x() - width / 2, visible.center().y() - height / 2, width, height};
}

std::optional<QRectF> saved(quint32 display)
{
    return RecordingFrameMemory::read(placementKey(display));
}

void save(const QRectF& frame, quint32 display)
{
    RecordingFrameMemory::write(placementKey(display), frame);
}

} // namespace RecordingEditorPlacement

namespace {

constexpr int nameLimit = 380;
constexpr int nameLeast = 80;
constexpr int barSymbolSide = 20;

QFont nameFont(QFont font)
{
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    return font;
}

QToolButton* iconButton(const QString& help, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolTip(help);
    button->setAccessibleName(name);
    button->setIconSize(QSize(16, 16));
    return button;
}

QPushButton* titledButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setIconSize(QSize(14, 14));
    return button;
}

// The canvas shows no background of its own: the picture is transparent around the recording.
bool transparentCanvas(const RecordingCanvas& canvas)
{
    return canvas.background == RecordingCanvas::Background::none;
}

// The first dropped file when it is a local audio file; empty otherwise.
QString droppedAudio(const QMimeData& data)
{
    const QList<QUrl> urls = data.urls();
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return {};
    const QString file = urls.front().toLocalFile();
    return RecordingMusicFiles::isAudio(file) ? file : QString();
}

// While files are dragged over the preview: the accent frame 4 points inside its edges. Takes
// no presses.
class DropFrame final : public QWidget {
public:
    explicit DropFrame(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("dropFrame"));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Brand::accent(), 2));
        painter.setBrush(Qt::NoBrush);
        // Stroked along the inside of a rectangle inset by 4.
        painter.drawRoundedRect(QRectF(rect()).adjusted(5, 5, -5, -5), 7, 7);
    }
};

// The preview's area: an audio file dropped on it becomes the background music; pictures go to
// the family that takes them.
class PreviewArea final : public QWidget {
public:
    PreviewArea(RecordingEditorModel& model, QWidget* parent) : QWidget(parent), model_(model)
    {
        setAcceptDrops(true);
        setAutoFillBackground(true);
        QPalette under = palette();
        under.setColor(QPalette::Window, under.color(QPalette::Window).darker(108));
        setPalette(under);
    }

    // Laid over the area's other layers by the window, once they are in place.
    void setDropFrame(QWidget* frame) { frame_ = frame; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (model_.isLoaded() && event->mimeData()->hasUrls() &&
            (RecordingEditorPanels::pictureDrop() || RecordingEditorPanels::pictureDropInBox() ||
             !droppedAudio(*event->mimeData()).isEmpty())) {
            event->acceptProposedAction();
            showFrame(true);
        }
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { showFrame(false); }
    void dropEvent(QDropEvent* event) override
    {
        showFrame(false);
        if (!model_.isLoaded())
            return;
        if (const QString audio = droppedAudio(*event->mimeData()); !audio.isEmpty()) {
            model_.importMusic(audio, std::nullopt);
            event->acceptProposedAction();
            return;
        }
        const QPointF at = event->position() - QPointF(16, 16);
        const QSizeF box(std::max(width() - 32, 1), std::max(height() - 32, 1));
        if (const RecordingEditorPanels::PictureDropInBox* drop = RecordingEditorPanels::pictureDropInBox()) {
            if ((*drop)(model_, event->mimeData()->urls(), at, box))
                event->acceptProposedAction();
            return;
        }
        const RecordingEditorPanels::PictureDrop* drop = RecordingEditorPanels::pictureDrop();
        if (drop && (*drop)(model_, event->mimeData()->urls(), at))
            event->acceptProposedAction();
    }

private:
    void showFrame(bool shown)
    {
        if (!frame_)
            return;
        frame_->setVisible(shown);
        if (shown)
            frame_->raise();
    }

    RecordingEditorModel& model_;
    QWidget* frame_ = nullptr;
};

} // namespace

RecordingEditorWindow::RecordingEditorWindow(std::unique_ptr<RecordingEditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model))
{
    setMinimumSize(760, 560);
    // The window itself holds the keyboard while no field is edited, so the editor's keys work.
    setFocusPolicy(Qt::ClickFocus);
    QPalette tinted = palette();
    tinted.setColor(QPalette::Highlight, Brand::accent());
    setPalette(tinted);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The top bar.
    auto* topBar = new QWidget(this);
    auto* top = new QHBoxLayout(topBar);
    top->setContentsMargins(14, 10, 14, 10);
    top->setSpacing(10);
    auto* symbol = new QLabel(topBar);
    symbol->setPixmap(Symbols::brandPixmap(QStringLiteral("film.stack"), barSymbolSide, devicePixelRatioF()));
    top->addWidget(symbol);
    nameField_ = new QLineEdit(topBar);
    nameField_->setFrame(false);
    nameField_->setFont(nameFont(nameField_->font()));
    nameField_->setPlaceholderText(tr("Name"));
    nameField_->setToolTip(tr("Click to rename"));
    nameField_->setAccessibleName(tr("Project name"));
    nameField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    // The name takes the keyboard only from a click in it: never passed on from a control, where
    // the editor's own keys (S, Delete, Space) would rename the project.
    nameField_->setFocusPolicy(Qt::ClickFocus);
    renameProblem_ = new QLabel(topBar);
    const QFont caption = BrandFonts::caption(renameProblem_->font());
    renameProblem_->setFont(caption);
    renameProblem_->setStyleSheet(QStringLiteral("color: #d32f2f;"));
    notSaved_ = new QLabel(tr("Not saved"), topBar);
    notSaved_->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
    // The field takes the bar's spare room first, up to its name's width (fitName), and gives way
    // to the buttons when the window is narrow.
    nameField_->installEventFilter(this);
    top->addWidget(nameField_, 1);
    top->addWidget(renameProblem_);
    top->addWidget(notSaved_);
    top->addStretch();
    const bool mac = SystemWords::onMac();
    undo_ = iconButton(mac ? tr("Undo (⌘Z)") : tr("Undo (Ctrl+Z)"), tr("Undo"), topBar);
    redo_ = iconButton(mac ? tr("Redo (⇧⌘Z)") : tr("Redo (Shift+Ctrl+Z)"), tr("Redo"), topBar);
    reveal_ = titledButton(mac ? tr("Show in Finder") : tr("Show in the file manager"), topBar);
    trash_ = titledButton(tr("Delete project"), topBar);
    looks_ = titledButton(tr("Looks"), topBar);
    looks_->setToolTip(tr("Save this look, or apply a saved one"));
    export_ = titledButton(tr("Export"), topBar);
    export_->setToolTip(tr("Export the video (MP4, GIF, MOV) or its sound"));
    TavelinPrimaryButtonStyle::apply(export_, true);
    for (QWidget* item : {static_cast<QWidget*>(undo_), static_cast<QWidget*>(redo_),
                          static_cast<QWidget*>(reveal_), static_cast<QWidget*>(trash_),
                          static_cast<QWidget*>(looks_), static_cast<QWidget*>(export_)})
        top->addWidget(item);
    const QColor ink = palette().color(QPalette::Active, QPalette::ButtonText);
    undo_->setIcon(Symbols::icon(QStringLiteral("arrow.uturn.backward"), ink));
    redo_->setIcon(Symbols::icon(QStringLiteral("arrow.uturn.forward"), ink));
    reveal_->setIcon(Symbols::icon(QStringLiteral("folder"), ink));
    trash_->setIcon(Symbols::icon(QStringLiteral("trash"), ink));
    looks_->setIcon(Symbols::icon(QStringLiteral("swatchpalette"), ink));
    export_->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up"), Qt::white));
    column->addWidget(topBar);
    // In the window's own text colours, to be read.
    damage_ = new QLabel(this);
    damage_->setWordWrap(true);
    damage_->setVisible(false);
    damage_->setContentsMargins(14, 0, 14, 6);
    column->addWidget(damage_);
    column->addWidget(Brand::divider(this));

    // The main area: the canvas bar over the preview, beside the sidebar.
    auto* main = new QHBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    canvasBar_ = new QWidget(this);
    auto* canvasBarColumn = new QVBoxLayout(canvasBar_);
    canvasBarColumn->setContentsMargins(0, 0, 0, 0);
    canvasBarColumn->setSpacing(0);
    if (const RecordingEditorPanels::Panel* bar = RecordingEditorPanels::canvasBar()) {
        auto* inset = new QHBoxLayout;
        inset->setContentsMargins(14, 6, 14, 6);
        if (QWidget* made = (*bar)(*model_, canvasBar_))
            inset->addWidget(made);
        canvasBarColumn->addLayout(inset);
        canvasBarColumn->addWidget(Brand::divider(canvasBar_));
    }
    canvasBar_->setVisible(false);
    left->addWidget(canvasBar_);

    auto* previewArea = new PreviewArea(*model_, this);
    previewArea->setObjectName(QStringLiteral("previewArea"));
    auto* areaLayers = new QGridLayout(previewArea);
    areaLayers->setContentsMargins(0, 0, 0, 0);
    checkerboard_ = new RecordingCheckerboard(previewArea);
    areaLayers->addWidget(checkerboard_, 0, 0);
    centre_ = new QStackedWidget(previewArea);
    auto* loading = new QWidget(centre_);
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addWidget(new BrandSpinner(24, loading), 0, Qt::AlignCenter);
    loading->setAccessibleName(tr("Loading…"));
    auto* failed = new QWidget(centre_);
    auto* failedColumn = new QVBoxLayout(failed);
    failedColumn->setContentsMargins(40, 40, 40, 40);
    problem_ = new QLabel(failed);
    problem_->setWordWrap(true);
    problem_->setAlignment(Qt::AlignCenter);
    TavelinColors::inkSecondary(problem_);
    repair_ = new QPushButton(tr("Repair"), failed);
    failedColumn->addStretch();
    failedColumn->addWidget(problem_);
    failedColumn->addWidget(repair_, 0, Qt::AlignHCenter);
    failedColumn->addStretch();
    // The preview: the player's picture inset by 16, the families' handles over it with the
    // same inset, and over its top right corner the preview quality switch, inset by 8. The
    // handles are siblings over the picture, each masked to its items, so that a press reaches
    // the topmost layer with an item under the pointer.
    auto* preview = new QWidget(centre_);
    auto* previewLayers = new QGridLayout(preview);
    previewLayers->setContentsMargins(0, 0, 0, 0);
    auto* pictureLayer = new QWidget(preview);
    auto* previewInset = new QVBoxLayout(pictureLayer);
    previewInset->setContentsMargins(16, 16, 16, 16);
    playerView_ = new RecordingPlayerView(model_->player(), pictureLayer);
    previewInset->addWidget(playerView_);
    previewLayers->addWidget(pictureLayer, 0, 0);
    auto* handlesInset = new QGridLayout;
    handlesInset->setContentsMargins(16, 16, 16, 16);
    previewLayers->addLayout(handlesInset, 0, 0);
    for (const RecordingEditorPanels::Panel& handles : RecordingEditorPanels::handles())
        if (QWidget* made = handles(*model_, preview))
            handlesInset->addWidget(made, 0, 0);
    auto* qualityLayer = new QWidget(preview);
    auto* qualityInset = new QHBoxLayout(qualityLayer);
    qualityInset->setContentsMargins(8, 8, 8, 8);
    qualityInset->setSpacing(0);
    qualityLayer->setToolTip(tr("Preview quality"));
    qualityLayer->setAccessibleName(tr("Preview quality"));
    auto* qualities = new QButtonGroup(qualityLayer);
    for (const RecordingPreviewQuality quality : {RecordingPreviewQuality::full, RecordingPreviewQuality::half}) {
        auto* segment = new QToolButton(qualityLayer);
        segment->setText(RecordingPreviewQualities::label(quality));
        segment->setCheckable(true);
        segment->setChecked(model_->quality() == quality);
        segment->setToolTip(tr("Preview quality"));
        qualities->addButton(segment, int(quality));
        qualityInset->addWidget(segment);
    }
    connect(qualities, &QButtonGroup::idClicked, this,
            [this](int id) { model_->setQuality(RecordingPreviewQuality(id)); });
    connect(model_.get(), &RecordingEditorModel::qualityChanged, qualities, [this, qualities] {
        if (QAbstractButton* shown = qualities->button(int(model_->quality())))
            shown->setChecked(true);
    });
    previewLayers->addWidget(qualityLayer, 0, 0, Qt::AlignTop | Qt::AlignRight);
    qualityLayer->raise();
    centre_->addWidget(loading);
    centre_->addWidget(failed);
    centre_->addWidget(preview);
    areaLayers->addWidget(centre_, 0, 0);
    auto* dropFrame = new DropFrame(previewArea);
    areaLayers->addWidget(dropFrame, 0, 0);
    previewArea->setDropFrame(dropFrame);
    left->addWidget(previewArea, 1);
    main->addLayout(left, 1);
    QFrame* upright = Brand::divider(this);
    upright->setFrameShape(QFrame::VLine);
    sidebarDivider_ = upright;
    main->addWidget(sidebarDivider_);
    sidebar_ = new RecordingSidebarView(*model_, this);
    main->addWidget(sidebar_);
    column->addLayout(main, 1);

    column->addWidget(Brand::divider(this));
    transport_ = new RecordingTransportBar(*model_, model_->clock(), this);
    column->addWidget(transport_);
    column->addWidget(Brand::divider(this));
    splitHint_ = new QLabel(tr("Click a clip to cut it, Esc to finish."), this);
    splitHint_->setFont(caption);
    TavelinColors::inkSecondary(splitHint_);
    splitHint_->setAlignment(Qt::AlignCenter);
    splitHint_->setContentsMargins(0, 6, 0, 0);
    column->addWidget(splitHint_);
    timeline_ = new RecordingTimelineView(*model_, this);
    column->addWidget(timeline_);

    connect(nameField_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != model_->name())
            model_->setName(text);
        fitName();
    });
    connect(nameField_, &QLineEdit::returnPressed, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(nameField_, &QLineEdit::editingFinished, this, [this] {
        model_->rename();
        if (!nameField_->hasFocus())
            showName();
    });
    connect(undo_, &QToolButton::clicked, this, [this] { model_->undo(); });
    connect(redo_, &QToolButton::clicked, this, [this] { model_->redo(); });
    connect(reveal_, &QPushButton::clicked, this, [this] { (void)RecordingReveal::show(model_->url()); });
    connect(trash_, &QPushButton::clicked, this, &RecordingEditorWindow::askToTrash);
    connect(looks_, &QPushButton::clicked, this, &RecordingEditorWindow::toggleLooks);
    connect(export_, &QPushButton::clicked, this, &RecordingEditorWindow::showExport);
    connect(repair_, &QPushButton::clicked, this, [this] { model_->repair(); });
    for (auto signal :
         {&RecordingEditorModel::loadEnded, &RecordingEditorModel::stateChanged,
          &RecordingEditorModel::undoChanged, &RecordingEditorModel::nameChanged,
          &RecordingEditorModel::renameProblemChanged, &RecordingEditorModel::saveStateChanged,
          &RecordingEditorModel::previewProblemChanged, &RecordingEditorModel::splitModeChanged})
        connect(model_.get(), signal, this, &RecordingEditorWindow::refresh);
    refresh();
}

RecordingEditorWindow::~RecordingEditorWindow()
{
    // A window still shown is hidden here, while the model is still there for the views that
    // read it as they hide (the timeline's rows end their gestures); its name field giving up
    // the keyboard then must not rename through it.
    disconnect(nameField_, nullptr, this, nullptr);
    hide();
}

RecordingExportSidebar& RecordingEditorWindow::exportSidebar() const
{
    return sidebar_->exportSidebar();
}

QAbstractButton* RecordingEditorWindow::topButton(TopButton which) const
{
    switch (which) {
    case TopButton::undo:
        return undo_;
    case TopButton::redo:
        return redo_;
    case TopButton::reveal:
        return reveal_;
    case TopButton::remove:
        return trash_;
    case TopButton::looks:
        return looks_;
    case TopButton::exportPanel:
        break;
    }
    return export_;
}

void RecordingEditorWindow::refresh()
{
    setWindowTitle(model_->name());
    if (!nameField_->hasFocus())
        showName();
    fitName();
    renameProblem_->setText(model_->renameProblem().value_or(QString()));
    renameProblem_->setVisible(model_->renameProblem().has_value());
    notSaved_->setVisible(model_->unsaved());
    notSaved_->setToolTip(model_->saveFailure().value_or(QString()));
    undo_->setEnabled(model_->canUndo());
    redo_->setEnabled(model_->canRedo());
    const bool loaded = model_->isLoaded();
    looks_->setEnabled(loaded);
    export_->setEnabled(loaded);
    const std::optional<QString> damage = loaded ? model_->damageLine() : std::nullopt;
    damage_->setText(damage.value_or(QString()));
    damage_->setVisible(damage.has_value());
    canvasBar_->setVisible(loaded && RecordingEditorPanels::canvasBar());
    sidebarDivider_->setVisible(loaded);
    sidebar_->setVisible(loaded);
    timeline_->setVisible(loaded);
    splitHint_->setVisible(loaded && model_->splitMode());
    checkerboard_->setVisible(loaded && transparentCanvas(model_->canvas()));
    if (model_->problem()) {
        problem_->setText(*model_->problem());
        repair_->setVisible(model_->canRepair());
        repair_->setEnabled(!model_->repairing());
        centre_->setCurrentIndex(1);
    } else if (!loaded) {
        centre_->setCurrentIndex(0);
    } else {
        playerView_->setPlayer(model_->player());
        playerView_->setProblem(model_->previewProblem());
        centre_->setCurrentIndex(2);
    }
}

void RecordingEditorWindow::showName()
{
    nameField_->setText(model_->name());
    // A name longer than the field shows its beginning.
    nameField_->setCursorPosition(0);
}

void RecordingEditorWindow::fitName()
{
    // As wide as the name (or the placeholder) and 8 more, up to its limit; a longer name
    // scrolls inside. In a narrow window it shrinks to at least nameLeast.
    const QString shown = nameField_->text().isEmpty() ? tr("Name") : nameField_->text();
    const QMargins margins = nameField_->textMargins() + nameField_->contentsMargins();
    const int width = QFontMetrics(nameField_->font()).horizontalAdvance(shown) + 8 + margins.left() +
                      margins.right() + 4;
    nameField_->setMaximumWidth(std::min(width, nameLimit));
    nameField_->setMinimumWidth(std::min(width, nameLeast));
}

void RecordingEditorWindow::toggleLooks()
{
    // Shown is what is on the screen: a menu taken away without being closed (by the window
    // system) is not shown any more, and the click opens a new one.
    if (looksMenu_ && looksMenu_->isVisible()) {
        looksShown_ = false;
        looksMenu_->close();
        return;
    }
    looksShown_ = true;
    const RecordingEditorPanels::Panel* menu = RecordingEditorPanels::looksMenu();
    QWidget* made = menu ? (*menu)(*model_, this) : nullptr;
    if (!made)
        return;
    // A popup under the button, made afresh each time; closing it by a click outside ends it.
    made->setWindowFlags(Qt::Popup);
    made->setAttribute(Qt::WA_DeleteOnClose);
    made->installEventFilter(this);
    // It stays on the screen: a button near the screen's edge has its menu end at the edge (placed
    // by its size before it shows, and again by the size it took).
    const QPoint under = looks_->mapToGlobal(QPoint(0, looks_->height()));
    const auto keepOnScreen = [this, under](QWidget* popup) {
        QPoint at = under;
        if (const QScreen* screen = looks_->screen()) {
            const QRect room = screen->availableGeometry();
            at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - popup->width())));
        }
        popup->move(at);
    };
    made->ensurePolished();
    made->adjustSize();
    keepOnScreen(made);
    looksMenu_ = made;
    made->show();
    keepOnScreen(made);
}

bool RecordingEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == looksMenu_.data() && (event->type() == QEvent::Close || event->type() == QEvent::Hide))
        looksShown_ = false;
    // The name shows its beginning while at rest; taken up from the keyboard, typing goes on at
    // its end (a click puts the cursor where it lands).
    if (watched == nameField_ && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason &&
        !nameField_->hasSelectedText())
        nameField_->end(false);
    return QWidget::eventFilter(watched, event);
}

bool RecordingEditorWindow::focusNextPrevChild(bool next)
{
    // A control that goes with the keyboard in it (its panel made anew as the change it made
    // shows) leaves the keyboard to the window, where the editor's keys work, rather than to
    // whatever comes next in the chain.
    if (QWidget* focused = focusWidget(); focused && focused != this && !focused->isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void RecordingEditorWindow::showExport()
{
    // Always ends with the export panel showing, measured and sampled anew.
    if (model_->sidebar() == RecordingEditorSidebar::exportPanel)
        model_->closeExport();
    model_->showExport();
}

RecordingEditorWindow::CloseAnswer RecordingEditorWindow::askBeforeClosing()
{
    if (closeAnswer_)
        return closeAnswer_();
    QMessageBox box(QMessageBox::Warning, model_->name(), tr("The last changes to this project weren't saved."),
                    QMessageBox::NoButton, this);
    box.setInformativeText(model_->saveFailure().value_or(QString()));
    QPushButton* again = box.addButton(tr("Try Again"), QMessageBox::AcceptRole);
    QPushButton* copy = box.addButton(tr("Save a Copy…"), QMessageBox::ActionRole);
    QPushButton* discard = box.addButton(tr("Don't Save"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(again);
    box.exec();
    if (box.clickedButton() == again)
        return CloseAnswer::tryAgain;
    if (box.clickedButton() == copy)
        return CloseAnswer::saveCopy;
    if (box.clickedButton() == discard)
        return CloseAnswer::discard;
    return CloseAnswer::cancel;
}

void RecordingEditorWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        emit frameChanged(this);
}

void RecordingEditorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bars, the preview and the sidebar keep 560 points where the window has them, and
    // at least three fifths of a shorter window: the timeline's rows scroll in the rest.
    timeline_->setHeightLimit(std::max(height() * 2 / 5, height() - 560));
    if (isVisible())
        emit frameChanged(this);
}

QMessageBox* RecordingEditorWindow::askToTrash()
{
    if (trashQuestion_)
        return trashQuestion_;
    // The question is the box's text: its title bar says only the program's name, which its
    // narrow width never cuts.
    auto* question = new QMessageBox(QMessageBox::Question, QString(), tr("Delete this project?"),
                                     QMessageBox::NoButton, this);
    question->setInformativeText(tr("It goes to the Trash."));
    QPushButton* remove = question->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    QPushButton* cancel = question->addButton(tr("Cancel"), QMessageBox::RejectRole);
    question->setDefaultButton(cancel);
    question->setEscapeButton(cancel);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    connect(question, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* answer) {
        if (answer != remove || trashed_)
            return;
        trashed_ = true;
        model_->moveToTrash();
        close();
    });
    trashQuestion_ = question;
    question->open();
    return question;
}

void RecordingEditorWindow::closeEvent(QCloseEvent* event)
{
    // The window stays while a copy is written; its end closes it or asks again.
    if (copying_) {
        event->ignore();
        return;
    }
    // A change still waiting for its save is written now, and its outcome known.
    if (!trashed_ && !copied_ && model_->savePending())
        model_->saveNow(true);
    while (!trashed_ && !copied_ && model_->unsaved()) {
        const CloseAnswer answer = askBeforeClosing();
        if (answer == CloseAnswer::cancel) {
            event->ignore();
            return;
        }
        if (answer == CloseAnswer::discard)
            break;
        if (answer == CloseAnswer::tryAgain) {
            model_->saveNow(true);
            continue;
        }
        const QString folder = copyFolder_ ? copyFolder_()
                                           : QFileDialog::getExistingDirectory(this, tr("Save a Copy"));
        if (folder.isEmpty())
            continue;
        // The copy holds the package's movies: it is written on the save queue, and the
        // window waits for it without holding up the rest of the program.
        copying_ = true;
        setCursor(Qt::BusyCursor);
        const QPointer<RecordingEditorWindow> self(this);
        model_->saveCopy(folder, [self](const std::optional<QString>& path, const QString& error) {
            if (!self)
                return;
            self->copying_ = false;
            self->unsetCursor();
            if (path)
                self->copied_ = true;
            else
                QMessageBox::warning(self, tr("The copy couldn't be saved."), error);
            self->close();
        });
        event->ignore();
        return;
    }
    event->accept();
    emit closing(this);
}
