/*
 * Builds and paints the bar of kind buttons shown on a capture overlay. A click on a kind first
 * re-tints the bar through `setMode` and then calls the owner's callback, so the bar is already
 * right when the owner hears of it. `setMode` itself never calls back, so the owner may set the
 * kind from outside without a loop. The map filled in the constructor is what `setMode` and
 * `button` read.
 */
#include "screenshots/capture_toolbar.h"

#include "brand/brand.h"
#include "brand/symbols.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

QString toolbarText(const char* text)
{
    return QCoreApplication::translate("CaptureToolbar", text);
}

// The tint is written into the style as numbers when a button is built; alpha 89 of 255 is about
// 35 percent.
QString buttonStyle()
{
    const QColor tint = Brand::accent();
    return QStringLiteral(
               "QToolButton { border: none; border-radius: 6px; background: transparent; }"
               "QToolButton:checked { background: rgba(%1, %2, %3, 89); }")
        .arg(tint.red())
        .arg(tint.green())
        .arg(tint.blue());
}

} // namespace

CaptureToolbar::CaptureToolbar(CaptureKind mode, std::function<void(CaptureKind)> chose,
                               std::function<void()> cancel, QWidget* parent)
    : QWidget(parent), mode_(mode), chose_(std::move(chose))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(barWidth, barHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);
    // This stretch and the one after the cancel button centre the row in the fixed width.
    row->addStretch();
    const QColor white(Qt::white);
    for (const CaptureKind kind : CaptureKinds::all) {
        auto* button = new QToolButton(this);
        button->setObjectName(CaptureKinds::rawValue(kind));
        button->setCheckable(true);
        // Without focus, a clicked button leaves the keyboard with the widget that had it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(44, 34);
        button->setIcon(Symbols::icon(CaptureKinds::symbol(kind), white));
        button->setIconSize(QSize(20, 20));
        button->setToolTip(CaptureKinds::title(kind));
        button->setAccessibleName(CaptureKinds::title(kind));
        button->setStyleSheet(buttonStyle());
        // A click on the button already chosen would untick it; `setMode` ticks it again before
        // the callback runs.
        connect(button, &QToolButton::clicked, this, [this, kind] {
            setMode(kind);
            if (chose_)
                chose_(kind);
        });
        buttons_[kind] = button;
        row->addWidget(button);
    }
    auto* divider = new QFrame(this);
    divider->setFixedSize(1, 24);
    divider->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 64);"));
    row->addWidget(divider);
    cancel_ = new QToolButton(this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setFixedSize(40, 34);
    cancel_->setFocusPolicy(Qt::NoFocus);
    cancel_->setIcon(Symbols::icon(QStringLiteral("xmark"), white));
    cancel_->setIconSize(QSize(18, 18));
    cancel_->setToolTip(toolbarText(QT_TRANSLATE_NOOP("CaptureToolbar", "Cancel (Esc)")));
    cancel_->setAccessibleName(toolbarText(QT_TRANSLATE_NOOP("CaptureToolbar", "Cancel (Esc)")));
    cancel_->setStyleSheet(buttonStyle());
    connect(cancel_, &QToolButton::clicked, this, [cancel = std::move(cancel)] {
        if (cancel)
            cancel();
    });
    row->addWidget(cancel_);
    row->addStretch();
    // Done last, since only now does the map hold the buttons to tick.
    setMode(mode);
}

// `setChecked` does not emit `clicked`, so no callback runs from here.
void CaptureToolbar::setMode(CaptureKind mode)
{
    mode_ = mode;
    for (const auto& [kind, button] : buttons_)
        button->setChecked(kind == mode);
}

QToolButton* CaptureToolbar::button(CaptureKind kind) const
{
    const auto found = buttons_.find(kind);
    return found == buttons_.end() ? nullptr : found->second;
}

void CaptureToolbar::paintEvent(QPaintEvent*)
{
    // Only the row's own width is drawn: the bar's frame is wider than its buttons.
    const QRect content = childrenRect().adjusted(-8, -8, 8, 8);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp under
    // antialiasing.
    shape.addRoundedRect(QRectF(content).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, QColor(36, 36, 40, 235));
    painter.setPen(QPen(QColor(255, 255, 255, 40), 1));
    painter.drawPath(shape);
}
