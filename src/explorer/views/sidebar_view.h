#pragma once

#include "explorer/panes/cloud_providers.h"
#include "explorer/views/sidebar_rows.h"
#include "explorer/views/sidebar_tree.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <optional>

class VolumeStore;
class WindowState;

// The navigation pane at the left of an explorer window: a Recents row, then the sections
// "Quick Access" (the pins), "Cloud" (the cloud folders, when there are any) and "This Mac"
// (iCloud Drive when it exists, the home folder unless "sidebarHidesHome" hides it, and the
// mounted volumes with their capacity), each place unfolding into its folder tree. A click,
// a keyboard move or Return shows the chosen folder in the window's active pane, and the
// highlight follows that pane: it stays on a place while the pane goes into its subfolders.
// After a click into the sidebar the arrow keys walk (Up, Down), unfold (Right) and fold
// (Left) the tree, until a click elsewhere in the window. Files dropped on a row go into its
// folder; a Quick Access entry dropped on another moves there. Main thread only.
class SidebarView final : public QAbstractScrollArea {
    Q_OBJECT

public:
    // The keys the sidebar acts on.
    enum class Key { returnKey, left, right, down, up };

    static constexpr int rowHeight = 26;
    static constexpr int volumeRowHeight = 36;
    static constexpr int headerHeight = 28;
    static constexpr int indent = 14;
    // Double clicks this close to the left edge (on the disclosure triangles) toggle nothing.
    static constexpr int doubleClickMargin = 34;

    // A sidebar over the window's state; the volumes come from `volumes` (none: the program's
    // shared store), the cloud folders are read once now.
    explicit SidebarView(WindowState& state, VolumeStore* volumes = nullptr,
                         QWidget* parent = nullptr);
    ~SidebarView() override;

    // The iCloud Drive folder in a home folder.
    static QString iCloud(const QString& home);
    // Whether `url` lies strictly below `other` (clean paths compared as text).
    static bool isInside(const QString& url, const QString& other);

    // The places in display order: Recents, the pins, the cloud folders, then This Mac.
    QList<SidebarTree::Root> roots() const;
    SidebarTree& tree() { return tree_; }
    const std::optional<QString>& highlighted() const { return highlighted_; }
    const std::optional<QString>& cursorKey() const { return cursorKey_; }
    SidebarHighlight highlight() const { return {highlighted_, cursorKey_}; }
    bool isKeyboardActive() const { return keyboardActive_; }

    // Chooses a row and, unless it shows it already, has the active pane show its folder
    // (on a later turn of the event loop, in whichever pane is active then).
    void select(const QString& key, const QString& url);
    // Acts on a key as the keyboard mode does.
    void handleKey(Key key);
    // Unfolds or folds the chosen row (a double click on it).
    void toggleChosenRow();

    // What is drawn, for the views' tests: the rows' keys top to bottom (headers as
    // "header|" and their section tag), a row's rectangle in the viewport, the row a drop over a
    // point would reorder, and a row's node.
    QStringList lineKeys() const;
    QRect rowRect(const QString& key) const;
    std::optional<QString> reorderTarget() const { return reorderTarget_; }
    std::optional<FolderTreeNode> node(const QString& key) const;
    // The row's context menu (the caller owns it); none for rows without one.
    QMenu* contextMenu(const QString& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Line {
        enum class Kind { header, recents, folder };
        Kind kind = Kind::folder;
        QString key;
        QString text; // a header's title
        FolderTreeNode node;
        qsizetype depth = 0;
        int top = 0;
        int height = 0;
    };

    QList<FolderTreeNode> rootNodes() const;
    void rebuild();
    void appendNode(const FolderTreeNode& node, qsizetype depth);
    void watchActivePane();
    void followFolder(const QString& folder);
    void moveTo(const QList<SidebarTree::Row>& rows, qsizetype index);
    void scrollToKey(const QString& key);
    const Line* lineAt(QPoint point) const;
    int lineTop(const Line& line) const;
    bool hasDisclosure(const Line& line) const;
    QRect disclosureRect(const Line& line) const;
    QRect trailingRect(const Line& line) const;
    // A volume row's capacity bar; empty for rows without one.
    QRect capacityRect(const Line& line) const;
    void paintLine(QPainter& painter, const Line& line, const QRect& rect);
    void startDrag(const Line& line);
    bool acceptsKey(const QKeyEvent& event, Key* key) const;

    QPointer<WindowState> state_;
    VolumeStore& volumes_;
    QList<CloudFolder> clouds_;
    SidebarTree tree_;
    std::optional<QString> highlighted_;
    std::optional<QString> cursorKey_;
    bool keyboardActive_ = false;
    bool monitoring_ = false;
    QList<Line> lines_;
    int contentHeight_ = 0;
    std::optional<QString> hovered_;
    std::optional<QString> reorderTarget_;
    std::optional<QString> reportedFolder_;
    std::optional<QPoint> pressAt_;
    std::optional<QString> pressKey_;
    QList<QMetaObject::Connection> paneConnections_;
};
