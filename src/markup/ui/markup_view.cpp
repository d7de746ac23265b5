/*
 * Lays out the markup editor: toolbar and options rows on top, the canvas in a scroll area below,
 * a side panel beside it and a crop bar floating over it. Model signals and viewport resizes lead
 * to `relayout`, which works out the fit scale, sizes the stage and places the canvas, its mask
 * and the border from one framing layout. The stage paints the background from that same layout,
 * so painting and placement agree. The host supplies the toolbar, options bar, side pages and
 * sheets, and the view deletes the ones it replaces.
 */
#include "markup/ui/markup_view.h"

#include "brand/brand.h"
#include "brand/soft_shadow.h"
#include "brand/symbols.h"
#include "markup/framing_preview.h"
#include "markup/markup_model.h"
#include "markup/ui/markup_canvas.h"
#include "markup/ui/markup_text_editor.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Two scales closer than this count as the same one in `zoomStep`.
constexpr double zoomTolerance = 0.001;
// Room around a zoomed canvas inside its scroll area.
constexpr int zoomMargin = 20;

double screenPixelsPerPoint()
{
    // Without a primary screen a ratio of 2 is assumed, so the preview still gets a usable pixel
    // scale.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 2;
}

// The framed canvas as the view shows it: the framing's layout, or the picture alone when the
// framing is plain or its numbers give no canvas a window can show (a margin past any real
// number, or so far below 0 that no canvas is left), as composing keeps the plain picture then.
struct ShownLayout {
    Framing::Layout layout;
    // False tells `relayout` to drop the mask and border, and the stage to paint a shadow instead
    // of a background.
    bool framed = false;
};

ShownLayout shownLayout(const Framing& framing, QSizeF picture)
{
    if (!framing.isPlain()) {
        const Framing::Layout layout = framing.layout(picture);
        const QSizeF canvas = layout.canvas;
        // NaN fails the `>= 1` comparisons and infinity fails `isfinite`. The picture's position
        // is checked too, because the canvas widget is moved by it.
        if (canvas.width() >= 1 && canvas.height() >= 1 && std::isfinite(canvas.width()) &&
            std::isfinite(canvas.height()) && std::isfinite(layout.picture.x()) &&
            std::isfinite(layout.picture.y()))
            return {layout, true};
    }
    // The picture becomes its own canvas: an 800 x 600 picture gives an 800 x 600 canvas with the
    // picture at (0, 0).
    return {{picture, QRectF(QPointF(0, 0), picture)}, false};
}

QFrame* viewDivider(QFrame::Shape shape)
{
    auto* line = new QFrame;
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace

// The canvas area's content: the window's background, the framing's background under the
// picture (or the plain picture's soft shadow), with the canvas on it.
class MarkupStage final : public QWidget {
public:
    MarkupStage(MarkupModel& model, QWidget* parent) : QWidget(parent), model_(model) {}

    // Where the framed canvas lies on the stage, and its scale.
    void place(const QRectF& framed, double scale)
    {
        framed_ = framed;
        scale_ = scale;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        const Framing& framing = model_.framing();
        // Computed afresh from the model with the same function `relayout` uses, so both choose
        // framed or plain alike.
        const auto [layout, framed] = shownLayout(framing, QSizeF(model_.size()));
        if (!framed) {
            // Only the shadow is drawn here; the canvas is a child widget and covers the middle.
            QPainterPath shape;
            shape.addRect(framed_);
            SoftShadow::paint(painter, shape, QColor::fromRgbF(0, 0, 0, 0.33f), 4, {});
            return;
        }
        const double ratio = screenPixelsPerPoint();
        // The preview is asked for in device pixels: a ratio of 2 at scale 0.5 requests 1 pixel
        // per canvas unit. While there is no preview, the window colour stays visible.
        if (const std::optional<QImage> preview = FramingPreview::shared().image(
                framing, layout.canvas, layout.picture, model_.pointScale(), ratio * scale_)) {
            // The image is stretched to the exact framed rectangle, whose size need not match the
            // image's pixels.
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(framed_, *preview);
        }
    }

private:
    MarkupModel& model_;
    QRectF framed_;
    double scale_ = 1;
};

namespace {

// The framing's light border over the canvas; it takes no pointer events.
class MarkupBorderOverlay final : public QWidget {
public:
    MarkupBorderOverlay(MarkupModel& model, QWidget* parent) : QWidget(parent), model_(model)
    {
        // The overlay covers the whole canvas, so without this it would take the presses meant for
        // drawing.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    void setShape(double radius, double lineWidth)
    {
        radius_ = radius;
        lineWidth_ = lineWidth;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (lineWidth_ <= 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(QColor::fromRgbF(1, 1, 1, 0.75f), lineWidth_, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.setPen(pen);
        // A pen paints half its width on each side of the path, so the path moves inward by half
        // to keep the line inside the widget. With a line of 6 and a radius of 10, the path is
        // inset by 3 and has radius 7, which puts the outer edge back at radius 10.
        const double half = lineWidth_ / 2;
        const QRectF inner = QRectF(rect()).adjusted(half, half, -half, -half);
        // A line wider than the picture draws nothing, as in the composed picture.
        if (!(inner.width() >= 0 && inner.height() >= 0))
            return;
        painter.drawPath(model_.framing().outline(inner, std::max(0.0, radius_ - half)));
    }

private:
    MarkupModel& model_;
    double radius_ = 0;
    double lineWidth_ = 0;
};

} // namespace

MarkupView::MarkupView(MarkupModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* toolbarHolder = new QWidget;
    toolbarRow_ = new QHBoxLayout(toolbarHolder);
    toolbarRow_->setContentsMargins(0, 0, 0, 0);
    // The holder is watched rather than the toolbar, because it spans the full width whatever size
    // the toolbar takes.
    toolbarHolder->installEventFilter(this);
    root->addWidget(toolbarHolder);
    root->addWidget(viewDivider(QFrame::HLine));

    optionsScroll_ = new QScrollArea;
    optionsScroll_->setFrameShape(QFrame::NoFrame);
    optionsScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    optionsScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    optionsScroll_->setWidgetResizable(true);
    optionsScroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The row takes no height until `setOptionsBar` gives it content.
    optionsScroll_->setFixedHeight(0);
    optionsScroll_->installEventFilter(this);
    root->addWidget(optionsScroll_);
    root->addWidget(viewDivider(QFrame::HLine));

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    area_ = new QScrollArea;
    area_->setFrameShape(QFrame::NoFrame);
    area_->setAlignment(Qt::AlignCenter);
    area_->setWidgetResizable(false);
    area_->setBackgroundRole(QPalette::Window);
    // The viewport is the room the canvas really has; it also changes size when scroll bars come
    // or go.
    area_->viewport()->installEventFilter(this);
    stage_ = new MarkupStage(model_, nullptr);
    // Both are children of the stage and scroll with it. The border is created second, which
    // stacks it above the canvas.
    canvas_ = new MarkupCanvas(model_, stage_);
    border_ = new MarkupBorderOverlay(model_, stage_);
    area_->setWidget(stage_);
    body->addWidget(area_, 1);
    sideDivider_ = viewDivider(QFrame::VLine);
    sideHolder_ = new QWidget;
    sideHolder_->setFixedWidth(sidePanelWidth);
    sideStack_ = new QStackedLayout(sideHolder_);
    body->addWidget(sideDivider_);
    body->addWidget(sideHolder_);
    sideDivider_->hide();
    sideHolder_->hide();
    root->addLayout(body, 1);

    // The crop confirmation bar, over the canvas area's bottom-right corner.
    cropBar_ = new QWidget(area_);
    auto* bar = new QHBoxLayout(cropBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(8);
    auto* cancel = new QToolButton;
    cancel->setObjectName(QStringLiteral("markupCropCancel"));
    cancel->setAutoRaise(true);
    cancel->setFixedSize(30, 30);
    cancel->setIcon(Symbols::icon(QStringLiteral("xmark"), palette().windowText().color()));
    cancel->setToolTip(tr("Cancel (Esc)"));
    // Qt does not fire the shortcuts of hidden buttons, so Escape and Return belong to the crop
    // bar just while it is shown.
    cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    cancel->setStyleSheet(QStringLiteral(
        "QToolButton { border-radius: 15px; background: palette(button); }"));
    connect(cancel, &QToolButton::clicked, this, &MarkupView::cancelCrop);
    // The confirm button: a check mark, "Crop" and the Return key's symbol on a light chip.
    auto* confirm = new QPushButton;
    confirm->setObjectName(QStringLiteral("markupCropConfirm"));
    // The button has no text of its own, as its word is a label laid over it, so assistive tools
    // need the name set here.
    confirm->setAccessibleName(tr("Crop"));
    confirm->setFixedHeight(32);
    confirm->setShortcut(QKeySequence(Qt::Key_Return));
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 16px; }")
                               .arg(Brand::accent().name()));
    auto* confirmRow = new QHBoxLayout(confirm);
    confirmRow->setContentsMargins(14, 0, 14, 0);
    confirmRow->setSpacing(8);
    const qreal ratio = devicePixelRatioF();
    auto* check = new QLabel;
    check->setPixmap(Symbols::pixmap(QStringLiteral("checkmark"), 13, Qt::white, ratio));
    auto* word = new QLabel(tr("Crop"));
    word->setStyleSheet(QStringLiteral("color: white;"));
    auto* key = new QLabel;
    key->setPixmap(Symbols::pixmap(QStringLiteral("return"), 11, Qt::white, ratio));
    key->setContentsMargins(5, 2, 5, 2);
    key->setStyleSheet(
        QStringLiteral("background: rgba(255, 255, 255, 64); border-radius: 4px;"));
    for (QLabel* part : {check, word, key}) {
        // Clicks on the symbols and the word go through to the button.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
        confirmRow->addWidget(part);
    }
    // A push button's size hint comes from its own text and icon and ignores a layout placed
    // inside it, so the row's width has to be set by hand.
    confirm->setMinimumWidth(confirmRow->sizeHint().width());
    connect(confirm, &QPushButton::clicked, this, &MarkupView::confirmCrop);
    bar->addWidget(cancel);
    bar->addWidget(confirm);
    auto* barShadow = new QGraphicsDropShadowEffect(cropBar_);
    barShadow->setColor(QColor::fromRgbF(0, 0, 0, 0.33f));
    barShadow->setBlurRadius(3);
    barShadow->setOffset(0, 0);
    cropBar_->setGraphicsEffect(barShadow);
    cropBar_->hide();

    connect(&model_, &MarkupModel::pictureChanged, this, &MarkupView::relayout);
    connect(&model_, &MarkupModel::framingChanged, this, &MarkupView::relayout);
    connect(&model_, &MarkupModel::settingsChanged, this, &MarkupView::relayout);
    connect(&model_, &MarkupModel::toolChanged, this, &MarkupView::updateCropBar);
    connect(&model_, &MarkupModel::cropChanged, this, &MarkupView::updateCropBar);
    // The text being typed stays in sight when the canvas is zoomed in.
    connect(&model_, &MarkupModel::textChanged, this, [this] {
        // There is nothing to scroll to when no text editor is open.
        if (QWidget* editor = canvas_->textEditor())
            area_->ensureWidgetVisible(editor, zoomMargin, zoomMargin);
    });
    connect(&model_, &MarkupModel::ocrTextChanged, this, [this] {
        // A cleared result is not reported, but a result that is an empty string is.
        if (const std::optional<QString>& text = model_.ocrText())
            emit ocrRequested(*text);
    });
    // Sets the first geometry; it needs the stage, canvas, border and crop bar to exist already.
    relayout();
}

MarkupView::~MarkupView() = default;

void MarkupView::setToolbar(QWidget* toolbar)
{
    // The old toolbar goes at once, so two never share the row. Null just removes it.
    delete toolbar_.data();
    toolbar_ = toolbar;
    // Left alignment keeps the toolbar at its preferred width when there is room to spare, instead
    // of stretching it.
    if (toolbar)
        toolbarRow_->addWidget(toolbar, 1, Qt::AlignLeft);
}

void MarkupView::setOptionsBar(QWidget* optionsBar)
{
    // `takeWidget` hands ownership back, so the old bar has to be deleted here.
    delete optionsScroll_->takeWidget();
    optionsScroll_->setWidget(optionsBar);
    // A bar with a height hint of 28 gets 36, one of 44 gets 44, and no bar collapses the row to
    // 0.
    optionsScroll_->setFixedHeight(optionsBar ? std::max(36, optionsBar->sizeHint().height()) : 0);
}

void MarkupView::addSidePanel(SidePanel panel, QWidget* page)
{
    // Each panel has at most one page. A null page only removes the earlier one.
    if (QWidget* old = sidePages_.take(int(panel))) {
        sideStack_->removeWidget(old);
        delete old;
    }
    if (!page)
        return;
    sidePages_.insert(int(panel), page);
    sideStack_->addWidget(page);
    // Applies the current choice again, so a page added after its panel was chosen comes to the
    // front. The choice is unchanged, so no signal is sent.
    setSidePanel(sidePanel_);
}

void MarkupView::setSidePanel(std::optional<SidePanel> panel)
{
    const bool changed = panel != sidePanel_;
    sidePanel_ = panel;
    // A panel may be chosen before its page exists; the holder is then shown and the stack keeps
    // its current page.
    QWidget* page = panel ? sidePages_.value(int(*panel)) : nullptr;
    if (page)
        sideStack_->setCurrentWidget(page);
    const bool shown = panel.has_value();
    sideDivider_->setVisible(shown);
    sideHolder_->setVisible(shown);
    // Sent last, so listeners find the new panel already in place.
    if (changed)
        emit sidePanelChanged();
}

void MarkupView::showSheet(QWidget* sheet)
{
    // One sheet at a time: the earlier one is dismissed before the new one is stored.
    hideSheet();
    if (!sheet)
        return;
    sheet_ = sheet;
    if (auto* dialog = qobject_cast<QDialog*>(sheet)) {
        // `setParent` hides the widget and resets its window flags, so the flags are passed along
        // and the dialog is opened afterwards. `open` returns at once, and the dialog deletes
        // itself when it closes.
        dialog->setParent(this, dialog->windowFlags() | Qt::Sheet);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        return;
    }
    sheet->setParent(this);
    sheet->setAutoFillBackground(true);
    sheet->adjustSize();
    // Centred across, with a third of the spare height above: a 300 x 240 sheet in a 900 x 600
    // view lands at (300, 120). A sheet taller than the view starts at the top edge.
    sheet->move((width() - sheet->width()) / 2, std::max(0, (height() - sheet->height()) / 3));
    sheet->show();
    sheet->raise();
}

void MarkupView::hideSheet()
{
    if (!sheet_)
        return;
    QWidget* sheet = sheet_;
    // Forgotten before it is hidden, so a call that comes back here while hiding finds no sheet.
    sheet_.clear();
    sheet->hide();
    // Deletion waits for the event loop, because the call may come from one of the sheet's own
    // buttons.
    sheet->deleteLater();
}

double MarkupView::scale() const
{
    // A model without a zoom value means fit to the window, so the scale then follows each resize.
    return model_.zoom().value_or(fitScale_);
}

int MarkupView::toolbarWidth() const
{
    return toolbarRow_->parentWidget()->width();
}

int MarkupView::optionsWidth() const
{
    return optionsScroll_->width();
}

bool MarkupView::cropBarShown() const
{
    return model_.tool() == MarkupTool::crop && model_.cropRect().has_value();
}

void MarkupView::cancelCrop()
{
    model_.setCropRect(std::nullopt);
}

void MarkupView::confirmCrop()
{
    // A copy, so it stays valid if the model clears its own rectangle during the crop.
    const std::optional<QRectF> rect = model_.cropRect();
    if (!rect)
        return;
    model_.crop(*rect);
    // A cleared rectangle is taken as the sign that the crop went through. If it is still set, the
    // crop tool stays active and the user can adjust it.
    if (!model_.cropRect())
        model_.setTool(MarkupTool::select);
}

const QList<double>& MarkupView::zoomSteps()
{
    // Must stay in ascending order, since `zoomStep` takes the first match from either end.
    static const QList<double> steps{0.1, 0.25, 0.33, 0.5, 0.67, 0.75, 1, 1.5, 2, 3, 4};
    return steps;
}

// Finds the next stop above or below the current scale. The outer optional is empty when there is
// no step to take, and the inner one is empty when the step lands on the fit scale. With no zoom
// and a fit of 0.4, a step up gives 0.5 and a step down 0.33. Just the sign of `step` counts, and
// 0 goes down.
std::optional<std::optional<double>> MarkupView::zoomStep(std::optional<double> zoom, double fit,
                                                          int step)
{
    const double current = zoom.value_or(fit);
    if (!std::isfinite(current))
        return std::nullopt;
    std::optional<double> next;
    if (step > 0) {
        for (double candidate : zoomSteps()) {
            // The tolerance stops a scale a hair below a stop, such as 0.4999, from stepping to
            // that same stop.
            if (candidate > current + zoomTolerance) {
                next = candidate;
                break;
            }
        }
    } else {
        for (auto it = zoomSteps().crbegin(); it != zoomSteps().crend(); ++it) {
            if (*it < current - zoomTolerance) {
                next = *it;
                break;
            }
        }
    }
    // Already at or past the last stop, such as stepping up from 4.
    if (!next)
        return std::nullopt;
    // With a fit of 0.5, stepping down from 0.67 returns to fit mode rather than a fixed 0.5, so
    // the canvas follows the window again.
    if (std::abs(*next - fit) < zoomTolerance)
        return std::optional<double>{};
    return std::optional<double>{*next};
}

void MarkupView::zoomBy(int step)
{
    // `*next` may itself be empty, which sets the model back to fit.
    if (const auto next = zoomStep(model_.zoom(), fitScale_, step))
        model_.setZoom(*next);
}

QList<QColor> MarkupView::colorPalette()
{
    return {QColor(255, 59, 48),  QColor(255, 149, 0), QColor(255, 204, 0), QColor(52, 199, 89),
            QColor(0, 122, 255),  QColor(175, 82, 222), QColor(Qt::black), QColor(Qt::white)};
}

const QStringList& MarkupView::emojis()
{
    // The trailing U+FE0F asks for the colour form of characters that also have a plain text form.
    static const QStringList list{
        QStringLiteral("\U0001F44D"),      QStringLiteral("\u2705"),
        QStringLiteral("\u274C"),          QStringLiteral("\u26A0\uFE0F"),
        QStringLiteral("\u2764\uFE0F"),    QStringLiteral("\U0001F600"),
        QStringLiteral("\U0001F525"),      QStringLiteral("\U0001F449"),
        QStringLiteral("\u2B50\uFE0F"),    QStringLiteral("\u2753"),
    };
    return list;
}

const QList<std::optional<QString>>& MarkupView::fontNames()
{
    // The first entry names no family, so callers must handle an entry without a string.
    static const QList<std::optional<QString>> list{
        std::nullopt,
        QStringLiteral("Helvetica Neue"),
        QStringLiteral("Arial"),
        QStringLiteral("Avenir Next"),
        QStringLiteral("Georgia"),
        QStringLiteral("Times New Roman"),
        QStringLiteral("Courier New"),
        QStringLiteral("Menlo"),
        QStringLiteral("Marker Felt"),
        QStringLiteral("Chalkboard SE"),
    };
    return list;
}

bool MarkupView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == area_->viewport()) {
            relayout();
        } else if (watched == optionsScroll_) {
            emit optionsWidthChanged(optionsScroll_->width());
        } else if (watched == toolbarRow_->parentWidget()) {
            emit toolbarWidthChanged(toolbarWidth());
        }
    }
    // The filter only observes; passing the event on lets the watched widget handle its own
    // resize.
    return QWidget::eventFilter(watched, event);
}

void MarkupView::relayout()
{
    // Changing the scroll bars or the stage below can resize the viewport, which comes back here
    // through `eventFilter`. The guard drops that nested call.
    if (laying_)
        return;
    laying_ = true;
    const QSize room = area_->viewport()->size();
    const Framing& framing = model_.framing();
    const auto [layout, framedLayout] = shownLayout(framing, QSizeF(model_.size()));
    const QSizeF canvas = layout.canvas;
    double fit = 1;
    // The tighter side decides, and 1 is the ceiling. A 1600 x 1000 canvas in an 800 x 600 room
    // gives min(1, 0.5, 0.6) = 0.5, while a 400 x 300 one stays at 1.
    if (canvas.width() > 0 && canvas.height() > 0 && !room.isEmpty())
        fit = std::min({1.0, room.width() / canvas.width(), room.height() / canvas.height()});
    if (!std::isfinite(fit) || fit <= 0)
        fit = 1;
    // Compared before the old value is overwritten; the signal itself waits until the layout is
    // done.
    const bool fitChanged = fit != fitScale_;
    fitScale_ = fit;

    const std::optional<double> zoom = model_.zoom();
    // A zoomed canvas larger than a widget can be is shown at the largest scale that fits.
    const double largest = QWIDGETSIZE_MAX - 2 * zoomMargin;
    // A canvas side of 0 makes its quotient infinite, and the minimum then passes over it.
    const double s = std::min({zoom.value_or(fit), largest / canvas.width(),
                               largest / canvas.height()});
    const QSizeF framed = canvas * s;
    QSize stage = room;
    if (zoom) {
        // The stage never gets smaller than the room, so a small canvas can still be centred. In
        // an 800 x 600 room, a framed size of 1200.4 x 500 gives 1201 + 40 = 1241 by 600.
        stage = stage.expandedTo(QSize(int(std::ceil(framed.width())) + 2 * zoomMargin,
                                       int(std::ceil(framed.height())) + 2 * zoomMargin));
        area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        // At fit there is nothing to scroll, and a bar would take room from the viewport and
        // change the fit.
        area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    stage_->resize(stage);
    const QPointF origin((stage.width() - framed.width()) / 2,
                         (stage.height() - framed.height()) / 2);
    const QRectF framedRect(origin, framed);
    stage_->place(framedRect, s);

    canvas_->setScale(s);
    // The layout's picture rectangle is in unscaled canvas units. At scale 0.5 with the origin at
    // (20, 30), a picture at (100, 100) lands at (70, 80).
    const QRectF picture(origin + layout.picture.topLeft() * s, layout.picture.size() * s);
    canvas_->move(picture.topLeft().toPoint());
    // Read after the canvas has its scale and position, so the border covers it exactly.
    border_->setGeometry(canvas_->geometry());
    if (!framedLayout) {
        // A mask left from an earlier framing would go on cutting the plain picture's corners.
        canvas_->clearMask();
        border_->hide();
    } else {
        // Half the shorter side is the largest radius that makes sense. A corner of 12 at point
        // scale 2 and scale 0.5 gives 12, but a picture shown 20 wide limits it to 10.
        const double radius = std::min({framing.cornerRadius * model_.pointScale() * s,
                                        picture.width() / 2, picture.height() / 2});
        if (radius > 0) {
            // A mask is in the widget's own coordinates, so the outline starts at (0, 0). It also
            // keeps presses in the cut corners from reaching the canvas.
            const QPainterPath outline =
                framing.outline(QRectF(QPointF(0, 0), canvas_->size()), radius);
            canvas_->setMask(QRegion(outline.toFillPolygon().toPolygon()));
        } else {
            canvas_->clearMask();
        }
        // The cast holds because the constructor makes `border_` a `MarkupBorderOverlay`.
        static_cast<MarkupBorderOverlay*>(border_)->setShape(
            radius, framing.border * model_.pointScale() * s);
        border_->setVisible(framing.border > 0);
        border_->raise();
    }
    updateCropBar();
    laying_ = false;
    // Sent after the guard is released, so a listener that triggers another layout is not ignored.
    if (fitChanged)
        emit fitScaleChanged(fit);
}

void MarkupView::updateCropBar()
{
    const bool shown = cropBarShown();
    if (shown) {
        // The size must be settled first, as the position is worked out from it.
        cropBar_->adjustSize();
        // In the scroll area's coordinates, which the bar shares as its child, so scrolling does
        // not move it.
        const QRect room = area_->viewport()->geometry();
        // `QRect::right()` is the last pixel inside, hence the + 1. With a viewport 800 wide at x
        // = 0 and a bar 100 wide, x is 799 - 16 - 100 + 1 = 684, which leaves a gap of 16.
        cropBar_->move(room.right() - 16 - cropBar_->width() + 1,
                       room.bottom() - 16 - cropBar_->height() + 1);
        cropBar_->raise();
    }
    cropBar_->setVisible(shown);
}
