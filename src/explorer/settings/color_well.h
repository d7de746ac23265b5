#pragma once

#include <QColor>
#include <QPushButton>

// A swatch of one colour; a click opens the colour picker (opaque colours only), and a colour
// chosen there is announced with `colorChosen`. Showing another colour announces nothing.
class ColorWell final : public QPushButton {
    Q_OBJECT

public:
    explicit ColorWell(QWidget* parent = nullptr);

    const QColor& color() const { return color_; }
    void setColor(const QColor& color);
    // What the picker does when the user picks `color`.
    void choose(const QColor& color);

    QSize sizeHint() const override { return {44, 24}; }

signals:
    void colorChosen(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void pick();

    QColor color_;
};
