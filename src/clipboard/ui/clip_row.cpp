#include "clipboard/ui/clip_row.h"

#include "brand/brand.h"
#include "brand/symbols.h"
#include "clipboard/clipboard_history.h"

#include <QBuffer>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr int rowButtonSide = 18;
constexpr int rowSpacing = 6;
// More than any row shows: the rest of a long text is never laid out.
constexpr qsizetype laidOutLimit = 4096;

QFont rowFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(12);
    return font;
}

// The picture of a PNG fitted into `width` by the row's picture height; null when it does not
// decode.
QPixmap fittedPicture(const QByteArray& png, int width)
{
    QByteArray copy = png;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return {};
    return QPixmap::fromImage(image.scaled(QSize(width, ClipRow::pictureHeight),
                                           Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

ClipRowButton::ClipRowButton(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
}

void ClipRowButton::setSymbol(const QString& name)
{
    if (name == symbol_)
        return;
    symbol_ = name;
    update();
}

void ClipRowButton::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    update();
}

QSize ClipRowButton::sizeHint() const
{
    return {rowButtonSide, rowButtonSide};
}

void ClipRowButton::paintEvent(QPaintEvent*)
{
    if (!shown_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette().color(QPalette::WindowText);
    if (isDown())
        color.setAlphaF(0.6f);
    Symbols::paint(painter, QRectF(rect()).adjusted(1, 1, -1, -1), symbol_, color);
}

QString ClipRow::fittedLines(const QString& text, const QFont& font, int width, int lines)
{
    if (text.isEmpty() || lines <= 0 || width <= 0)
        return {};
    QString source = text.left(laidOutLimit);
    const bool cut = source.size() < text.size();
    source.replace(QLatin1Char('\n'), QChar::LineSeparator);
    source.replace(QLatin1Char('\r'), QChar::LineSeparator);
    source.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QTextLayout layout(source, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList shown;
    bool more = false;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (shown.size() == lines) {
            more = true;
            break;
        }
        shown << source.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    for (QString& piece : shown) {
        piece.remove(QChar::LineSeparator);
        while (piece.endsWith(QLatin1Char(' ')))
            piece.chop(1);
    }
    if ((more || cut) && !shown.isEmpty()) {
        const QFontMetrics metrics(font);
        shown.last() = metrics.elidedText(shown.last() + QChar(0x2026), Qt::ElideRight, width);
    }
    return shown.join(QLatin1Char('\n'));
}

ClipRow::ClipRow(const ClipEntry& entry, bool selected, ClipboardHistory& history, int width,
                 QWidget* parent)
    : QWidget(parent), entry_(entry), selected_(selected)
{
    setObjectName(QStringLiteral("clipRow"));
    setAttribute(Qt::WA_Hover);
    setFixedWidth(width);
    const int contentWidth = width - 2 * padding - rowSpacing - rowButtonSide;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(padding, padding, padding, padding);
    row->setSpacing(rowSpacing);

    const QFont font = rowFont(this->font());
    switch (entry.kind) {
    case ClipEntry::Kind::text: {
        text_ = new QLabel(fittedLines(entry.preview(), font, contentWidth, textLines), this);
        text_->setFont(font);
        text_->setTextFormat(Qt::PlainText);
        text_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        text_->setFixedWidth(contentWidth);
        row->addWidget(text_, 1, Qt::AlignTop);
        break;
    }
    case ClipEntry::Kind::image: {
        picture_ = new QLabel(this);
        picture_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        picture_->setFixedWidth(contentWidth);
        if (const auto png = history.imageData(entry)) {
            const QPixmap pixmap = fittedPicture(*png, contentWidth);
            if (!pixmap.isNull()) {
                picture_->setPixmap(pixmap);
                picture_->setFixedHeight(pixmap.height());
            }
        }
        row->addWidget(picture_, 1, Qt::AlignTop);
        break;
    }
    case ClipEntry::Kind::files: {
        auto* label = new QWidget(this);
        auto* line = new QHBoxLayout(label);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto* icon = new QLabel(label);
        icon->setPixmap(
            Symbols::pixmap(QStringLiteral("doc"), 14, palette().color(QPalette::WindowText),
                            devicePixelRatioF()));
        icon->setFixedSize(14, 16);
        line->addWidget(icon, 0, Qt::AlignTop);
        const int textWidth = contentWidth - 18;
        text_ = new QLabel(fittedLines(entry.preview(), font, textWidth, fileLines), label);
        text_->setFont(font);
        text_->setTextFormat(Qt::PlainText);
        text_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        text_->setFixedWidth(textWidth);
        line->addWidget(text_, 1, Qt::AlignTop);
        label->setFixedWidth(contentWidth);
        row->addWidget(label, 1, Qt::AlignTop);
        break;
    }
    }

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    pin_ = new ClipRowButton(this);
    pin_->setObjectName(QStringLiteral("pinButton"));
    trash_ = new ClipRowButton(this);
    trash_->setObjectName(QStringLiteral("trashButton"));
    trash_->setSymbol(QStringLiteral("trash"));
    buttons->addWidget(pin_);
    buttons->addWidget(trash_);
    buttons->addStretch(1);
    row->addLayout(buttons);
    connect(pin_, &QAbstractButton::clicked, this, [this] { emit pinRequested(entry_); });
    connect(trash_, &QAbstractButton::clicked, this, [this] { emit deleteRequested(entry_); });
    updateButtons();
    setFixedHeight(std::max(heightForWidth(width), sizeHint().height()));
}

QString ClipRow::shownText() const
{
    return text_ ? text_->text() : QString();
}

bool ClipRow::showsPicture() const
{
    return picture_ && !picture_->pixmap().isNull();
}

void ClipRow::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    update();
}

void ClipRow::setHovering(bool hovering)
{
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    updateButtons();
    update();
}

void ClipRow::updateButtons()
{
    pin_->setSymbol(entry_.pinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    pin_->setShown(hovering_ || entry_.pinned);
    trash_->setShown(hovering_);
}

void ClipRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill;
    if (selected_) {
        fill = Brand::accent();
        fill.setAlphaF(0.22f);
    } else {
        fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(hovering_ ? 0.10f : 0.05f);
    }
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, fill);
}

void ClipRow::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void ClipRow::leaveEvent(QEvent* event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

void ClipRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit pasteRequested(entry_);
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}
