#pragma once

#include <QPointer>
#include <QWidget>

class HoverButton;
class PaneState;
class PathBar;
class SearchField;

// The navigation strip of a pane: back, forward, up and (full size only) refresh, the path bar
// and the search field. A single-pane tab shows the full row in its window above the tab; each
// pane of a two-pane tab shows a compact one of its own. It draws no background.
class AddressRow final : public QWidget {
    Q_OBJECT

public:
    AddressRow(PaneState& pane, bool compact, QWidget* parent = nullptr);

    PaneState* pane() const { return pane_; }
    bool isCompact() const { return compact_; }
    HoverButton* backButton() const { return back_; }
    HoverButton* forwardButton() const { return forward_; }
    HoverButton* upButton() const { return up_; }
    HoverButton* refreshButton() const { return refresh_; } // none when compact
    PathBar* pathBar() const { return pathBar_; }
    SearchField* searchField() const { return search_; }

private:
    void follow();

    QPointer<PaneState> pane_;
    bool compact_ = false;
    HoverButton* back_ = nullptr;
    HoverButton* forward_ = nullptr;
    HoverButton* up_ = nullptr;
    HoverButton* refresh_ = nullptr;
    PathBar* pathBar_ = nullptr;
    SearchField* search_ = nullptr;
};
