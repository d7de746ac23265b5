/*
 * Keeps the camera bubble, an on-top window masked to the chosen shape, in step with the settings
 * and the recorder's state. refresh() reads both, lets RecordingCameraBubbleRules decide, and
 * shows the window, hides it or hides it after a delay. Clicks on the hover buttons end in another
 * refresh(), while drags run inside the window and reach the controller through hooks. Frames are
 * handled in y-up screen space and flipped where they meet the window's geometry. Places are
 * stored per display, and changed() passes on the frame after a show, hide, move or drop.
 */
#include "recorder/ui/recording_camera_bubble.h"

#include "brand/symbols.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_bubble_geometry.h"
#include "recorder/recording_camera_labels.h"
#include "recorder/recording_privacy.h"
#include "recorder/ui/recording_camera_preview.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

#include <cmath>

namespace {

enum class Glyph { size, shape, mirror, close };

// One round button of the controls, its symbol drawn in white.
class GlyphButton final : public QAbstractButton {
public:
    GlyphButton(Glyph glyph, QWidget* parent) : QAbstractButton(parent), glyph_(glyph)
    {
        setFixedSize(20, 20);
        setFocusPolicy(Qt::NoFocus);
    }
    // The shape the shape button leads to.
    void setNextShape(RecordingCameraShape shape)
    {
        // Holds the shape a click would bring, not the current one; symbol() draws from it.
        next_ = shape;
        update();
    }

protected:
    bool hitButton(const QPoint& at) const override
    {
        // Limits clicks to the drawn disc. In a 20 by 20 button the centre is (10, 10) and the
        // radius 10, so a press at (1, 1), about 12.7 away, misses.
        const QPointF centre = QRectF(rect()).center();
        return std::hypot(at.x() - centre.x(), at.y() - centre.y()) <= width() / 2.0;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.14f));
        painter.drawEllipse(QRectF(rect()));
        constexpr double side = 10;
        const QPointF c = QRectF(rect()).center();
        Symbols::paint(painter, QRectF(c - QPointF(side / 2, side / 2), QSizeF(side, side)), symbol(),
                       Qt::white);
    }

public:
    // The catalogue symbol the button shows: the shape button shows the shape it leads to.
    QString symbol() const
    {
        switch (glyph_) {
        case Glyph::size:
            return QStringLiteral("arrow.up.left.and.arrow.down.right");
        case Glyph::shape:
            switch (next_) {
            case RecordingCameraShape::circle:
                return QStringLiteral("circle");
            case RecordingCameraShape::roundedSquare:
                return QStringLiteral("app");
            case RecordingCameraShape::square:
                return QStringLiteral("square");
            }
            break;
        case Glyph::mirror:
            return QStringLiteral("arrow.left.and.right");
        case Glyph::close:
            return QStringLiteral("xmark");
        }
        // Reached only when the glyph or the next shape is none of the listed values; the name is
        // then empty.
        return {};
    }

private:
    const Glyph glyph_;
    RecordingCameraShape next_ = RecordingCameraShape::roundedSquare;
};

// Screen space (y up) from the window system's global points (y down), and back.
QPointF screenPoint(QPointF global)
{
    // One subtraction serves both directions: with a primary screen 900 high, 200 becomes 700 and
    // 700 becomes 200 again.
    return {global.x(), RecordingDisplays::primaryHeight() - global.y()};
}

QString displayKey(const platform::Display& screen)
{
    // Screens without a number share the key of display 0.
    return RecordingDisplays::key(screen.number.value_or(0));
}

} // namespace

// ---- controls

RecordingBubbleControls::RecordingBubbleControls(QWidget* parent) : QWidget(parent)
{
    setFixedSize(size);
    // The arrow over the whole capsule, between its buttons too.
    setCursor(Qt::ArrowCursor);
    // The order is fixed: the connections below, setLook() and symbols() rely on these positions.
    const std::array glyphs{Glyph::size, Glyph::shape, Glyph::mirror, Glyph::close};
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        auto* button = new GlyphButton(glyphs[i], this);
        // Puts the buttons at x = 5, 28, 51 and 74: each is 20 wide with a gap of 3, and the last
        // ends at 94.
        button->move(5 + int(i) * 23, 5);
        buttons_[i] = button;
    }
    connect(buttons_[0], &QAbstractButton::clicked, this, &RecordingBubbleControls::sizeClicked);
    connect(buttons_[1], &QAbstractButton::clicked, this, &RecordingBubbleControls::shapeClicked);
    connect(buttons_[2], &QAbstractButton::clicked, this, &RecordingBubbleControls::mirrorClicked);
    connect(buttons_[3], &QAbstractButton::clicked, this, &RecordingBubbleControls::closeClicked);
    // This name never changes, so it is set once; the other buttons' names carry the current look
    // and come from setLook().
    buttons_[3]->setAccessibleName(tr("Turn the camera off"));
    setLook(RecordingCameraSize::medium, RecordingCameraShape::circle, true);
}

void RecordingBubbleControls::setLook(RecordingCameraSize size, RecordingCameraShape shape,
                                      bool mirror)
{
    buttons_[0]->setAccessibleName(tr("Size: %1").arg(RecordingCameraLabels::label(size)));
    buttons_[1]->setAccessibleName(tr("Shape: %1").arg(RecordingCameraLabels::label(shape)));
    // The cast holds because the constructor fills buttons_ with GlyphButton objects only. The
    // button's name tells the current shape while its symbol shows the next one.
    static_cast<GlyphButton*>(buttons_[1])->setNextShape(RecordingCameraBubbleRules::nextShape(shape));
    buttons_[2]->setAccessibleName(mirror ? tr("Mirror: on") : tr("Mirror: off"));
}

QStringList RecordingBubbleControls::symbols() const
{
    QStringList names;
    for (QAbstractButton* button : buttons_)
        names << static_cast<const GlyphButton*>(button)->symbol();
    return names;
}

void RecordingBubbleControls::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.6f));
    // A radius of half the height turns the short ends into half circles.
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
}

// ---- window

RecordingCameraBubbleWindow::RecordingCameraBubbleWindow(Hooks hooks)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint),
      hooks_(std::move(hooks)), controls_(new RecordingBubbleControls(this))
{
    setObjectName(QStringLiteral("recordingCameraBubble"));
    setWindowTitle(tr("Camera"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, moves arrive only while a button is held, and the cursor could not follow
    // the pointer between edge and middle.
    setMouseTracking(true);
    // What the shape's edge lets show of the window is as dark as the placeholder's face.
    QPalette dark = palette();
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    setPalette(dark);
    setAutoFillBackground(true);
    controls_->hide();
    resize(200, 200);
    // Qt holds back the resize event of a window not yet shown, so the first mask is made here
    // directly.
    reshape();
}

RecordingCameraBubbleWindow::~RecordingCameraBubbleWindow() = default;

QRectF RecordingCameraBubbleWindow::frame() const
{
    return RecordingDisplays::flipped(QRectF(geometry()));
}

void RecordingCameraBubbleWindow::setFrame(const QRectF& frame)
{
    // Rounded to whole points, so frame() can differ by a fraction from what was passed in.
    setGeometry(RecordingDisplays::flipped(frame).toRect());
}

void RecordingCameraBubbleWindow::setShape(RecordingCameraShape shape)
{
    // An unchanged shape keeps its mask, which matters because each refresh that shows the bubble
    // calls this.
    if (shape_ == shape)
        return;
    shape_ = shape;
    if (preview_)
        preview_->setCornerShare(RecordingCameraBubbleRules::cornerShare(shape));
    reshape();
}

void RecordingCameraBubbleWindow::setMirror(bool mirror)
{
    // Remembered without a preview too: the placeholder is painted with it and the next preview
    // receives it.
    mirror_ = mirror;
    if (preview_)
        preview_->setMirror(mirror);
}

void RecordingCameraBubbleWindow::setPreview(RecordingCameraPreview* preview)
{
    // The window disposes of the preview it replaces. Passing the current one again must not
    // delete it, and null brings back the placeholder.
    if (preview_ && preview_ != preview)
        delete preview_.data();
    preview_ = preview;
    if (preview_) {
        preview_->setGeometry(rect());
        preview_->setCornerShare(RecordingCameraBubbleRules::cornerShare(shape_));
        preview_->setMirror(mirror_);
        preview_->show();
        // The new preview is a later child and would otherwise cover the buttons.
        controls_->raise();
    }
    update();
}

void RecordingCameraBubbleWindow::reshape()
{
    const QRect whole = rect();
    // The share applies to the shorter side: a share of 0.25 on a 200 by 200 window would give a
    // radius of 50. Only the rounded square uses it.
    const double radius = std::min(whole.width(), whole.height()) *
                          RecordingCameraBubbleRules::cornerShare(shape_);
    if (shape_ == RecordingCameraShape::square) {
        // A mask left from an earlier shape would go on cutting the corners.
        clearMask();
    } else if (shape_ == RecordingCameraShape::circle) {
        setMask(QRegion(whole, QRegion::Ellipse));
    } else {
        QPainterPath outline;
        outline.addRoundedRect(QRectF(whole), radius, radius);
        // The region cuts at whole pixels. Besides the look it limits the mouse: presses outside
        // the outline do not reach the window.
        setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    update();
}

void RecordingCameraBubbleWindow::paintEvent(QPaintEvent*)
{
    // The preview covers the whole window, so the placeholder is painted only without one.
    if (preview_)
        return;
    QPainter painter(this);
    RecordingCameraPreview::paintPicture(painter, QRectF(rect()), QImage(), mirror_,
                                         RecordingCameraBubbleRules::cornerShare(shape_));
}

void RecordingCameraBubbleWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (preview_)
        preview_->setGeometry(rect());
    controls_->move((width() - controls_->width()) / 2, (height() - controls_->height()) / 2);
    // The mask is in window coordinates and does not scale, so it is made anew for each size.
    reshape();
}

void RecordingCameraBubbleWindow::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    controls_->show();
    controls_->raise();
}

void RecordingCameraBubbleWindow::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // In a drag the pointer can run ahead of the window and leave it; the controls then stay, and
    // mouseReleaseEvent() settles whether to hide them.
    if (!std::holds_alternative<std::monostate>(drag_))
        return;
    controls_->hide();
    unsetCursor();
}

void RecordingCameraBubbleWindow::updateCursor(QPointF at)
{
    // The same test decides in mousePressEvent() between resizing and moving, so the cursor
    // announces what a press will do. Only the width is passed, which treats the bubble as a
    // square.
    if (RecordingCameraBubbleRules::onEdge(at, width(), shape_))
        setCursor(Qt::CrossCursor);
    else
        setCursor(Qt::OpenHandCursor);
}

void RecordingCameraBubbleWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (RecordingCameraBubbleRules::onEdge(event->position(), width(), shape_)) {
        // A resize keeps the frame it started from, and each step is worked out from that frame
        // and the pointer.
        drag_ = Resize{frame()};
    } else {
        // Pointer and frame are both kept as they were at the press, and each step adds the whole
        // distance since. With the pointer gone from x = 500 to 530, a left edge at 450 goes to
        // 480, and rounding does not add up over many steps.
        drag_ = Move{screenPoint(event->globalPosition()), frame()};
        setCursor(Qt::ClosedHandCursor);
    }
    event->accept();
}

void RecordingCameraBubbleWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pointer = screenPoint(event->globalPosition());
    if (const auto* move = std::get_if<Move>(&drag_)) {
        // Not kept inside any area until it is dropped.
        setFrame(move->frame.translated(pointer - move->pointer));
    } else if (const auto* resize = std::get_if<Resize>(&drag_)) {
        // Asked with the starting frame, so the limits stay those of the display the resize began
        // on. Without the hook the starting frame is itself the limit.
        const QRectF area = hooks_.areaOf ? hooks_.areaOf(resize->frame) : resize->frame;
        setFrame(RecordingBubbleGeometry::resized(resize->frame, pointer, area));
    } else {
        // No drag is under way: only the cursor changes, and the hook is not called.
        updateCursor(event->position());
        return;
    }
    if (hooks_.moved)
        hooks_.moved();
    event->accept();
}

void RecordingCameraBubbleWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (std::holds_alternative<std::monostate>(drag_)) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    drag_ = std::monostate{};
    if (hooks_.dropped)
        hooks_.dropped();
    // Asked after the drop hook, which may have moved the window away from the pointer. The leave
    // event was passed over during the drag, so the controls would otherwise stay.
    if (!rect().contains(mapFromGlobal(event->globalPosition().toPoint())))
        controls_->hide();
    updateCursor(event->position());
    event->accept();
}

// ---- controller

RecordingCameraBubbleController::RecordingCameraBubbleController(Services services,
                                                                 QObject* parent)
    : QObject(parent), services_(std::move(services))
{
}

RecordingCameraBubbleController::~RecordingCameraBubbleController()
{
    // The timer's callback holds this controller and must not run once it is gone.
    if (services_.scheduler)
        services_.scheduler->cancel(hideTimer_);
    if (window_) {
        RecordingPrivacy::unhide(window_->windowHandle());
        // The window has no parent, so the controller deletes it, after RecordingPrivacy has let
        // go of its handle.
        delete window_;
    }
}

bool RecordingCameraBubbleController::visible() const
{
    return window_ && window_->isVisible();
}

std::optional<QRectF> RecordingCameraBubbleController::frame() const
{
    // The window object is kept while hidden, so its geometry alone does not tell whether there is
    // a bubble on screen.
    if (!visible())
        return std::nullopt;
    return window_->frame();
}

void RecordingCameraBubbleController::refresh(std::optional<quint32> recordingOn)
{
    const RecordingCameraBubbleRules::State state = services_.state();
    // A recording began or ended.
    if (std::exchange(lastBusy_, state.recorderBusy) != state.recorderBusy) {
        // Cleared at both ends of a recording: a bubble closed in one recording may return after
        // it, and the next recording may place it once more.
        closedForThisRecording_ = false;
        placedForRecording_ = false;
    }
    const RecordingCameraLook look = services_.prefs().cameraLook;
    // Reported on each refresh, before the decision, so also when the bubble is to be hidden.
    if (services_.wantMasks)
        services_.wantMasks(look.effect != RecordingCameraEffect::none);
    switch (RecordingCameraBubbleRules::decide(state, closedForThisRecording_)) {
    case RecordingCameraBubbleRules::Decision::hide:
        hide();
        return;
    case RecordingCameraBubbleRules::Decision::hideSoon:
        hideSoon();
        return;
    case RecordingCameraBubbleRules::Decision::show:
        break;
    }
    // A delayed hide may still be waiting from an earlier refresh and would be out of date now.
    services_.scheduler->cancel(std::exchange(hideTimer_, platform::TimerId::none));
    if (!recordingOn && state.recorderBusy && services_.recordedDisplay)
        recordingOn = services_.recordedDisplay();
    const std::optional<platform::Display> recorded =
        recordingOn ? screenNumbered(*recordingOn) : std::nullopt;
    std::optional<platform::Display> screen;
    // The bubble is brought to the recorded display once per recording; later refreshes leave it
    // where the user drags it. The flag is set only when the display was found, so an unknown one
    // is looked for again next time.
    if (state.recorderBusy && !placedForRecording_ && recorded) {
        screen = recorded;
        placedForRecording_ = true;
    }
    // A visible bubble gets no screen here, which tells show() to leave it in place. A hidden one
    // goes to the recorded display if known, else to the near screen.
    if (!screen && !visible())
        screen = recorded ? recorded : services_.nearScreen ? services_.nearScreen() : std::nullopt;
    show(screen, look);
}

void RecordingCameraBubbleController::show(const std::optional<platform::Display>& screen,
                                           const RecordingCameraLook& look)
{
    if (!window_)
        makeWindow();
    const bool wasVisible = visible();
    // Compared before shownSize_ is overwritten. Only a bubble already on screen counts as
    // resized; one that appears takes its size from its placing below.
    const bool resized = wasVisible && shownSize_ && *shownSize_ != look.size;
    shownSize_ = look.size;
    window_->setShape(look.shape);
    window_->setMirror(look.mirror);
    window_->controls()->setLook(look.size, look.shape, look.mirror);
    if (screen) {
        const QString key = displayKey(*screen);
        // Places the bubble when it appears or changes display. Already visible on the same
        // display, it keeps its frame.
        if (!wasVisible || screenKey_ != key) {
            const QRectF area = areaOf(*screen);
            // The bottom left corner is the starting place; a remembered place for this display
            // replaces it, size included.
            QRectF placed = RecordingBubbleGeometry::frame(RecordingCameraBubbleRules::side(look.size),
                                                           RecordingBubbleGeometry::Corner::bottomLeft,
                                                           area);
            if (services_.defaults)
                if (const std::optional<QRectF> remembered =
                        RecordingBubblePlaces(*services_.defaults).frame(key, screen->frame, area))
                    placed = *remembered;
            screenKey_ = key;
            window_->setFrame(placed);
        }
    }
    if (!wasVisible) {
        // Showing comes before RecordingPrivacy because the window handle exists only once the
        // native window does.
        window_->show();
        window_->raise();
        RecordingPrivacy::hide(window_->windowHandle());
        startPreview(look);
    } else {
        // Above what came up since (the pre-recording overlay covers the whole display).
        window_->raise();
        if (window_->preview())
            window_->preview()->setEffect(look.effect, services_.mask);
        // This is how a click on the size button takes effect: cycleSize() edits the settings,
        // refresh() arrives here, and the new size differs from the one last shown.
        if (resized)
            applyPreset(look.size);
    }
    changed();
}

void RecordingCameraBubbleController::startPreview(const RecordingCameraLook& look)
{
    if (!services_.cameras) {
        // Without a camera service the bubble still appears, with the placeholder for a picture.
        window_->setPreview(nullptr);
        return;
    }
    auto* preview = new RecordingCameraPreview(
        *services_.cameras, services_.device ? services_.device() : QByteArray(), window_, true);
    // The effect is set before setPreview() shows the widget, so it does not first appear without
    // it.
    preview->setEffect(look.effect, services_.mask);
    window_->setPreview(preview);
}

void RecordingCameraBubbleController::camerasChanged()
{
    // Starts a preview again only where none is running; a working picture is not interrupted by
    // another camera coming or going.
    if (visible() && (!window_->preview() || !window_->preview()->running()))
        startPreview(services_.prefs().cameraLook);
}

void RecordingCameraBubbleController::hide()
{
    // Done before the visibility check, so a waiting timer is dropped even when the bubble is
    // already hidden.
    services_.scheduler->cancel(std::exchange(hideTimer_, platform::TimerId::none));
    if (!visible())
        return;
    // Leaves the camera feed.
    window_->setPreview(nullptr);
    RecordingPrivacy::unhide(window_->windowHandle());
    window_->hide();
    // The window is hidden by now, so the listener receives no frame.
    changed();
}

void RecordingCameraBubbleController::hideSoon()
{
    // A second request does not restart the delay: the bubble goes hideDelay after the first.
    if (!visible() || hideTimer_ != platform::TimerId::none)
        return;
    hideTimer_ = services_.scheduler->after(hideDelay, [this] {
        // Forgotten first, because the timer has fired: hide() then has nothing to cancel and a
        // later hideSoon() can start a new one.
        hideTimer_ = platform::TimerId::none;
        // The state is read again, since it may have changed during the delay.
        if (!RecordingCameraBubbleRules::shows(services_.state(), closedForThisRecording_))
            hide();
    });
}

void RecordingCameraBubbleController::makeWindow()
{
    RecordingCameraBubbleWindow::Hooks hooks;
    // Gives a resize its limits: the allowed area of the display under the frame, or the frame
    // itself when no display is found.
    hooks.areaOf = [this](const QRectF& frame) {
        const std::optional<platform::Display> screen = screenOf(frame);
        return screen ? areaOf(*screen) : frame;
    };
    hooks.moved = [this] { changed(); };
    hooks.dropped = [this] { dropped(); };
    window_ = new RecordingCameraBubbleWindow(std::move(hooks));
    RecordingBubbleControls* controls = window_->controls();
    // The buttons change the settings; the settings' change moves the window.
    connect(controls, &RecordingBubbleControls::sizeClicked, this, &RecordingCameraBubbleController::cycleSize);
    connect(controls, &RecordingBubbleControls::shapeClicked, this, &RecordingCameraBubbleController::cycleShape);
    connect(controls, &RecordingBubbleControls::mirrorClicked, this, &RecordingCameraBubbleController::toggleMirror);
    // Queued, so the button has finished handling its click before close() hides the window it
    // sits in.
    connect(controls, &RecordingBubbleControls::closeClicked, this, &RecordingCameraBubbleController::close,
            Qt::QueuedConnection);
}

void RecordingCameraBubbleController::applyPreset(RecordingCameraSize size)
{
    if (!visible())
        return;
    const QRectF now = window_->frame();
    const std::optional<platform::Display> screen = screenOf(now);
    if (!screen)
        return;
    const QRectF placed = RecordingBubbleGeometry::withSide(RecordingCameraBubbleRules::side(size),
                                                            now, areaOf(*screen));
    window_->setFrame(placed);
    // The new size is stored with the place, so the bubble comes back on this display as large as
    // it was left.
    if (services_.defaults)
        RecordingBubblePlaces(*services_.defaults).save(placed, displayKey(*screen), screen->frame);
}

void RecordingCameraBubbleController::dropped()
{
    if (!window_)
        return;
    // The display is chosen by where the bubble was let go, which may not be the one it was
    // dragged from.
    const std::optional<platform::Display> screen = screenOf(window_->frame());
    if (!screen)
        return;
    const QRectF placed = RecordingBubbleGeometry::dropped(window_->frame(), areaOf(*screen));
    window_->setFrame(placed);
    // Kept up to date so that a later show() naming this display finds the bubble already there
    // and does not place it again.
    screenKey_ = displayKey(*screen);
    if (services_.defaults)
        RecordingBubblePlaces(*services_.defaults).save(placed, *screenKey_, screen->frame);
    changed();
}

void RecordingCameraBubbleController::changed()
{
    if (services_.bubbleChanged)
        services_.bubbleChanged(frame(), services_.prefs().cameraLook);
}

void RecordingCameraBubbleController::cycleSize()
{
    services_.editPrefs([](RecordingPrefs& prefs) {
        prefs.cameraLook.size = RecordingCameraBubbleRules::nextSize(prefs.cameraLook.size);
    });
    // refresh() reads the settings afresh, so the edit has to come first.
    refresh();
}

void RecordingCameraBubbleController::cycleShape()
{
    services_.editPrefs([](RecordingPrefs& prefs) {
        prefs.cameraLook.shape = RecordingCameraBubbleRules::nextShape(prefs.cameraLook.shape);
    });
    refresh();
}

void RecordingCameraBubbleController::toggleMirror()
{
    services_.editPrefs([](RecordingPrefs& prefs) { prefs.cameraLook.mirror = !prefs.cameraLook.mirror; });
    refresh();
}

void RecordingCameraBubbleController::close()
{
    // With the camera as the only picture, closing hides just the bubble, through a flag that
    // refresh() clears when the recording ends. Otherwise the camera setting itself is turned off
    // and stays off for later recordings.
    if (services_.state().cameraOnly) {
        // The camera alone goes on recording; the bubble stays away until the recording ends.
        closedForThisRecording_ = true;
    } else {
        services_.editPrefs([](RecordingPrefs& prefs) { prefs.camera = false; });
        if (services_.cameraOff)
            services_.cameraOff();
    }
    refresh();
}

QRectF RecordingCameraBubbleController::areaOf(const platform::Display& screen) const
{
    return RecordingCameraBubbleRules::area(screen.frame, screen.visibleFrame,
                                            services_.taskbar ? services_.taskbar() : BarPrefs{});
}

std::optional<platform::Display> RecordingCameraBubbleController::screenOf(const QRectF& frame) const
{
    const QList<platform::Display> screens = services_.screens ? services_.screens() : QList<platform::Display>();
    // Without a list of screens the near screen is the only answer left, and that may be empty
    // too.
    if (screens.isEmpty())
        return services_.nearScreen ? services_.nearScreen() : std::nullopt;
    // The first screen is the answer when the frame touches none. Otherwise the largest overlap
    // wins: a 200 by 200 bubble with 150 of its width on the second screen covers 30000 there
    // against 10000, so the second is returned.
    const platform::Display* best = &screens.first();
    double most = 0;
    for (const platform::Display& screen : screens) {
        const QRectF common = screen.frame.intersected(frame);
        const double area = common.width() * common.height();
        if (area > most) {
            most = area;
            best = &screen;
        }
    }
    return *best;
}

std::optional<platform::Display> RecordingCameraBubbleController::screenNumbered(quint32 display) const
{
    if (!services_.screens)
        return std::nullopt;
    // A screen without a number counts as 0, as in displayKey(), and the first match is returned.
    for (const platform::Display& screen : services_.screens())
        if (screen.number.value_or(0) == display)
            return screen;
    return std::nullopt;
}
