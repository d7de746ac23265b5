#include "editor/ui/recording_editor_window.h"

#include "brand/brand_divider.h"
#include "editor/ui/recording_clips_strip.h"
#include "editor/ui/recording_export_panel_view.h"
#include "editor/ui/recording_player_view.h"
#include "editor/ui/recording_transport_bar.h"
#include "recorder/recording_frame_memory.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QToolButton>
#include <QCloseEvent>
#include <QFileDialog>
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

RecordingEditorWindow::RecordingEditorWindow(std::unique_ptr<RecordingEditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model))
{
    setMinimumSize(760, 560);
    auto* column = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    nameField_ = new QLineEdit(this);
    nameField_->setAccessibleName(tr("Project name"));
    renameProblem_ = new QLabel(this);
    notSaved_ = new QLabel(tr("Not saved"), this);
    notSaved_->setStyleSheet(QStringLiteral("color: #c62828; font-weight: bold;"));
    undo_ = new QPushButton(tr("Undo"), this);
    redo_ = new QPushButton(tr("Redo"), this);
    trash_ = new QPushButton(tr("Delete…"), this);
    top->addWidget(nameField_, 1);
    top->addWidget(renameProblem_);
    top->addWidget(notSaved_);
    top->addStretch();
    top->addWidget(undo_);
    top->addWidget(redo_);
    top->addWidget(trash_);
    auto* exportButton = new QPushButton(tr("Export"), this);
    top->addWidget(exportButton);
    column->addLayout(top);
    // In the window's own text colours, to be read.
    damage_ = new QLabel(this);
    damage_->setWordWrap(true);
    damage_->setVisible(false);
    column->addWidget(damage_);

    centre_ = new QStackedWidget(this);
    auto* loading = new QLabel(tr("Loading…"), centre_);
    loading->setAlignment(Qt::AlignCenter);
    auto* failed = new QWidget(centre_);
    auto* failedColumn = new QVBoxLayout(failed);
    problem_ = new QLabel(failed);
    problem_->setWordWrap(true);
    problem_->setAlignment(Qt::AlignCenter);
    repair_ = new QPushButton(tr("Repair"), failed);
    failedColumn->addStretch();
    failedColumn->addWidget(problem_);
    failedColumn->addWidget(repair_, 0, Qt::AlignHCenter);
    failedColumn->addStretch();
    // The preview area: the player's picture inset by 16, and over its top right corner the
    // preview quality switch, inset by 8.
    auto* preview = new QWidget(centre_);
    auto* previewLayers = new QGridLayout(preview);
    previewLayers->setContentsMargins(0, 0, 0, 0);
    auto* pictureLayer = new QWidget(preview);
    auto* previewInset = new QVBoxLayout(pictureLayer);
    previewInset->setContentsMargins(16, 16, 16, 16);
    playerView_ = new RecordingPlayerView(model_->player(), pictureLayer);
    previewInset->addWidget(playerView_);
    previewLayers->addWidget(pictureLayer, 0, 0);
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
    auto* middle = new QHBoxLayout;
    middle->addWidget(centre_, 1);
    exportSidebar_ = new RecordingExportSidebar(*model_, this);
    middle->addWidget(exportSidebar_);
    column->addLayout(middle, 1);
    connect(exportButton, &QPushButton::clicked, exportSidebar_, &RecordingExportSidebar::toggle);
    column->addWidget(Brand::divider(this));
    transport_ = new RecordingTransportBar(*model_, model_->clock(), this);
    column->addWidget(transport_);
    column->addWidget(Brand::divider(this));

    strip_ = new RecordingClipsStrip(*model_, this);
    column->addWidget(strip_);

    connect(nameField_, &QLineEdit::editingFinished, this, [this] {
        model_->setName(nameField_->text());
        model_->rename();
    });
    connect(undo_, &QPushButton::clicked, this, [this] { model_->undo(); });
    connect(redo_, &QPushButton::clicked, this, [this] { model_->redo(); });
    connect(repair_, &QPushButton::clicked, this, [this] { model_->repair(); });
    connect(trash_, &QPushButton::clicked, this, &RecordingEditorWindow::askToTrash);
    for (auto signal :
         {&RecordingEditorModel::loadEnded, &RecordingEditorModel::stateChanged,
          &RecordingEditorModel::undoChanged, &RecordingEditorModel::nameChanged,
          &RecordingEditorModel::renameProblemChanged, &RecordingEditorModel::saveStateChanged,
          &RecordingEditorModel::previewProblemChanged})
        connect(model_.get(), signal, this, &RecordingEditorWindow::refresh);
    refresh();
}

RecordingEditorWindow::~RecordingEditorWindow()
{
    // A window still shown is hidden by QWidget's destructor, after the model has gone: its name
    // field giving up the keyboard then must not rename through it.
    disconnect(nameField_, nullptr, this, nullptr);
}

void RecordingEditorWindow::refresh()
{
    setWindowTitle(model_->name());
    if (!nameField_->hasFocus())
        nameField_->setText(model_->name());
    renameProblem_->setText(model_->renameProblem().value_or(QString()));
    renameProblem_->setVisible(model_->renameProblem().has_value());
    notSaved_->setVisible(model_->unsaved());
    notSaved_->setToolTip(model_->saveFailure().value_or(QString()));
    undo_->setEnabled(model_->canUndo());
    redo_->setEnabled(model_->canRedo());
    const bool loaded = model_->isLoaded();
    const std::optional<QString> damage = loaded ? model_->damageLine() : std::nullopt;
    damage_->setText(damage.value_or(QString()));
    damage_->setVisible(damage.has_value());
    nameField_->setEnabled(loaded || model_->problem().has_value());
    strip_->setVisible(loaded);
    if (model_->problem()) {
        problem_->setText(*model_->problem());
        repair_->setVisible(model_->canRepair());
        centre_->setCurrentIndex(1);
    } else if (!loaded) {
        centre_->setCurrentIndex(0);
    } else {
        playerView_->setPlayer(model_->player());
        playerView_->setProblem(model_->previewProblem());
        centre_->setCurrentIndex(2);
    }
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
                                     QMessageBox::Yes | QMessageBox::No, this);
    question->setInformativeText(tr("It goes to the Trash."));
    question->setDefaultButton(QMessageBox::No);
    question->setAttribute(Qt::WA_DeleteOnClose);
    question->setWindowModality(Qt::WindowModal);
    connect(question, &QMessageBox::finished, this, [this](int answer) {
        if (answer != QMessageBox::Yes || trashed_)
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
    // A change still waiting for its save is written now, and its outcome known.
    if (!trashed_ && model_->savePending())
        model_->saveNow(true);
    while (!trashed_ && model_->unsaved()) {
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
        QString error;
        if (model_->saveCopy(folder, &error))
            break;
        QMessageBox::warning(this, tr("The copy couldn't be saved."), error);
    }
    event->accept();
    emit closing(this);
}
