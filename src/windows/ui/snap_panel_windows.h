#pragma once

#include "windows/snap_panels.h"
#include "windows/ui/keyable_panel.h"

#include <QPointer>
#include <QWidget>

// The zone preview: a rounded frame of the brand accent over a faint fill of it.
class SnapPreviewView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 12;
    static constexpr double borderWidth = 2;

    explicit SnapPreviewView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The cover over a zoom button: a nearly transparent surface that acts on the first press.
class ButtonCover final : public QWidget {
    Q_OBJECT
public:
    explicit ButtonCover(std::function<void()> pressed, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::function<void()> pressed_;
};

// The snapping features' panels as this program's windows, all above everything else. The
// preview and the zoom button's cover and popover never take the keyboard nor activate the
// program, and on X11 stay outside the window manager; the fill suggestions and the layouts
// picker are KeyablePanels that take the keyboard. The preview is made once and kept; the
// others are made at each showing. Preview and popover fade in over 0.12 s, and a preview
// that shows glides to its new frame. The layouts picker and popover cast a soft shadow in room
// kept round the grid where translucent windows blend; where they don't (X11 without a
// compositing manager, where translucency draws black) the rounded panels are cut out with a
// mask instead, and the preview keeps only its frame. Main thread.
class SnapPanelWindows final : public SnapPanels {
public:
    static constexpr int fadeMilliseconds = 120;
    // The room kept round a layouts grid for its shadow, where windows blend.
    static constexpr int shadowRoom = 12;

    SnapPanelWindows();
    ~SnapPanelWindows() override;
    Q_DISABLE_COPY_MOVE(SnapPanelWindows)

    void showPreview(const QRectF& frame) override;
    void hidePreview() override;
    void presentFillSuggestions(const QRectF& frame, const QList<WindowItem>& items,
                                PickWindow pick) override;
    void dismissFillSuggestions() override;
    void presentLayoutPicker(const QRectF& frame, PickZone pick) override;
    void dismissLayoutPicker() override;
    void showButtonCover(const QRectF& frame, std::function<void()> pressed) override;
    void hideButtonCover() override;
    void showLayoutsPopover(const QRectF& frame, PickZone pick) override;
    void hideLayoutsPopover() override;

    // The panels while they exist.
    QWidget* preview() const { return preview_; }
    KeyablePanel* fillSuggestions() const { return fill_; }
    KeyablePanel* layoutPicker() const { return picker_; }
    QWidget* buttonCover() const { return cover_; }
    QWidget* layoutsPopover() const { return popover_; }

private:
    QPointer<QWidget> preview_;
    QPointer<KeyablePanel> fill_;
    QPointer<KeyablePanel> picker_;
    QPointer<QWidget> cover_;
    QPointer<QWidget> popover_;
};
