#include "explorer/sheets/sheet_parts.h"

#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"
#include "explorer/views/file_icon.h"
#include "explorer/views/view_symbols.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace SheetParts {

QColor toneColor(const QPalette& palette, Tone tone)
{
    switch (tone) {
    case Tone::primary: break;
    case Tone::secondary: return TavelinColors::secondary(palette);
    case Tone::tertiary: return TavelinColors::tertiary(palette);
    }
    return palette.color(QPalette::WindowText);
}

void style(QWidget* widget, Tone tone, Font font)
{
    if (tone != Tone::primary) {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, toneColor(palette, tone));
        palette.setColor(QPalette::Text, toneColor(palette, tone));
        widget->setPalette(palette);
    }
    TextStyle textStyle = TextStyle::body;
    switch (font) {
    case Font::body: textStyle = TextStyle::body; break;
    case Font::headline: textStyle = TextStyle::headline; break;
    case Font::callout: textStyle = TextStyle::callout; break;
    case Font::caption: textStyle = TextStyle::caption; break;
    }
    widget->setFont(TextStyles::font(textStyle, widget->font()));
}

QLabel* label(const QString& text, QWidget* parent, Tone tone, Font font)
{
    auto* made = new QLabel(text, parent);
    made->setTextFormat(Qt::PlainText);
    style(made, tone, font);
    return made;
}

QColor failureColor()
{
    return QColor(0xd7, 0x2c, 0x24);
}

QColor successColor()
{
    return QColor(0x2a, 0x9d, 0x3f);
}

QString pickerFolder(std::initializer_list<std::optional<QString>> candidates)
{
    for (const std::optional<QString>& folder : candidates) {
        if (folder && !folder->isEmpty() && QFileInfo(*folder).isDir())
            return QDir::cleanPath(QFileInfo(*folder).absoluteFilePath());
    }
    return QDir::homePath();
}

} // namespace SheetParts

WrappedText::WrappedText(const QString& text, int width, int maximumLines, QWidget* parent)
    : QPlainTextEdit(parent), maximumLines_(maximumLines)
{
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAnywhere);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setFixedWidth(width);
    setText(text);
}

void WrappedText::setText(const QString& text)
{
    if (toPlainText() != text)
        setPlainText(text);
    fit();
}

int WrappedText::lineCount() const
{
    QTextLayout layout(toPlainText(), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width());
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

void WrappedText::fit()
{
    const int lines = std::min(lineCount(), maximumLines_);
    setFixedHeight(fontMetrics().lineSpacing() * lines + 2);
}

FileIconView::FileIconView(const QString& path, bool isFolder, int size, QWidget* parent)
    : QWidget(parent), path_(path), isFolder_(isFolder)
{
    setFixedSize(size, size);
}

void FileIconView::setItem(const QString& path, bool isFolder)
{
    path_ = path;
    isFolder_ = isFolder;
    update();
}

void FileIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    FileIcon::paint(painter, QRectF(rect()), path_, isFolder_);
}

SymbolView::SymbolView(const QString& symbol, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), symbol_(symbol), color_(color)
{
    setFixedSize(size, size);
}

void SymbolView::setSymbol(const QString& symbol, const QColor& color)
{
    symbol_ = symbol;
    color_ = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    ViewSymbols::paint(painter, QRectF(rect()), symbol_, color_);
}

