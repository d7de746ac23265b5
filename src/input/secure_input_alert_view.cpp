/*
 * Builds the warning card from nested layouts and paints its background, lock and main button by
 * hand. The constructor reads the alert once, so texts, fonts and the choice of buttons stay fixed
 * afterwards, and another alert needs another view. Clicks leave through the two callbacks; the
 * view neither hides nor deletes itself on a click. Its width is constant, and sizeHint() works
 * out the height that the wrapped texts need.
 */
#include "input/secure_input_alert_view.h"

#include "brand/brand.h"
#include "brand/brand_fonts.h"
#include "brand/symbols.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString lockSymbol = QStringLiteral("lock.trianglebadge.exclamationmark.fill");

// The panel's main button: the label in the body font, semibold and white, padded 16 by 7, on a
// capsule of the brand accent, at 75 % while pressed. The whole capsule takes the click.
class MainActionButton final : public QPushButton {
public:
    MainActionButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
    {
        // Set before any layout asks for a size, because sizeHint() measures the label with
        // font().
        setFont(BrandFonts::system(13, QFont::DemiBold, font()));
    }

    QSize sizeHint() const override
    {
        // A label 90 wide and 16 high gives a button 122 by 30: 90 + 2 × 16 and 16 + 2 × 7.
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding,
                metrics.height() + 2 * verticalPadding};
    }
    // The same as the size hint, so a layout does not squeeze the capsule below its label and
    // padding.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule = QRectF(rect());
        QColor fill = Brand::accent();
        // The base button repaints when it is pressed or let go, so reading isDown() here is
        // enough to switch the fill.
        fill.setAlphaF(isDown() ? 0.75f : 1.0f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // Half the height turns both ends into half circles: a button 30 high gets a radius of 15.
        const qreal radius = capsule.height() / 2;
        painter.drawRoundedRect(capsule, radius, radius);
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(capsule, Qt::AlignCenter, text());
    }

private:
    static constexpr int horizontalPadding = 16;
    static constexpr int verticalPadding = 7;
};

// The lock, drawn in orange from the symbol catalogue.
class LockBadge final : public QWidget {
public:
    explicit LockBadge(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(SecureInputAlertView::iconSide, SecureInputAlertView::iconSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, QRectF(rect()), lockSymbol, QColor(255, 149, 0));
    }
};

} // namespace

SecureInputAlertView::SecureInputAlertView(SecureInputAlert alert, std::function<void()> onRestart,
                                           std::function<void()> onLater, QWidget* parent)
    : QWidget(parent), alert_(std::move(alert))
{
    // Leaves the area outside the rounded corners see-through when the view is a window of its
    // own.
    setAttribute(Qt::WA_TranslucentBackground);
    // With the width fixed, the height of the wrapped labels depends on their text and font alone.
    setFixedWidth(cardWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(16);

    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    top->addWidget(new LockBadge(this), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* title = new QLabel(alert_.title(), this);
    title->setObjectName(QStringLiteral("title"));
    QFont titleFont =
        TextStyles::font(TextStyle::title3, BrandFonts::system(13, QFont::Normal, title->font()));
    // Set after TextStyles::font(), so this weight holds whatever weight the style brought.
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setWordWrap(true);
    auto* message = new QLabel(alert_.message(), this);
    message->setObjectName(QStringLiteral("message"));
    message->setFont(
        TextStyles::font(TextStyle::callout, BrandFonts::system(13, QFont::Normal, message->font())));
    message->setWordWrap(true);
    TavelinColors::inkSecondary(message);
    texts->addWidget(title);
    texts->addWidget(message);
    // Takes any spare height, which keeps the title and message together at the top beside the
    // lock.
    texts->addStretch(1);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    // Without a restart there is a single button, and laterButton_ stays null for callers of
    // laterButton().
    if (alert_.canRestart) {
        laterButton_ = new QPushButton(tr("Later"), this);
        laterButton_->setObjectName(QStringLiteral("later"));
        laterButton_->setMinimumHeight(28);
        // The callback is copied into the connection. The test matters because calling an empty
        // std::function throws.
        connect(laterButton_, &QPushButton::clicked, this, [onLater] {
            if (onLater)
                onLater();
        });
        buttons->addWidget(laterButton_);
    }
    mainButton_ = new MainActionButton(alert_.mainButton(), this);
    mainButton_->setObjectName(QStringLiteral("main"));
    // "OK" does what "Later" would do, so onRestart is never called for an alert that offers no
    // restart.
    const std::function<void()> onMain = alert_.canRestart ? onRestart : onLater;
    connect(mainButton_, &QPushButton::clicked, this, [onMain] {
        if (onMain)
            onMain();
    });
    buttons->addWidget(mainButton_);
    column->addLayout(buttons);
}

QSize SecureInputAlertView::sizeHint() const
{
    // Word-wrapped labels make the layout's height depend on its width, so it is asked for the
    // height at the card's width.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(cardWidth)
                                                     : layout()->sizeHint().height();
    return {cardWidth, height};
}

void SecureInputAlertView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1-wide border is centred on the outline. Inset by half, a 440-wide card has its outline
    // from 0.5 to 439.5 and its stroke from 0 to 440, so the widget's edge cuts nothing off.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.96f);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.08f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(material);
    painter.drawRoundedRect(card, cornerRadius, cornerRadius);
}
