#pragma once

#include <QAbstractButton>
#include <QString>

// The editor's flat hover button: a symbol, with a title beside it for the side-page buttons or
// alone in a 26-point square for the small row buttons. Its rounded square is tinted with the
// brand accent while on, faintly while the pointer is over it, and clear otherwise; the whole
// square takes clicks.
class MarkupPanelToggle final : public QAbstractButton {
    Q_OBJECT

public:
    MarkupPanelToggle(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    bool isOn() const { return on_; }
    void setOn(bool on);
    bool isHovering() const { return hovering_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString symbol_;
    bool on_ = false;
    bool hovering_ = false;
};
