/*
 * Turns mouse gestures, drops and menu choices on the background music into calls on the recording
 * model, and paints the result. The music is read afresh from the model for each paint, hit test
 * and menu, so the widgets hold no copy that could go stale; the model's change signals lead to
 * `follow`, which schedules a repaint. A press runs through `hit`, moves store a live offset in
 * pixels, `frame` adds that offset to the bar, and the release clears it and hands the model the
 * same distance in seconds. The header widget and the bar's right click build their menus with the
 * same `fill`.
 */
#include "editor/tracks/audio/ui/recording_music_track.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The grip's width at each end of the bar, shared by the hit test and the painting so that the
// pills sit where a press trims.
constexpr double handleWidth = 7;

// The fallback keeps both the painted bar and the accessible name from ending up blank when the
// music has no name.
QString displayName(const RecordingMusic& music)
{
    return music.name.isEmpty()
               ? QCoreApplication::translate("RecordingMusicTrackView", "Audio file")
               : music.name;
}

// The first local file a drag carries.
std::optional<QString> firstFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    // Web links also arrive as URLs and are passed over: a drag with an https link followed by a
    // file on disk gives the file. The file's kind is not looked at here.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return std::nullopt;
}

} // namespace

RecordingMusicTrackView::RecordingMusicTrackView(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("musicTrack"));
    setAcceptDrops(true);
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change when the mouse merely hovers over a handle.
    setMouseTracking(true);
    connect(&model_, &RecordingEditorModel::stateChanged, this, &RecordingMusicTrackView::follow);
    // A problem with the file has a signal of its own, and the bar's symbol and tooltip depend on
    // it.
    connect(&model_, &RecordingEditorModel::musicProblemChanged, this,
            &RecordingMusicTrackView::follow);
    follow();
}

QColor RecordingMusicTrackView::colour()
{
    static const QColor green = QColor::fromRgbF(0.13f, 0.60f, 0.42f, 1);
    return green;
}

void RecordingMusicTrackView::setScale(double pps)
{
    // Stored as given, also zero or less, which is why the release and the drop check it before
    // dividing by it.
    pps_ = pps;
    update();
}

// Works in seconds first and adds the gesture's pixels last. With start 2, from 1, to 6, a
// duration of 5, 10 pixels a second and an inset of 14, the sound would end at 7 but is cut at 5,
// so the bar runs from 34 to 64 and is 30 wide.
RecordingMusicTrackView::Frame RecordingMusicTrackView::frame(const RecordingMusic& music,
                                                              double duration, double pps,
                                                              double inset,
                                                              std::optional<double> moving,
                                                              std::optional<Trim> trimming)
{
    const double start = music.start;
    // The outer `max` covers music that starts after the cut's end: its length becomes zero
    // instead of negative, and the minimum width below still leaves something to grab.
    const double end = std::max(start, std::min(duration, start + music.to - music.from));
    double x = start * pps + inset;
    double xEnd = end * pps + inset;
    if (moving) {
        x += *moving;
        xEnd += *moving;
    }
    // The dragged edge stops 6 points short of the other one, which stays put. For a bar from 34
    // to 64, dragging the end by -40 would give 24, so it is held at 40.
    if (trimming) {
        if (trimming->edge == RecordingClipEdits::Edge::end)
            xEnd = std::max(x + 6, xEnd + trimming->dx);
        else
            x = std::min(x + trimming->dx, xEnd - 6);
    }
    return {x, std::max(xEnd - x, 6.0)};
}

std::optional<RecordingMusicTrackView::Frame> RecordingMusicTrackView::bar() const
{
    const std::optional<RecordingMusic> music = model_.audioMix().music;
    if (!music)
        return std::nullopt;
    return frame(*music, model_.cut().duration, pps_, inset, moving_, trimming_);
}

// Tests against the bar as shown, including the offsets of a running gesture, and leaves out the 3
// points above and below it, just as the painting does.
RecordingMusicTrackView::Press RecordingMusicTrackView::hit(QPointF at) const
{
    const std::optional<Frame> shown = bar();
    if (!shown)
        return Press::none;
    const double top = 3;
    const double h = height() - 6;
    if (at.x() < shown->x || at.x() > shown->x + shown->width || at.y() < top || at.y() > top + h)
        return Press::none;
    // Two handles of 7 leave at least 8 points between them to move the bar by. A narrower bar has
    // no handles and can only be moved or clicked. For a bar from 34 to 64, x below 41 takes the
    // start and x above 57 the end.
    if (shown->width >= 22) {
        if (at.x() < shown->x + handleWidth)
            return Press::start;
        if (at.x() > shown->x + shown->width - handleWidth)
            return Press::end;
    }
    return Press::bar;
}

QString RecordingMusicTrackView::toolTipAt(QPointF at) const
{
    switch (hit(at)) {
    case Press::none:
        return QCoreApplication::translate("RecordingMusicTrackView",
                                           "Drop an audio file here to put it on the Audio track");
    case Press::start:
        return QCoreApplication::translate("RecordingMusicTrackView",
                                           "Drag to change where the audio starts");
    case Press::end:
        return QCoreApplication::translate("RecordingMusicTrackView",
                                           "Drag to change where the audio ends");
    case Press::bar:
        break;
    }
    // A file problem takes the place of the usual hint over the bar's body; the handles have
    // returned their own hints by now.
    if (const std::optional<RecordingMusicFiles::Problem> problem = model_.musicFileProblem())
        return RecordingMusicFiles::text(*problem);
    return QCoreApplication::translate("RecordingMusicTrackView",
                                       "Click for its settings, drag to move it");
}

// Runs once from the constructor and then on each model signal. Without music the accessible name
// is emptied, so an earlier file's name does not linger.
void RecordingMusicTrackView::follow()
{
    const std::optional<RecordingMusic> music = model_.audioMix().music;
    setAccessibleName(
        music ? QCoreApplication::translate("RecordingMusicTrackView", "Audio track: ") +
                    displayName(*music)
              : QString());
    update();
}

void RecordingMusicTrackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::optional<RecordingMusic> music = model_.audioMix().music;
    // Set before anything is drawn, so the row's wash, the bar and the drop outline are all dimmed
    // alike.
    if (music && music->level.muted)
        painter.setOpacity(0.45);
    const QRectF row(0, 0, width(), height());
    QColor wash = palette().color(QPalette::WindowText);
    wash.setAlphaF(0.05f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(row, 6, 6);

    if (music) {
        // Has a value here because `bar` reads the same music from the model, on the same thread.
        const Frame shown = *bar();
        const double h = height() - 6;
        const QRectF box(shown.x, 3, shown.width, h);
        painter.save();
        // From here to the restore, coordinates count from the bar's top left corner, and the clip
        // keeps symbol, text and ramps inside the bar.
        painter.translate(box.topLeft());
        painter.setClipRect(QRectF(0, 0, box.width(), h));
        QColor fill = colour();
        fill.setAlphaF(0.9f);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(0, 0, box.width(), h), 5, 5);

        // The fade envelope.
        const double rise = std::min(box.width() / 2, music->fadeIn * pps_);
        // Each ramp is held to half the bar, so the two can meet but not cross. In a bar 30 wide
        // at 10 pixels a second, a fade in of 2 seconds is cut from 20 to 15, and a fade out of 1
        // second takes 10, leaving the level part from 15 to 20.
        const double fall = std::min(box.width() / 2, music->fadeOut * pps_);
        QPainterPath envelope;
        envelope.moveTo(0, h - 2);
        envelope.lineTo(rise, 3);
        envelope.lineTo(box.width() - fall, 3);
        envelope.lineTo(box.width(), h - 2);
        QColor line(Qt::white);
        line.setAlphaF(0.55f);
        painter.setPen(QPen(line, 1));
        // The path is open, and a brush would fill the area beneath it.
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(envelope);

        if (box.width() > 40) {
            const bool problem = model_.musicFileProblem().has_value();
            const QFont font = BrandFonts::system(10, QFont::DemiBold, painter.font());
            painter.setFont(font);
            const double symbol = 11;
            Symbols::paint(painter, QRectF(10, (h - symbol) / 2, symbol, symbol),
                           problem ? QStringLiteral("exclamationmark.triangle.fill")
                                   : QStringLiteral("music.note"),
                           Qt::white);
            painter.setPen(Qt::white);
            // The words begin at 25, after the margin, symbol and gap, and end 10 before the bar's
            // right edge. A bar 41 wide leaves them 6 points, and the elided text takes up what
            // does not fit.
            const QRectF words(10 + symbol + 4, 0, std::max(0.0, box.width() - 20 - symbol - 4), h);
            painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(displayName(*music), Qt::ElideRight,
                                                              int(words.width())));
        }

        QColor outline(Qt::white);
        outline.setAlphaF(0.25f);
        painter.setPen(QPen(outline, 1));
        // Moved in by half a point so that the 1-point pen lies wholly inside the clip.
        painter.drawRoundedRect(QRectF(0.5, 0.5, box.width() - 1, h - 1), 5, 5);

        // The same limit as in `hit`: pills appear just when the ends can be trimmed.
        if (box.width() >= 22) {
            QColor pill(Qt::white);
            pill.setAlphaF(0.9f);
            painter.setPen(Qt::NoPen);
            painter.setBrush(pill);
            // Each pill is 2 wide and centred in its 7-point handle, 2.5 in from the handle's left
            // side.
            for (const double left : {0.0, box.width() - handleWidth})
                painter.drawRoundedRect(QRectF(left + (handleWidth - 2) / 2, (h - 12) / 2, 2, 12),
                                        1, 1);
        }
        painter.restore();
    }

    if (dropping_) {
        painter.setPen(QPen(Brand::accent(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(row.adjusted(1, 1, -1, -1), 6, 6);
    }
}

void RecordingMusicTrackView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    press_ = hit(event->position());
    // Global coordinates keep the drag distance independent of where the row itself lies, should
    // it shift under the mouse. The leftovers of an earlier gesture are dropped before the new one
    // begins.
    pressX_ = event->globalPosition().x();
    moving_.reset();
    trimming_.reset();
    // A press beside the bar is left unaccepted so that Qt offers it to the parent widget.
    event->setAccepted(press_ != Press::none);
}

void RecordingMusicTrackView::mouseMoveEvent(QMouseEvent* event)
{
    // No gesture is running, so this is hovering: show which parts can be trimmed.
    if (press_ == Press::none) {
        const Press over = hit(event->position());
        setCursor(over == Press::start || over == Press::end ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    const double dx = event->globalPosition().x() - pressX_;
    // Once the bar has moved it keeps following, even back within the 4 points, so a drag returned
    // to its origin ends as a move by 0 and not as a click. Trims start at 1 point, as the handles
    // have no click to tell apart.
    if (press_ == Press::bar) {
        // A press that moves less than 4 points is a click.
        if (moving_ || std::abs(dx) >= 4)
            moving_ = dx;
    } else if (trimming_ || std::abs(dx) >= 1) {
        trimming_ = Trim{press_ == Press::start ? RecordingClipEdits::Edge::start
                                                : RecordingClipEdits::Edge::end,
                         dx};
    }
    update();
}

void RecordingMusicTrackView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || press_ == Press::none)
        return;
    // Copied and cleared before the model is called. The model's change brings new positions, and
    // a bar drawn with the old offset still set would be shifted twice.
    const Press pressed = press_;
    const std::optional<double> moved = moving_;
    const std::optional<Trim> trimmed = trimming_;
    press_ = Press::none;
    moving_.reset();
    trimming_.reset();
    update();
    // Dividing by the scale turns pixels into seconds: a drag of 50 at 10 pixels a second moves
    // the music by 5. A handle pressed and released without a trim matches no branch below and
    // changes nothing.
    if (pps_ <= 0)
        return;
    if (moved)
        model_.moveMusic(*moved / pps_);
    else if (trimmed)
        model_.trimMusic(trimmed->edge, trimmed->dx / pps_);
    else if (pressed == Press::bar)
        model_.selectMusic();
}

void RecordingMusicTrackView::contextMenuEvent(QContextMenuEvent* event)
{
    if (hit(event->pos()) == Press::none)
        return;
    QMenu menu(this);
    RecordingMusicMenu::fill(menu, model_);
    // Blocks until the menu closes, which is why the menu can live on the stack.
    menu.exec(event->globalPos());
}

void RecordingMusicTrackView::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt sends drag moves and the drop only to a widget that accepted the enter event, so refusing
    // here ends the matter for drags without a local file.
    if (!firstFile(event->mimeData()))
        return;
    dropping_ = true;
    update();
    event->acceptProposedAction();
}

void RecordingMusicTrackView::dragMoveEvent(QDragMoveEvent* event)
{
    if (firstFile(event->mimeData()))
        event->acceptProposedAction();
}

void RecordingMusicTrackView::dragLeaveEvent(QDragLeaveEvent*)
{
    // Must be reset both here and on a drop, since a drag ends in one or the other; otherwise the
    // outline would stay.
    dropping_ = false;
    update();
}

void RecordingMusicTrackView::dropEvent(QDropEvent* event)
{
    dropping_ = false;
    update();
    const std::optional<QString> file = firstFile(event->mimeData());
    if (!file) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop point in output seconds, not before 0. At 10 pixels a second x = 64 gives 5, and x
    // = 9, left of the inset, gives 0.
    const double at = pps_ > 0 ? std::max(0.0, (event->position().x() - inset) / pps_) : 0;
    // After the drop has ended, as the system expects.
    QPointer<RecordingEditorModel> model(&model_);
    // The lambda holds copies of the path and time, because the event is gone when it runs. Queued
    // on this widget, it is discarded if the widget is destroyed first, and the guarded pointer
    // covers the model.
    QMetaObject::invokeMethod(
        this,
        [model, path = *file, at] {
            if (model)
                model->importMusic(path, at);
        },
        Qt::QueuedConnection);
}

bool RecordingMusicTrackView::event(QEvent* event)
{
    // Worked out on request, since the text depends on the part of the row under the mouse.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        QToolTip::showText(help->globalPos(), toolTipAt(help->pos()), this);
        return true;
    }
    return QWidget::event(event);
}

// ---- Header ----

RecordingMusicTrackHeader::RecordingMusicTrackHeader(RecordingEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("musicTrackHeader"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    const QColor secondary = TavelinColors::secondary(palette());
    auto* note = new QLabel(this);
    note->setPixmap(
        Symbols::pixmap(QStringLiteral("music.note"), 12, secondary, devicePixelRatioF()));
    auto* title = new QLabel(QCoreApplication::translate("RecordingMusicTrackView", "Audio"), this);
    QFont font = title->font();
    // In pixels, as the title column's room is.
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    title->setFont(font);
    QPalette ink = title->palette();
    ink.setColor(QPalette::WindowText, secondary);
    title->setPalette(ink);
    button_ = new QToolButton(this);
    button_->setObjectName(QStringLiteral("musicMenu"));
    button_->setAutoRaise(true);
    button_->setIcon(Symbols::icon(QStringLiteral("ellipsis.circle"), secondary));
    button_->setPopupMode(QToolButton::InstantPopup);
    button_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    button_->setToolTip(QCoreApplication::translate("RecordingMusicTrackView", "Audio track"));
    button_->setAccessibleName(
        QCoreApplication::translate("RecordingMusicTrackView", "Audio track menu"));
    // Given the button as parent because `setMenu` does not take ownership. The entries are
    // rebuilt at each opening, so they match the music and its mute state at that moment; clearing
    // first keeps them from piling up.
    auto* menu = new QMenu(button_);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        RecordingMusicMenu::fill(*menu, model_);
    });
    button_->setMenu(menu);
    line->addWidget(note);
    line->addWidget(title);
    line->addStretch(1);
    line->addWidget(button_);
    // Dimmed while the music is muted.
    auto* dim = new QGraphicsOpacityEffect(this);
    // The widget takes ownership of the effect, so the pointer captured below lives as long as the
    // header.
    setGraphicsEffect(dim);
    const auto follow = [this, dim] { dim->setOpacity(shownOpacity()); };
    connect(&model_, &RecordingEditorModel::stateChanged, this, follow);
    // The signal reports later changes only, so the first opacity is set by hand.
    follow();
}

double RecordingMusicTrackHeader::shownOpacity() const
{
    const std::optional<RecordingMusic> music = model_.audioMix().music;
    return music && music->level.muted ? 0.5 : 1;
}

// ---- Menu ----

namespace RecordingMusicMenu {

// Adds to whatever the menu already holds and does not clear it. Each connection has the menu as
// its context and ends with it, and the guarded pointer turns a choice into nothing if the model
// is gone.
void fill(QMenu& menu, RecordingEditorModel& model)
{
    const std::optional<RecordingMusic> music = model.audioMix().music;
    if (!music)
        return;
    QPointer<RecordingEditorModel> target(&model);
    auto action = [&menu](const char* name, const QString& text) {
        QAction* made = menu.addAction(text);
        made->setObjectName(QString::fromLatin1(name));
        return made;
    };
    QObject::connect(action("musicSettings", QCoreApplication::translate("RecordingMusicTrackView",
                                                                         "Audio track settings")),
                     &QAction::triggered, &menu, [target] {
                         if (target)
                             target->selectMusic();
                     });
    QObject::connect(action("musicReplace", QCoreApplication::translate("RecordingMusicTrackView",
                                                                        "Replace the audio file…")),
                     &QAction::triggered, &menu, [target] {
                         if (target)
                             target->chooseMusic();
                     });
    menu.addSeparator();
    QAction* mute =
        action("musicMute", QCoreApplication::translate("RecordingMusicTrackView", "Mute"));
    mute->setCheckable(true);
    mute->setChecked(music->level.muted);
    // Qt flips a checkable action before emitting `triggered`, so `on` is the new state: choosing
    // the unchecked entry mutes. The `setChecked` above does not emit `triggered`, so filling the
    // menu changes nothing in the model.
    QObject::connect(mute, &QAction::triggered, &menu, [target](bool on) {
        if (target)
            target->muteMusic(on);
    });
    QObject::connect(action("musicDelete",
                            QCoreApplication::translate("RecordingMusicTrackView", "Delete track")),
                     &QAction::triggered, &menu, [target] {
                         if (target)
                             target->deleteMusicTrack();
                     });
}

} // namespace RecordingMusicMenu
