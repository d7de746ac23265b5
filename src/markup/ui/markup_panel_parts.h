#pragma once

#include <QAbstractButton>
#include <QString>

class QColor;
class QLabel;
class QPainter;
class QRectF;
class QToolButton;
class QWidget;

// The small pieces the editor's panels and sheets share.
namespace MarkupPanelParts {

// A bold heading of that pixel size.
QLabel* heading(const QString& text, int pixels, QWidget* parent);
// A wrapped note in the caption size and the secondary colour.
QLabel* caption(const QString& text, QWidget* parent);
// One segment of a segmented picker: a checkable text button, for an exclusive button group
// whose segments stand side by side without space between them.
QToolButton* segment(const QString& text, QWidget* parent);
// The rounded square behind a hover button: the brand accent at 0.3 while on, the primary
// colour at 0.1 while hovered, nothing otherwise.
void paintBackdrop(QPainter& painter, const QRectF& rect, double radius, bool on, bool hovering,
                   const QColor& primary);

} // namespace MarkupPanelParts

// A flat button with an on state and a hover state, drawing the backdrop of paintBackdrop; the
// subclass draws its content over it.
class MarkupHoverButton : public QAbstractButton {
    Q_OBJECT

public:
    using QAbstractButton::QAbstractButton;

    bool isOn() const { return on_; }
    void setOn(bool on);
    bool isHovering() const { return hovering_; }

protected:
    void paintBackdrop(QPainter& painter, double radius) const;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool on_ = false;
    bool hovering_ = false;
};
