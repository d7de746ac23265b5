#include "recorder/ui/recording_live_views.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "recorder/recording_countdown.h"
#include "recorder/recording_overlay.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

const QColor liveRed(230, 45, 45);
const QColor pausedOrange(245, 150, 30);

QFont systemFont(double points, QFont::Weight weight)
{
    QFont font;
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

// The bar's small glyphs, drawn into a 28 × 28 square.
void drawGlyph(QPainter& painter, const QRectF& box, RecordingControlBarView::Control control,
               const RecordingBarLook& look, const QColor& color)
{
    using Control = RecordingControlBarView::Control;
    const QPointF c = box.center();
    painter.save();
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (control) {
    case Control::microphone: {
        const QRectF capsule(c.x() - 3, c.y() - 8, 6, 10);
        if (look.mic == RecordingMicState::absent)
            painter.drawRoundedRect(capsule, 3, 3);
        else
            painter.fillPath(
                [&] {
                    QPainterPath path;
                    path.addRoundedRect(capsule, 3, 3);
                    return path;
                }(),
                color);
        painter.drawArc(QRectF(c.x() - 6, c.y() - 5, 12, 10), 180 * 16, 180 * 16);
        painter.drawLine(QPointF(c.x(), c.y() + 5), QPointF(c.x(), c.y() + 8));
        if (look.mic != RecordingMicState::on)
            painter.drawLine(QPointF(c.x() - 7, c.y() - 8), QPointF(c.x() + 7, c.y() + 8));
        break;
    }
    case Control::pause:
        if (look.paused) {
            QPainterPath play;
            play.moveTo(c.x() - 4, c.y() - 6);
            play.lineTo(c.x() + 6, c.y());
            play.lineTo(c.x() - 4, c.y() + 6);
            play.closeSubpath();
            painter.fillPath(play, color);
        } else {
            painter.fillRect(QRectF(c.x() - 5, c.y() - 6, 3.5, 12), color);
            painter.fillRect(QRectF(c.x() + 1.5, c.y() - 6, 3.5, 12), color);
        }
        break;
    case Control::restart: {
        const QRectF ring(c.x() - 6, c.y() - 6, 12, 12);
        painter.drawArc(ring, 100 * 16, 280 * 16);
        QPainterPath head;
        head.moveTo(c.x() - 1, c.y() - 9);
        head.lineTo(c.x() + 3, c.y() - 6);
        head.lineTo(c.x() - 1, c.y() - 3);
        head.closeSubpath();
        painter.fillPath(head, color);
        break;
    }
    case Control::discard:
        Symbols::paint(painter, box.adjusted(7, 7, -7, -7), QStringLiteral("trash"), color);
        break;
    case Control::more:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (const double dx : {-5.0, 0.0, 5.0})
            painter.drawEllipse(QPointF(c.x() + dx, c.y()), 1.6, 1.6);
        break;
    case Control::closeMenu:
        painter.drawLine(QPointF(c.x() - 4, c.y() - 4), QPointF(c.x() + 4, c.y() + 4));
        painter.drawLine(QPointF(c.x() + 4, c.y() - 4), QPointF(c.x() - 4, c.y() + 4));
        break;
    case Control::stop:
    case Control::hide:
    case Control::openRecorder:
        break;
    }
    painter.restore();
}

constexpr std::array barControls{
    RecordingControlBarView::Control::microphone, RecordingControlBarView::Control::pause,
    RecordingControlBarView::Control::restart, RecordingControlBarView::Control::discard,
    RecordingControlBarView::Control::more};

} // namespace

RecordingCountdownWindow::RecordingCountdownWindow(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(size);
    setNumber(0);
}

void RecordingCountdownWindow::setNumber(qint64 number)
{
    number_ = number;
    setAccessibleName(RecordingCountdownController::spoken(number));
    update();
}

void RecordingCountdownWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont pillFont = systemFont(12, QFont::Medium);
    const QString hint = tr("Esc cancels");
    const QFontMetricsF metrics(pillFont);
    const QSizeF pill(metrics.horizontalAdvance(hint) + 20, metrics.height() + 8);
    const double total = 170 + 12 + pill.height();
    const double top = (height() - total) / 2;
    const QRectF circle((width() - 170) / 2.0, top, 170, 170);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawEllipse(circle);
    painter.setPen(QPen(QBrush(Brand::gradient(circle)), 3));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    QFont numberFont = systemFont(88, QFont::Bold);
    numberFont.setPixelSize(88);
    painter.setFont(numberFont);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, QString::number(number_));

    const QRectF pillRect((width() - pill.width()) / 2, circle.bottom() + 12, pill.width(),
                          pill.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawRoundedRect(pillRect, pillRect.height() / 2, pillRect.height() / 2);
    painter.setFont(pillFont);
    painter.setPen(Qt::white);
    painter.drawText(pillRect, Qt::AlignCenter, hint);
}

void RecordingCountdownWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (onEscape)
            onEscape();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

RecordingControlBarView::RecordingControlBarView(Handlers handlers, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers))
{
    setAccessibleName(tr("Recording controls"));
    setFixedSize(int(RecordingBarLayout::width), int(RecordingBarLayout::height));
    setAttribute(Qt::WA_TranslucentBackground);
    refresh();
}

QSize RecordingControlBarView::sizeHint() const
{
    return {int(RecordingBarLayout::width), int(RecordingBarLayout::height)};
}

void RecordingControlBarView::setInput(const RecordingBarLook::Input& input)
{
    input_ = input;
    refresh();
}

void RecordingControlBarView::refresh()
{
    RecordingBarLook::Input input = input_;
    input.more = more_;
    const QString spokenBefore = look_.spokenValue;
    look_ = RecordingBarLook::of(input);
    setAccessibleDescription(look_.spokenValue);
    if (look_.spokenValue != spokenBefore && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, look_.spokenValue);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

QRectF RecordingControlBarView::controlRect(Control control) const
{
    const double h = height();
    if (control == Control::stop) {
        const QFontMetricsF metrics(systemFont(13, QFont::DemiBold));
        const double textWidth = std::max(metrics.horizontalAdvance(look_.pillText),
                                          metrics.horizontalAdvance(QStringLiteral("0:00:00")));
        return {9, (h - 30) / 2, 10 + 11 + 6 + textWidth + 10, 30};
    }
    double right = width() - 9;
    if (look_.showsMenu) {
        const QFontMetricsF metrics(font());
        const QRectF close(right - 28, (h - 28) / 2, 28, 28);
        if (control == Control::closeMenu)
            return close;
        const double openWidth = metrics.horizontalAdvance(tr("Open the recorder")) + 20;
        const QRectF open(close.left() - 6 - openWidth, (h - 26) / 2, openWidth, 26);
        if (control == Control::openRecorder)
            return open;
        const double hideWidth = metrics.horizontalAdvance(tr("Hide this bar")) + 20;
        if (control == Control::hide)
            return {open.left() - 6 - hideWidth, (h - 26) / 2, hideWidth, 26};
        return {};
    }
    for (auto it = barControls.rbegin(); it != barControls.rend(); ++it) {
        const QRectF box(right - 28, (h - 28) / 2, 28, 28);
        if (*it == control)
            return box;
        right = box.left() - 6;
    }
    return {};
}

bool RecordingControlBarView::enabled(Control control) const
{
    switch (control) {
    case Control::stop:
        return look_.stopEnabled;
    case Control::microphone:
        return look_.micEnabled;
    case Control::pause:
        return look_.pauseEnabled;
    case Control::restart:
        return look_.restartEnabled;
    case Control::discard:
        return look_.discardEnabled;
    case Control::more:
        return look_.moreEnabled;
    case Control::hide:
    case Control::openRecorder:
    case Control::closeMenu:
        return look_.showsMenu;
    }
    return false;
}

void RecordingControlBarView::click(Control control)
{
    if (controlRect(control).isEmpty() || !enabled(control))
        return;
    auto call = [](const std::function<void()>& handler) {
        if (handler)
            handler();
    };
    switch (control) {
    case Control::stop:
        call(handlers_.stop);
        break;
    case Control::microphone:
        call(handlers_.toggleMicrophone);
        break;
    case Control::pause:
        call(handlers_.pauseOrResume);
        break;
    case Control::restart:
        call(handlers_.restart);
        break;
    case Control::discard:
        call(handlers_.discard);
        break;
    case Control::more:
        more_ = true;
        refresh();
        break;
    case Control::hide:
        more_ = false;
        refresh();
        call(handlers_.hideBar);
        break;
    case Control::openRecorder:
        more_ = false;
        refresh();
        call(handlers_.openRecorder);
        break;
    case Control::closeMenu:
        more_ = false;
        refresh();
        break;
    }
}

void RecordingControlBarView::mousePressEvent(QMouseEvent* event)
{
    for (const Control control :
         {Control::stop, Control::microphone, Control::pause, Control::restart, Control::discard,
          Control::more, Control::hide, Control::openRecorder, Control::closeMenu}) {
        if (controlRect(control).contains(event->position())) {
            click(control);
            event->accept();
            return;
        }
    }
    // The background moves the bar.
    event->ignore();
}

void RecordingControlBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 32, 36, 235));
    painter.drawRoundedRect(bar, 12, 12);
    if (look_.paused) {
        painter.setBrush(
            QColor(pausedOrange.red(), pausedOrange.green(), pausedOrange.blue(), 204));
        painter.drawRoundedRect(bar, 12, 12);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(look_.paused ? pausedOrange : QColor(255, 255, 255, 20), 1));
    painter.drawRoundedRect(bar, 12, 12);

    const QRectF pill = controlRect(Control::stop);
    QColor red = liveRed;
    red.setAlphaF(look_.pillOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(red);
    painter.drawRoundedRect(pill, 7, 7);
    painter.fillRect(QRectF(pill.left() + 10, pill.center().y() - 4.5, 9, 9), Qt::white);
    painter.setFont(systemFont(13, QFont::DemiBold));
    painter.setPen(Qt::white);
    painter.drawText(pill.adjusted(10 + 11 + 6, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     look_.pillText);
    if (look_.paused) {
        painter.setFont(systemFont(12, QFont::DemiBold));
        painter.drawText(QRectF(pill.right() + 6, 0, 80, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, tr("Paused"));
    }

    if (look_.showsMenu) {
        painter.setFont(font());
        for (const auto& [control, text] :
             {std::pair{Control::hide, tr("Hide this bar")},
              std::pair{Control::openRecorder, tr("Open the recorder")}}) {
            const QRectF box = controlRect(control);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, 40));
            painter.drawRoundedRect(box, 6, 6);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, text);
        }
        drawGlyph(painter, controlRect(Control::closeMenu), Control::closeMenu, look_, Qt::white);
        return;
    }
    for (const Control control : barControls) {
        QColor color = control == Control::microphone && look_.mic == RecordingMicState::muted
                           ? pausedOrange
                           : QColor(Qt::white);
        if (!enabled(control))
            color.setAlphaF(0.35);
        drawGlyph(painter, controlRect(control), control, look_, color);
    }
}

RecordingOverlayView::RecordingOverlayView(RecordingOverlayController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller)
{
    setAccessibleName(tr("Choose what to record"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    if (controller) {
        resize(controller->bounds().size().toSize());
        connect(controller, &RecordingOverlayController::changed, this,
                qOverload<>(&QWidget::update));
        connect(controller, &RecordingOverlayController::movedToScreen, this, [this] {
            if (controller_)
                resize(controller_->bounds().size().toSize());
        });
    }
}

QPointF RecordingOverlayView::toOverlay(QPointF point) const
{
    return {point.x(), height() - point.y()};
}

QRectF RecordingOverlayView::toWidget(const QRectF& rect) const
{
    return {rect.left(), height() - rect.bottom(), rect.width(), rect.height()};
}

QRectF RecordingOverlayView::cardFrame() const
{
    if (!controller_ || controller_->dragging())
        return {};
    const QSizeF size(cardSize.width(),
                      cardSize.height() + (controller_->offersSameArea() ? 30 : 0));
    return RecordingOverlayLayout::cardFrame(size, controller_->targetRect(), controller_->bounds(),
                                             controller_->kind())
        .toAlignedRect();
}

QRectF RecordingOverlayView::closeButton() const
{
    const QRectF card = toWidget(cardFrame());
    return card.isEmpty() ? QRectF() : QRectF(card.right() - 14 - 24, card.top() + 44, 24, 24);
}

QRectF RecordingOverlayView::startButton() const
{
    const QRectF card = toWidget(cardFrame());
    return card.isEmpty() ? QRectF() : QRectF(card.left() + 14, card.top() + 76, 292, 50);
}

QRectF RecordingOverlayView::sameAreaButton() const
{
    if (!controller_ || !controller_->offersSameArea())
        return {};
    const QRectF card = toWidget(cardFrame());
    const double width = QFontMetricsF(systemFont(11, QFont::Normal))
                             .horizontalAdvance(tr("Same area as last time")) +
                         20;
    return card.isEmpty() ? QRectF() : QRectF(card.left() + 14, card.top() + 136, width, 24);
}

bool RecordingOverlayView::onCard(QPointF point) const
{
    return toWidget(cardFrame()).contains(point);
}

void RecordingOverlayView::paintOverlay(QPainter& painter, QSize size,
                                        const std::optional<QRectF>& target,
                                        const RecordingAreaEditor& editor, RecordingKind kind,
                                        const QString& sizeLabel)
{
    const double height = size.height();
    auto toWidget = [height](const QRectF& rect) {
        return QRectF(rect.left(), height - rect.bottom(), rect.width(), rect.height());
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor dim(0, 0, 0, 115);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    const QRectF hole = target ? toWidget(*target).intersected(bounds) : QRectF();
    if (!hole.isNull() && hole.width() > 0) {
        // Four bands around the hole: the same picture as an even-odd path, drawn as plain fills.
        painter.fillRect(QRectF(0, 0, bounds.width(), hole.top()), dim);
        painter.fillRect(QRectF(0, hole.bottom(), bounds.width(), bounds.height() - hole.bottom()),
                         dim);
        painter.fillRect(QRectF(0, hole.top(), hole.left(), hole.height()), dim);
        painter.fillRect(
            QRectF(hole.right(), hole.top(), bounds.width() - hole.right(), hole.height()), dim);
        painter.setPen(QPen(Brand::violet(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(hole.adjusted(1, 1, -1, -1));
    } else {
        painter.fillRect(bounds, dim);
    }
    if (kind == RecordingKind::area && editor.selection) {
        for (const auto& [handle, square] : editor.handleRects()) {
            const QRectF box = toWidget(square);
            painter.fillRect(box, Qt::white);
            painter.setPen(QPen(Brand::violet(), 1));
            painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        if (!sizeLabel.isEmpty()) {
            painter.setRenderHint(QPainter::Antialiasing);
            QFont font = systemFont(12, QFont::Medium);
            font.setStyleHint(QFont::Monospace);
            const QFontMetricsF metrics(font);
            const QRectF area = *editor.selection;
            QRectF box(area.left(), area.bottom() + 6, metrics.horizontalAdvance(sizeLabel) + 12,
                       metrics.height() + 6);
            if (box.bottom() > editor.bounds.bottom())
                box.moveTop(area.top() - box.height() - 6);
            box = toWidget(RecordingAreaEditor::clamp(box, editor.bounds));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 191));
            painter.drawRoundedRect(box, 4, 4);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(box, Qt::AlignCenter, sizeLabel);
        }
    }
    painter.restore();
}

void RecordingOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!controller_) {
        paintOverlay(painter, size(), std::nullopt, RecordingAreaEditor{}, RecordingKind::area,
                     QString());
        return;
    }
    paintOverlay(painter, size(), controller_->targetRect(), controller_->editor(),
                 controller_->kind(),
                 controller_->dragging() ? controller_->sizeText() : QString());
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF card = toWidget(cardFrame());
    if (card.isEmpty())
        return;
    // The label pill above the card's body.
    const QString title = controller_->title();
    const QString size = controller_->sizeText();
    const QFont titleFont = systemFont(13, QFont::DemiBold);
    const QFont sizeFont = systemFont(12, QFont::Medium);
    const double pillWidth =
        QFontMetricsF(titleFont).horizontalAdvance(title) +
        (size.isEmpty() ? 0 : 6 + QFontMetricsF(sizeFont).horizontalAdvance(size)) + 24;
    const QRectF pill(card.center().x() - pillWidth / 2, card.top(), pillWidth, 28);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 178));
    painter.drawRoundedRect(pill, 14, 14);
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    painter.drawText(QRectF(pill.left() + 12, pill.top(), titleWidth + 1, pill.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, title);
    if (!size.isEmpty()) {
        painter.setFont(sizeFont);
        painter.setPen(QColor(255, 255, 255, 178));
        painter.drawText(
            QRectF(pill.left() + 18 + titleWidth, pill.top(), pillWidth, pill.height()),
            Qt::AlignVCenter | Qt::AlignLeft, size);
    }

    const QRectF body(card.left(), card.top() + 38, card.width(), card.height() - 38);
    painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter.setBrush(QColor(40, 40, 46, 240));
    painter.drawRoundedRect(body, 14, 14);
    painter.setFont(systemFont(11, QFont::Normal));
    painter.setPen(QColor(255, 255, 255, 170));
    const QString header = controller_->canStart()
                               ? tr("Ready to record")
                               : tr("Drag to choose an area, or click to record the whole screen.");
    painter.drawText(QRectF(body.left() + 14, body.top() + 8, body.width() - 60, 32),
                     Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, header);
    const QRectF close = closeButton();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 31));
    painter.drawEllipse(close);
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = close.center();
    painter.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
    painter.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));

    const QRectF start = startButton();
    painter.setOpacity(controller_->canStart() ? 1.0 : 0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(Brand::gradient(start)));
    painter.drawRoundedRect(start, 10, 10);
    Symbols::paint(painter, QRectF(start.left() + 14, start.center().y() - 11, 22, 22),
                   QStringLiteral("record.circle.fill"), Qt::white);
    painter.setPen(Qt::white);
    painter.setFont(systemFont(15, QFont::DemiBold));
    painter.drawText(start.adjusted(46, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     tr("Start recording"));
    painter.setOpacity(1);
    const QRectF same = sameAreaButton();
    if (!same.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 40));
        painter.drawRoundedRect(same, 6, 6);
        painter.setPen(Qt::white);
        painter.setFont(systemFont(11, QFont::Normal));
        painter.drawText(same, Qt::AlignCenter, tr("Same area as last time"));
    }
}

void RecordingOverlayView::mousePressEvent(QMouseEvent* event)
{
    if (!controller_)
        return;
    const QPointF at = event->position();
    if (event->button() == Qt::RightButton) {
        controller_->rightMouseDown();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (closeButton().contains(at)) {
        controller_->rightMouseDown();
        return;
    }
    if (startButton().contains(at)) {
        controller_->start();
        return;
    }
    if (sameAreaButton().contains(at)) {
        controller_->sameArea();
        return;
    }
    controller_->mouseDown(toOverlay(at), onCard(at));
}

void RecordingOverlayView::mouseMoveEvent(QMouseEvent* event)
{
    if (controller_ && (event->buttons() & Qt::LeftButton))
        controller_->mouseDragged(toOverlay(event->position()));
}

void RecordingOverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    if (controller_ && event->button() == Qt::LeftButton)
        controller_->mouseUp(toOverlay(event->position()), onCard(event->position()));
}

void RecordingOverlayView::keyPressEvent(QKeyEvent* event)
{
    using C = RecordingOverlayController;
    int code = -1;
    switch (event->key()) {
    case Qt::Key_Return:
        code = C::returnKey;
        break;
    case Qt::Key_Enter:
        code = C::enterKey;
        break;
    case Qt::Key_Escape:
        code = C::escapeKey;
        break;
    case Qt::Key_Left:
        code = C::left;
        break;
    case Qt::Key_Right:
        code = C::right;
        break;
    case Qt::Key_Up:
        code = C::up;
        break;
    case Qt::Key_Down:
        code = C::down;
        break;
    default:
        break;
    }
    if (controller_ && code >= 0 &&
        controller_->keyPress(code, event->modifiers().testFlag(Qt::ShiftModifier))) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
