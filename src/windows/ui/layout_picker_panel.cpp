/*
 * Opens and closes the layout picker's window. toggle() hides a visible panel; otherwise it finds
 * the screen, makes the panel if there is none, replaces the view and the shadow, sets the
 * geometry and only then shows the panel and hands over the keyboard. The panel outlives a
 * closing, while its view stays in it, hidden, until the next opening deletes it.
 */
#include "windows/ui/layout_picker_panel.h"

#include "brand/soft_shadow.h"
#include "platform/displays.h"
#include "windows/ui/layout_picker_view.h"

#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>

namespace {

// Managed, so that it can take the keyboard; on top of everything, as pop-up menus are.
constexpr Qt::WindowFlags pickerFlags =
    Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

bool pickerOnX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

} // namespace

LayoutPickerPanel::LayoutPickerPanel() : self_(std::make_shared<LayoutPickerPanel*>(this)) {}

LayoutPickerPanel::~LayoutPickerPanel()
{
    // The panel has no parent widget, so it is deleted here, and its view and shadow go with it as
    // its children.
    delete panel_.data();
}

bool LayoutPickerPanel::isShown() const
{
    return panel_ && panel_->isVisible();
}

LayoutPickerView* LayoutPickerPanel::view() const
{
    // Looked up among the panel's children rather than stored, so there is no pointer to go stale
    // when the view is deleted.
    return panel_ ? panel_->findChild<LayoutPickerView*>(QString(), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void LayoutPickerPanel::hide()
{
    if (panel_)
        panel_->hide();
}

void LayoutPickerPanel::toggle()
{
    if (isShown()) {
        hide();
        return;
    }
    const std::optional<platform::Display> screen = LayoutPicker::screen();
    if (!screen)
        return;
    const QRect frame = panelFrame(*screen).toRect();
    if (!panel_) {
        panel_ = new KeyablePanel(pickerFlags);
        panel_->setObjectName(QStringLiteral("LayoutPicker"));
        panel_->setAttribute(Qt::WA_TranslucentBackground);
    }
    // The old view goes before the new one is made; otherwise view() could find either of them.
    delete view();
    auto* view = new LayoutPickerView(
        LayoutStore::shared(),
        [self = std::weak_ptr<LayoutPickerPanel*>(self_)] {
            // Does nothing once the LayoutPickerPanel is gone, as the weak pointer no longer
            // locks.
            if (const auto alive = self.lock())
                (*alive)->hide();
        },
        panel_);
    delete panel_->findChild<QWidget*>(QStringLiteral("LayoutPickerShadow"),
                                       Qt::FindDirectChildrenOnly);
    if (SoftShadow::blendsHere()) {
        // Room round the ground for its shadow.
        panel_->clearMask();
        // The window grows by the room on each side while the ground stays on `frame`: a 300 by
        // 200 frame gives a 324 by 224 window with the view at (12, 12).
        panel_->setGeometry(frame.adjusted(-shadowRoom, -shadowRoom, shadowRoom, shadowRoom));
        auto* shadow =
            new SoftShadow::RoundedShadow(panel_, shadowRoom, LayoutPickerView::cornerRadius);
        shadow->setObjectName(QStringLiteral("LayoutPickerShadow"));
        shadow->setGeometry(QRect(QPoint(0, 0), panel_->size()));
        // The shadow is made after the view and would otherwise be stacked over it.
        shadow->lower();
        shadow->show();
        view->setGeometry(QRect(QPoint(shadowRoom, shadowRoom), frame.size()));
    } else {
        view->setGeometry(QRect(QPoint(0, 0), frame.size()));
        panel_->setGeometry(frame);
        if (pickerOnX11()) {
            QPainterPath shape;
            shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(frame.size())),
                                 LayoutPickerView::cornerRadius, LayoutPickerView::cornerRadius);
            panel_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
        }
    }
    view->show();
    panel_->makeKeyAndOrderFront();
    // The view takes Escape.
    view->setFocus(Qt::ActiveWindowFocusReason);
}
