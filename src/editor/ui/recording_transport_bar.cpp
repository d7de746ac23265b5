/*
 * Lays out the transport row and keeps it in step with the model and the clock. Clicks and slider
 * moves go out to the model, and its signals bring the state back: refresh() reads everything
 * again, showPlaying() just the play button, showTime() just the time. Because refresh() sets
 * controls whose own signals lead to the model, it silences them while it does so. Icons carry
 * their colour in them, so drawSymbols() makes them anew when the palette changes.
 */
#include "editor/ui/recording_transport_bar.h"

#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "core/system_words.h"
#include "editor/recording_editor_time.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include <cmath>

namespace {

constexpr int symbolSide = 14;
constexpr int playSide = 16;
// The zoom slider's steps between 0 and 1.
constexpr int zoomSteps = 1000;

// The system font at 12, or the fixed one where its digits are not all of one width, so the
// time does not shift as it counts.
QFont timeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
    // Each digit is measured against 0, with a hundredth of a pixel allowed for rounding in the
    // metrics. The first one that differs settles it, and the size is set again because the fixed
    // font arrives with its own.
    for (char digit = '1'; digit <= '9'; ++digit)
        if (std::abs(metrics.horizontalAdvance(QLatin1Char(digit)) - zero) > 0.01) {
            font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            font.setPixelSize(12);
            break;
        }
    return font;
}

QToolButton* symbolButton(const QString& help, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIconSize(QSize(symbolSide, symbolSide));
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

} // namespace

RecordingTransportBar::RecordingTransportBar(RecordingEditorModel& model,
                                             RecordingEditorClock& clock, QWidget* parent)
    : QWidget(parent), model_(model), clock_(clock)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(12);

    time_ = new QLabel(this);
    time_->setFont(timeFont());
    TavelinColors::inkSecondary(time_);
    // A fixed width keeps a growing time text from pushing the buttons along.
    time_->setFixedWidth(150);
    time_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    time_->setAccessibleName(tr("Time"));
    row->addWidget(time_);
    row->addStretch();

    previous_ = symbolButton(tr("Previous edit point"), this);
    // Made without help text: showPlaying() gives it its tool tip and name, which change with the
    // state.
    play_ = symbolButton(QString(), this);
    play_->setFixedSize(36, 24);
    play_->setIconSize(QSize(playSide, playSide));
    next_ = symbolButton(tr("Next edit point"), this);
    split_ = symbolButton(SystemWords::onMac() ? tr("Split at the playhead (S or ⌘B)")
                                               : tr("Split at the playhead (S or Ctrl+B)"),
                          this);
    split_->setText(tr("Split"));
    // Replaces the name taken from the tool tip, so the shortcut is not part of it.
    split_->setAccessibleName(split_->text());
    split_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    splitMode_ = symbolButton(tr("Split mode: click a clip to cut it, Esc to finish"), this);
    splitMode_->setAccessibleName(tr("Split mode"));
    splitMode_->setCheckable(true);
    for (QWidget* item : {static_cast<QWidget*>(previous_), static_cast<QWidget*>(play_),
                          static_cast<QWidget*>(next_), static_cast<QWidget*>(split_),
                          static_cast<QWidget*>(splitMode_)})
        row->addWidget(item);
    row->addStretch();

    zoomOut_ = new QLabel(this);
    zoom_ = new QSlider(Qt::Horizontal, this);
    zoom_->setRange(0, zoomSteps);
    zoom_->setFixedWidth(120);
    zoom_->setToolTip(tr("Timeline zoom"));
    zoom_->setAccessibleName(tr("Timeline zoom"));
    zoomIn_ = new QLabel(this);
    row->addWidget(zoomOut_);
    row->addWidget(zoom_);
    row->addWidget(zoomIn_);

    connect(previous_, &QToolButton::clicked, &model_, &RecordingEditorModel::previousEditPoint);
    connect(play_, &QToolButton::clicked, &model_, &RecordingEditorModel::togglePlay);
    connect(next_, &QToolButton::clicked, &model_, &RecordingEditorModel::nextEditPoint);
    // The time is read at the click, so the split is asked for where the clock stands then.
    connect(split_, &QToolButton::clicked, this, [this] { model_.split(clock_.time()); });
    // toggled also fires when setChecked() changes the state from code, which is why refresh()
    // blocks it.
    connect(splitMode_, &QToolButton::toggled, &model_, &RecordingEditorModel::setSplitMode);
    connect(zoom_, &QSlider::valueChanged, this,
            [this](int value) { model_.setZoom(double(value) / zoomSteps); });

    // One list can hold these signals only because they share one signature; a signal with other
    // arguments needs a connect of its own.
    for (auto signal :
         {&RecordingEditorModel::loadEnded, &RecordingEditorModel::stateChanged,
          &RecordingEditorModel::splitModeChanged, &RecordingEditorModel::zoomChanged})
        connect(&model_, signal, this, &RecordingTransportBar::refresh);
    connect(&model_, &RecordingEditorModel::playingChanged, this,
            &RecordingTransportBar::showPlaying);
    connect(&clock_, &RecordingEditorClock::timeChanged, this, &RecordingTransportBar::showTime);
    // playSymbol_ is still empty here, so this leaves the play button without an icon; refresh()
    // gives it one through showPlaying().
    drawSymbols();
    refresh();
}

void RecordingTransportBar::refresh()
{
    setEnabled(model_.isLoaded());
    {
        const QSignalBlocker quiet(splitMode_);
        splitMode_->setChecked(model_.splitMode());
    }
    {
        const QSignalBlocker quiet(zoom_);
        // A model zoom of 0.3337 is 333.7 steps and shows as 334. Unblocked, valueChanged would
        // then hand the coarser 0.334 to setZoom(). The slider still moves; only its signal is
        // held back, until the closing brace ends the blocker.
        zoom_->setValue(int(std::lround(model_.zoom() * zoomSteps)));
    }
    // The cut's length is part of this text, so it is written again here and not only on a tick.
    showTime();
    showPlaying();
}

void RecordingTransportBar::showTime()
{
    time_->setText(RecordingEditorTime::text(clock_.time()) + QStringLiteral(" / ") +
                   RecordingEditorTime::text(model_.cut().duration));
}

void RecordingTransportBar::showPlaying()
{
    const bool playing = model_.playing();
    // Kept so that drawSymbols() can make the same icon in a new colour.
    playSymbol_ = playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
    // The active ink: the icon dims itself while the bar is disabled.
    play_->setIcon(Symbols::icon(playSymbol_, palette().color(QPalette::Active, QPalette::ButtonText)));
    play_->setToolTip(playing ? tr("Pause (Space)") : tr("Play (Space)"));
    play_->setAccessibleName(playing ? tr("Pause") : tr("Play"));
}

void RecordingTransportBar::drawSymbols()
{
    const QColor ink = palette().color(QPalette::Active, QPalette::ButtonText);
    previous_->setIcon(Symbols::icon(QStringLiteral("backward.end.fill"), ink));
    next_->setIcon(Symbols::icon(QStringLiteral("forward.end.fill"), ink));
    split_->setIcon(Symbols::icon(QStringLiteral("scissors"), ink));
    splitMode_->setIcon(Symbols::icon(QStringLiteral("scissors.badge.ellipsis"), ink));
    const QColor secondary = TavelinColors::secondary(palette());
    // A label takes a finished pixmap, so it is made for the widget's present pixel ratio.
    const qreal ratio = devicePixelRatioF();
    zoomOut_->setPixmap(
        Symbols::pixmap(QStringLiteral("minus.magnifyingglass"), symbolSide, secondary, ratio));
    zoomIn_->setPixmap(
        Symbols::pixmap(QStringLiteral("plus.magnifyingglass"), symbolSide, secondary, ratio));
    if (!playSymbol_.isEmpty())
        play_->setIcon(Symbols::icon(playSymbol_, ink));
}

void RecordingTransportBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        drawSymbols();
}
