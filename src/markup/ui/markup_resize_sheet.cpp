/*
 * Asks for a new picture width and previews the height that goes with it. The text field is the
 * single source of the width: opening the sheet, a preset and typing all write there, and its
 * textChanged signal brings refreshPreview. Nothing reaches the model until resizeNow reads the
 * field again.
 */
#include "markup/ui/markup_resize_sheet.h"

#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "markup/markup_model.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

MarkupResizeSheet::MarkupResizeSheet(MarkupModel& model, QWidget* parent)
    : QDialog(parent), model_(model)
{
    setObjectName(QStringLiteral("markupResizeSheet"));
    setWindowTitle(tr("Resize the picture"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(380);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->setContentsMargins(20, 20, 20, 20);
    auto* title = new QLabel(tr("Resize the picture"), this);
    title->setFont(BrandFonts::headline(title->font()));
    column->addWidget(title);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Width"), this));
    width_ = new QLineEdit(this);
    width_->setFixedWidth(80);
    row->addWidget(width_);
    row->addWidget(new QLabel(tr("pixels"), this));
    preview_ = new QLabel(this);
    TavelinColors::inkSecondary(preview_);
    row->addWidget(preview_);
    row->addStretch(1);
    column->addLayout(row);

    auto* presets = new QHBoxLayout;
    for (int percent : {25, 50, 75}) {
        auto* button = new QPushButton(QString::number(percent) + QStringLiteral(" %"), this);
        // Push buttons in a dialog are auto-default, so without this Enter on a focused preset or
        // Cancel would press it instead of Resize.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, percent] { usePreset(percent); });
        presets->addWidget(button);
    }
    presets->addStretch(1);
    column->addLayout(presets);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    auto* resize = new QPushButton(tr("Resize"), this);
    resize->setDefault(true);
    connect(resize, &QPushButton::clicked, this, &MarkupResizeSheet::resizeNow);
    buttons->addWidget(resize);
    column->addLayout(buttons);

    connect(width_, &QLineEdit::textChanged, this, &MarkupResizeSheet::refreshPreview);
    // The height depends on the picture's size as well as on the text, so a changed picture
    // refreshes it too.
    connect(&model_, &MarkupModel::pictureChanged, this, &MarkupResizeSheet::refreshPreview);
    refreshPreview();
}

std::optional<qint64> MarkupResizeSheet::readInteger(const QString& text)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    // Accumulated on the negative side, which holds one more value than the positive one.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests before multiplying, so value never overflows. Division rounds toward zero: after
        // -922337203685477580 a digit 8 is accepted and gives exactly the lowest value, while a 9
        // moves the bound to -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart, so it reads only with a minus sign.
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

// A width of 500 for a 1000 by 333 picture gives 166.5, which becomes 167. The check on the
// picture's width also keeps the division from dividing by zero.
std::optional<qint64> MarkupResizeSheet::previewHeight(qint64 width, QSize picture)
{
    if (width < 1 || picture.width() <= 0)
        return std::nullopt;
    // std::round takes halves away from zero.
    return qint64(std::round(double(width) * picture.height() / picture.width()));
}

void MarkupResizeSheet::openForPicture()
{
    setWidthText(QString::number(model_.size().width()));
    open();
}

QString MarkupResizeSheet::widthText() const
{
    return width_->text();
}

void MarkupResizeSheet::setWidthText(const QString& text)
{
    width_->setText(text);
}

// The clamp keeps a width beyond int from wrapping: 5000000000 is passed on as 2147483647, where a
// bare cast would make it 705032704.
void MarkupResizeSheet::resizeNow()
{
    // The model ignores widths below 16 and pictures too large to make.
    if (const std::optional<qint64> width = readInteger(widthText()))
        model_.resizePicture(int(std::clamp<qint64>(*width, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max())));
    accept();
}

void MarkupResizeSheet::usePreset(int percent)
{
    // Widened before multiplying so the product cannot overflow int. The division drops the
    // fraction: 25 % of 1001 is 250.
    setWidthText(QString::number(qint64(model_.size().width()) * percent / 100));
}

void MarkupResizeSheet::refreshPreview()
{
    const std::optional<qint64> width = readInteger(widthText());
    const std::optional<qint64> height =
        width ? previewHeight(*width, model_.size()) : std::nullopt;
    // Text that does not read, or a width below 1, hides the label rather than leaving an old
    // height beside it.
    preview_->setVisible(height.has_value());
    if (height)
        preview_->setText(tr("× %1 pixels").arg(*height));
}
