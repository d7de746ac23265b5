#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPalette>
#include <QString>

// The explorer's small borderless button: a symbol or a text label over a rounded rectangle
// (radius 5) filled with the text colour at 0.14 while pressed, at 0.07 while the pointer is
// over the enabled button, else nothing; a disabled button dims its label to half. The caller
// sizes it (fixed squares for symbols, padded text for crumbs).
class HoverButton : public QAbstractButton {
    Q_OBJECT

public:
    // A button drawing the symbol `symbol` (ViewSymbols) at `symbolSize` points.
    HoverButton(const QString& symbol, qreal symbolSize, QWidget* parent = nullptr);
    // A button showing `text`, padded 4 points across and 2 down.
    explicit HoverButton(const QString& text, QWidget* parent = nullptr);

    // The fill's opacity: pressed wins over hovered; a disabled button never shows a fill.
    static qreal fillOpacity(bool pressed, bool hovered, bool enabled);
    // The label's colour: the primary one, or for a disabled button the secondary one at half
    // its opacity.
    static QColor labelColor(const QPalette& palette, bool enabled);

    const QString& symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    bool isHovered() const { return hovered_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString symbol_;
    qreal symbolSize_ = 0;
    bool hovered_ = false;
};
