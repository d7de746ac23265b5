#pragma once

#include "explorer/views/elided_text.h"

#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <optional>

// Small pieces the explorer's sheets and popovers share: text styles, a label that shortens its
// text, an item's icon, a symbol, and the turning mark of work under way. Main thread only.
namespace SheetParts {

enum class Tone { primary, secondary, tertiary };
enum class Font { body, headline, callout, caption };

// The text colour of a tone on `palette`: the window text, dimmed for the lesser ones.
QColor toneColor(const QPalette& palette, Tone tone);
// Gives `widget` the tone's text colour and the font's size and weight.
void style(QWidget* widget, Tone tone, Font font = Font::body);
// A plain-text label in a tone and font.
QLabel* label(const QString& text, QWidget* parent, Tone tone = Tone::primary,
              Font font = Font::body);
// Red, for failures.
QColor failureColor();
// Green, for good news.
QColor successColor();
// Where a folder panel starts: the first of `candidates` that is an existing folder, else the
// home folder (never the program's working folder).
QString pickerFolder(std::initializer_list<std::optional<QString>> candidates);

} // namespace SheetParts

// Selectable text that breaks anywhere (paths and digests have few spaces), `width` points
// wide and as high as its lines, at most `maximumLines`.
class WrappedText final : public QPlainTextEdit {
    Q_OBJECT

public:
    WrappedText(const QString& text, int width, int maximumLines, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return toPlainText(); }
    // The lines the text takes at the widget's width.
    int lineCount() const;

private:
    void fit();

    int maximumLines_;
};

// An item's icon in a square of `size` points.
class FileIconView final : public QWidget {
    Q_OBJECT

public:
    FileIconView(const QString& path, bool isFolder, int size, QWidget* parent = nullptr);
    void setItem(const QString& path, bool isFolder);
    const QString& path() const { return path_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString path_;
    bool isFolder_ = false;
};

// A named symbol (ViewSymbols) in a colour, in a square of `size` points.
class SymbolView final : public QWidget {
    Q_OBJECT

public:
    SymbolView(const QString& symbol, const QColor& color, int size, QWidget* parent = nullptr);
    void setSymbol(const QString& symbol, const QColor& color);
    const QString& symbol() const { return symbol_; }
    const QColor& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QColor color_;
};

