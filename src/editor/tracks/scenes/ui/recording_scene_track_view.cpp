/*
 * Shows the scenes row of the timeline and turns mouse, menu and accessibility use into scene
 * operations. The list of pieces is not stored: painting, hit testing and accessible elements ask
 * pieces(), which derives it from the model, and follow() adjusts the hint, popover and elements
 * after a state change. A press gives its hit to gesture_, moves change only the preview, and the
 * release commits one add, move or trim, or treats the press as a click. The model's popover key
 * decides which piece has an open editor.
 */
#include "editor/tracks/scenes/ui/recording_scene_track_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "editor/recording_editor_model.h"
#include "editor/tracks/scenes/recording_scene_operations.h"
#include "editor/tracks/scenes/ui/recording_scene_editor.h"

#include <QAccessibleWidget>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace ops = RecordingSceneOperations;
using Edge = RecordingClipEdits::Edge;
using Zone = RecordingRowDrag::Zone;

// The sizes come from RecordingRowDrag, which also decides the zones of a hit, so the grips are
// painted where a drag takes hold of them.
constexpr double handleWidth = RecordingRowDrag::handleWidth;
constexpr double narrowest = RecordingRowDrag::narrowest;
constexpr double handlesFrom = RecordingRowDrag::handlesFrom;
// Pieces up to this width show neither symbol nor label; at 41 only 5 would remain for the text
// after the margins and the symbol.
constexpr double labelFrom = 40;

// Returns a copy, as the track it searches exists only for the length of this call.
std::optional<RecordingSceneSegment> sceneWithId(const RecordingEditorModel& model, const QUuid& id)
{
    for (const RecordingSceneSegment& scene : ops::track(model).scenes)
        if (scene.id == id)
            return scene;
    return std::nullopt;
}

// One piece of the row, as assistive tools see it: a single element named by its layout and
// transition, selected with its scene.
class ScenePieceElement final : public QAccessibleInterface {
public:
    // Keeps the key and not the piece, so after an edit the element still answers with the current
    // layout and place of the same scene on the same clip.
    ScenePieceElement(RecordingSceneTrackView* row, QString key) : row_(row), key_(std::move(key)) {}
    // Turns false as soon as the model has no piece with the key, even before follow() removes the
    // element.
    bool isValid() const override { return row_ && piece(); }
    // A piece is painted, not a widget, so there is no object to give; the links to the window and
    // parent are answered through the row instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return row_ ? row_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return row_ ? QAccessible::queryAccessibleInterface(row_) : nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        const std::optional<RecordingScenePiece> shown = piece();
        return kind == QAccessible::Name && shown ? RecordingSceneTrackView::spokenName(*shown) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const std::optional<RecordingScenePiece> shown = piece();
        if (!shown)
            return {};
        // The frame includes the preview of a running drag. Rounding outwards keeps the whole
        // painted piece inside the reported rectangle.
        const QRect frame = row_->frameOf(*shown).toAlignedRect();
        return QRect(row_->mapToGlobal(frame.topLeft()), frame.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const std::optional<RecordingScenePiece> shown = piece();
        state.selectable = true;
        state.selected = shown && row_->isSelected(*shown);
        state.invalid = !shown;
        return state;
    }

private:
    std::optional<RecordingScenePiece> piece() const
    {
        if (!row_)
            return std::nullopt;
        for (const RecordingScenePiece& each : row_->pieces())
            if (each.key() == key_)
                return each;
        return std::nullopt;
    }

    // Becomes null when the row is destroyed, so an element that outlives the row reports itself
    // invalid.
    QPointer<RecordingSceneTrackView> row_;
    QString key_;
};

// The row, its pieces as its children.
class SceneRowElement final : public QAccessibleWidget {
public:
    explicit SceneRowElement(RecordingSceneTrackView* row) : QAccessibleWidget(row, QAccessible::List) {}
    int childCount() const override { return int(row()->pieces().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const std::vector<RecordingScenePiece> list = row()->pieces();
        if (index < 0 || index >= int(list.size()))
            return nullptr;
        // The element is created at the first request for it and is the same object afterwards,
        // which indexOfChild relies on when it compares pointers.
        return row()->pieceElement(list[std::size_t(index)].key());
    }
    int indexOfChild(const QAccessibleInterface* element) const override
    {
        for (int i = 0; i < childCount(); ++i)
            if (child(i) == element)
                return i;
        return -1;
    }

private:
    // The factory below creates this interface only for the row's class, which makes the cast
    // valid.
    RecordingSceneTrackView* row() const { return static_cast<RecordingSceneTrackView*>(widget()); }
};

// Qt asks the factory with class names; null for other names lets it go on to its other factories.
QAccessibleInterface* sceneRowElements(const QString& name, QObject* object)
{
    if (name == QLatin1String("RecordingSceneTrackView") && object && object->isWidgetType())
        return new SceneRowElement(static_cast<RecordingSceneTrackView*>(object));
    return nullptr;
}

} // namespace

namespace RecordingSceneMenu {

// The check marks show the scene as it is when the menu is filled. The actions hold the model by
// reference and the scene by id, so the model must outlive the menu, while the scene may change in
// between.
void fill(QMenu& menu, RecordingEditorModel& model, const QUuid& id)
{
    const std::optional<RecordingSceneSegment> scene = sceneWithId(model, id);
    if (!scene)
        return;
    menu.addSection(QCoreApplication::translate("RecordingSceneEditor", "Layout"));
    // An action group is exclusive by default, so one layout is marked at a time. Picking the
    // marked one still triggers its action, but setLayout then finds no change and commits
    // nothing.
    auto* layouts = new QActionGroup(&menu);
    for (const RecordingSceneLayout layout : RecordingSceneLayouts::all) {
        QAction* action = menu.addAction(RecordingSceneLayouts::label(layout));
        action->setCheckable(true);
        action->setChecked(scene->layout == layout);
        layouts->addAction(action);
        QObject::connect(action, &QAction::triggered, &menu, [&model, id, layout] { ops::setLayout(model, id, layout); });
    }
    menu.addSection(QCoreApplication::translate("RecordingSceneEditor", "Transition"));
    auto* transitions = new QActionGroup(&menu);
    for (const RecordingSceneSegment::Transition transition : RecordingSceneSegment::transitions) {
        QAction* action = menu.addAction(RecordingSceneSegment::label(transition));
        action->setCheckable(true);
        action->setChecked(scene->transition == transition);
        transitions->addAction(action);
        QObject::connect(action, &QAction::triggered, &menu,
                         [&model, id, transition] { ops::setTransition(model, id, transition); });
    }
    menu.addSeparator();
    QAction* remove = menu.addAction(QCoreApplication::translate("RecordingSceneMenu", "Delete"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    QObject::connect(remove, &QAction::triggered, &menu, [&model, id] { ops::deleteScene(model, id); });
}

} // namespace RecordingSceneMenu

// ---- The row ----

RecordingSceneTrackView::RecordingSceneTrackView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    // The static runs the installation once, with the first row created, and not again for later
    // rows.
    static const bool elements = (QAccessible::installFactory(sceneRowElements), true);
    (void)elements;
    // Without tracking, move events come only while a button is down, and the resize cursor would
    // not appear on hovering over an end.
    setMouseTracking(true);
    setMinimumHeight(rowHeight);
    // The empty row's hint: a line and a button that adds a scene at the playhead, children of
    // the row itself so that a drag over the line still reaches the row.
    hintWords_ = new QLabel(tr("Drag here to add a scene, or"), this);
    const QFont small = BrandFonts::system(10, QFont::Normal, hintWords_->font());
    hintWords_->setFont(small);
    TavelinColors::inkSecondary(hintWords_);
    hintWords_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hintButton_ = new QPushButton(tr("Add one at the playhead"), this);
    hintButton_->setFont(small);
    hintButton_->setObjectName(QStringLiteral("addAtPlayhead"));
    connect(hintButton_, &QPushButton::clicked, this, [this] { ops::addScene(model_); });
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingSceneTrackView::follow);
    // The selection changes how pieces are painted but not which ones exist, so a repaint is
    // enough.
    connect(&model_, &RecordingEditorModel::selectionChanged, this, qOverload<>(&QWidget::update));
    connect(&model_, &RecordingEditorModel::popoverChanged, this, &RecordingSceneTrackView::openPopover);
    follow();
}

RecordingSceneTrackView::~RecordingSceneTrackView()
{
    // Deleted here and not left to the base class: the handler of the popover's destroyed signal
    // uses this row's members, which are gone by the time QWidget deletes its children.
    delete popover_;
    // Registered interfaces are held by QAccessible under their ids and are not children of the
    // row, so they have to be released one by one.
    for (const auto& [key, id] : elements_)
        QAccessible::deleteAccessibleInterface(id);
}

// Compares the scene and not the piece, so a scene shown by two clips has both of its pieces
// selected together.
bool RecordingSceneTrackView::isSelected(const RecordingScenePiece& piece) const
{
    const std::optional<QUuid> chosen = model_.selected(RecordingEditorModel::Selection::scene);
    return chosen && *chosen == piece.scene.id;
}

// Registers an element the first time a key is asked for and finds it by its id later. The entry
// stays until follow() sees the piece gone or the row is destroyed.
QAccessibleInterface* RecordingSceneTrackView::pieceElement(const QString& key)
{
    const auto found = elements_.find(key);
    if (found != elements_.end())
        return QAccessible::accessibleInterface(found->second);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(new ScenePieceElement(this, key));
    elements_.emplace(key, id);
    return QAccessible::accessibleInterface(id);
}

void RecordingSceneTrackView::setScale(double pps)
{
    if (scale_.set(pps))
        update();
}

// Reads the stored scenes and the cut anew on each call, so a caller that needs the list more than
// once keeps it in a local.
std::vector<RecordingScenePiece> RecordingSceneTrackView::pieces() const
{
    return RecordingScenePiece::pieces(ops::track(model_).scenes, model_.cut());
}

bool RecordingSceneTrackView::shownFor(const RecordingEditorModel& model)
{
    return model.hasCameraTrack() && model.effects().scenes.present();
}

QString RecordingSceneTrackView::spokenName(const RecordingScenePiece& piece)
{
    return tr("Scene: %1, %2")
        .arg(RecordingSceneLayouts::label(piece.scene.layout), RecordingSceneSegment::label(piece.scene.transition));
}

QRectF RecordingSceneTrackView::frameOf(const RecordingScenePiece& piece) const
{
    // During a drag the gesture may replace the edges for the dragged scene's id, so painting,
    // hits and accessible rectangles share one preview.
    const auto [left, right] = gesture_.shown(piece.scene.id, scale_.x(piece.start), scale_.x(piece.end));
    // A very short piece is widened to the right to stay visible and clickable, so its frame can
    // reach past its end time. Three pixels stay free above and below.
    return QRectF(left, 3, std::max(right - left, narrowest), height() - 6);
}

RecordingSceneTrackView::Hit RecordingSceneTrackView::hitAt(QPointF at) const
{
    // The selected scene is drawn above the others, so it is found first.
    const std::optional<QUuid> chosen = model_.selected(RecordingEditorModel::Selection::scene);
    std::vector<RecordingScenePiece> list = pieces();
    // Stable, so the remaining pieces keep their order and overlapping frames resolve the same way
    // each time.
    std::stable_partition(list.begin(), list.end(),
                          [&](const RecordingScenePiece& piece) { return chosen && piece.scene.id == *chosen; });
    for (const RecordingScenePiece& piece : list) {
        const QRectF frame = frameOf(piece);
        if (!frame.contains(at))
            continue;
        return {RecordingRowDrag::zoneIn(frame, at.x()), piece};
    }
    return {};
}

void RecordingSceneTrackView::follow()
{
    // While a new span is being drawn the row still has no pieces; without the second test a state
    // change in the middle of the drag would bring the hint back over it.
    const bool empty = pieces().empty() && !gesture_.drawing();
    const bool hidden = ops::track(model_).hidden;
    for (QWidget* part : {static_cast<QWidget*>(hintWords_), static_cast<QWidget*>(hintButton_)}) {
        part->setVisible(empty);
        // The row dims its own painting in paintEvent, but the hint's label and button paint
        // themselves and need an effect for the same 0.45. It is created only when missing; the
        // widget owns it, and setting null deletes it.
        auto* dim = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect());
        if (hidden && !dim) {
            dim = new QGraphicsOpacityEffect(part);
            dim->setOpacity(0.45);
            part->setGraphicsEffect(dim);
        } else if (!hidden && dim) {
            part->setGraphicsEffect(nullptr);
        }
    }
    placeHint();
    const std::vector<RecordingScenePiece> list = pieces();
    const auto shows = [&](const QString& key) {
        return std::any_of(list.begin(), list.end(), [&](const auto& piece) { return piece.key() == key; });
    };
    // A popover whose piece is gone goes with it, and so does the piece's accessible element.
    if (popover_ && !shows(popoverKey_))
        popover_->close();
    // erase returns the next entry, so the iterator is advanced by hand only when an element is
    // kept.
    for (auto element = elements_.begin(); element != elements_.end();) {
        if (shows(element->first)) {
            ++element;
            continue;
        }
        QAccessible::deleteAccessibleInterface(element->second);
        element = elements_.erase(element);
    }
    update();
}

void RecordingSceneTrackView::resizeEvent(QResizeEvent*)
{
    placeHint();
}

void RecordingSceneTrackView::placeHint()
{
    // Sizes first: the centring and the button's place depend on the final sizes.
    hintWords_->adjustSize();
    hintButton_->adjustSize();
    const int left = int(inset + 8);
    hintWords_->move(left, (height() - hintWords_->height()) / 2);
    hintButton_->move(left + hintWords_->width() + 8, (height() - hintButton_->height()) / 2);
}

void RecordingSceneTrackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (ops::track(model_).hidden)
        painter.setOpacity(0.45);
    QColor back = palette().color(QPalette::WindowText);
    back.setAlphaF(0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(back);
    painter.drawRoundedRect(QRectF(rect()), 6, 6);

    if (const std::optional<QRectF> drawn = gesture_.drawnSpan(3, height() - 6)) {
        QColor fill = Brand::accent();
        fill.setAlphaF(0.35);
        painter.setBrush(fill);
        painter.setPen(QPen(Brand::accent(), 1));
        painter.drawRoundedRect(*drawn, 5, 5);
    }

    const std::optional<QUuid> chosen = model_.selected(RecordingEditorModel::Selection::scene);
    std::vector<RecordingScenePiece> list = pieces();
    // The selected scene's pieces last, so above the others.
    std::stable_partition(list.begin(), list.end(),
                          [&](const RecordingScenePiece& piece) { return !(chosen && piece.scene.id == *chosen); });
    const QFont font = BrandFonts::system(10, QFont::DemiBold, painter.font());
    painter.setFont(font);
    // setOpacity replaces the value and does not multiply it, so the row's own opacity is kept
    // here and factored in for each piece: on a hidden track the fill gets 0.45 * 0.85, about
    // 0.38.
    const double opacity = painter.opacity();
    for (const RecordingScenePiece& piece : list) {
        const QRectF frame = frameOf(piece);
        const bool selected = chosen && *chosen == piece.scene.id;
        painter.save();
        QPainterPath shape;
        shape.addRoundedRect(frame, 5, 5);
        // Keeps the symbol and label inside the rounded shape; the save and restore around the
        // piece end the clip before the next one.
        painter.setClipPath(shape);
        painter.setOpacity(opacity * 0.85);
        painter.fillPath(shape, Brand::startGradient(frame, layoutDirection()));
        painter.setOpacity(opacity);
        if (frame.width() > labelFrom) {
            // A piece 60 wide leaves 40 between the margins; the symbol and its gap take 16, and
            // the label is elided to the remaining 24.
            const QRectF room = frame.adjusted(10, 0, -10, 0);
            const QString label = RecordingSceneLayouts::label(piece.scene.layout);
            Symbols::paint(painter, QRectF(room.left(), frame.center().y() - 6, 12, 12),
                           RecordingSceneLayouts::symbol(piece.scene.layout), Qt::white);
            painter.setPen(Qt::white);
            painter.drawText(room.adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(label, Qt::ElideRight, int(room.width() - 16)));
        }
        QColor border = Qt::white;
        border.setAlphaF(selected ? 1 : 0.25);
        const double width = selected ? 2 : 1;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(border, width));
        // Moved inwards by half the pen, since a stroke is centred on its path and its outer half
        // would otherwise be clipped away.
        painter.drawRoundedRect(frame.adjusted(width / 2, width / 2, -width / 2, -width / 2), 5, 5);
        if (frame.width() >= handlesFrom) {
            QColor grip = Qt::white;
            grip.setAlphaF(0.9);
            painter.setPen(Qt::NoPen);
            painter.setBrush(grip);
            // Each grip is a bar 2 wide and 12 high in the middle of its handle zone.
            for (const double centre : {frame.left() + handleWidth / 2, frame.right() - handleWidth / 2})
                painter.drawRoundedRect(QRectF(centre - 1, frame.center().y() - 6, 2, 12), 1, 1);
        }
        painter.restore();
    }
}

void RecordingSceneTrackView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position());
    // The gesture keeps the hit, so the release acts on the piece that was pressed, wherever the
    // pointer is by then. A press on the empty row carries a null id.
    gesture_.press(hit.zone, hit.piece ? hit.piece->scene.id : QUuid(), event->position(), hit);
}

void RecordingSceneTrackView::mouseMoveEvent(QMouseEvent* event)
{
    if (!gesture_.pressed()) {
        const Zone zone = hitAt(event->position()).zone;
        setCursor(RecordingRowDrag::isEnd(zone) ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    // Hides the hint only at the step where drawing begins; the follow() after the release or a
    // cancel decides whether it returns.
    if (gesture_.moveTo(event->position()) == RecordingRowDrag::Step::started && gesture_.drawing()) {
        hintWords_->hide();
        hintButton_->hide();
    }
    update();
}

void RecordingSceneTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!gesture_.pressed() || event->button() != Qt::LeftButton)
        return;
    // Ends the gesture before follow(), so the frames return to the model's times and the hint is
    // judged without a drawing under way. The returned value still holds the hit and the result
    // for the code below.
    const auto done = gesture_.release();
    follow();
    const std::optional<RecordingScenePiece>& piece = done->hit.piece;
    if (done->click()) {
        // A click on the empty row clears the scene selection.
        if (!piece) {
            model_.select(RecordingEditorModel::Selection::scene, std::nullopt);
            return;
        }
        ops::selectScene(model_, piece->scene.id, *piece);
        // Asks the model, and the popover opens through popoverChanged; the key names the clicked
        // piece, so a scene with two pieces gets its editor under the right one.
        model_.setScenePopover(piece->key());
        return;
    }
    // addScene expects output seconds, which is what the row shows, so the drawn ends are passed
    // as they are. Moves and trims expect recording seconds, so the drag is multiplied by the
    // piece's speed: 2 s on the row at speed 1.5 shift the scene by 3 s.
    if (done->draw)
        ops::addScene(model_, scale_.time(done->draw->from), scale_.time(done->draw->to));
    else if (done->move)
        ops::moveScene(model_, piece->scene.id, scale_.seconds(done->move->dx) * piece->speed);
    else if (done->trim)
        ops::trimScene(model_, piece->scene.id, done->trim->edge, scale_.seconds(done->trim->dx) * piece->speed);
}

// Drops the gesture without committing; follow() then puts the hint and the painting back to the
// model's state.
void RecordingSceneTrackView::cancel()
{
    gesture_.cancel();
    follow();
}

void RecordingSceneTrackView::contextMenuEvent(QContextMenuEvent* event)
{
    const Hit hit = hitAt(event->pos());
    if (!hit.piece)
        return;
    // Ends a drag under way before the menu opens, because the menu takes the mouse and the row
    // may not get the release.
    cancel();
    QMenu menu(this);
    RecordingSceneMenu::fill(menu, model_, hit.piece->scene.id);
    menu.exec(event->globalPos());
}

bool RecordingSceneTrackView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The tip depends on the zone under the pointer. The middle of a piece has none, and a tip
        // still showing from an end is hidden there.
        const Hit hit = hitAt(help->pos());
        QString tip;
        if (hit.zone == Zone::empty)
            tip = tr("Drag here to add a scene");
        else if (hit.zone == Zone::start)
            tip = tr("Drag to change when the scene starts");
        else if (hit.zone == Zone::end)
            tip = tr("Drag to change when the scene ends");
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    // Moves stop arriving once the pointer is outside, so a resize cursor set at an end is reset
    // here.
    if (event->type() == QEvent::Leave)
        setCursor(Qt::ArrowCursor);
    return QWidget::event(event);
}

void RecordingSceneTrackView::openPopover()
{
    const std::optional<QString>& key = model_.scenePopover();
    if (popover_ && key != popoverKey_)
        popover_->close();
    if (!key || popover_)
        return;
    const std::vector<RecordingScenePiece> list = pieces();
    const auto piece = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.key() == *key; });
    // A key without a piece opens nothing; the scene may have been deleted or its clip cut away.
    if (piece == list.end())
        return;
    // A popup under the piece, its arrow side on the piece's bottom edge; a click outside
    // closes it, which closes the model's popover only while it still names this piece.
    auto* popover = new QFrame(this, Qt::Popup);
    // Closing deletes the popover, which is what fires the destroyed handler below.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RecordingSceneEditor(model_, piece->scene.id, popover));
    popoverKey_ = *key;
    // A copy for the handler: by the time it runs, popoverKey_ may already name another piece, and
    // clearing the model then would close the wrong editor.
    const QString opened = *key;
    connect(popover, &QObject::destroyed, this, [this, opened] {
        if (model_.scenePopover() == opened)
            model_.setScenePopover(std::nullopt);
    });
    popover_ = popover;
    // Fixes the size before placing, as the centring and both screen checks use it.
    popover->adjustSize();
    const QRectF frame = frameOf(*piece);
    const QPoint under = mapToGlobal(QPoint(int(frame.center().x()), int(frame.bottom()) + 1));
    QPoint at(under.x() - popover->width() / 2, under.y() + 4);
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one when the popover is
        // wider than the screen, which std::clamp does not allow. QRect::right() is the last
        // pixel, hence the 1: on a screen from 0 to 1919 a popover 300 wide starts at 1620 at
        // most.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - popover->width())));
        // Without enough space below, the popover goes 4 above the piece, but not higher than the
        // top of the screen.
        if (at.y() + popover->height() > room.bottom())
            at.setY(std::max(room.top(), mapToGlobal(QPoint(0, int(frame.top()))).y() - 4 - popover->height()));
    }
    popover->move(at);
    popover->show();
}

// ---- The header ----

RecordingSceneTrackHeader::RecordingSceneTrackHeader(RecordingEditorModel& model, QWidget* parent)
    : RecordingRowHeader(model,
                         {.symbol = QStringLiteral("rectangle.stack.person.crop"),
                          .title = tr("Scenes"),
                          .add = tr("Add a scene at the playhead"),
                          .menuTip = tr("Scenes track"),
                          .menuName = tr("Scenes track menu"),
                          .smallAdd = true,
                          .smallMenu = true},
                         parent)
{
    // Called from this constructor's body, where virtual calls already reach this class's methods;
    // from the base constructor they would not.
    ready();
}

void RecordingSceneTrackHeader::fillMenu(QMenu& menu)
{
    connect(menu.addAction(tr("Add a scene at the playhead")), &QAction::triggered, this,
            [this] { ops::addScene(model()); });
    menu.addSeparator();
    QAction* hide = menu.addAction(tr("Hide"));
    hide->setCheckable(true);
    hide->setChecked(ops::track(model()).hidden);
    // The flag is the action's state after the click, so it is passed on as the new hidden value
    // without reading the track again.
    connect(hide, &QAction::triggered, this, [this](bool on) { ops::hideScenes(model(), on); });
    QAction* remove = menu.addAction(tr("Delete track"));
    remove->setIcon(Symbols::icon(QStringLiteral("trash"), QColor(220, 53, 69)));
    connect(remove, &QAction::triggered, this, [this] { ops::deleteSceneTrack(model()); });
}

bool RecordingSceneTrackHeader::trackHidden() const
{
    return ops::track(model()).hidden;
}

// The same operation as the menu entry and the empty row's button, so all three select an existing
// scene or show the toast alike.
void RecordingSceneTrackHeader::addAtPlayhead()
{
    ops::addScene(model());
}
