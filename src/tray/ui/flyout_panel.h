#pragma once

#include "windows/ui/keyable_panel.h"

// One panel of the tray's flyouts: frameless, above other windows, out of the task lists, on
// the flyouts' common background (a rounded rectangle of radius 12 in the window colour at
// 82 %, with a faint 1-point inner stroke). The main flyout takes the keyboard, so Escape and
// a click in another program reach it; its companions never take the focus, so a click in
// them leaves the main flyout active. Created afresh at every opening. Main thread.
class FlyoutPanel final : public KeyablePanel {
    Q_OBJECT
public:
    explicit FlyoutPanel(bool takesFocus, QWidget* parent = nullptr);

    // Puts `content` (may be null) over the background, filling the panel; the panel owns it.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    // Shows the panel in front; the main flyout also takes the keyboard.
    void present();

signals:
    // Escape was pressed in the panel.
    void escapePressed();
    // The panel was active and another window (of this program or another) became active.
    void deactivated();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool takesFocus_;
    QWidget* content_ = nullptr;
};
