/*
 * Builds the notifications panel in one of two looks, as grouped rows or as stacked cards, from
 * the feed's current list. Clicks, closes and swipes act on the feed alone, and its change signals
 * make the look on show discard its page and build a new one, so widgets hold no state that must
 * survive a change. NotificationsFlyout picks the look from the preferences and rebuilds the rows
 * itself, while NotificationCentre listens to the feed on its own. Handlers copy the entries they
 * need, as the list they came from may have been replaced by the time they run.
 */
#include "tray/ui/notifications_flyout.h"

#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/text_styles.h"
#include "core/system_words.h"
#include "settings/prefs_store.h"
#include "tray/clock_schedule.h"
#include "tray/notification_feed.h"
#include "tray/notification_swipe.h"
#include "tray/notification_texts.h"
#include "tray/ui/flyout_widgets.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScopeGuard>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

namespace NotificationSlide {

// Slides a widget out while fading it, then runs `then`. The callback is timed by the scheduler
// and not by the end of the animation, so it still runs if a rebuild deletes the widget halfway;
// it must therefore not touch the widget.
void away(QWidget* widget, platform::Scheduler& scheduler, std::function<void()> then)
{
    // The property marks a widget already on its way, so a second call does not start the move
    // again from a halfway position. Only the animation is guarded: `then` is scheduled for each
    // call, also for a null widget.
    if (widget && !widget->property("leaving").toBool()) {
        widget->setProperty("leaving", true);
        const int milliseconds =
            int(std::chrono::duration_cast<std::chrono::milliseconds>(slideFor).count());
        // A child of the widget it moves, so it ends with it; the fade below hangs on its effect
        // in the same way. Without a start value it begins at the position the widget has now.
        auto* move = new QPropertyAnimation(widget, "pos", widget);
        move->setDuration(milliseconds);
        move->setEasingCurve(QEasingCurve::InQuad);
        move->setEndValue(widget->pos() + QPoint(int(distance), 0));
        move->start(QAbstractAnimation::DeleteWhenStopped);
        auto* effect = new QGraphicsOpacityEffect(widget);
        // The widget takes ownership of the effect, which needs no deleting here.
        widget->setGraphicsEffect(effect);
        auto* fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(milliseconds);
        fade->setEasingCurve(QEasingCurve::InQuad);
        fade->setStartValue(1.0);
        fade->setEndValue(0.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    scheduler.after(slideFor, std::move(then));
}

} // namespace NotificationSlide

namespace {

// The do-not-disturb button's tooltip; the simulated desktop keeps the Mac's words.
// An application's name over its notifications: the subheadline style, semibold.
QFont nfSubheadline(const QFont& base)
{
    QFont font = TextStyles::font(TextStyle::subheadline, BrandFonts::system(13, QFont::Normal, base));
    // Set after the style has been applied, so that it overrides whatever weight the style gives.
    font.setWeight(QFont::DemiBold);
    return font;
}

QString focusHelp()
{
    return SystemWords::onMac() ? QCoreApplication::translate("NotificationsFlyout",
                                                              "Do not disturb (Focus)")
                                : QCoreApplication::translate("NotificationsFlyout",
                                                              "Do not disturb");
}

QLocale nfLocale()
{
    return TrayClock::locale(QLocale().uiLanguages(), QLocale());
}

QColor nfTinted(const QWidget* widget, double alpha)
{
    // Starts from the text colour, so the same faint tint darkens a light theme and lightens a
    // dark one.
    QColor colour = widget->palette().color(QPalette::WindowText);
    colour.setAlphaF(alpha);
    return colour;
}

// The application's icon: the banner's picture when it carried one, else the app's own icon,
// else the generic application symbol in `ink`.
void nfPaintIcon(QPainter& painter, const QRectF& box, const TrayNotification& entry,
                 const NotificationFeed& feed, const QColor& ink)
{
    QImage picture = feed.picture(entry.key);
    if (picture.isNull())
        picture = feed.appIcon(entry.app);
    if (!picture.isNull()) {
        // Fits the picture into the box with its proportions kept: one of 64 by 32 in a box of 16
        // becomes 16 by 8, centred.
        QRectF target(QPointF(), QSizeF(picture.size()).scaled(box.size(), Qt::KeepAspectRatio));
        target.moveCenter(box.center());
        painter.drawImage(target, picture);
        return;
    }
    Symbols::paint(painter, box, QStringLiteral("app.badge"), ink);
}

// Draws `text` wrapped in `width` from `top`, cut after `lines` lines (the last one elided).
// Returns the height taken.
double nfDrawLines(QPainter* painter, const QString& text, const QFont& font, double left,
                   double top, double width, int lines)
{
    // Empty text takes no height at all, not one blank line. With a null painter the function only
    // measures, and the height is the one that drawing gives.
    if (text.isEmpty())
        return 0;
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    double y = 0;
    int count = 0;
    QList<std::pair<QString, double>> shown;
    while (count < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Has to come before textLength is read: the width is what makes the layout decide how
        // much text the line holds.
        line.setLineWidth(width);
        QString part = text.mid(line.textStart(), line.textLength());
        // On the last allowed line with text left over, everything from that line's start is
        // elided as one. With two lines and 100 characters, a second line that starts at 40 and
        // holds 38 ends at 78, so characters 40 to 99 are cut to the width with an ellipsis.
        if (count == lines - 1 && line.textStart() + line.textLength() < text.size())
            part = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, width);
        shown.append({part.trimmed(), y});
        y += metrics.lineSpacing();
        ++count;
    }
    layout.endLayout();
    if (painter) {
        painter->setFont(font);
        // Drawing at a point sets the baseline, so the ascent is added to get there from the top
        // of the line.
        for (const auto& [part, at] : shown)
            painter->drawText(QPointF(left, top + at + metrics.ascent()), part);
    }
    return y;
}

// Hover tracking shared by the rows and cards: the swipe hears of it too.
class NfHoverWidget : public QWidget {
public:
    // `swipe` may be null, which leaves the widget without swiping. An offset change repaints the
    // widget whichever notification is being swiped; swipeOffset then looks up its own.
    NfHoverWidget(const TrayNotification& entry, NotificationSwipe* swipe, QWidget* parent)
        : QWidget(parent), entry_(entry), swipe_(swipe)
    {
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
        if (swipe_)
            connect(swipe_, &NotificationSwipe::offsetChanged, this,
                    [this] { update(); });
    }
    ~NfHoverWidget() override
    {
        // A widget deleted under the pointer may get no leave event, so it signs off here;
        // otherwise the swipe would still take it for the hovered one.
        if (swipe_ && hovering_)
            swipe_->hover(entry_.id.toString(), false, nullptr);
    }

    std::function<void()> open;
    // The close button: slides the row away, then removes its notification.
    std::function<void()> close;
    // A swipe: the row flew out already, its notification goes at once.
    std::function<void()> dismiss;
    bool hovering() const { return hovering_; }
    const TrayNotification& entry() const { return entry_; }

protected:
    double swipeOffset() const { return swipe_ ? swipe_->offsetFor(entry_.id.toString()) : 0; }
    void enterEvent(QEnterEvent* event) override
    {
        hovering_ = true;
        // `dismiss` is handed over at this moment, so it must be set before the pointer can enter;
        // a later assignment is not seen until the next entry.
        if (swipe_)
            swipe_->hover(entry_.id.toString(), true, dismiss);
        update();
        QWidget::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        hovering_ = false;
        if (swipe_)
            swipe_->hover(entry_.id.toString(), false, nullptr);
        update();
        QWidget::leaveEvent(event);
    }
    virtual QRectF closeRect() const = 0;
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Counts as a click only when the left button comes up inside the widget, so dragging off
        // cancels it.
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        // The close button is looked at first, because it lies on the surface that opens the
        // notification. A hit there does not open it, even when no close handler is set.
        if (hovering_ && closeRect().contains(event->position())) {
            if (close)
                close();
        } else if (open) {
            open();
        }
    }
    // Accepted so that the press does not travel on to the parent widgets, as QWidget's default
    // would let it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }

    TrayNotification entry_;
    // Guarded, since the swipe is owned elsewhere and may go before the widget; the tests of it
    // rely on this.
    QPointer<NotificationSwipe> swipe_;
    bool hovering_ = false;
};

// One row of the list look: 62 high, the title (else the application) and up to two lines of
// detail; the time, or the close button while hovered.
class NfRow final : public NfHoverWidget {
public:
    NfRow(const TrayNotification& entry, const NotificationFeed& feed, NotificationSwipe* swipe,
          QWidget* parent)
        : NfHoverWidget(entry, swipe, parent), time_(NotificationTexts::timeOfDay(entry.date,
                                                                                  nfLocale()))
    {
        Q_UNUSED(feed);
        setFixedHeight(62);
        setObjectName(QStringLiteral("row.%1").arg(entry.id.toString(QUuid::WithoutBraces)));
        setToolTip(QString());
    }
    // Used for hit testing, the tooltip and painting alike, so the three cannot drift apart. In a
    // row 300 wide it starts at x 268.
    QRectF closeRect() const override { return QRectF(width() - 10 - 22, 6, 22, 22); }

protected:
    // The close button, while it shows, says what it does.
    bool event(QEvent* event) override
    {
        // Answered here in full, so a tooltip shows over the visible close button only and one
        // left from it is hidden elsewhere on the row.
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (hovering_ && closeRect().contains(help->pos()))
                QToolTip::showText(help->globalPos(),
                                   QCoreApplication::translate("NotificationsFlyout", "Close"),
                                   this, closeRect().toAlignedRect());
            else
                QToolTip::hideText();
            return true;
        }
        return NfHoverWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double offset = swipeOffset();
        // Shifts and fades everything painted below while the widget itself stays in place, so the
        // layout does not move during a swipe.
        painter.translate(offset, 0);
        painter.setOpacity(NotificationSwipe::opacityFor(offset));
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(nfTinted(this, 0.08), 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(box, 8, 8);
        if (hovering_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(nfTinted(this, 0.05));
            painter.drawRoundedRect(box, 8, 8);
        }
        // Where the text must end. In a row 300 wide it is 268 - 8 = 260 while hovered; otherwise,
        // with a time 30 wide, 300 - 10 - 30 - 8 = 252. The text starts at 10, hence the `right -
        // 10` below.
        const double right = hovering_ ? closeRect().left() - 8 : width() - 10 - timeWidth() - 8;
        const QFont titleFont = FlyoutWidgets::font(this, 12, QFont::DemiBold);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(titleFont);
        const QFontMetricsF titleMetrics(titleFont);
        painter.drawText(QPointF(10, 8 + titleMetrics.ascent()),
                         titleMetrics.elidedText(NotificationTexts::title(entry_), Qt::ElideRight,
                                                 right - 10));
        // nfDrawLines sets the font but not the pen, so the colour is chosen first. The time
        // further down is drawn in it too.
        painter.setPen(FlyoutWidgets::secondary(this));
        nfDrawLines(&painter, NotificationTexts::detail(entry_),
                    FlyoutWidgets::font(this, 11.5), 10, 8 + titleMetrics.lineSpacing() + 2,
                    right - 10, 2);
        if (hovering_) {
            const QRectF close = closeRect();
            TrayButtonHover::paint(painter, close, palette().color(QPalette::WindowText));
        } else {
            painter.setFont(BrandFonts::caption(font()));
            painter.drawText(QRectF(width() - 10 - timeWidth(), 8, timeWidth(), 16),
                             Qt::AlignRight | Qt::AlignTop, time_);
        }
    }

private:
    struct TrayButtonHover {
        static void paint(QPainter& painter, const QRectF& box, const QColor& content)
        {
            QColor tint = content;
            tint.setAlphaF(0.12);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawRoundedRect(box, 6, 6);
            // The close symbol at 10 points: its cross covers half its square.
            QRectF symbol(0, 0, 18, 18);
            symbol.moveCenter(box.center());
            Symbols::paint(painter, symbol, QStringLiteral("xmark"), content);
        }
    };
    double timeWidth() const
    {
        return QFontMetricsF(BrandFonts::caption(font())).horizontalAdvance(time_) + 1;
    }

    QString time_;
};

// "+n notifications" under a folded card.
class NfMoreButton final : public QAbstractButton {
public:
    NfMoreButton(int count, QWidget* parent) : QAbstractButton(parent)
    {
        setText(NotificationTexts::more(count));
        setObjectName(QStringLiteral("moreNotifications"));
        setFont(FlyoutWidgets::font(this, 11.5));
        setFixedHeight(24);
        // Measured after the text and the font are set, as both decide it. The fraction is dropped
        // and 21 added: an advance of 80.4 gives 101.
        setFixedWidth(int(QFontMetricsF(font()).horizontalAdvance(text())) + 21);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(nfTinted(this, underMouse() ? 0.12 : 0.06));
        painter.setPen(QPen(nfTinted(this, 0.10), 1));
        painter.drawRoundedRect(box, 5, 5);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A card's rounded surface, faint fill and stroke.
class NfCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(nfTinted(this, 0.035));
        painter.setPen(QPen(nfTinted(this, 0.10), 1));
        // The surface stops 8 pixels above the widget's bottom edge. Those pixels are the gap to
        // the next card, and listLook adds the same 8 to the card's bottom margin; the two must
        // change together.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -8.5), 10, 10);
    }
};

// The application's icon as a small widget.
class NfIcon final : public QWidget {
public:
    // The entry is copied, as the feed may replace its list while the icon lives; the feed is held
    // by reference and must outlive it.
    NfIcon(const TrayNotification& entry, const NotificationFeed& feed, int side, QWidget* parent)
        : QWidget(parent), entry_(entry), feed_(feed)
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The picture is looked up at each painting, so one the feed gets later appears at the
        // next repaint.
        nfPaintIcon(painter, QRectF(rect()), entry_, feed_,
                    palette().color(QPalette::WindowText));
    }

private:
    TrayNotification entry_;
    const NotificationFeed& feed_;
};

// The card of the notification-centre look.
class NcCard final : public NfHoverWidget {
public:
    // `count` is the number of notifications the card stands for: 1 for a single one, the stack's
    // size when folded. It decides the badge and the cards showing beneath.
    NcCard(const TrayNotification& entry, int count, const NotificationFeed& feed,
           NotificationSwipe* swipe, const QString& age, QWidget* parent)
        : NfHoverWidget(entry, swipe, parent), count_(count), feed_(feed), age_(age)
    {
        setObjectName(QStringLiteral("card.%1").arg(entry.id.toString(QUuid::WithoutBraces)));
        setProperty("count", count);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // The text wraps, so the height follows from the width; without this flag the layout would
        // not ask heightForWidth.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // One edge beneath for each further notification, two at most: counts of 1, 2 and 5 give 0, 1
    // and 2.
    int shadowCards() const { return std::min(count_ - 1, 2); }
    // The offsets cancel out, so the button sits in the card's top left corner, inside the widget,
    // where it can be painted and clicked.
    QRectF closeRect() const override { return QRectF(-7 + 7, -7 + 7, 20, 20); }
    bool hasHeightForWidth() const override { return true; }
    // Runs the painting code without a painter, so the height cannot differ from what is drawn.
    // Rounded up, as a cut fraction would clip the bottom edge.
    int heightForWidth(int width) const override { return int(std::ceil(layout(width, nullptr))); }
    QSize sizeHint() const override
    {
        const int at = width() > 0 ? width() : 320;
        return {at, heightForWidth(at)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double offset = swipeOffset();
        painter.translate(offset, 0);
        painter.setOpacity(NotificationSwipe::opacityFor(offset));
        layout(width(), &painter);
    }

private:
    void paintSurface(QPainter& painter, const QRectF& box, double opacity) const
    {
        painter.save();
        // setOpacity replaces the value, so it is multiplied to keep the fade of a swipe: halfway
        // faded, an edge at 0.75 is drawn at 0.375.
        painter.setOpacity(painter.opacity() * opacity);
        QColor fill = palette().color(QPalette::Base);
        fill.setAlphaF(hovering_ ? 1.0 : 0.92);
        // A soft shadow 2 points down, and the panel's colour under the surface so the cards
        // beneath do not show through.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 18));
        painter.drawRoundedRect(box.translated(0, 2), 18, 18);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(box, 18, 18);
        painter.setBrush(fill);
        painter.setPen(QPen(nfTinted(this, 0.08), 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        painter.restore();
    }

    // Lays the card out at `width` (drawing it when `painter` is given); returns its height.
    double layout(int width, QPainter* painter) const
    {
        // Measures first and paints second, in one function with the same fonts and widths. A
        // change to a text's width or line limit has to be made in both halves, or the text leaves
        // the space reserved for it.
        const int k = shadowCards();
        const double textLeft = 14 + 38 + 12;
        // A card 320 wide leaves 320 - 64 - 14 = 242 for the text. The floor of 10 keeps the width
        // positive while the layout tries very narrow sizes.
        const double textWidth = std::max(10.0, width - textLeft - 14);
        const QFont titleFont = FlyoutWidgets::font(this, 13, QFont::DemiBold);
        const QFont bodyFont = FlyoutWidgets::font(this, 13);
        const QFont ageFont = FlyoutWidgets::font(this, 11);
        // Kept free at the right of the title on each of its lines, so the age is not overwritten;
        // subtitle and body use the full width.
        const double ageWidth = QFontMetricsF(ageFont).horizontalAdvance(age_) + 6;
        const double titleHeight =
            nfDrawLines(nullptr, NotificationTexts::title(entry_), titleFont, 0, 0,
                        textWidth - ageWidth, 2);
        const QFontMetricsF bodyMetrics(bodyFont);
        double textHeight = titleHeight;
        // Both tops count from the start of the text. An absent subtitle adds nothing, so the body
        // then moves up to just under the title.
        const double subtitleTop = textHeight + 2;
        if (!entry_.subtitle.isEmpty())
            textHeight += 2 + bodyMetrics.lineSpacing();
        const double bodyTop = textHeight + 2;
        if (!entry_.body.isEmpty())
            textHeight += 2 + nfDrawLines(nullptr, entry_.body, bodyFont, 0, 0, textWidth, 4);
        // The icon's 38 is the least: a title and a body of 16 each make 16 + 2 + 16 = 34, raised
        // to 38, so the card is 62 high, and 78 with two edges beneath.
        const double inner = std::max(38.0, textHeight);
        const double cardHeight = inner + 24;
        const double total = cardHeight + 8 * k;
        if (!painter)
            return total;
        const QRectF card(0, 0, width, cardHeight);
        // From the back to the front, so that each surface covers the one behind it. For two
        // edges, the first is inset 18, reaches 16 below the card and has opacity 0.6; the second
        // is inset 9, reaches 8 below and has 0.75.
        for (int i = k - 1; i >= 0; --i) {
            const double inset = 9 * (i + 1);
            const QRectF shadow(inset, cardHeight + 8 * (i + 1) - 30, width - 2 * inset, 30);
            paintSurface(*painter, shadow, 0.75 - 0.15 * i);
        }
        paintSurface(*painter, card, 1);
        const double top = 12 + (inner - std::max(38.0, textHeight)) / 2;
        // Centred against the text when that is higher: with 60 of text the icon starts at 12 + 11
        // = 23, while the text keeps its start at 12.
        const QRectF icon(14, 12 + (inner - 38) / 2, 38, 38);
        nfPaintIcon(*painter, icon, entry_, feed_, palette().color(QPalette::WindowText));
        if (count_ >= 2) {
            const QString badge = QLocale().toString(count_);
            QFont badgeFont = FlyoutWidgets::font(this, 10, QFont::DemiBold);
            // At least as wide as high, so a single digit gives a circle and longer numbers
            // stretch it to a capsule.
            const double badgeWidth =
                std::max(16.0, QFontMetricsF(badgeFont).horizontalAdvance(badge) + 8);
            // Lies over the icon's upper right corner: with the icon's right edge at 52 and a
            // badge 16 wide it starts at x 46, 10 above the icon's top.
            const QRectF badgeBox(icon.right() + 5 - badgeWidth / 2 - 3, icon.top() - 5 - 5,
                                  badgeWidth, 16);
            painter->setBrush(palette().color(QPalette::Window));
            painter->setPen(QPen(nfTinted(this, 0.12), 1));
            painter->drawRoundedRect(badgeBox, 8, 8);
            painter->setFont(badgeFont);
            painter->setPen(palette().color(QPalette::WindowText));
            painter->drawText(badgeBox, Qt::AlignCenter, badge);
        }
        painter->setPen(palette().color(QPalette::WindowText));
        nfDrawLines(painter, NotificationTexts::title(entry_), titleFont, textLeft, top,
                    textWidth - ageWidth, 2);
        painter->setFont(ageFont);
        painter->setPen(FlyoutWidgets::secondary(this));
        painter->drawText(QRectF(textLeft + textWidth - ageWidth, top, ageWidth, 18),
                          Qt::AlignRight | Qt::AlignTop, age_);
        painter->setPen(palette().color(QPalette::WindowText));
        if (!entry_.subtitle.isEmpty())
            nfDrawLines(painter, entry_.subtitle, bodyFont, textLeft, top + subtitleTop, textWidth,
                        1);
        if (!entry_.body.isEmpty())
            nfDrawLines(painter, entry_.body, bodyFont, textLeft, top + bodyTop, textWidth, 4);
        if (hovering_) {
            // Painted last, so the button lies above the surface and the icon.
            const QRectF close = closeRect();
            painter->setBrush(palette().color(QPalette::Window));
            painter->setPen(QPen(nfTinted(this, 0.12), 1));
            painter->drawEllipse(close.adjusted(0.5, 0.5, -0.5, -0.5));
            // The close symbol at 9 points.
            QRectF symbol(0, 0, 16, 16);
            symbol.moveCenter(close.center());
            Symbols::paint(*painter, symbol, QStringLiteral("xmark"),
                           palette().color(QPalette::WindowText));
        }
        return total;
    }

    int count_;
    const NotificationFeed& feed_;
    // Text worked out when the card is made; it stays as it is until a rebuild makes new cards.
    QString age_;
};

// "Show less" on a capsule.
class NcCapsuleButton final : public QAbstractButton {
public:
    NcCapsuleButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        setFont(FlyoutWidgets::font(this, 11, QFont::Medium));
        setFixedHeight(24);
        // Taken from font() after setFont, so the width fits the font the text is painted in.
        setFixedWidth(int(QFontMetricsF(font()).horizontalAdvance(text)) + 21);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(nfTinted(this, 0.10), 1));
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

SymbolButton* nfCloseButton(const QString& tip, bool round, QWidget* parent)
{
    // The round kind is for the card look and the headers of its stacks, the smaller square one
    // for an application's header in the list look.
    auto* button = new SymbolButton(QStringLiteral("xmark"), round ? QSize(26, 26) : QSize(22, 22),
                                    round ? 11 : 10, parent);
    button->setRound(round);
    button->setToolTip(tip);
    return button;
}

QWidget* nfEmptyText(const QString& text, double points, int minimumHeight, QWidget* parent)
{
    QLabel* label = FlyoutWidgets::label(text, FlyoutWidgets::font(parent, points), true, parent);
    label->setObjectName(QStringLiteral("noNotifications"));
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(minimumHeight);
    return label;
}

// A scroll area without frame or background, its bar hidden or shown as needed.
QScrollArea* nfScroller(QWidget* content, bool barShown, QWidget* parent)
{
    auto* scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so rows elide and cards wrap to the panel instead of
    // scrolling sideways, where no bar is offered.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(barShown ? Qt::ScrollBarAsNeeded
                                                  : Qt::ScrollBarAlwaysOff);
    scroller->viewport()->setAutoFillBackground(false);
    // The scroll area takes ownership, which is why the callers create the content without a
    // parent.
    scroller->setWidget(content);
    // Over the panel's own background (setting the widget fills it otherwise).
    content->setAutoFillBackground(false);
    return scroller;
}

} // namespace

// Keeps references to the feed and the scheduler, so both must outlive the view. With `scrolls`
// false the cards go into the page directly and the view grows with them.
NotificationCentre::NotificationCentre(NotificationFeed& feed, platform::Scheduler& scheduler,
                                       NotificationViewServices services, bool scrolls,
                                       QWidget* parent)
    : QWidget(parent), feed_(feed), scheduler_(scheduler), services_(std::move(services)),
      scrolls_(scrolls)
{
    setObjectName(QStringLiteral("notificationCentre"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&feed_, &NotificationFeed::listChanged, this, &NotificationCentre::rebuild);
    connect(&feed_, &NotificationFeed::expandedChanged, this, &NotificationCentre::rebuild);
    rebuild();
}

QString NotificationCentre::age(const QDateTime& date, const QDateTime& now)
{
    return NotificationTexts::age(date, now, nfLocale());
}

void NotificationCentre::rebuild()
{
    // The old page goes once its events are done: one of its buttons may be the one pressed.
    if (page_) {
        // Hidden at once, because the layout passes over hidden widgets; until its deletion the
        // old page would otherwise share the space with the new one.
        page_->hide();
        page_->deleteLater();
    }
    page_ = new QWidget(this);
    layout()->addWidget(page_);
    // Shown once made, children and all.
    const auto shown = qScopeGuard([page = page_] { page->show(); });
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(12, 18, 12, 12);
    column->setSpacing(8);

    const NotificationList& list = feed_.list();
    auto* header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->addWidget(
        FlyoutWidgets::label(tr("Notifications"), BrandFonts::headline(font()), false, page_));
    header->addStretch(1);
    // Offered where the desktop has do-not-disturb settings to open.
    if (services_.openFocus) {
        auto* focus = new SymbolButton(QStringLiteral("moon"), QSize(26, 26), 12, page_);
        focus->setRound(true);
        focus->setObjectName(QStringLiteral("focusButton"));
        focus->setToolTip(focusHelp());
        connect(focus, &QAbstractButton::clicked, this, [this] { services_.openFocus(); });
        header->addWidget(focus);
    }
    if (!list.items.isEmpty()) {
        SymbolButton* clear = nfCloseButton(tr("Clear all"), true, page_);
        clear->setObjectName(QStringLiteral("clearAll"));
        // Nothing is removed from the page here: the feed changes its list, and its signal brings
        // the rebuild.
        connect(clear, &QAbstractButton::clicked, this, [this] { feed_.clearAll(); });
        header->addWidget(clear);
    }
    column->addLayout(header);

    if (list.items.isEmpty()) {
        column->addWidget(nfEmptyText(tr("No new notifications"), 13, 44, page_));
        column->addStretch(1);
        // The scope guard shows the page on this early way out too.
        return;
    }
    auto* cards = new QWidget;
    auto* cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(6, 8, 6, 4);
    cardColumn->setSpacing(10);
    // Read once, so that the ages on one page are worked out against the same moment.
    const QDateTime now = scheduler_.clock().wallNow();
    // Local names let the handlers below capture the feed and the scheduler without `this`. The
    // callback after a slide may run when this view is already gone, so it must depend on the feed
    // alone.
    NotificationFeed& feed = feed_;
    platform::Scheduler& scheduler = scheduler_;
    const NotificationViewServices services = services_;
    const auto cardFor = [&](const TrayNotification& entry, int count, QWidget* parent,
                             std::function<void()> open) {
        auto* card = new NcCard(entry, count, feed, services.swipe, age(entry.date, now), parent);
        card->open = std::move(open);
        // The removal waits for the slide, since it changes the list and the rebuild that follows
        // would take the card away in mid-movement.
        card->close = [&feed, &scheduler, card, entry] {
            NotificationSlide::away(card, scheduler, [&feed, entry] { feed.remove(entry); });
        };
        // No slide here: the swipe has already moved the card out, and a second movement would
        // start from its place in the layout.
        card->dismiss = [&feed, entry] { feed.remove(entry); };
        return card;
    };
    const auto openOne = [&feed, services](const TrayNotification& entry) {
        // The panel is dismissed before the notification opens. The entry is copied into the
        // handler, which outlives the loop that made it.
        return [&feed, services, entry] {
            if (services.dismiss)
                services.dismiss();
            feed.open(entry);
        };
    };
    for (const NotificationStack& stack : list.stacks()) {
        const QString identity = stack.identity();
        const int n = int(stack.items.size());
        // A single notification has nothing to unfold, so it stays a plain card even if its
        // identity is still in the expanded set after others of its stack have gone.
        if (n == 1 || !feed_.expanded().contains(identity)) {
            // A click on a lone card opens its notification; on a folded stack of two or more it
            // unfolds the stack and opens nothing.
            std::function<void()> open = n == 1 ? openOne(stack.items.first())
                                                : std::function<void()>([&feed, identity] {
                                                      feed.toggleExpanded(identity);
                                                  });
            // A swipe or the close button takes the newest only.
            NcCard* card = cardFor(stack.items.first(), n, cards, std::move(open));
            cardColumn->addWidget(card);
            continue;
        }
        auto* unfolded = new QWidget(cards);
        unfolded->setObjectName(QStringLiteral("stack"));
        auto* stackColumn = new QVBoxLayout(unfolded);
        stackColumn->setContentsMargins(0, 0, 0, 0);
        stackColumn->setSpacing(8);
        auto* stackHeader = new QHBoxLayout;
        stackHeader->setSpacing(8);
        stackHeader->addWidget(
            FlyoutWidgets::label(stack.items.first().app, nfSubheadline(font()), false, unfolded));
        stackHeader->addStretch(1);
        auto* less = new NcCapsuleButton(tr("Show less"), unfolded);
        less->setObjectName(QStringLiteral("showLess"));
        // Toggling makes the feed signal, and the rebuild that follows shows the stack as one card
        // again.
        connect(less, &QAbstractButton::clicked, this,
                [&feed, identity] { feed.toggleExpanded(identity); });
        stackHeader->addWidget(less);
        SymbolButton* clear = nfCloseButton(tr("Clear this stack"), true, unfolded);
        clear->setObjectName(QStringLiteral("clearStack"));
        // The stack is captured by value, so the button clears the notifications it was drawn for
        // and does not reach into a list that has been replaced.
        connect(clear, &QAbstractButton::clicked, this, [&feed, stack] { feed.clear(stack); });
        stackHeader->addWidget(clear);
        stackColumn->addLayout(stackHeader);
        // Passed a count of 1, so the cards of an unfolded stack carry no badge and no edges
        // beneath.
        for (const TrayNotification& entry : stack.items)
            stackColumn->addWidget(cardFor(entry, 1, unfolded, openOne(entry)));
        cardColumn->addWidget(unfolded);
    }
    // Takes up the spare height, so a few cards stay at the top at their own height.
    cardColumn->addStretch(1);
    if (scrolls_)
        column->addWidget(nfScroller(cards, false, page_), 1);
    else
        column->addWidget(cards);
}

NotificationsFlyout::NotificationsFlyout(NotificationFeed& feed, PrefsStore& store,
                                         platform::Scheduler& scheduler,
                                         NotificationViewServices services, QWidget* parent)
    : QWidget(parent), feed_(feed), store_(store), scheduler_(scheduler),
      services_(std::move(services))
{
    setObjectName(QStringLiteral("notificationsContent"));
    // The panel's frame is the flyout manager's to choose: the content never stretches it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The centre look follows the feed itself.
    const auto feedChanged = [this] {
        // The centre view is connected to the same signals and rebuilds its own page. Rebuilding
        // here as well would throw that view away and make another at each change.
        if (!showsCentre())
            rebuild();
    };
    connect(&feed_, &NotificationFeed::listChanged, this, feedChanged);
    connect(&feed_, &NotificationFeed::expandedChanged, this, feedChanged);
    connect(&store_, &PrefsStore::configChanged, this, [this] {
        // Preferences change for many reasons; only a difference between the chosen style and the
        // look on show rebuilds. Choosing the card style while the list shows compares true with
        // false and switches.
        if ((store_.config().tray.notificationStyle == NotificationStyle::mac) != showsCentre())
            rebuild();
    });
    rebuild();
}

bool NotificationsFlyout::showsCentre() const
{
    // The look on show is told from the page's type and not kept in a flag that could disagree
    // with it. A null page gives false.
    return qobject_cast<NotificationCentre*>(page_) != nullptr;
}

void NotificationsFlyout::rebuild()
{
    if (page_) {
        page_->hide();
        // Deferred, because a rebuild may be running inside a click on one of this page's own
        // buttons.
        page_->deleteLater();
    }
    if (store_.config().tray.notificationStyle == NotificationStyle::mac)
        page_ = new NotificationCentre(feed_, scheduler_, services_, true, this);
    else
        page_ = listLook();
    // Both looks return a page that is not in the layout yet, so it is added and shown here; a
    // child made after its parent became visible stays hidden until then.
    layout()->addWidget(page_);
    page_->show();
}

// Builds the page of rows grouped by application and hands it back without showing it; the caller
// puts it in the layout.
QWidget* NotificationsFlyout::listLook()
{
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("notificationList"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);

    const NotificationList& list = feed_.list();
    auto* headerLine = new QWidget(page);
    // With the bottom margin of 6 the header leaves 26 for its content, just the height of the
    // focus button.
    headerLine->setFixedHeight(32);
    auto* header = new QHBoxLayout(headerLine);
    header->setContentsMargins(0, 0, 0, 6);
    header->addWidget(
        FlyoutWidgets::label(tr("Notifications"), BrandFonts::headline(font()), false, headerLine));
    header->addStretch(1);
    if (services_.openFocus) {
        auto* focus = new SymbolButton(QStringLiteral("moon"), QSize(26, 26), 14, headerLine);
        focus->setObjectName(QStringLiteral("focusButton"));
        focus->setToolTip(focusHelp());
        connect(focus, &QAbstractButton::clicked, this, [this] { services_.openFocus(); });
        header->addWidget(focus);
    }
    if (!list.items.isEmpty()) {
        auto* clear = new LinkButton(tr("Clear all"), headerLine);
        clear->setObjectName(QStringLiteral("clearAll"));
        connect(clear, &QAbstractButton::clicked, this, [this] { feed_.clearAll(); });
        header->addWidget(clear);
    }
    column->addWidget(headerLine);

    if (list.items.isEmpty()) {
        column->addWidget(nfEmptyText(tr("No new notifications"), 13, 30, page));
        column->addStretch(1);
        return page;
    }
    auto* groups = new QWidget;
    auto* groupColumn = new QVBoxLayout(groups);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(0);
    NotificationFeed& feed = feed_;
    platform::Scheduler& scheduler = scheduler_;
    const NotificationViewServices services = services_;
    for (const NotificationGroup& group : list.groups()) {
        const QString key = NotificationList::groupKey(group.app);
        // Folded by default: the expanded set names the groups that are open. A group of one is
        // not folded, as its only row shows anyway.
        const bool collapsed = group.items.size() >= 2 && !feed_.expanded().contains(key);
        auto* card = new NfCard(groups);
        card->setObjectName(QStringLiteral("group.%1").arg(group.app));
        auto* cardColumn = new QVBoxLayout(card);
        // 8 below the card's surface is the gap to the next card.
        cardColumn->setContentsMargins(8, 5, 8, 5 + 8);
        cardColumn->setSpacing(0);
        auto* headRow = new QWidget(card);
        headRow->setFixedHeight(28);
        auto* head = new QHBoxLayout(headRow);
        head->setContentsMargins(0, 0, 0, 0);
        head->setSpacing(6);
        // The first notification stands for the group: its picture, if it brought one, becomes the
        // header's icon.
        head->addWidget(new NfIcon(group.items.first(), feed_, 16, headRow));
        head->addWidget(FlyoutWidgets::label(group.app, nfSubheadline(font()), false, headRow));
        head->addStretch(1);
        SymbolButton* clearApp =
            nfCloseButton(tr("Clear notifications from this app"), false, headRow);
        clearApp->setObjectName(QStringLiteral("clearApp"));
        const QString app = group.app;
        // The whole card slides out and then the application's notifications are cleared in one
        // step. The name is copied, since the group belongs to the loop.
        connect(clearApp, &QAbstractButton::clicked, card, [&feed, &scheduler, card, app] {
            NotificationSlide::away(card, scheduler, [&feed, app] { feed.clear(app); });
        });
        head->addWidget(clearApp);
        cardColumn->addWidget(headRow);
        // A folded group shows its first notification only, an open one shows them all.
        const qsizetype shown = collapsed ? 1 : group.items.size();
        for (qsizetype i = 0; i < shown; ++i) {
            const TrayNotification& entry = group.items[i];
            auto* row = new NfRow(entry, feed_, services.swipe, card);
            row->open = [&feed, services, entry] {
                if (services.dismiss)
                    services.dismiss();
                feed.open(entry);
            };
            // Slides this row alone; the card shrinks when the rebuild after the removal lays the
            // group out again.
            row->close = [&feed, &scheduler, row, entry] {
                NotificationSlide::away(row, scheduler, [&feed, entry] { feed.remove(entry); });
            };
            row->dismiss = [&feed, entry] { feed.remove(entry); };
            cardColumn->addWidget(row);
            cardColumn->addSpacing(6);
        }
        if (collapsed) {
            // Counts the hidden ones: five notifications with one row shown are announced as 4
            // more.
            auto* more = new NfMoreButton(int(group.items.size()) - 1, card);
            connect(more, &QAbstractButton::clicked, this,
                    [&feed, key] { feed.toggleExpanded(key); });
            cardColumn->addWidget(more, 0, Qt::AlignLeft);
            cardColumn->addSpacing(6);
        }
        groupColumn->addWidget(card);
    }
    // Keeps the groups at the top when they are shorter than the viewport; without it the cards
    // would be spread over the height.
    groupColumn->addStretch(1);
    // The stretch gives the scroller what the header leaves, so the header stays in place while
    // the groups scroll.
    column->addWidget(nfScroller(groups, true, page), 1);
    return page;
}
