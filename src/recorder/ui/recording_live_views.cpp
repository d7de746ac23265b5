/*
 * Draws the widgets shown around and during a recording and passes their input on: a countdown, a
 * control bar, a set-up card and a full-display overlay with its window. The bar boils its input
 * down to one look, which painting, hit testing and clicks all read. The card shows the stored
 * preferences, writes choices back to the store, and refreshes when the store or the controller
 * signals a change. The overlay view holds the card, flips between widget coordinates (y down) and
 * the controller's (y up), and hands mouse and keys to the controller. The window holds the
 * keyboard while it is up and takes itself down once, when the controller closes or is destroyed.
 */
#include "recorder/ui/recording_live_views.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "platform/panel_windows.h"
#include "platform/platform.h"
#include "recorder/recording_countdown.h"
#include "recorder/recording_overlay.h"
#include "recorder/recording_privacy.h"
#include "recorder/recording_style.h"
#include "settings/app_prefs.h"
#include "settings/prefs_store.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <array>

namespace {

const QColor liveRed(230, 45, 45);

// Where the window system blends no translucent windows with what lies behind, a window's
// transparent parts would show black: its shape is cut to what it draws instead.
bool recordingShapesWindows()
{
    // With no platform installed, or one without panel windows, the answer is no: the windows then
    // keep their full rectangle and count on translucency.
    const platform::Platform* system = platform::Platform::currentIfInstalled();
    platform::PanelWindows* panels = system ? system->panelWindows() : nullptr;
    return panels && !panels->blendsTranslucency();
}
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
    // The glyphs are drawn at fixed offsets from the box's centre, so moving the box moves them
    // unchanged, but a larger box does not enlarge them. Only the trash symbol is fitted to the
    // box.
    const QPointF c = box.center();
    painter.save();
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (control) {
    case Control::microphone: {
        const QRectF capsule(c.x() - 3, c.y() - 8, 6, 10);
        // An absent microphone is an outline, a muted one is filled; both get the slash below,
        // since that is drawn for every state but on.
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
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock.
        // Starting at 180° and sweeping 180° gives the lower half, a cup whose lowest point is 5
        // below the centre, where the stem starts.
        painter.drawArc(QRectF(c.x() - 6, c.y() - 5, 12, 10), 180 * 16, 180 * 16);
        painter.drawLine(QPointF(c.x(), c.y() + 5), QPointF(c.x(), c.y() + 8));
        if (look.mic != RecordingMicState::on)
            painter.drawLine(QPointF(c.x() - 7, c.y() - 8), QPointF(c.x() + 7, c.y() + 8));
        break;
    }
    case Control::pause:
        // The glyph shows what a click will do, not the present state: a play triangle while
        // paused, two bars while recording.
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
        // The arc runs from 100° through 280° to 380°, that is 20°, and leaves a gap of 80° at the
        // upper right. Its start lies about 1 left of and 6 above the centre, where the
        // arrowhead's base is put so that it points into the gap.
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
    // These three are painted by the bar itself as a pill or as text boxes, so they have no glyph.
    // Naming them instead of using a default lets a compiler warn when a new control is not
    // handled here.
    case Control::stop:
    case Control::hide:
    case Control::openRecorder:
        break;
    }
    painter.restore();
}

// Left to right as they appear. controlRect walks the array backwards from the bar's right end and
// paintEvent walks it forwards, so changing the order here moves both the drawing and the click
// areas. Stop is not listed because it has its own place at the left.
constexpr std::array barControls{
    RecordingControlBarView::Control::microphone, RecordingControlBarView::Control::pause,
    RecordingControlBarView::Control::restart, RecordingControlBarView::Control::discard,
    RecordingControlBarView::Control::more};

} // namespace

// The window accepts focus because Escape arrives as a key press. Setting the number to 0 gives it
// an accessible name before the first real number comes.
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

// The circle (170), a gap of 12 and the hint pill are centred as one block. The pill is measured
// from the translated hint plus 10 at either side, so a longer translation widens it.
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
    const QRectF pillBox((width() - pill.width()) / 2, circle.bottom() + 12, pill.width(),
                         pill.height());
    if (recordingShapesWindows()) {
        const QRegion shape =
            QRegion(circle.toAlignedRect(), QRegion::Ellipse) +
            QRegion(pillBox.toAlignedRect(), QRegion::Ellipse) +
            QRegion(pillBox.adjusted(pillBox.height() / 2, 0, -pillBox.height() / 2, 0)
                        .toAlignedRect());
        // Setting a mask can bring on another paint, so it is set only when the shape differs from
        // the present one. Without the test, painting could keep causing itself.
        if (mask() != shape)
            setMask(shape);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 140));
    painter.drawEllipse(circle);
    painter.setPen(QPen(QBrush(Brand::gradient(circle)), 3));
    painter.setBrush(Qt::NoBrush);
    // Half the pen's width of 3 falls on either side of the path, so moving the path in by 1.5
    // keeps the ring's outer edge on the circle.
    painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    QFont numberFont = systemFont(88, QFont::Bold);
    // A pixel size replaces the point size given above, so the number keeps its proportion to the
    // 170 circle whatever the screen's points-to-pixels ratio.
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

// Escape is accepted even when no handler is set, so it does not travel on to a parent. Other keys
// get the default handling.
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

// The input is kept because refresh also runs without a new one, when the menu opens or closes.
void RecordingControlBarView::setInput(const RecordingBarLook::Input& input)
{
    input_ = input;
    refresh();
}

// Works out the look again; everything that changes the input or the menu flag must end here, or
// the painting, the click areas and the spoken text would go on using the old look. Whether the
// menu is open belongs to this view, so it replaces what the input says, and new input arriving
// while the menu is open leaves it open.
void RecordingControlBarView::refresh()
{
    RecordingBarLook::Input input = input_;
    input.more = more_;
    const QString spokenBefore = look_.spokenValue;
    look_ = RecordingBarLook::of(input);
    setAccessibleDescription(look_.spokenValue);
    // Screen readers are told only when the spoken text has really changed. A refresh that leaves
    // it the same stays silent.
    if (look_.spokenValue != spokenBefore && QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, look_.spokenValue);
        QAccessible::updateAccessibility(&event);
    }
    update();
}

// The one source of the bar's geometry, for painting and for clicks. A control that is not shown
// now gets an empty rectangle, which contains no point and which click refuses; so while the menu
// is open, the microphone, pause, restart, discard and more controls cannot be hit.
QRectF RecordingControlBarView::controlRect(Control control) const
{
    const double h = height();
    if (control == Control::stop) {
        const QFontMetricsF metrics(systemFont(13, QFont::DemiBold));
        // Room is kept for at least "0:00:00", so the pill does not change its width as a shorter
        // time counts up. A wider text still makes it grow.
        const double textWidth = std::max(metrics.horizontalAdvance(look_.pillText),
                                          metrics.horizontalAdvance(QStringLiteral("0:00:00")));
        // The text starts 10 + 11 + 6 = 27 from the pill's left edge and keeps 10 free at its
        // right. paintEvent uses the same sums, so both must change together.
        return {9, (h - 30) / 2, 10 + 11 + 6 + textWidth + 10, 30};
    }
    double right = width() - 9;
    // The menu is laid out from the right: close, then open, then hide. The widths come from the
    // translated texts in the widget's own font, so paintEvent must draw the same texts in that
    // font or they will not fit their boxes.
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
        // With boxes of 28 and gaps of 6, "more" spans width − 37 to width − 9, and discard, the
        // next one to its left, width − 71 to width − 43.
        const QRectF box(right - 28, (h - 28) / 2, 28, 28);
        if (*it == control)
            return box;
        right = box.left() - 6;
    }
    return {};
}

// The first six follow the look's own flags; the three menu entries can be used just while the
// menu is shown. The final return is for a value outside the enumeration.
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

// Carries out a control as if it were pressed, and can be called without a mouse event, so it
// checks for itself that the control is shown and enabled. Handlers that were not set are skipped.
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
        // The menu is closed and the look refreshed before the handler runs, so the bar is in its
        // normal state whatever the handler does. The handler comes last, and nothing here touches
        // the view after it.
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

// Controls act on the press, not on the release. A press on a disabled control is still accepted
// although click does nothing with it, so it does not start moving the bar.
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
    // A mask belongs to a top-level window, so the view shapes the one it sits in. The outline is
    // in the view's own coordinates and fits as long as the view lies at that window's origin. As
    // with the countdown, the mask is set only when it differs.
    if (recordingShapesWindows() && !isWindow() && window()) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), 12, 12);
        const QRegion shape(outline.toFillPolygon().toPolygon());
        if (window()->mask() != shape)
            window()->setMask(shape);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half unit of inset puts the 1-wide border's full width inside the widget instead of
    // cutting off its outer half.
    const QRectF bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 32, 36, 235));
    painter.drawRoundedRect(bar, 12, 12);
    // The pause colour is laid over the dark bar at 80 % (204 of 255), so some of the dark shows
    // through and the white text still stands out.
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

    // The menu takes the place of the control glyphs, hence the return at its end; the stop pill
    // is painted before this and remains.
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
        // Orange marks a muted microphone, while an absent one stays white and differs by its
        // outline. A disabled control keeps its colour and is faded to 35 %.
        QColor color = control == Control::microphone && look_.mic == RecordingMicState::muted
                           ? pausedOrange
                           : QColor(Qt::white);
        if (!enabled(control))
            color.setAlphaF(0.35);
        drawGlyph(painter, controlRect(control), control, look_, color);
    }
}

namespace {

// The card's start button: the brand gradient with the record symbol, "Start recording" and the
// style's line; at 40 % while nothing can start. The style menu's chevron sits at its end.
class RecordingCardStartButton final : public QPushButton {
public:
    explicit RecordingCardStartButton(QWidget* parent) : QPushButton(parent)
    {
        setFixedHeight(52);
        setCursor(Qt::PointingHandCursor);
        // This class has no Q_OBJECT, so its own tr would look the text up under QPushButton.
        // Going through the card's tr keeps the translation with the card's other texts.
        setAccessibleName(RecordingOverlayCard::tr("Start recording"));
    }
    // The button never sets a text of its own; what it says is painted. The line is therefore also
    // given as the accessible description, or screen readers would not learn the style.
    void setLine(const QString& line)
    {
        line_ = line;
        setAccessibleDescription(line);
        update();
    }
    QSize sizeHint() const override { return {292, 52}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        const QRectF box = QRectF(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QBrush(Brand::gradient(box)));
        painter.drawRoundedRect(box, 10, 10);
        Symbols::paint(painter, QRectF(14, box.center().y() - 11, 22, 22),
                       QStringLiteral("record.circle.fill"), Qt::white);
        painter.setPen(Qt::white);
        painter.setFont(systemFont(15, QFont::DemiBold));
        const double textLeft = 14 + 22 + 10;
        // The 40 kept free at the right make room for the chevron: 26 wide, 10 from the edge, and
        // 4 to spare. At a width of 292 the text gets 292 − 46 − 40 = 206, and a longer style line
        // is cut with an ellipsis.
        const QRectF text(textLeft, 6, box.width() - textLeft - 40, box.height() - 12);
        painter.drawText(text, Qt::AlignTop | Qt::AlignLeft,
                         RecordingOverlayCard::tr("Start recording"));
        // Multiplied rather than set, so the line stays fainter than the title in both states:
        // 0.85 when enabled, 0.4 × 0.85 = 0.34 when disabled.
        painter.setOpacity(painter.opacity() * 0.85);
        painter.setFont(systemFont(11, QFont::Normal));
        const QString line =
            QFontMetricsF(painter.font()).elidedText(line_, Qt::ElideRight, text.width());
        painter.drawText(text, Qt::AlignBottom | Qt::AlignLeft, line);
    }

private:
    QString line_;
};

// The card's small round buttons: the close cross and the style menu's chevron.
class RecordingCardRoundButton final : public QToolButton {
public:
    enum class Glyph : std::uint8_t { cross, chevron };
    // The side is both width and height, which makes the painted ellipse a circle. The alpha is
    // that of the white fill at rest; hovering adds 30, so the close button goes from 31 to 61.
    // The sum must stay within 255.
    RecordingCardRoundButton(Glyph glyph, int side, int alpha, QWidget* parent)
        : QToolButton(parent), glyph_(glyph), alpha_(alpha)
    {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        // With auto raise a tool button repaints as the pointer enters and leaves, which brings
        // the hover fill up to date.
        setAutoRaise(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, underMouse() ? alpha_ + 30 : alpha_));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = QRectF(rect()).center();
        if (glyph_ == Glyph::cross) {
            painter.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
            painter.drawLine(c + QPointF(4, -4), c + QPointF(-4, 4));
        } else {
            painter.drawPolyline(
                QPolygonF{c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)});
        }
    }

private:
    Glyph glyph_;
    int alpha_;
};

// A fixed dark palette, so the card's light text does not depend on the desktop's theme. The
// two-argument setColor writes all colour groups, so the disabled colours must be set after it or
// they would be overwritten.
QPalette recordingCardPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(40, 40, 46));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(58, 58, 66));
    palette.setColor(QPalette::AlternateBase, QColor(50, 50, 58));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(64, 64, 72));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::Highlight, Brand::accent());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(255, 255, 255, 150));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
    return palette;
}

// The height of the label pill above the card's body. The layout's top margin and paintEvent both
// build on it, so the widgets stay inside the painted body when it changes.
constexpr int recordingCardPill = 28;

} // namespace

// Builds the card once; later changes go through refresh. Either pointer may be null: without a
// store the default preferences are shown and edits are dropped, without a controller nothing can
// start.
RecordingOverlayCard::RecordingOverlayCard(RecordingOverlayController* controller,
                                           PrefsStore* store, QWidget* parent)
    : QWidget(parent), controller_(controller), store_(store)
{
    setObjectName(QStringLiteral("recordingCard"));
    setPalette(recordingCardPalette());
    setAttribute(Qt::WA_TranslucentBackground);
    // Less the margins of 14 at either side this leaves 292 for the content, which is also the
    // width the start button asks for.
    setFixedWidth(320);
    auto* outer = new QVBoxLayout(this);
    // The pill above the body, which starts 10 points under it.
    outer->setContentsMargins(14, recordingCardPill + 10 + 14, 14, 14);
    outer->setSpacing(12);

    auto* headerRow = new QHBoxLayout;
    headerRow->setSpacing(8);
    header_ = new QLabel(this);
    header_->setWordWrap(true);
    header_->setFont(systemFont(11, QFont::Normal));
    header_->setForegroundRole(QPalette::PlaceholderText);
    headerRow->addWidget(header_, 1);
    close_ = new RecordingCardRoundButton(RecordingCardRoundButton::Glyph::cross, 24, 31, this);
    close_->setToolTip(tr("Cancel (Esc)"));
    close_->setAccessibleName(tr("Cancel (Esc)"));
    headerRow->addWidget(close_, 0, Qt::AlignTop);
    outer->addLayout(headerRow);

    // The chevron lies over the start button's end as its sibling, not its child: it opens its
    // menu while nothing can start yet.
    auto* startHolder = new QWidget(this);
    auto* startCell = new QGridLayout(startHolder);
    startCell->setContentsMargins(0, 0, 0, 0);
    auto* start = new RecordingCardStartButton(startHolder);
    start_ = start;
    style_ = new RecordingCardRoundButton(RecordingCardRoundButton::Glyph::chevron, 26, 46, startHolder);
    style_->setToolTip(tr("Recording style"));
    style_->setAccessibleName(tr("Recording style"));
    style_->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(style_);
    auto* styles = new QActionGroup(menu);
    for (const RecordingStyle each : {RecordingStyle::quick, RecordingStyle::edit}) {
        QAction* action = menu->addAction(RecordingStyleText::startLine(each));
        action->setCheckable(true);
        action->setData(int(each));
        styles->addAction(action);
        // An action's triggered signal comes from a user's choice, not from setChecked, so the
        // tick set by refresh does not come back as an edit.
        connect(action, &QAction::triggered, this,
                [this, each] { edit([each](RecordingPrefs& prefs) { prefs.style = each; }); });
    }
    style_->setMenu(menu);
    startCell->addWidget(start_, 0, 0);
    auto* styleRow = new QHBoxLayout;
    styleRow->setContentsMargins(0, 0, 10, 0);
    styleRow->addStretch(1);
    styleRow->addWidget(style_, 0, Qt::AlignVCenter);
    // Both go into the same grid cell and so lie over each other. The stretch pushes the chevron
    // to the right end, and raising it keeps it in front, so it gets the clicks there instead of
    // the start button.
    startCell->addLayout(styleRow, 0, 0);
    style_->raise();
    outer->addWidget(startHolder);

    // The countdown and the switches side by side, or one over the other when a row of them
    // is wider than the card.
    options_ = new QBoxLayout(QBoxLayout::LeftToRight);
    options_->setSpacing(0);
    countdown_ = new QComboBox(this);
    countdown_->setToolTip(tr("Countdown"));
    countdown_->setAccessibleName(tr("Countdown"));
    // The seconds are stored as each entry's data, as qint64, because refresh looks the entry up
    // by value and the handler reads it back. The entry for 0 must stay first: refresh falls back
    // to index 0 for a stored value that is not listed.
    for (const qint64 seconds : {0, 3, 5, 10})
        countdown_->addItem(RecordingCountdownModel::label(seconds), QVariant::fromValue(seconds));
    // The countdown's clock face, for the eye only.
    QPixmap face(QSize(16, 16) * devicePixelRatioF());
    face.setDevicePixelRatio(devicePixelRatioF());
    face.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the pixmap before the
        // label takes it.
        QPainter painter(&face);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(QRectF(2, 3, 12, 12));
        painter.drawLine(QPointF(8, 9), QPointF(8, 5.5));
        painter.drawLine(QPointF(6, 1), QPointF(10, 1));
    }
    auto* clock = new QLabel(this);
    clock->setPixmap(face);
    auto* countdownGroup = new QHBoxLayout;
    countdownGroup->setSpacing(6);
    countdownGroup->addWidget(clock);
    countdownGroup->addWidget(countdown_);
    options_->addLayout(countdownGroup);
    // The layout owns the spacer; the pointer is kept so that arrangeOptions can resize it. That
    // method finds the countdown group at index 0 and the switches at index 2, so the order of
    // these three items must stay.
    optionsGap_ = new QSpacerItem(12, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    options_->addSpacerItem(optionsGap_);
    auto* switches = new QHBoxLayout;
    switches->setSpacing(12);
    camera_ = new QCheckBox(tr("Camera"), this);
    camera_->setToolTip(tr("Camera"));
    microphone_ = new QCheckBox(tr("Microphone"), this);
    microphone_->setToolTip(tr("Microphone"));
    for (QCheckBox* each : {camera_, microphone_}) {
        each->setFont(systemFont(11, QFont::Normal));
        switches->addWidget(each);
    }
    options_->addLayout(switches);
    outer->addLayout(options_);

    sameArea_ = new QPushButton(tr("Same area as last time"), this);
    sameArea_->setFont(systemFont(11, QFont::Normal));
    outer->addWidget(sameArea_, 0, Qt::AlignLeft);

    // The cross takes the same path as a right click, so both ways of cancelling behave alike.
    connect(close_, &QToolButton::clicked, this, [this] {
        if (controller_)
            controller_->rightMouseDown();
    });
    connect(start_, &QPushButton::clicked, this, [this] {
        if (controller_)
            controller_->start();
    });
    connect(sameArea_, &QPushButton::clicked, this, [this] {
        if (controller_)
            controller_->sameArea();
    });
    // The activated signal is sent for a user's choice only, so the index set by refresh is not
    // written back. A stored value missing from the list therefore survives until the user picks
    // another.
    connect(countdown_, &QComboBox::activated, this, [this](int index) {
        const qint64 seconds = countdown_->itemData(index).toLongLong();
        edit([seconds](RecordingPrefs& prefs) { prefs.countdown = seconds; });
    });
    // Unlike the signals above, toggled is also sent when refresh sets the box. The refreshing_
    // flag makes edit ignore those.
    connect(camera_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](RecordingPrefs& prefs) { prefs.camera = on; }); });
    connect(microphone_, &QCheckBox::toggled, this,
            [this](bool on) { edit([on](RecordingPrefs& prefs) { prefs.microphone = on; }); });
    if (store_)
        connect(store_, &PrefsStore::configChanged, this, &RecordingOverlayCard::refresh);
    if (controller_)
        connect(controller_, &RecordingOverlayController::changed, this,
                &RecordingOverlayCard::refresh);
    refresh();
}

RecordingPrefs RecordingOverlayCard::prefs() const
{
    return store_ ? store_->config().recording : RecordingPrefs();
}

// Every choice made on the card reaches the store through here. The flag breaks a loop: refresh
// sets a box, the box reports a change, and storing it would signal a changed configuration and
// bring on the next refresh.
void RecordingOverlayCard::edit(const std::function<void(RecordingPrefs&)>& change)
{
    if (refreshing_ || !store_)
        return;
    store_->update([&change](AppPrefs& config) { change(config.recording); });
}

QString RecordingOverlayCard::header() const
{
    return header_->text();
}

// Brings the whole card in line with the preferences and the controller. It can run at any time
// and is the slot for both change signals.
void RecordingOverlayCard::refresh()
{
    // The guard puts back the earlier value rather than false, so a refresh nested in another does
    // not lift the outer one's protection.
    const QScopedValueRollback<bool> guard(refreshing_, true);
    const RecordingPrefs settings = prefs();
    const bool canStart = controller_ && controller_->canStart();
    header_->setText(canStart ? tr("Ready to record")
                              : tr("Drag to choose an area, or click to record the whole screen."));
    start_->setEnabled(canStart);
    // The cast holds because the constructor makes start_ as this class; putting another kind of
    // button there would break it.
    static_cast<RecordingCardStartButton*>(start_)->setLine(
        RecordingStyleText::startLine(settings.style));
    for (QAction* action : style_->menu()->actions())
        action->setChecked(action->data().toInt() == int(settings.style));
    const int index = countdown_->findData(QVariant::fromValue(settings.countdown));
    if (index >= 0)
        countdown_->setCurrentIndex(index);
    else
        countdown_->setCurrentIndex(0);
    // When the camera itself is the thing recorded, the switch for adding it is hidden. The stored
    // choice is left alone.
    camera_->setVisible(!controller_ || controller_->kind() != RecordingKind::camera);
    camera_->setChecked(settings.camera);
    // The box shows the stored choice even where the next statement disables it, so the choice is
    // still there when the format changes back.
    microphone_->setChecked(settings.microphone);
    // A GIF has no sound.
    microphone_->setEnabled(
        !(settings.style == RecordingStyle::quick && settings.format == RecordingFormat::gif));
    sameArea_->setVisible(controller_ && controller_->offersSameArea());
    // This has to follow the changes of visibility, because a hidden switch takes no width and may
    // let the options fit in a row. Resizing comes after it, since stacking makes the card taller.
    arrangeOptions();
    adjustSize();
    update();
}

// Puts the options in a row or a column, whichever fits. The room is 320 − 28 = 292: a countdown
// of 120 with switches of 150 needs 282 and stays in a row, with switches of 170 it needs 302 and
// is stacked.
void RecordingOverlayCard::arrangeOptions()
{
    // The row's width: the countdown group, the least gap, the switches shown.
    const QLayoutItem* countdownGroup = options_->itemAt(0);
    const QLayoutItem* switches = options_->itemAt(2);
    const int row = countdownGroup->sizeHint().width() + 12 + switches->sizeHint().width();
    const QMargins margins = layout()->contentsMargins();
    const bool column = row > width() - margins.left() - margins.right();
    if (column == optionsStacked())
        return;
    options_->setDirection(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    options_->setSpacing(column ? 10 : 0);
    // In a column the spacer gives up its width and stretching, as the layout's spacing of 10
    // separates the groups instead. A layout does not notice changeSize by itself, which is why it
    // is invalidated at the end.
    optionsGap_->changeSize(column ? 0 : 12, 0,
                            column ? QSizePolicy::Fixed : QSizePolicy::Expanding,
                            QSizePolicy::Fixed);
    options_->setAlignment(options_->itemAt(0)->layout(), column ? Qt::AlignLeft : Qt::Alignment());
    options_->setAlignment(options_->itemAt(2)->layout(), column ? Qt::AlignLeft : Qt::Alignment());
    options_->invalidate();
}

// The layout's direction is itself the record of the state, so there is no flag that could
// disagree with it.
bool RecordingOverlayCard::optionsStacked() const
{
    return options_->direction() == QBoxLayout::TopToBottom;
}

void RecordingOverlayCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The label pill: the target's name and its pixel size.
    const QString title = controller_ ? controller_->title() : QString();
    const QString size = controller_ ? controller_->sizeText() : QString();
    const QFont titleFont = systemFont(13, QFont::DemiBold);
    const QFont sizeFont = systemFont(12, QFont::Medium);
    const QString shownTitle = QFontMetricsF(titleFont).elidedText(title, Qt::ElideRight, 360 - 24);
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(shownTitle);
    // The width of the size text includes the gap of 6 before it. It is therefore drawn at 18 +
    // titleWidth: 12 of padding, the title, then the gap.
    const double sizeWidth =
        size.isEmpty() ? 0 : 6 + QFontMetricsF(sizeFont).horizontalAdvance(size);
    const double pillWidth = std::min(double(width()), titleWidth + sizeWidth + 24);
    const QRectF pill((width() - pillWidth) / 2, 0, pillWidth, recordingCardPill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 178));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(Qt::white);
    painter.setFont(titleFont);
    painter.drawText(QRectF(pill.left() + 12, pill.top(), titleWidth + 1, pill.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, shownTitle);
    if (!size.isEmpty()) {
        painter.setFont(sizeFont);
        painter.setPen(QColor(255, 255, 255, 178));
        painter.drawText(
            QRectF(pill.left() + 18 + titleWidth, pill.top(), sizeWidth, pill.height()),
            Qt::AlignVCenter | Qt::AlignLeft, size);
    }
    // The body.
    const QRectF body =
        QRectF(0, recordingCardPill + 10, width(), height() - recordingCardPill - 10)
            .adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(255, 255, 255, 26), 1));
    painter.setBrush(QColor(40, 40, 46, 240));
    painter.drawRoundedRect(body, 14, 14);
}

RecordingOverlayView::RecordingOverlayView(RecordingOverlayController* controller,
                                           PrefsStore* store, QWidget* parent)
    : QWidget(parent), controller_(controller)
{
    setAccessibleName(tr("Choose what to record"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, moves would arrive only while a button is held, and the cursor could not
    // follow the handles under a hovering pointer.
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
    card_ = new RecordingOverlayCard(controller, store, this);
    // Connected after the card is made, and that order matters: Qt calls slots in the order of
    // connection, so the card's own refresh has settled its size before the view asks for it and
    // places the card.
    if (controller)
        connect(controller, &RecordingOverlayController::changed, this,
                &RecordingOverlayView::placeCard);
    placeCard();
}

// The picture is stretched over the whole view beneath the dimming. A null picture leaves the
// background transparent.
void RecordingOverlayView::setBackdrop(const QImage& picture)
{
    backdrop_ = picture;
    update();
}

// The view owns the preview and deletes the earlier one, so the widget passed must not be the one
// already shown. Null just removes it. A new child lies in front of its siblings, so the card is
// raised again afterwards.
void RecordingOverlayView::setCameraPreview(QWidget* preview)
{
    delete preview_;
    preview_ = preview;
    if (!preview)
        return;
    preview->setParent(this);
    preview->show();
    card_->raise();
    placeCard();
}

// Lays the preview over the target and the card where cardFrame says, hiding the card when that is
// empty, as during a drag. Geometry is set only when it differs, because this runs at every change
// the controller reports.
void RecordingOverlayView::placeCard()
{
    if (preview_ && controller_)
        if (const std::optional<QRectF> target = controller_->targetRect())
            if (preview_->geometry() != toWidget(*target).toRect())
                preview_->setGeometry(toWidget(*target).toRect());
    const QRectF frame = cardFrame();
    card_->setVisible(!frame.isEmpty());
    if (!frame.isEmpty() && card_->geometry() != toWidget(frame).toRect())
        card_->setGeometry(toWidget(frame).toRect());
}

void RecordingOverlayView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Flipping the y axis depends on the view's height, so the same target lands elsewhere after a
    // resize and everything is placed again.
    placeCard();
}

// Widget y runs down from the top, the controller's runs up from the bottom. In a view 800 high, y
// 100 becomes 700, and applying it again gives 100 back.
QPointF RecordingOverlayView::toOverlay(QPointF point) const
{
    return {point.x(), height() - point.y()};
}

// In the controller's coordinates the larger y is the upper edge, so bottom() becomes the widget's
// top. With a height of 800, a rectangle from y 100 to 300 comes out from 500 to 700.
QRectF RecordingOverlayView::toWidget(const QRectF& rect) const
{
    return {rect.left(), height() - rect.bottom(), rect.width(), rect.height()};
}

// In the controller's coordinates, so it needs toWidget before it is compared with a mouse
// position. Empty means the card is not to be shown. The result is widened to whole units, as
// widget geometry is in integers.
QRectF RecordingOverlayView::cardFrame() const
{
    if (!controller_ || controller_->dragging() || !card_)
        return {};
    const QSizeF size = card_->sizeHint();
    return RecordingOverlayLayout::cardFrame(size, controller_->targetRect(), controller_->bounds(),
                                             controller_->kind())
        .toAlignedRect();
}

namespace {

// Where a control of the card stands in the overlay view; empty while it is not shown.
QRectF recordingCardControl(const RecordingOverlayView& view, const QWidget* control)
{
    const QRectF card = view.cardFrame();
    // isHidden tells whether the control itself was hidden, not whether it is on screen now, so
    // the answer also holds before the window is shown.
    if (card.isEmpty() || !control || control->isHidden())
        return {};
    // Mapped up to the card and moved by the card's place in the view. The result is in widget
    // coordinates, unlike cardFrame, and can be compared with mouse positions directly.
    return QRectF(control->mapTo(view.card(), QPoint(0, 0)) + view.card()->pos(),
                  QSizeF(control->size()));
}

} // namespace

QRectF RecordingOverlayView::closeButton() const
{
    return recordingCardControl(*this, card_->closeButton());
}

QRectF RecordingOverlayView::startButton() const
{
    return recordingCardControl(*this, card_->startButton());
}

QRectF RecordingOverlayView::sameAreaButton() const
{
    return recordingCardControl(*this, card_->sameAreaButton());
}

// The point is in widget coordinates. While the card is hidden its frame is empty and contains no
// point, so the answer is no.
bool RecordingOverlayView::onCard(QPointF point) const
{
    return toWidget(cardFrame()).contains(point);
}

// Draws from its arguments alone, which lets paintEvent use it without a controller. Target,
// selection and handles come in the controller's coordinates and are flipped with the given size.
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
    // Without antialiasing the bands below meet exactly; blended edges could leave visible seams
    // between them.
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor dim(0, 0, 0, 115);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    const QRectF hole = target ? toWidget(*target).intersected(bounds) : QRectF();
    // For a view of 1000 × 800 and a hole at (200, 100) of 300 × 200, the bands are the top 100
    // rows, the bottom 500 rows, and beside the hole 200 columns at the left and 500 at the right.
    // A target wholly outside the view leaves no hole, and everything is dimmed.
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
            // Still with y up, so this puts the label 6 above the selection on screen. For a
            // selection from y 100 to 300 and a label 22 high it spans 306 to 328; if the bounds
            // end at 320 it goes below instead, from 72 to 94. Only after clamping is it flipped
            // for drawing.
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
    // With no controller left there is no target, so the whole view is simply dimmed.
    if (!controller_) {
        paintOverlay(painter, size(), std::nullopt, RecordingAreaEditor{}, RecordingKind::area,
                     QString());
        return;
    }
    if (!backdrop_.isNull())
        painter.drawImage(QRectF(rect()), backdrop_);
    // The size is passed only during a drag, as the card, which shows it otherwise, is hidden
    // then.
    paintOverlay(painter, size(), controller_->targetRect(), controller_->editor(),
                 controller_->kind(),
                 controller_->dragging() ? controller_->sizeText() : QString());
}

// The card's buttons are tested before the area, so a press on one of them is not also taken as
// the start of a selection. Mouse buttons other than left and right do nothing.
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
    // Tested again because handling the press may have ended the controller.
    if (controller_)
        showCursor(at);
}

void RecordingOverlayView::mouseMoveEvent(QMouseEvent* event)
{
    if (controller_ && (event->buttons() & Qt::LeftButton))
        controller_->mouseDragged(toOverlay(event->position()));
    else
        showCursor(event->position());
}

// The shape tells what a press would do there. Only area selection has special cursors; the card
// and the other kinds keep the arrow. Edge handles get a resize cursor, while corner handles fall
// through to the cross. The hit's handle is optional, and an empty one equals none of the values
// compared.
Qt::CursorShape RecordingOverlayView::cursorAt(QPointF widgetPoint) const
{
    const RecordingKind kind = controller_ ? controller_->kind() : RecordingKind::area;
    if (kind != RecordingKind::area || onCard(widgetPoint) || !controller_)
        return Qt::ArrowCursor;
    const RecordingAreaEditor::Hit hit = controller_->editor().hit(toOverlay(widgetPoint));
    using Handle = RecordingAreaHandle;
    if (hit.handle == Handle::midXminY || hit.handle == Handle::midXmaxY)
        return Qt::SizeVerCursor;
    if (hit.handle == Handle::maxXmidY || hit.handle == Handle::minXmidY)
        return Qt::SizeHorCursor;
    if (!hit.handle && hit.inside)
        return controller_->dragging() ? Qt::ClosedHandCursor : Qt::OpenHandCursor;
    return Qt::CrossCursor;
}

void RecordingOverlayView::showCursor(QPointF widgetPoint)
{
    const Qt::CursorShape shape = cursorAt(widgetPoint);
    // Set only on a change, since this runs at every mouse move.
    if (cursor().shape() != shape)
        setCursor(shape);
}

void RecordingOverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    if (controller_ && event->button() == Qt::LeftButton)
        controller_->mouseUp(toOverlay(event->position()), onCard(event->position()));
    if (controller_)
        showCursor(event->position());
}

// Translates Qt's keys into the controller's codes, with −1 for keys that have none. A key the
// controller does not use goes on to the default handling.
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

RecordingOverlayWindow::RecordingOverlayWindow(
    RecordingOverlayController& controller, std::function<QRect(const platform::Display&)> frame,
    PrefsStore* store, std::function<QImage(const platform::Display&)> backdrop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::BypassWindowManagerHint),
      controller_(&controller), frame_(std::move(frame)), backdrop_(std::move(backdrop))
{
    setObjectName(QStringLiteral("recordingOverlay"));
    setWindowTitle(RecordingOverlayView::tr("Choose what to record"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new RecordingOverlayView(&controller, store, this);
    layout->addWidget(view_);
    // The window takes no focus itself and passes any it is given to the view, which handles the
    // keys.
    setFocusProxy(view_);
    connect(&controller, &RecordingOverlayController::movedToScreen, this,
            &RecordingOverlayWindow::place);
    connect(&controller, &RecordingOverlayController::closed, this,
            &RecordingOverlayWindow::takeDown);
    // Covers a controller destroyed without having closed. When both signals come, the second call
    // does nothing.
    connect(&controller, &QObject::destroyed, this, &RecordingOverlayWindow::takeDown);
    connect(&controller, &RecordingOverlayController::focusHeld, this,
            &RecordingOverlayWindow::holdFocus);
    place();
}

// For a window destroyed without takeDown: the keyboard must not stay grabbed.
RecordingOverlayWindow::~RecordingOverlayWindow()
{
    if (keyboardHeld_)
        if (QWindow* window = windowHandle())
            window->setKeyboardGrabEnabled(false);
}

// Runs at the start and whenever the controller moves to another display. Both functions are
// optional; without them the backdrop or the geometry stays as it was.
void RecordingOverlayWindow::place()
{
    if (!controller_)
        return;
    // Taken before the overlay stands over that display.
    if (backdrop_)
        view_->setBackdrop(backdrop_(controller_->screen()));
    if (frame_)
        setGeometry(frame_(controller_->screen()));
}

void RecordingOverlayWindow::present()
{
    if (takenDown_)
        return;
    // Showing comes first because the native window handle, needed further down, may not exist
    // before it. A window once taken down is never shown again.
    show();
    raise();
    activateWindow();
    view_->setFocus();
    RecordingPrivacy::hide(windowHandle());
    takeKeyboard();
    // Told to screen readers as the description of the overlay now in front.
    const bool area = controller_ && controller_->kind() == RecordingKind::area;
    view_->setAccessibleDescription(
        area ? tr("Drag to choose an area, or click to record the whole screen.")
             : tr("Press Return to start recording, Esc to cancel."));
    if (QAccessible::isActive()) {
        QAccessibleEvent event(view_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

// False lends the keyboard to something else, true takes it back. Clearing keyboardHeld_ alone
// would not do: a pending retry would grab the keyboard again, and lent_ stops that.
void RecordingOverlayWindow::holdFocus(bool take)
{
    if (takenDown_)
        return;
    if (!take) {
        lent_ = true;
        if (QWindow* window = windowHandle(); window && keyboardHeld_)
            window->setKeyboardGrabEnabled(false);
        keyboardHeld_ = false;
        return;
    }
    lent_ = false;
    raise();
    activateWindow();
    view_->setFocus();
    takeKeyboard();
}

void RecordingOverlayWindow::takeKeyboard()
{
    // These flags also end the retries. If lending and taking back leaves two chains of timers
    // running, both stop once one of them has the keyboard.
    if (takenDown_ || keyboardHeld_ || lent_)
        return;
    // The window must be on screen for the grab, and another program may hold the keyboard
    // for a moment: tried again a few times a second while the overlay is up.
    QWindow* window = windowHandle();
    if (window && window->isExposed() && window->setKeyboardGrabEnabled(true)) {
        keyboardHeld_ = true;
        return;
    }
    // The window is the timer's context, so a pending attempt is dropped when the window is
    // destroyed.
    QTimer::singleShot(50, this, &RecordingOverlayWindow::takeKeyboard);
}

void RecordingOverlayWindow::takeDown()
{
    // The exchange sets the flag and tells whether it was set before, so the steps below run once
    // however many signals arrive. Setting it first also stops present, holdFocus and the keyboard
    // retries from acting while the window goes away.
    if (std::exchange(takenDown_, true))
        return;
    // The grab is given up, and the privacy call from present undone, while the native window is
    // still shown and its handle is at hand.
    if (QWindow* window = windowHandle()) {
        if (keyboardHeld_)
            window->setKeyboardGrabEnabled(false);
        RecordingPrivacy::unhide(window);
    }
    keyboardHeld_ = false;
    hide();
    // Released on a later turn: the overlay may be in its own event handling.
    deleteLater();
}
