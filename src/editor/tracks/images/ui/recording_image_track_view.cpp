#include "editor/tracks/images/ui/recording_image_track_view.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "editor/recording_lanes.h"
#include "editor/tracks/images/recording_image_files.h"
#include "editor/tracks/images/recording_image_operations.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ops = RecordingImageOperations;
using Edge = RecordingClipEdits::Edge;
using Selection = RecordingEditorModel::Selection;

namespace {

constexpr double handleWidth = 7;
constexpr double blockHeight = 24;

void dimWhile(QWidget* widget, bool hidden, double opacity)
{
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (hidden && !dim) {
        dim = new QGraphicsOpacityEffect(widget);
        dim->setOpacity(opacity);
        widget->setGraphicsEffect(dim);
    } else if (!hidden && dim) {
        widget->setGraphicsEffect(nullptr);
    }
}

int laneOf(const QHash<QUuid, int>& lanes, const RecordingImagePiece& piece)
{
    return lanes.value(piece.image.id, 0);
}

// The first of the dragged or dropped files when it is a file of this computer.
std::optional<QString> firstFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return std::nullopt;
}

void choose(RecordingEditorModel& model)
{
    ops::chooseImage(model);
}

} // namespace

namespace RecordingImageMenu {

void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& id)
{
    const RecordingImageList images = ops::track(model).images;
    if (std::none_of(images.begin(), images.end(), [&id](const RecordingImage& image) { return image.id == id; }))
        return;
    RecordingEditorModel* editor = &model;
    const auto tr = [](const char* text) { return QCoreApplication::translate("RecordingImageMenu", text); };
    QObject::connect(menu.addAction(tr("Show for the whole video")), &QAction::triggered, &menu,
                     [editor, id] { ops::showImageForWholeVideo(*editor, id); });
    QObject::connect(menu.addAction(tr("Replace…")), &QAction::triggered, &menu,
                     [editor, id] { ops::chooseReplacement(*editor, id); });
    menu.addSeparator();
    QAction* remove = menu.addAction(tr("Delete"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    QObject::connect(remove, &QAction::triggered, &menu, [editor, id] { ops::deleteImage(*editor, id); });
}

} // namespace RecordingImageMenu

RecordingImageTrackView::RecordingImageTrackView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    hint_ = new QWidget(this);
    auto* line = new QHBoxLayout(hint_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* words = new QLabel(tr("Drag here or drop a picture, or"), hint_);
    words->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = words->font();
    font.setPointSizeF(10);
    words->setFont(font);
    words->setForegroundRole(QPalette::PlaceholderText);
    auto* add = new QPushButton(QCoreApplication::translate("RecordingText", "Add one at the playhead"), hint_);
    add->setObjectName(QStringLiteral("hintAdd"));
    add->setFont(font);
    add->setFocusPolicy(Qt::NoFocus);
    line->addWidget(words);
    line->addWidget(add);
    connect(add, &QPushButton::clicked, this, [this] { choose(model_); });
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingImageTrackView::follow);
    connect(&model_, &RecordingEditorModel::selectionChanged, this, [this] {
        RecordingTextParts::tellChanged(this);
        update();
    });
    follow();
}

QColor RecordingImageTrackView::colour()
{
    static const QColor fill = QColor::fromRgbF(0.23f, 0.44f, 0.97f);
    return fill;
}

bool RecordingImageTrackView::shownFor(const RecordingEditorModel& model)
{
    return model.effects().images.present();
}

QHash<QUuid, int> RecordingImageTrackView::lanes(const std::vector<RecordingImagePiece>& pieces)
{
    std::vector<RecordingLanes::Span> spans;
    spans.reserve(pieces.size());
    for (const RecordingImagePiece& piece : pieces)
        spans.push_back({piece.image.id, piece.start, piece.end});
    return RecordingLanes::lanes(spans);
}

int RecordingImageTrackView::heightFor(const RecordingEditorModel& model)
{
    int highest = 0;
    for (const int lane : lanes(RecordingImagePiece::pieces(ops::track(model).images, model.cut())))
        highest = std::max(highest, lane);
    return int((highest + 1) * laneHeight + 4);
}

void RecordingImageTrackView::follow()
{
    RecordingTextParts::tellChanged(this);
    dimWhile(this, model_.effects().images.hidden, 0.45);
    hint_->setVisible(hinting());
    placeHint();
    update();
}

bool RecordingImageTrackView::hinting() const
{
    return !drawing_ && pieces().empty();
}

void RecordingImageTrackView::placeHint()
{
    hint_->adjustSize();
    hint_->setFixedHeight(30);
    hint_->move(int(inset + 8), std::max(0, (height() - 30) / 2));
}

void RecordingImageTrackView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeHint();
}

void RecordingImageTrackView::setScale(double pps)
{
    pps_ = pps;
    update();
}

std::vector<RecordingImagePiece> RecordingImageTrackView::pieces() const
{
    return RecordingImagePiece::pieces(ops::track(model_).images, model_.cut());
}

QRectF RecordingImageTrackView::blockOf(const RecordingImagePiece& piece, int lane) const
{
    double x0 = inset + piece.start * pps_;
    double x1 = inset + piece.end * pps_;
    if (moving_ && moving_->image == piece.image.id) {
        x0 += moving_->dx;
        x1 += moving_->dx;
    }
    if (trimming_ && trimming_->image == piece.image.id) {
        if (trimming_->edge == Edge::start)
            x0 = std::min(x0 + trimming_->dx, x1 - 6);
        else
            x1 = std::max(x0 + 6, x1 + trimming_->dx);
    }
    return {x0, lane * laneHeight + 3, std::max(x1 - x0, 6.0), blockHeight};
}

QString RecordingImageTrackView::shownName(const RecordingImage& image)
{
    return image.name.isEmpty() ? tr("Image") : image.name;
}

std::vector<RecordingTextParts::Part> RecordingImageTrackView::accessibleParts() const
{
    const std::vector<RecordingImagePiece> all = pieces();
    const QHash<QUuid, int> lanes = RecordingImageTrackView::lanes(all);
    const std::optional<QUuid> chosen = model_.selected(Selection::image);
    std::vector<Part> parts;
    for (const RecordingImagePiece& piece : all)
        parts.push_back({tr("Image: %1").arg(shownName(piece.image)), blockOf(piece, laneOf(lanes, piece)).toAlignedRect(),
                         chosen && *chosen == piece.image.id});
    return parts;
}

std::optional<RecordingImageTrackView::Hit> RecordingImageTrackView::hitAt(QPointF at) const
{
    const std::vector<RecordingImagePiece> all = pieces();
    const QHash<QUuid, int> lanes = RecordingImageTrackView::lanes(all);
    const std::optional<QUuid> chosen = model_.selected(Selection::image);
    // The selected overlay lies in front.
    std::optional<Hit> found;
    for (const RecordingImagePiece& piece : all) {
        const QRectF block = blockOf(piece, laneOf(lanes, piece));
        if (!block.contains(at))
            continue;
        Hit hit{piece, block, std::nullopt};
        if (block.width() >= 22) {
            if (at.x() < block.left() + handleWidth)
                hit.edge = Edge::start;
            else if (at.x() >= block.right() - handleWidth)
                hit.edge = Edge::end;
        }
        if (!found || (chosen && *chosen == piece.image.id))
            found = hit;
    }
    return found;
}

void RecordingImageTrackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ground = palette().color(QPalette::WindowText);
    ground.setAlphaF(0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ground);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);

    const std::vector<RecordingImagePiece> all = pieces();
    const QHash<QUuid, int> lanes = RecordingImageTrackView::lanes(all);
    const std::optional<QUuid> chosen = model_.selected(Selection::image);
    QFont font = painter.font();
    font.setPointSizeF(10);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    const QString package = model_.url();
    // The selected overlay's blocks last, over the others.
    for (const bool front : {false, true})
        for (const RecordingImagePiece& piece : all) {
            const bool selected = chosen && *chosen == piece.image.id;
            if (selected != front)
                continue;
            const QRectF block = blockOf(piece, laneOf(lanes, piece));
            painter.save();
            painter.setClipRect(block);
            QColor fill = colour();
            fill.setAlphaF(0.9);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(block, 5, 5);
            if (block.width() > 40) {
                const QRectF label = block.adjusted(10, 0, -10, 0);
                const QRectF thumb(label.x(), block.center().y() - 8, 18, 16);
                const std::optional<QString> file = piece.image.packageFile();
                const QImage picture = file ? RecordingImageThumbnails::image(package, *file) : QImage();
                if (!picture.isNull()) {
                    const QSizeF fitted = QSizeF(picture.size()).scaled(thumb.size(), Qt::KeepAspectRatio);
                    painter.setRenderHint(QPainter::SmoothPixmapTransform);
                    painter.drawImage(QRectF(thumb.center().x() - fitted.width() / 2, thumb.center().y() - fitted.height() / 2,
                                             fitted.width(), fitted.height()),
                                      picture);
                } else {
                    Symbols::paint(painter, thumb.adjusted(2, 1, -2, -1), QStringLiteral("photo"), Qt::white);
                }
                painter.setPen(Qt::white);
                const QRectF words = label.adjusted(22, 0, 0, 0);
                painter.drawText(words, Qt::AlignVCenter | Qt::AlignLeft,
                                 painter.fontMetrics().elidedText(shownName(piece.image), Qt::ElideRight,
                                                                  int(std::max(words.width(), 0.0))));
            }
            painter.setBrush(Qt::NoBrush);
            if (selected)
                painter.setPen(QPen(Qt::white, 2));
            else
                painter.setPen(QPen(QColor(255, 255, 255, 64), 1));
            const double inner = selected ? 1 : 0.5;
            painter.drawRoundedRect(block.adjusted(inner, inner, -inner, -inner), 5, 5);
            if (block.width() >= 22)
                for (const double x : {block.left() + handleWidth / 2, block.right() - handleWidth / 2}) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(QColor(255, 255, 255, 230));
                    painter.drawRoundedRect(QRectF(x - 1, block.center().y() - 6, 2, 12), 1, 1);
                }
            painter.restore();
        }

    if (drawing_) {
        const QRectF range(std::min(drawing_->from, drawing_->to), 3, std::max(std::abs(drawing_->to - drawing_->from), 2.0),
                           blockHeight);
        QColor fill = Brand::accent();
        fill.setAlphaF(0.35);
        painter.setBrush(fill);
        painter.setPen(QPen(Brand::accent(), 1));
        painter.drawRoundedRect(range.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
    if (dropping_) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Brand::accent(), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

// The row's gestures: a press on the row draws a span, on a block selects or moves it, on a
// block's edge trims it; nothing reaches the model before the release, which is one edit.

void RecordingImageTrackView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    press_ = Press{event->position(), hitAt(event->position())};
}

void RecordingImageTrackView::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (!press_) {
        const std::optional<Hit> hit = hitAt(at);
        setCursor(hit && hit->edge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    const double dx = at.x() - press_->at.x();
    const double distance = QLineF(press_->at, at).length();
    if (!press_->hit) {
        if (drawing_ || distance >= 4) {
            drawing_ = Draw{press_->at.x(), at.x()};
            hint_->setVisible(false);
        }
    } else if (press_->hit->edge) {
        if (trimming_ || distance >= 1)
            trimming_ = Trim{press_->hit->piece.image.id, *press_->hit->edge, dx};
    } else if (moving_ || distance >= 4) {
        moving_ = Move{press_->hit->piece.image.id, dx};
    }
    update();
}

void RecordingImageTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!press_ || event->button() != Qt::LeftButton)
        return;
    const Press press = *press_;
    const std::optional<Move> moved = moving_;
    const std::optional<Trim> trimmed = trimming_;
    const std::optional<Draw> drawn = drawing_;
    cancel();
    if (drawn) {
        ops::chooseImage(model_, std::pair{(drawn->from - inset) / pps_, (drawn->to - inset) / pps_});
        return;
    }
    if (!press.hit) {
        model_.select(Selection::image, std::nullopt);
        return;
    }
    const RecordingImagePiece& piece = press.hit->piece;
    const QUuid id = piece.image.id;
    if (trimmed)
        ops::trimImage(model_, id, trimmed->edge, trimmed->dx / pps_ * piece.speed);
    else if (moved)
        ops::moveImage(model_, id, moved->dx / pps_ * piece.speed);
    else
        ops::selectImage(model_, id, piece);
}

void RecordingImageTrackView::cancel()
{
    press_.reset();
    moving_.reset();
    trimming_.reset();
    drawing_.reset();
    hint_->setVisible(hinting());
    update();
}

// End of the row's gestures.

void RecordingImageTrackView::contextMenuEvent(QContextMenuEvent* event)
{
    const std::optional<Hit> hit = hitAt(event->pos());
    if (!hit)
        return;
    QMenu menu(this);
    RecordingImageMenu::fill(menu, model_, hit->piece.image.id);
    menu.exec(event->globalPos());
}

void RecordingImageTrackView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!firstFile(event->mimeData()))
        return;
    event->acceptProposedAction();
    dropping_ = true;
    update();
}

void RecordingImageTrackView::dragLeaveEvent(QDragLeaveEvent*)
{
    dropping_ = false;
    update();
}

void RecordingImageTrackView::dropEvent(QDropEvent* event)
{
    dropping_ = false;
    update();
    const std::optional<QString> file = firstFile(event->mimeData());
    if (!file)
        return;
    event->acceptProposedAction();
    // The model tells by toast a file that is not a picture, or a time with no room.
    ops::addImage(model_, *file, (event->position().x() - inset) / pps_, std::nullopt, std::nullopt);
}

QString RecordingImageTrackView::helpAt(QPointF at) const
{
    if (const std::optional<Hit> hit = hitAt(at)) {
        if (hit->edge == Edge::start)
            return tr("Drag to change when the image starts");
        if (hit->edge == Edge::end)
            return tr("Drag to change when the image ends");
        return tr("Image: %1").arg(shownName(hit->piece.image));
    }
    return tr("Drag here to choose a picture for that time, or drop a picture file here");
}

bool RecordingImageTrackView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), helpAt(help->pos()), this);
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && press_) {
        cancel();
        return true;
    }
    return QWidget::event(event);
}

RecordingImageTrackHeader::RecordingImageTrackHeader(RecordingEditorModel& model, QWidget* parent) : QWidget(parent)
{
    // 30 points high at the top of the row, however many lanes the row has.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* line = new QWidget(this);
    line->setFixedHeight(30);
    column->addWidget(line);
    column->addStretch(1);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QColor secondary = palette().color(QPalette::PlaceholderText);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Symbols::pixmap(QStringLiteral("photo"), 12, secondary, devicePixelRatioF()));
    row->addWidget(symbol);
    auto* title = new QLabel(tr("Image"), this);
    QFont font = title->font();
    font.setPointSizeF(11);
    font.setWeight(QFont::Medium);
    title->setFont(font);
    title->setForegroundRole(QPalette::PlaceholderText);
    // The title at its natural size before anything else gives way.
    title->setMinimumWidth(title->sizeHint().width());
    row->addWidget(title);
    row->addStretch(1);
    auto* add = new QToolButton(this);
    add->setObjectName(QStringLiteral("add"));
    add->setIcon(Symbols::icon(QStringLiteral("plus"), secondary));
    add->setIconSize(QSize(14, 14));
    add->setAutoRaise(true);
    add->setToolTip(tr("Add an image at the playhead"));
    add->setAccessibleName(tr("Add an image at the playhead"));
    connect(add, &QToolButton::clicked, this, [&model] { choose(model); });
    row->addWidget(add);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("menu"));
    button->setIcon(Symbols::icon(QStringLiteral("ellipsis.circle"), secondary));
    button->setToolTip(tr("Image track"));
    button->setAccessibleName(tr("Image track menu"));
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(button);
    button->setMenu(menu);
    row->addWidget(button);
    const auto follow = [this, &model] { dimWhile(this, model.effects().images.hidden, 0.5); };
    connect(&model, &RecordingEditorModel::stateChanged, this, follow);
    follow();
    connect(menu, &QMenu::aboutToShow, this, [menu, &model] {
        menu->clear();
        QObject::connect(menu->addAction(tr("Add an image at the playhead…")), &QAction::triggered, menu,
                         [&model] { choose(model); });
        menu->addSeparator();
        QAction* hide = menu->addAction(tr("Hide"));
        hide->setCheckable(true);
        hide->setChecked(model.effects().images.hidden);
        QObject::connect(hide, &QAction::toggled, menu, [&model](bool on) { ops::hideImages(model, on); });
        QAction* remove = menu->addAction(tr("Delete track"));
        remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
        QObject::connect(remove, &QAction::triggered, menu, [&model] { ops::deleteImageTrack(model); });
    });
}
