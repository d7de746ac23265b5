// The control bar while recording: its controls' places, which of them answer, the clicks and
// the painting of the time, the state and the controls' glyphs.
#include "recorder/ui/recording_live_views.h"

#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "recorder/ui/recording_live_views_parts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <array>

namespace {

const QColor liveRed(230, 45, 45);
const QColor pausedOrange(245, 150, 30);

// The catalogue's symbol of a control, as the recorder's state has it; none for the controls
// that show words.
QString controlSymbol(RecordingControlBarView::Control control, const RecordingBarLook& look)
{
    using Control = RecordingControlBarView::Control;
    // There is no default case, so a compiler that checks enum switches can point out a control
    // added later. Controls that leave the switch get an empty symbol, which `drawGlyph` takes as
    // nothing to draw.
    switch (control) {
    case Control::microphone:
        switch (look.mic) {
        case RecordingMicState::on:
            return QStringLiteral("mic.fill");
        case RecordingMicState::muted:
            return QStringLiteral("mic.slash.fill");
        case RecordingMicState::absent:
            return QStringLiteral("mic.slash");
        }
        break;
    case Control::pause:
        return look.paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill");
    case Control::restart:
        return QStringLiteral("arrow.counterclockwise");
    case Control::discard:
        return QStringLiteral("trash");
    case Control::more:
        return QStringLiteral("ellipsis");
    case Control::closeMenu:
        return QStringLiteral("xmark");
    case Control::stop:
    case Control::hide:
    case Control::openRecorder:
        break;
    }
    return {};
}

// The bar's symbols, drawn at 13 points in the middle of a 28 × 28 square.
void drawGlyph(QPainter& painter, const QRectF& box, RecordingControlBarView::Control control,
               const RecordingBarLook& look, const QColor& color)
{
    const QString symbol = controlSymbol(control, look);
    if (symbol.isEmpty())
        return;
    constexpr double side = 13;
    // The symbol is centred: in a 28-wide box starting at 0 the centre is 14, so the symbol runs
    // from 7.5 to 20.5.
    Symbols::paint(painter, QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                   symbol, color);
}

// The stop pill's text: 13, semibold, its digits all of one width.
QFont pillFont()
{
    // With digits of equal width the pill keeps its width while the time counts, as long as the
    // number of characters stays the same. `controlRect` measures with this font and `paintEvent`
    // draws with it, so the two have to share it.
    return BrandFonts::equalDigits(RecordingLiveViewsParts::systemFont(13, QFont::DemiBold));
}

// The controls at the right end, listed from left to right. `controlRect` lays them out from the
// back of this list, so the last entry sits at the right edge.
constexpr std::array barControls{
    RecordingControlBarView::Control::microphone, RecordingControlBarView::Control::pause,
    RecordingControlBarView::Control::restart, RecordingControlBarView::Control::discard,
    RecordingControlBarView::Control::more};

// This order is also the order of the children that assistive tools see. Its size sets the length
// of the table of made interfaces, so a new control has to be added here too.
constexpr std::array allControls{
    RecordingControlBarView::Control::stop,         RecordingControlBarView::Control::microphone,
    RecordingControlBarView::Control::pause,        RecordingControlBarView::Control::restart,
    RecordingControlBarView::Control::discard,      RecordingControlBarView::Control::more,
    RecordingControlBarView::Control::hide,         RecordingControlBarView::Control::openRecorder,
    RecordingControlBarView::Control::closeMenu};

// One painted control of the bar for assistive tools: a button named by its help, with the
// stop pill's spoken state as its value, pressed as a click would. It asks the bar each time,
// so it follows the bar's state; a control not shown now is invalid.
class BarControlAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    using Control = RecordingControlBarView::Control;

    BarControlAccessible(RecordingControlBarView* bar, Control control)
        : bar_(bar), control_(control)
    {}

    // Invalid once the bar is destroyed, when the guarded pointer is null, and while the control
    // has no place on the bar, such as the pause button when the menu shows.
    bool isValid() const override { return bar_ && bar_->shownControls().contains(control_); }
    // The control is only painted, so there is no object behind it. Qt therefore cannot tie this
    // interface to an object's lifetime, and the bar's interface removes it instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return bar_ ? QAccessible::queryAccessibleInterface(bar_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        if (!bar_)
            return {};
        switch (kind) {
        case QAccessible::Name:
            return bar_->spokenName(control_);
        case QAccessible::Value:
            return bar_->spokenValue(control_);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!bar_)
            return {};
        // Layout uses fractions, so the box is widened to whole pixels: a top of 8.5 with a height
        // of 30 becomes 8 to 39. A control not shown now gives an empty rectangle and is not
        // mapped to the screen.
        const QRect box = bar_->controlRect(control_).toAlignedRect();
        return box.isEmpty() ? QRect() : QRect(bar_->mapToGlobal(box.topLeft()), box.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invalid = !isValid();
        state.disabled = !bar_ || !bar_->isEnabled(control_);
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt asks here for the extra interfaces of an element; without this answer the press
        // action would not be found.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        return bar_ && bar_->isEnabled(control_) ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        // Goes through the same `click` as the mouse, which checks again that the control is shown
        // and enabled, since the state may have changed after the tool read the action names.
        if (bar_ && name == pressAction())
            bar_->click(control_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<RecordingControlBarView> bar_;
    Control control_;
};

// The bar for assistive tools: "Recording controls", a tool bar holding the controls shown now.
class ControlBarAccessible final : public QAccessibleWidget {
public:
    explicit ControlBarAccessible(RecordingControlBarView* bar)
        : QAccessibleWidget(bar, QAccessible::ToolBar)
    {}
    ~ControlBarAccessible() override
    {
        // The interfaces were registered by this object and have no QObject whose end would remove
        // them, so they are deleted by id. An id of 0 means the control was never asked for.
        for (const QAccessible::Id id : made_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    // The cast holds because the constructor takes nothing but a `RecordingControlBarView`.
    RecordingControlBarView* bar() const { return static_cast<RecordingControlBarView*>(widget()); }
    int childCount() const override { return int(bar()->shownControls().size()); }
    QAccessibleInterface* child(int index) const override
    {
        // The index counts the controls shown now, not the enum. When the menu opens or closes,
        // the same index can mean another control, which is why `refresh` reports a reorder.
        const QList<RecordingControlBarView::Control> shown = bar()->shownControls();
        return index >= 0 && index < shown.size() ? of(shown[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QList<RecordingControlBarView::Control> shown = bar()->shownControls();
        // Comparing pointers works because `of` gives the same interface for a control each time.
        for (int i = 0; i < shown.size(); ++i)
            if (of(shown[i]) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Assistive tools ask in screen coordinates, while `controlRect` answers in the bar's own.
        // A point on the background finds no child.
        const QPointF at = bar()->mapFromGlobal(QPoint(x, y));
        for (const RecordingControlBarView::Control control : bar()->shownControls())
            if (bar()->controlRect(control).contains(at))
                return of(control);
        return nullptr;
    }
    // The one interface of a control, made when first asked for and kept with the bar's.
    QAccessibleInterface* of(RecordingControlBarView::Control control) const
    {
        // The table is indexed by the enum's value, so the values have to stay below the number of
        // entries in `allControls`.
        QAccessible::Id& id = made_[size_t(control)];
        if (!id)
            id = QAccessible::registerAccessibleInterface(new BarControlAccessible(bar(), control));
        return QAccessible::accessibleInterface(id);
    }

private:
    // Mutable because interfaces are made on demand inside const queries. Entries start at 0, the
    // id that stands for no interface.
    mutable std::array<QAccessible::Id, allControls.size()> made_{};
};

QAccessibleInterface* controlBarAccessible(const QString& className, QObject* object)
{
    // Qt offers each factory the class names of an object; returning null for others leaves them
    // to the remaining factories. The name must match the class exactly, or the bar would get a
    // plain widget interface without its controls.
    if (className == QLatin1String("RecordingControlBarView") && object && object->isWidgetType())
        return new ControlBarAccessible(static_cast<RecordingControlBarView*>(object));
    return nullptr;
}

} // namespace

RecordingControlBarView::RecordingControlBarView(Handlers handlers, QWidget* parent)
    : QWidget(parent), handlers_(std::move(handlers))
{
    // The static's initialiser runs once, with the first bar. It has to come before `refresh`,
    // which may already ask for this widget's interface and needs the one made by the factory.
    static const bool installed = [] {
        QAccessible::installFactory(controlBarAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setAccessibleName(tr("Recording controls"));
    setFixedSize(int(RecordingBarLayout::width), int(RecordingBarLayout::height));
    // Lets what is behind the bar show through outside its rounded corners and through its partly
    // transparent fill.
    setAttribute(Qt::WA_TranslucentBackground);
    refresh();
}

QString RecordingControlBarView::symbol(Control control) const
{
    return controlSymbol(control, look_);
}

QSize RecordingControlBarView::sizeHint() const
{
    return {int(RecordingBarLayout::width), int(RecordingBarLayout::height)};
}

void RecordingControlBarView::setInput(const RecordingBarLook::Input& input)
{
    // The input is kept as given, so that opening or closing the menu can work out the look again
    // without new input from outside.
    input_ = input;
    refresh();
}

// Works out `look_` anew from the last input and the menu flag, tells assistive tools what
// changed, and asks for a repaint. Whatever changes `input_` or `more_` has to call this
// afterwards, since layout, enabling and painting read only `look_`.
void RecordingControlBarView::refresh()
{
    RecordingBarLook::Input input = input_;
    // Whether the menu is open is the view's own state, so it replaces whatever the caller put in
    // this field.
    input.more = more_;
    // A copy of the old look is needed because the comparisons below run after `look_` has been
    // replaced.
    const RecordingBarLook before = look_;
    look_ = RecordingBarLook::of(input);
    if (QAccessible::isActive()) {
        auto* controls =
            dynamic_cast<ControlBarAccessible*>(QAccessible::queryAccessibleInterface(this));
        // Only a real change is reported, so repeated input with the same spoken value stays
        // silent. The event goes to the stop control, the one control that has a spoken value.
        if (controls && look_.spokenValue != before.spokenValue) {
            QAccessibleValueChangeEvent event(controls->of(Control::stop), look_.spokenValue);
            QAccessible::updateAccessibility(&event);
        }
        // Other controls show, or say and do something else.
        if (look_.showsMenu != before.showsMenu || look_.paused != before.paused ||
            look_.mic != before.mic) {
            QAccessibleEvent event(this, QAccessible::ObjectReorder);
            QAccessible::updateAccessibility(&event);
        }
    }
    update();
}

// The single source of the layout: painting, clicks, tool tips and assistive tools all ask here.
// An empty rectangle means that the control is not shown now, and `shownControls` and `click` rely
// on that.
QRectF RecordingControlBarView::controlRect(Control control) const
{
    const double h = height();
    // Answered before the menu is looked at, so the stop pill keeps its place while the menu is
    // open. With a text 50 wide the pill is 10 + 11 + 6 + 50 + 10 = 87 wide and runs from 9 to 96.
    if (control == Control::stop) {
        const QFontMetricsF metrics(pillFont());
        // The pill is as wide as its symbol and text, with 10 at each end.
        return {9, (h - 30) / 2, 10 + 11 + 6 + metrics.horizontalAdvance(look_.pillText) + 10, 30};
    }
    double right = width() - 9;
    // The menu replaces the row of symbols and is laid out from the right: close, then open, then
    // hide, 6 apart. The word buttons are as wide as their translated text plus 20, so each place
    // depends on the widths to its right.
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
    // Walks from the right edge to the left, in steps of 28 plus a gap of 6. For a bar of width W,
    // `more` runs from W - 37 to W - 9 and `discard` from W - 71 to W - 43. The menu's controls
    // are not in this list and end up with the empty rectangle below.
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
        // These three exist only in the menu, so they answer exactly while it shows.
        return look_.showsMenu;
    }
    return false;
}

void RecordingControlBarView::click(Control control)
{
    // Both checks are needed: a symbol hidden by the menu may still count as enabled in the look,
    // and a disabled one still has a place.
    if (controlRect(control).isEmpty() || !enabled(control))
        return;
    // Handlers are optional; an empty `std::function` would throw when called.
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
        // The menu is closed and the look renewed before the handler runs, so the bar is back in
        // its usual state by the time outside code acts, and would not show the menu when it
        // appears again.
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

QString RecordingControlBarView::help(Control control) const
{
    switch (control) {
    case Control::stop:
        return tr("Stop (same shortcut as to start)");
    case Control::microphone:
        // The words follow the state and name what a press would do or how things stand, so they
        // are asked for anew each time and not stored.
        return recordingMicHelp(look_.mic);
    case Control::pause:
        return look_.paused ? tr("Resume") : tr("Pause");
    case Control::restart:
        return tr("Start over");
    case Control::discard:
        return tr("Delete the recording");
    case Control::more:
        return tr("More");
    case Control::closeMenu:
        return tr("Close");
    case Control::hide:
    case Control::openRecorder:
        // Their buttons carry their words.
        break;
    }
    return {};
}

QList<RecordingControlBarView::Control> RecordingControlBarView::shownControls() const
{
    QList<Control> shown;
    // Derived from the layout and not from a second list of conditions, so what assistive tools
    // are told cannot drift from what is painted.
    for (const Control control : allControls)
        if (!controlRect(control).isEmpty())
            shown.append(control);
    return shown;
}

QString RecordingControlBarView::spokenName(Control control) const
{
    switch (control) {
    // `help` is empty for these two because their words are on the buttons, but a tool that cannot
    // see them still needs a name.
    case Control::hide:
        return tr("Hide this bar");
    case Control::openRecorder:
        return tr("Open the recorder");
    default:
        return help(control);
    }
}

QString RecordingControlBarView::spokenValue(Control control) const
{
    return control == Control::stop ? look_.spokenValue : QString();
}

bool RecordingControlBarView::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* asked = static_cast<QHelpEvent*>(event);
    // The two word buttons are left out because they have no help text. Controls not shown have
    // empty rectangles, which contain no point.
    for (const Control control :
         {Control::stop, Control::microphone, Control::pause, Control::restart, Control::discard,
          Control::more, Control::closeMenu}) {
        const QRectF box = controlRect(control);
        if (box.contains(asked->pos())) {
            // Passing the box makes Qt hide the tip once the pointer leaves this control, so it
            // does not linger over a neighbour.
            QToolTip::showText(asked->globalPos(), help(control), this, box.toAlignedRect());
            return true;
        }
    }
    // The pointer is over the background or a word button, so a tip still open from another
    // control is closed.
    QToolTip::hideText();
    event->ignore();
    return true;
}

void RecordingControlBarView::mousePressEvent(QMouseEvent* event)
{
    for (const Control control :
         {Control::stop, Control::microphone, Control::pause, Control::restart, Control::discard,
          Control::more, Control::hide, Control::openRecorder, Control::closeMenu}) {
        if (controlRect(control).contains(event->position())) {
            // The press is accepted even when `click` does nothing because the control is
            // disabled; otherwise pressing a greyed symbol would start moving the bar.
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
    // Where windows need a shape, the mask is cut from the bar's own rectangle, so it fits only
    // while the bar starts at the window's top left corner. It is set only when it differs, since
    // setting a mask on each paint would be needless work and could cause further painting.
    if (RecordingLiveViewsParts::recordingShapesWindows() && !isWindow() && window()) {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), 12, 12);
        const QRegion shape(outline.toFillPolygon().toPolygon());
        if (window()->mask() != shape)
            window()->setMask(shape);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insets by half a pixel so that the one-wide outline lies on whole pixels at the edge and is
    // not cut off.
    const QRectF bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 32, 36, 235));
    painter.drawRoundedRect(bar, 12, 12);
    // The orange is laid over the dark ground at alpha 204 of 255, or 80 percent, so some of the
    // dark still comes through.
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
    Symbols::paint(painter, QRectF(pill.left() + 10, pill.center().y() - 5.5, 11, 11),
                   QStringLiteral("stop.fill"), Qt::white);
    painter.setFont(pillFont());
    painter.setPen(Qt::white);
    // The left inset of 27 skips the margin, the symbol and the gap that `controlRect` counted.
    // These numbers have to change together there and here, or the text no longer fits the pill.
    painter.drawText(pill.adjusted(10 + 11 + 6, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     look_.pillText);
    if (look_.paused) {
        // Only the font changes here; the white pen is still set from the pill's text.
        painter.setFont(RecordingLiveViewsParts::systemFont(12, QFont::DemiBold));
        painter.drawText(QRectF(pill.right() + 6, 0, 80, height()),
                         Qt::AlignVCenter | Qt::AlignLeft, tr("Paused"));
    }

    if (look_.showsMenu) {
        // `controlRect` measured the menu's words with the widget's font, so they have to be drawn
        // with the same one to fit their buttons.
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
        // The symbols below have no place while the menu shows, so painting ends here.
        return;
    }
    for (const Control control : barControls) {
        QColor color = control == Control::microphone && look_.mic == RecordingMicState::muted
                           ? pausedOrange
                           : QColor(Qt::white);
        // Fading comes after the colour is chosen, so a muted microphone that cannot be used now
        // stays orange and is only drawn fainter.
        if (!enabled(control))
            color.setAlphaF(0.35);
        drawGlyph(painter, controlRect(control), control, look_, color);
    }
}
