/*
 * Paints the prompter's text and works out where its panel goes by default. Model changes, resizes
 * and palette changes lead to `relayout`, which lays the whole text out as one block and reports
 * its height and line pitch back to the model. Painting then asks the model for the scroll offset
 * at that moment and copies the bands of the block that show, so a frame costs no layout. A timer
 * asks for repaints while the text moves on a visible page. Keys are handed to the model, which
 * owns the text, the scroll and the page shown.
 */
#include "recorder/ui/recording_prompter_reading.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "recorder/recording_area_editor.h"
#include "recorder/recording_prompter.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The share of a line pitch above and below the guide.
constexpr double guideMargin = 0.14;
// The gap added below each line, as a share of the font size: 6.6 points at size 30.
constexpr double lineSpacingShare = 0.22;
// Bands of the text painted at a time, and how many are kept.
constexpr double bandHeight = 512;
// A page up to 1536 points high touches at most four bands at any offset (three whole ones' worth,
// split by an edge), so scrolling draws a new band only as it comes into sight.
constexpr std::size_t keptBands = 4;

// Halves go away from zero, on screens left of or below the origin too: 2.5 gives 3, -2.5 gives
// -3.
double roundedHalfAway(double value)
{
    return std::round(value);
}

// The page for assistive tools: "Text to read", whose value is the text. While there is a text
// it is one element; without one, its offer to write one stays reachable.
class ReadingPageAccessible final : public QAccessibleWidget {
public:
    explicit ReadingPageAccessible(RecordingPrompterReading* page) : QAccessibleWidget(page) {}

    RecordingPrompterReading* page() const { return static_cast<RecordingPrompterReading*>(widget()); }
    // This, `child` and `indexOfChild` test the same condition and must stay in step: a tool that
    // is told of no children must not be handed one.
    int childCount() const override
    {
        return page()->spokenText().isEmpty() ? QAccessibleWidget::childCount() : 0;
    }
    QAccessibleInterface* child(int index) const override
    {
        return page()->spokenText().isEmpty() ? QAccessibleWidget::child(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return page()->spokenText().isEmpty() ? QAccessibleWidget::indexOfChild(child) : -1;
    }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return page()->spokenText();
        return QAccessibleWidget::text(kind);
    }
};

// Qt offers each object to the installed factories by class name; null leaves every other object
// to them. The name must match the class's own, or the page falls back to a plain widget.
QAccessibleInterface* readingPageAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("RecordingPrompterReading") && object && object->isWidgetType())
        return new ReadingPageAccessible(static_cast<RecordingPrompterReading*>(object));
    return nullptr;
}

} // namespace

// --- Placement -------------------------------------------------------------------------------

QRectF RecordingPrompterPlacement::frame(const std::optional<QRectF>& saved, const QRectF& visible)
{
    // A saved frame counts only if it is large enough and still overlaps the visible area;
    // otherwise the default place below is used.
    if (saved && saved->width() >= minimumWidth && saved->height() >= minimumHeight &&
        saved->intersects(visible)) {
        // Cut to the visible area's size first, so that the clamp only has to move the frame, not
        // shrink it.
        const QRectF cut(saved->topLeft(), QSizeF(std::min(visible.width(), saved->width()),
                                                  std::min(visible.height(), saved->height())));
        return RecordingAreaEditor::clamp(cut, visible);
    }
    // For a visible area of 1920 by 1040 at (0, 40): width 560, height 240, x = 960 - 280 = 680, y
    // = 40 + 1040 - 8 - 240 = 832.
    const double width = std::min(std::max(visible.width() - 40, minimumWidth), 560.0);
    const double height = std::min(visible.height(), 240.0);
    const double x = roundedHalfAway(visible.center().x() - width / 2);
    // Screen space runs y up: the panel's top edge 8 points below the visible area's top.
    const double y = roundedHalfAway(visible.y() + visible.height() - 8 - height);
    return {x, y, width, height};
}

// --- Text block ------------------------------------------------------------------------------

QFont RecordingPrompterTextBlock::font(double size)
{
    return BrandFonts::system(std::max(size, 1.0), QFont::Medium);
}

double RecordingPrompterTextBlock::linePitch(double size)
{
    const QFontMetricsF metrics(font(size));
    // With an ascent of 29, a descent of 7.2 and no leading at size 30: 36.2 rounds up to 37, plus
    // 6.6 makes a pitch of 43.6.
    return std::ceil(metrics.ascent() + metrics.descent() + metrics.leading()) +
           lineSpacingShare * size;
}

RecordingPrompterTextBlock::RecordingPrompterTextBlock(const QString& text, double size,
                                                       double width, double scale, QColor colour)
    : text_(text), size_(size), width_(width), scale_(scale), colour_(colour),
      pitch_(linePitch(size))
{
    layout_ = std::make_unique<QTextLayout>(text, font(size));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    // Keeps the shaped text after `endLayout`, so that drawing a band later does not shape it
    // again.
    layout_->setCacheEnabled(true);
    layout_->beginLayout();
    double y = 0;
    double bottom = 0;
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        bottom = y + line.height();
        y += pitch_;
    }
    layout_->endLayout();
    height_ = bottom;
}

// Everything baked into the layout or the band pictures is compared; a new input to either must be
// added here, or stale pictures stay on the page. The text, the costliest comparison, comes last.
bool RecordingPrompterTextBlock::matches(const QString& text, double size, double width,
                                         double scale, QColor colour) const
{
    return size == size_ && width == width_ && scale == scale_ && colour == colour_ &&
           text == text_;
}

// The reference holds until the band is dropped, which a later call can cause, so use it before
// asking for more bands.
const QImage& RecordingPrompterTextBlock::band(int index)
{
    const auto found = std::find_if(bands_.begin(), bands_.end(),
                                    [index](const Band& band) { return band.index == index; });
    if (found != bands_.end()) {
        // The list is ordered by last use, newest first; splicing moves the entry without copying
        // its picture.
        bands_.splice(bands_.begin(), bands_, found);
        return bands_.front().picture;
    }
    // Sized in device pixels: a width of 500 at scale 1.5 gives 750 by 768. The pixel ratio set
    // next lets the painter go on working in points.
    QImage picture(qCeil(width_ * scale_), qCeil(bandHeight * scale_),
                   QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale_);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(colour_);
        const double top = index * bandHeight;
        // Band 2 covers 1024 to 1536, so the text is drawn 1024 higher. A line crossing an edge is
        // drawn into both bands, each keeping its part.
        layout_->draw(&painter, QPointF(0, -top), {}, QRectF(0, top, width_, bandHeight));
    }
    bands_.push_front(Band{index, std::move(picture)});
    if (bands_.size() > keptBands)
        bands_.pop_back();
    return bands_.front().picture;
}

void RecordingPrompterTextBlock::draw(QPainter& painter, double left, double top,
                                      const QRectF& visible)
{
    // The part of the text that shows, in the text's own points.
    const double from = std::max(visible.top() - top, 0.0);
    const double to = std::min(visible.bottom() - top, height_);
    if (to <= from)
        return;
    // With `top` at -600 on a page 240 high, a long text shows from 600 to 840: only band 1 (512
    // to 1024) is drawn, at -600 + 512 = -88.
    for (int index = int(from / bandHeight); index * bandHeight < to; ++index)
        painter.drawImage(QPointF(left, top + index * bandHeight), band(index));
}

// --- The page --------------------------------------------------------------------------------

RecordingPrompterReading::RecordingPrompterReading(RecordingPrompterModel& model,
                                                   platform::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), model_(model), scheduler_(scheduler)
{
    // The static makes this run once per process, however many pages are created.
    static const bool installed = [] {
        QAccessible::installFactory(readingPageAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::ClickFocus);
    setAutoFillBackground(true);

    empty_ = new QWidget(this);
    auto* column = new QVBoxLayout(empty_);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(10);
    emptyLabel_ = new QLabel(tr("Type or paste what you want to say"), empty_);
    emptyLabel_->setFont(BrandFonts::system(17, QFont::Medium, emptyLabel_->font()));
    emptyLabel_->setWordWrap(true);
    TavelinColors::inkSecondary(emptyLabel_);
    write_ = new QPushButton(tr("Write the text"), empty_);
    connect(write_, &QPushButton::clicked, this,
            [this] { model_.setPage(RecordingPrompterModel::Page::text); });
    column->addWidget(emptyLabel_);
    column->addWidget(write_, 0, Qt::AlignLeft);
    column->addStretch();

    setAccessibleName(tr("Text to read"));
    connect(&model_, &RecordingPrompterModel::changed, this,
            &RecordingPrompterReading::modelChanged);
    // Needs `empty_` to exist already, as do later resizes.
    modelChanged();
}

RecordingPrompterReading::~RecordingPrompterReading()
{
    // The timer's callback holds `this`, so it must not outlive the page.
    scheduler_.cancel(frameClock_);
}

const QString& RecordingPrompterReading::spokenText() const
{
    return model_.text();
}

double RecordingPrompterReading::fadeStop(double height)
{
    // The fade is `inset` points high, but at most half the page. Heights below 1 skip the
    // division.
    return height >= 1 ? std::min(inset / height, 0.5) : 0.5;
}

double RecordingPrompterReading::textWidth(double pageWidth)
{
    return std::max(pageWidth - 2 * inset, 40.0);
}

void RecordingPrompterReading::modelChanged()
{
    const bool hasText = !model_.text().isEmpty();
    empty_->setVisible(!hasText);
    empty_->setGeometry(rect());
    // Comes before `followClock`, which runs the timer only when there is a block.
    relayout();
    followClock();
    updateAccessibility();
    update();
}

void RecordingPrompterReading::relayout()
{
    if (model_.text().isEmpty()) {
        // Without a block the page paints no text, runs no timer and passes its keys on.
        block_.reset();
        return;
    }
    const double width = textWidth(this->width());
    const double scale = devicePixelRatioF();
    const QColor colour = palette().color(QPalette::WindowText);
    // Also ends the round trip through `laidOut` below, which would otherwise rebuild the block
    // without end.
    if (block_ && block_->matches(model_.text(), model_.fontSize(), width, scale, colour))
        return;
    block_ = std::make_unique<RecordingPrompterTextBlock>(model_.text(), model_.fontSize(), width,
                                                          scale, colour);
    // Told after the block is in place: the model's change comes back here and finds it laid out.
    model_.laidOut(block_->height(), block_->linePitch());
}

void RecordingPrompterReading::followClock()
{
    const bool moving = model_.scroll().isMoving() && block_ && isVisible();
    if (moving && frameClock_ == platform::TimerId::none) {
        // A tick only asks for a repaint. The offset comes from the model's clock when painting,
        // so late or lost ticks make the movement coarser, not slower.
        frameClock_ = scheduler_.every(platform::seconds(1.0 / 60.0), [this] { update(); });
    } else if (!moving && frameClock_ != platform::TimerId::none) {
        scheduler_.cancel(frameClock_);
        // Reset so that the next start sees no timer running; the checks above keep it to one
        // timer at a time.
        frameClock_ = platform::TimerId::none;
    }
}

void RecordingPrompterReading::updateAccessibility()
{
    setAccessibleDescription(model_.scroll().isMoving() ? tr("Scrolling. Space pauses.")
                                                        : tr("Space plays."));
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, model_.text());
        QAccessible::updateAccessibility(&event);
    }
}

void RecordingPrompterReading::paintFrame(QPainter& painter)
{
    if (block_)
        paintPage(painter, *block_, size(), model_.scroll().offsetAt(model_.now()), model_.mirror(),
                  palette().color(QPalette::Window));
}

void RecordingPrompterReading::paintPage(QPainter& painter, RecordingPrompterTextBlock& block,
                                         QSizeF page, double offset, bool mirror, QColor background)
{
    const QRectF bounds(QPointF(0, 0), page);
    painter.save();
    painter.setClipRect(bounds);
    if (mirror) {
        // Maps x to width - x: the guide at 6 to 10 lands at the right edge, width - 10 to width -
        // 6.
        painter.translate(page.width(), 0);
        painter.scale(-1, 1);
    }
    // Only the bands of the text that show are copied; nothing is laid out here.
    block.draw(painter, inset, inset - offset, bounds);

    painter.setRenderHint(QPainter::Antialiasing);
    const double pitch = block.linePitch();
    QPainterPath guide;
    // The offset is not applied, so the guide stands still beside the line whose top is at
    // `inset`. Its 0.72 is what two margins of 0.14 leave: at a pitch of 50 it starts 7 down and
    // is 36 high.
    guide.addRoundedRect(QRectF(6, inset + guideMargin * pitch, 4, 0.72 * pitch), 1.5, 1.5);
    painter.fillPath(guide, Brand::accent());

    // Lines fade out as they leave the top: the page's own background laid over them, opaque
    // at the edge and gone at the fade's stop.
    const double stop = fadeStop(page.height()) * page.height();
    // The same colour with no opacity, so only the opacity changes along the fade. It ends no
    // lower than `inset`, leaving the guide and the line beside it uncovered.
    QColor clear = background;
    clear.setAlpha(0);
    QLinearGradient fade(0, 0, 0, stop);
    fade.setColorAt(0, background);
    fade.setColorAt(1, clear);
    painter.fillRect(QRectF(0, 0, page.width(), stop), fade);
    painter.restore();
}

void RecordingPrompterReading::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFrame(painter);
}

void RecordingPrompterReading::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    empty_->setGeometry(rect());
    // Lays out again only if the text's width changed; a new height alone keeps the block and its
    // bands.
    relayout();
}

void RecordingPrompterReading::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The text colour is painted into the bands, so a new palette needs a new block.
    if (event->type() == QEvent::PaletteChange)
        relayout();
}

void RecordingPrompterReading::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The scroll may have started while the page was hidden, when no timer was set up.
    followClock();
}

void RecordingPrompterReading::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followClock();
}

void RecordingPrompterReading::keyPressEvent(QKeyEvent* event)
{
    // Only these four count as held: the keypad flag, which arrow keys can carry, does not block
    // them.
    const Qt::KeyboardModifiers held =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    std::optional<RecordingPrompterModel::KeyAction> action;
    if (!block_ || held != Qt::NoModifier)
        action = std::nullopt;
    else if (event->key() == Qt::Key_Space)
        action = RecordingPrompterModel::KeyAction::playPause;
    else if (event->key() == Qt::Key_Up)
        action = RecordingPrompterModel::KeyAction::lineBack;
    else if (event->key() == Qt::Key_Down)
        action = RecordingPrompterModel::KeyAction::lineForward;
    if (!action) {
        // The base class leaves the key unaccepted, so it goes on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    model_.perform(*action);
    event->accept();
}

void RecordingPrompterReading::mousePressEvent(QMouseEvent* event)
{
    // Focus within the window only; the panel's event filter sees the press first and asks for the
    // keyboard when the window is not active.
    if (block_)
        setFocus(Qt::MouseFocusReason);
    event->accept();
}
