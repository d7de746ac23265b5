/*
 * Paints the modes of a FocusModel as rows and passes clicks on to it. FocusPage makes all rows
 * anew whenever the model emits changed, and each FocusRow holds a copy of its mode that it does
 * not update. A click therefore alters nothing here by itself; the new state comes with the next
 * rebuild. The model must outlive the page.
 */
#include "quicksettings/ui/focus_page.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "quicksettings/ui/radio_parts.h"

#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

FocusRow::FocusRow(FocusMode mode, QWidget* parent) : QAbstractButton(parent), mode_(std::move(mode))
{
    // The parameter has been moved from, so mode_ is read from here on.
    setObjectName(QStringLiteral("mode.") + mode_.id);
    setText(mode_.name);
    setAccessibleName(mode_.name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hoverFrameRadio(this);
}

QSize FocusRow::sizeHint() const
{
    // 28 points for the circle and 4 above and below it, the same margins that paintEvent takes
    // off.
    return {200, 28 + 8};
}

QSize FocusRow::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

void FocusRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor content = palette().color(QPalette::WindowText);
    const QRectF inner = QRectF(rect()).adjusted(6, 4, -6, -4);
    const QRectF circle(inner.left(), inner.center().y() - 14, 28, 28);
    QColor faint = content;
    faint.setAlphaF(0.10f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(mode_.on ? Brand::accent() : faint);
    painter.drawEllipse(circle);
    Symbols::paint(painter, circle.adjusted(6, 6, -6, -6), mode_.symbol(),
                   mode_.on ? QColor(Qt::white) : content);
    // The name must end at `right`, from which "On" takes its own width and a gap of 10. In a row
    // 200 wide the name starts at 6 + 28 + 10 = 44 and, with the mode off, may reach 194, so it is
    // elided beyond 150.
    double right = inner.right();
    if (mode_.on) {
        QFont caption = font();
        caption.setPixelSize(11);
        const QString on = tr("On");
        const QFontMetrics metrics(caption);
        const double width = metrics.horizontalAdvance(on);
        painter.setFont(caption);
        painter.setPen(radioSecondary(this));
        painter.drawText(QRectF(right - width, inner.top(), width, inner.height()),
                         Qt::AlignRight | Qt::AlignVCenter, on);
        right -= width + 10;
    }
    const double left = circle.right() + 10;
    painter.setFont(font());
    painter.setPen(content);
    painter.drawText(QRectF(left, inner.top(), std::max(0.0, right - left), inner.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(mode_.name, Qt::ElideRight, int(right - left)));
}

FocusPage::FocusPage(FocusModel& focus, std::function<void()> back,
                     std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent), focus_(focus)
{
    setObjectName(QStringLiteral("focusPage"));
    header_ = new RadioHeader(tr("Focus"), std::nullopt, std::move(back), this);
    scroll_ = radioPageFrame(this, header_, tr("Focus Settings…"), std::move(openSettings));
    connect(&focus_, &FocusModel::changed, this, &FocusPage::rebuild);
    rebuild();
}

void FocusPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        focus_.refresh();
}

void FocusPage::rebuild()
{
    // setExtra takes ownership of the new spinner and deletes the one before; null just removes
    // it.
    header_->setExtra(focus_.loading() ? new RadioSpinner : nullptr);
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    for (const FocusMode& mode : focus_.modes()) {
        auto* row = new FocusRow(mode, content);
        // A disabled button emits no clicked, so no row can start another toggle while the model
        // is loading.
        row->setEnabled(!focus_.loading());
        connect(row, &QAbstractButton::clicked, this, [this, mode] { focus_.toggle(mode); });
        list->addWidget(row);
    }
    // With a failure to show, the note is held back and the message below speaks alone.
    if (focus_.modes().isEmpty() && !focus_.loading() && !focus_.message())
        list->addWidget(radioNote(tr("No Focus found."), content));
    if (const std::optional<QString>& message = focus_.message())
        list->addWidget(radioFailure(*message, content));
    scroll_->setContent(content);
}
