/*
 * Supplies the parts the quick settings pages are put together from. radioPageFrame lays out a
 * page and returns an empty FittingScroll, which the page fills through setContent; a later call
 * replaces the content and fits the height again. Most colours derive from the palette's window
 * text colour. RadioRow reads it at each paint, while radioText and radioRowSymbol fix their
 * colour when built and have to be built again to follow a new palette.
 */
#include "quicksettings/ui/radio_parts.h"

#include "brand/brand_divider.h"
#include "brand/brand_switch_style.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace {

QColor radioContent(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

void radioPaintHover(QPainter& painter, const QRectF& area, const QColor& content)
{
    // A tenth of the text colour darkens a light page and lightens a dark one.
    QColor fill = content;
    fill.setAlphaF(0.10f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(area, 6, 6);
}

// Paints the highlight behind the widget it watches while the pointer is over it.
class RadioHover final : public QObject {
public:
    explicit RadioHover(QWidget* widget) : QObject(widget), widget_(widget)
    {
        widget->setAttribute(Qt::WA_Hover);
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != widget_)
            return false;
        switch (event->type()) {
        case QEvent::Enter:
            hovering_ = true;
            widget_->update();
            break;
        case QEvent::Leave:
            hovering_ = false;
            widget_->update();
            break;
        // The filter gets the paint event before the widget does, which puts the highlight
        // underneath. The painter ends with this block, before the widget's own paintEvent opens
        // another; two painters on one widget at a time are not allowed.
        case QEvent::Paint:
            if (hovering_) {
                QPainter painter(widget_);
                painter.setRenderHint(QPainter::Antialiasing);
                radioPaintHover(painter, QRectF(widget_->rect()), radioContent(widget_));
            }
            break;
        default:
            break;
        }
        // Returning true would keep the event from the widget, and with it the widget's own
        // painting.
        return false;
    }

    bool hovering() const { return hovering_; }

private:
    QWidget* widget_;
    bool hovering_ = false;
};

// The header's back button: the left arrow centred in 26 × 26 points.
class RadioBackButton final : public QAbstractButton {
public:
    explicit RadioBackButton(QWidget* parent) : QAbstractButton(parent)
    {
        setFixedSize(26, 26);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, QRectF(5, 5, 16, 16), QStringLiteral("arrow.left"),
                       radioContent(this));
    }
};

QFont radioCaptionFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setPixelSize(11);
    return font;
}

// A plain-text label, wrapping, with margins above and below.
QWidget* radioText(const QString& text, QWidget* parent, int above, int below, QFont font,
                   QColor color)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(font);
    // The distances lie inside the label, so they count in the height that FittingScroll measures.
    label->setContentsMargins(0, above, 0, below);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

QWidget* hoverFrameRadio(QWidget* widget)
{
    // The filter is a child of the widget and is deleted with it. A second call for the same
    // widget would paint a second highlight over the first.
    new RadioHover(widget);
    return widget;
}

QColor radioSecondary(const QWidget* widget)
{
    QColor color = TavelinColors::secondary(radioContent(widget));
    return color;
}

RadioHeader::RadioHeader(const QString& title, std::optional<Switch> power,
                         std::function<void()> back, QWidget* parent)
    : QWidget(parent), power_(std::move(power))
{
    setObjectName(QStringLiteral("radioHeader"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 8);
    row_->setSpacing(10);
    back_ = new RadioBackButton(this);
    back_->setObjectName(QStringLiteral("backButton"));
    back_->setAccessibleName(tr("Back"));
    hoverFrameRadio(back_);
    // `back` may be empty, and calling an empty std::function would throw.
    connect(back_, &QAbstractButton::clicked, this, [back = std::move(back)] {
        if (back)
            back();
    });
    row_->addWidget(back_);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("pageTitle"));
    label->setTextFormat(Qt::PlainText);
    // The headline font: 13 points, bold.
    QFont font = label->font();
    font.setPixelSize(13);
    font.setBold(true);
    label->setFont(font);
    row_->addWidget(label);
    row_->addStretch(1);
    // A switch needs both functions. refresh relies on this: where there is a switch_, power_ can
    // be read.
    if (power_ && power_->read && power_->write) {
        switch_ = new QCheckBox(this);
        switch_->setObjectName(QStringLiteral("powerSwitch"));
        switch_->setAccessibleName(title);
        BrandSwitchStyle::apply(switch_);
        switch_->setChecked(power_->read());
        // The click has already flipped the box, so it is first put back to the state read, and
        // then the wish is written. refresh moves it once the state has changed. setChecked emits
        // no clicked, so this does not loop.
        connect(switch_, &QAbstractButton::clicked, this, [this](bool on) {
            // The switch shows the service, which answers later.
            switch_->setChecked(power_->read());
            power_->write(on);
        });
        row_->addWidget(switch_);
    }
}

void RadioHeader::setExtra(QWidget* extra)
{
    // Passing the current widget again must not delete it.
    if (extra_ == extra)
        return;
    delete extra_;
    extra_ = extra;
    if (extra) {
        extra->setParent(this);
        // Index 2 lies after the back button (0) and the title (1) and before the stretch, so the
        // extra stands beside the title.
        row_->insertWidget(2, extra);
    }
}

void RadioHeader::refresh()
{
    if (switch_ && switch_->isChecked() != power_->read())
        switch_->setChecked(power_->read());
}

FittingScroll::FittingScroll(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("fittingScroll"));
    setFrameShape(QFrame::NoFrame);
    // The content is sized here: the page's width, and the height its rows take at it.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void FittingScroll::setContent(QWidget* content)
{
    // Deleted later, because a rebuild can start from a click inside the old content, whose signal
    // is still being delivered.
    if (QWidget* old = takeWidget())
        old->deleteLater();
    // Null leaves the area empty at the height it had.
    if (!content)
        return;
    setWidget(content);
    // The list stands on the page's own background (setWidget fills it otherwise).
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    fit();
    updateGeometry();
}

int FittingScroll::contentHeight() const
{
    const QWidget* content = widget();
    if (!content)
        return 0;
    // Before the first layout the viewport may have no width, and the area's own is used. fit
    // follows the same rule, so that the height belongs to the width it sets.
    const int width = viewport()->width() > 0 ? viewport()->width() : this->width();
    // Wrapping labels grow taller as the page gets narrower, which a plain size hint would miss.
    return content->hasHeightForWidth() ? content->heightForWidth(width)
                                        : content->sizeHint().height();
}

bool FittingScroll::isScrolling() const
{
    return contentHeight() > maximumHeight;
}

QSize FittingScroll::sizeHint() const
{
    const QWidget* content = widget();
    const int width = content ? content->sizeHint().width() : 0;
    return {width, std::min(contentHeight(), int(maximumHeight))};
}

QSize FittingScroll::minimumSizeHint() const
{
    // The area may become as narrow as the page needs, but a layout cannot squeeze it below the
    // height of its hint.
    return {0, sizeHint().height()};
}

void FittingScroll::fit()
{
    QWidget* content = widget();
    if (!content)
        return;
    const int width = viewport()->width() > 0 ? viewport()->width() : this->width();
    const int height = contentHeight();
    const int shown = std::min(height, int(maximumHeight));
    // Both sizes are set only when they differ: resizing the area leads back here through
    // resizeEvent, and the comparison ends that round.
    if (content->size() != QSize(width, height))
        content->resize(width, height);
    if (this->height() != shown)
        setFixedHeight(shown);
    updateGeometry();
}

void FittingScroll::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    fit();
}

bool FittingScroll::eventFilter(QObject* watched, QEvent* event)
{
    // A row that is added, hidden or given another text makes Qt post a LayoutRequest to the
    // content. Comparing with widget() leaves out old content still waiting to be deleted.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        fit();
    // QScrollArea filters the same widget to keep its scroll bars up to date, so the event has to
    // go on to it.
    return QScrollArea::eventFilter(watched, event);
}

RadioSpinner::RadioSpinner(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("spinner"));
    setFixedSize(16, 16);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RadioSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(radioSecondary(this), 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock, so the minus
    // turns the arc clockwise. Step 3 starts it at -90 degrees, six o'clock. With a pen 2 wide the
    // circle reaches from 1 to 15 and stays inside the 16 points.
    painter.drawArc(QRectF(2, 2, 12, 12), -step_ * 30 * 16, 270 * 16);
}

void RadioSpinner::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timer_)
        return QWidget::timerEvent(event);
    // Twelve steps of 30 degrees make a full turn, at 80 ms a step just under a second.
    step_ = (step_ + 1) % 12;
    update();
}

void RadioSpinner::showEvent(QShowEvent* event)
{
    // An id of 0 means that no timer runs, so a repeated show event starts no second one.
    if (!timer_)
        timer_ = startTimer(80);
    QWidget::showEvent(event);
}

void RadioSpinner::hideEvent(QHideEvent* event)
{
    // The timer runs only while the spinner is shown, so a hidden one causes no wake-ups.
    if (timer_)
        killTimer(timer_);
    timer_ = 0;
    QWidget::hideEvent(event);
}

RadioRow::RadioRow(Look look, QWidget* parent) : QAbstractButton(parent), look_(std::move(look))
{
    setText(look_.title);
    setAccessibleName(look_.title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (look_.busy)
        spinner_ = new RadioSpinner(this);
    hoverFrameRadio(this);
}

QSize RadioRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The symbol's frame needs 20 points even with a small font. A title 16 high gives 20 + 10 =
    // 30, and a caption 13 high adds 14 to make 44. The 10 are the margins of 5 above and below in
    // paintEvent.
    int height = std::max(20, metrics.height());
    if (!look_.caption.isEmpty())
        height += 1 + QFontMetrics(radioCaptionFont(this)).height();
    return {200, height + 10};
}

QSize RadioRow::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

void RadioRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor content = radioContent(this);
    const QRectF inner = QRectF(rect()).adjusted(6, 5, -6, -5);
    // The symbol, 16 points in its 20-point frame.
    const QRectF symbolRect(inner.left() + 2, inner.center().y() - 8, 16, 16);
    paintRadioSymbol(painter, symbolRect, look_.symbol,
                     look_.symbolColor.isValid() ? look_.symbolColor : content, look_.variable);
    // The trailing marks, right to left, then the spinner before them.
    double right = inner.right();
    // Drawn from the last to the first, so that the marks read left to right in list order. A mark
    // of 14 at right = 194 covers 180 to 194 and, with the gap of 8, leaves 172.
    for (qsizetype i = look_.marks.size() - 1; i >= 0; --i) {
        const Mark& mark = look_.marks.at(i);
        const QRectF markRect(right - mark.side, inner.center().y() - mark.side / 2.0, mark.side,
                              mark.side);
        Symbols::paint(painter, markRect, mark.symbol,
                       mark.color.isValid() ? mark.color : radioSecondary(this));
        right -= mark.side + 8;
    }
    if (spinner_) {
        // The place depends on the row's width and marks, so it is set while painting. Moving the
        // spinner to where it already is changes nothing and causes no further paint.
        spinner_->move(int(right - 16), int(inner.center().y() - 8));
        right -= 16 + 8;
    }
    // In a row 200 wide without marks the text runs from 6 + 20 + 8 = 34 to 194; a spinner
    // shortens it to 170. The max below keeps a very narrow row from getting a negative width.
    const double left = inner.left() + 20 + 8;
    const QRectF textRect(left, inner.top(), std::max(0.0, right - left), inner.height());
    const QFontMetrics metrics(font());
    painter.setPen(content);
    painter.setFont(font());
    if (look_.caption.isEmpty()) {
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(look_.title, Qt::ElideRight, int(textRect.width())));
        return;
    }
    const QFont captionFont = radioCaptionFont(this);
    const QFontMetrics captionMetrics(captionFont);
    // Title, gap and caption are centred as one block: heights of 16 and 13 with the gap of 1 make
    // 30, so the title starts 15 above the centre.
    const double top =
        textRect.center().y() - (metrics.height() + 1 + captionMetrics.height()) / 2.0;
    painter.drawText(QRectF(left, top, textRect.width(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(look_.title, Qt::ElideRight, int(textRect.width())));
    painter.setFont(captionFont);
    painter.setPen(radioSecondary(this));
    painter.drawText(
        QRectF(left, top + metrics.height() + 1, textRect.width(), captionMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        captionMetrics.elidedText(look_.caption, Qt::ElideRight, int(textRect.width())));
}

void paintRadioSymbol(QPainter& painter, const QRectF& rect, const QString& name,
                      const QColor& color, std::optional<double> variable)
{
    if (!variable || *variable >= 1.0) {
        Symbols::paint(painter, rect, name, color);
        return;
    }
    // The bars light from the dot outwards: the share of the rings' radius, measured from
    // the dot at the bottom centre of the 24-point grid (19 of 24 down).
    QColor faint = color;
    faint.setAlphaF(color.alphaF() * 0.25f);
    Symbols::paint(painter, rect, name, faint);
    // Turns grid units into painted size: in a rect 16 wide the scale is 2/3, so the middle radius
    // of 11 becomes about 7.3.
    const double scale = rect.width() / 24.0;
    const QPointF centre(rect.left() + 12 * scale, rect.top() + 19 * scale);
    const double share = std::clamp(*variable, 0.0, 1.0);
    // One third lights the inner ring, two thirds the middle one too.
    const double radius = (share < 0.5 ? 6.5 : share < 0.9 ? 11.0 : 24.0) * scale;
    // The grid's farthest corners are about 22.5 from the dot, so the radius of 24, used from a
    // share of 0.9 on, lights the whole symbol.
    QPainterPath lit;
    lit.addEllipse(centre, radius, radius);
    painter.save();
    // Intersecting keeps a clip the caller may have set, and restore drops the circle again so
    // that later painting is not cut.
    painter.setClipPath(lit, Qt::IntersectClip);
    Symbols::paint(painter, rect, name, color);
    painter.restore();
}

FittingScroll* radioPageFrame(QWidget* page, RadioHeader* header, const QString& linkText,
                              std::function<void()> openSettings)
{
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(0);
    column->addWidget(header);
    auto* scroll = new FittingScroll(page);
    column->addWidget(scroll);
    // Takes up the spare height, since the scroll area has a fixed one, and so keeps the link at
    // the bottom of the page.
    column->addStretch(1);
    // Without a function to call, the divider and the spacing are left out along with the link.
    if (openSettings) {
        column->addSpacing(6);
        column->addWidget(Brand::divider(page));
        column->addSpacing(6);
        QAbstractButton* link = radioLink(linkText, page);
        link->setObjectName(QStringLiteral("settingsLink"));
        QObject::connect(link, &QAbstractButton::clicked, page, std::move(openSettings));
        column->addWidget(link, 0, Qt::AlignLeft);
    }
    return scroll;
}

QWidget* radioSectionTitle(const QString& text, QWidget* parent)
{
    QFont font = radioCaptionFont(parent);
    font.setWeight(QFont::DemiBold);
    QWidget* label = radioText(text, parent, 8, 2, font, radioSecondary(parent));
    label->setObjectName(QStringLiteral("sectionTitle"));
    return label;
}

QWidget* radioNote(const QString& text, QWidget* parent)
{
    QWidget* label = radioText(text, parent, 8, 8, parent->font(), radioSecondary(parent));
    label->setObjectName(QStringLiteral("note"));
    return label;
}

QWidget* radioFailure(const QString& text, QWidget* parent)
{
    QWidget* label = radioText(text, parent, 6, 0, radioCaptionFont(parent), QColor(Qt::red));
    label->setObjectName(QStringLiteral("failure"));
    return label;
}

QAbstractButton* radioLink(const QString& text, QWidget* parent)
{
    auto* link = new QPushButton(text, parent);
    link->setFlat(true);
    link->setFont(radioCaptionFont(parent));
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

QLabel* radioRowSymbol(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // One width for all row symbols, so that the texts beside them line up.
    label->setFixedWidth(22);
    label->setAlignment(Qt::AlignCenter);
    // Rendered for the parent's pixel ratio to stay sharp, and in its text colour of this moment;
    // the finished pixmap does not follow a later palette change.
    label->setPixmap(Symbols::pixmap(name, 16, parent->palette().color(QPalette::WindowText),
                                     parent->devicePixelRatioF()));
    return label;
}
