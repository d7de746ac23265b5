#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

// Small pieces the tray's flyouts share. Main thread.
namespace FlyoutWidgets {

// The widget's font `size` of the house's pixels high (`BrandFonts`) in `weight`.
QFont font(const QWidget* widget, double size, QFont::Weight weight = QFont::Normal);
// The secondary text colour of `widget`'s palette.
QColor secondary(const QWidget* widget);
// A text label in `font` and, when `secondaryStyle`, the secondary colour.
QLabel* label(const QString& text, const QFont& font, bool secondaryStyle, QWidget* parent);

} // namespace FlyoutWidgets

// A plain button of one symbol in a fixed frame with the tray's hover highlight; `round` draws
// it as a circle on a light surface with a thin ring.
class SymbolButton : public QAbstractButton {
    Q_OBJECT
public:
    SymbolButton(const QString& symbol, QSize frame, double symbolSide, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    void setRound(bool round) { round_ = round; }
    bool hovering() const { return hovering_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString symbol_;
    double side_;
    bool round_ = false;
    bool hovering_ = false;
};

// The chevron that folds and unfolds a flyout: "chevron.up" while folded, "chevron.down" while
// open, 26 × 26.
class FoldButton final : public SymbolButton {
    Q_OBJECT
public:
    explicit FoldButton(bool collapsed, QWidget* parent = nullptr);
    void setCollapsed(bool collapsed);
};

// A button drawn as a link: its text in the accent colour, underlined while hovered.
class LinkButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovering_ = false;
};
