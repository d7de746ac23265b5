#pragma once

#include "markup/ui/markup_panel_parts.h"

#include <QString>

// The editor's flat hover button: a symbol, with a title beside it for the side-page buttons or
// alone in a 26-point square for the small row buttons. Its rounded square is tinted with the
// brand accent while on, faintly while the pointer is over it, and clear otherwise; the whole
// square takes clicks.
class MarkupPanelToggle final : public MarkupHoverButton {
    Q_OBJECT

public:
    MarkupPanelToggle(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
};
