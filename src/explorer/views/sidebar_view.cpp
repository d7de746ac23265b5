/*
 * Draws the navigation sidebar and handles its mouse, keyboard and drag input. Settings, volumes,
 * the tree and the pinned entries are flattened by rebuild() into a list of lines with fixed
 * positions, which painting, hit testing and scrolling then read. Choosing a row sets the
 * highlight first and navigates the active pane afterwards; the pane's own folder changes come
 * back through followFolder(), which decides whether the highlight moves. Keys arrive through an
 * application-wide event filter that is installed only while the view is shown. Pointers to lines
 * last only until the next rebuild.
 */
#include "explorer/views/sidebar_view.h"

#include "explorer/app_settings.h"
#include "explorer/panes/pane_state.h"
#include "explorer/panes/volume_store.h"
#include "explorer/views/explorer_highlight.h"
#include "explorer/views/file_drag.h"
#include "explorer/views/sidebar_icon.h"
#include "explorer/window/tab_state.h"
#include "explorer/window/window_state.h"
#include "platform/platform.h"
#include "platform/system_info.h"
#include "platform/user_defaults.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace {

constexpr int sidebarPadding = 6;
constexpr int sidebarTrailingSide = 16;

// Keeps the local files of a drag, as clean paths; web addresses are dropped. Missing data gives
// an empty list, which the drag handlers treat as nothing to accept.
QStringList sidebarDropFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths.append(QDir::cleanPath(url.toLocalFile()));
    }
    return paths;
}

QFont sidebarRowFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(13);
    return font;
}

} // namespace

// A null `volumes` means the shared store. The cloud folders are looked up here and reused by each
// rebuild, while pins and volumes are read afresh every time.
SidebarView::SidebarView(WindowState& state, VolumeStore* volumes, QWidget* parent)
    : QAbstractScrollArea(parent), state_(&state),
      volumes_(volumes ? *volumes : VolumeStore::shared()), clouds_(CloudProviders::folders())
{
    setObjectName(QStringLiteral("sidebar"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);

    connect(&tree_, &SidebarTree::expandedChanged, this, &SidebarView::rebuild);
    connect(&tree_, &SidebarTree::subfoldersChanged, this, &SidebarView::rebuild);
    AppSettings& settings = AppSettings::shared();
    connect(&settings, &AppSettings::quickAccessChanged, this, &SidebarView::rebuild);
    // The folder icon setting changes only colours, so a repaint is enough and the lines keep
    // their positions.
    connect(&settings, &AppSettings::windowsFolderIconsChanged, viewport(),
            qOverload<>(&QWidget::update));
    connect(&volumes_, &VolumeStore::volumesChanged, this, &SidebarView::rebuild);
    connect(&state, &WindowState::tabsChanged, this, &SidebarView::watchActivePane);
    connect(&state, &WindowState::selectedTabIDChanged, this, &SidebarView::watchActivePane);
    rebuild();
    watchActivePane();
}

// A view destroyed while still shown has not had its hide event, so the filter is taken off here.
SidebarView::~SidebarView()
{
    if (monitoring_)
        qApp->removeEventFilter(this);
}

QString SidebarView::iCloud(const QString& home)
{
    return home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
}

// Strictly inside: a folder is not inside itself. The added slash keeps siblings apart, so "/a/bc"
// does not count as inside "/a/b", while "/a/b/c" does. The root already ends in a slash and must
// not get a second one.
bool SidebarView::isInside(const QString& url, const QString& other)
{
    const QString inner = SidebarTree::standardized(url);
    QString outer = SidebarTree::standardized(other);
    if (inner == outer)
        return false;
    if (!outer.endsWith(QLatin1Char('/')))
        outer += QLatin1Char('/');
    return inner.startsWith(outer);
}

// The order matters twice: it is the order within each section, and through roots() the order the
// arrow keys follow. Entries therefore have to stay grouped as Quick Access, cloud, then this
// computer, the same sequence in which rebuild() lays out the sections.
QList<FolderTreeNode> SidebarView::rootNodes() const
{
    QList<FolderTreeNode> nodes;
    for (const QString& pin : AppSettings::shared().quickAccess())
        nodes.append(
            FolderTreeNode{pin, QStringLiteral("qa"), std::nullopt, true, std::nullopt, true});
    for (const CloudFolder& cloud : clouds_)
        nodes.append(FolderTreeNode{cloud.url, QStringLiteral("cloud"), cloud.name, false,
                                    std::nullopt, true});
    const QString home = SidebarIcon::home();
    if (QFileInfo::exists(iCloud(home)))
        nodes.append(FolderTreeNode{iCloud(home), QStringLiteral("mac"), tr("iCloud Drive"), false,
                                    std::nullopt, true});
    if (!platform::Platform::current()
             .defaults()
             .value(QStringLiteral("sidebarHidesHome"))
             .toBool())
        nodes.append(
            FolderTreeNode{home, QStringLiteral("mac"), std::nullopt, false, std::nullopt, true});
    for (const Volume& volume : volumes_.volumes())
        nodes.append(
            FolderTreeNode{volume.url, QStringLiteral("mac"), volume.name, false, volume, true});
    return nodes;
}

// Recents has no folder node, so it is put in front here, just as rebuild() draws it above the
// first section.
QList<SidebarTree::Root> SidebarView::roots() const
{
    QList<SidebarTree::Root> list{{QStringLiteral("recents"), PaneState::recentsURL()}};
    for (const FolderTreeNode& node : rootNodes())
        list.append({node.tag, node.url});
    return list;
}

// Starts from nothing on each change, so it invalidates every Line pointer and reference held
// elsewhere. Tops are content coordinates: the first line lies at 6, below the padding, and each
// later one begins where the line before it ends.
void SidebarView::rebuild()
{
    lines_.clear();
    contentHeight_ = sidebarPadding;
    const auto add = [this](Line line) {
        line.top = contentHeight_;
        contentHeight_ += line.height;
        lines_.append(std::move(line));
    };
    Line recents;
    recents.kind = Line::Kind::recents;
    recents.key = SidebarTree::rowKey(QStringLiteral("recents"), PaneState::recentsURL());
    recents.node.url = PaneState::recentsURL();
    recents.node.tag = QStringLiteral("recents");
    recents.height = rowHeight;
    add(recents);

    const QList<FolderTreeNode> nodes = rootNodes();
    const auto section = [&](const QString& tag, const QString& title) {
        const bool any = std::any_of(nodes.cbegin(), nodes.cend(),
                                     [&](const FolderTreeNode& node) { return node.tag == tag; });
        // Quick Access shows its title also while nothing is pinned.
        if (!any && tag != QLatin1String("qa"))
            return;
        Line header;
        header.kind = Line::Kind::header;
        header.text = title;
        header.key = QStringLiteral("header|") + tag;
        header.height = headerHeight;
        add(header);
        for (const FolderTreeNode& node : nodes) {
            if (node.tag == tag)
                appendNode(node, 0);
        }
    };
    section(QStringLiteral("qa"), tr("Quick Access"));
    section(QStringLiteral("cloud"), tr("Cloud"));
    section(QStringLiteral("mac"),
            platform::Platform::current().systemInfo().isMac() ? tr("This Mac")
                                                               : tr("This Computer"));
    contentHeight_ += sidebarPadding;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(rowHeight);
    // The range is never negative, so content shorter than the viewport cannot scroll. Shrinking
    // it also pulls the current scroll position back into bounds.
    verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
    // The row under a drag may have vanished with this rebuild, and its reorder line must go with
    // it.
    if (reorderTarget_ && !node(*reorderTarget_))
        reorderTarget_.reset();
    viewport()->update();
}

// Walks the tree in the same order as SidebarTree::visibleRows(), which the keyboard uses. The two
// have to agree, or the arrow keys would jump between rows that are not neighbours on screen.
void SidebarView::appendNode(const FolderTreeNode& node, qsizetype depth)
{
    Line line;
    line.kind = Line::Kind::folder;
    line.key = node.key();
    line.node = node;
    line.depth = depth;
    // Only a volume with a known used share gets the taller row, since only there is a bar drawn
    // under the name.
    line.height = node.volume && CapacityBar::used(*node.volume) ? volumeRowHeight : rowHeight;
    line.top = contentHeight_;
    contentHeight_ += line.height;
    lines_.append(line);
    if (!tree_.isExpanded(line.key))
        return;
    for (const QString& child : tree_.subfoldersOf(node.url).value_or(QStringList()))
        appendNode(node.child(child), depth + 1);
}

// Runs again whenever the tab, the active side, the split or the right pane changes. The old
// connections are cut first; otherwise a pane that is no longer active would keep moving the
// highlight, and each switch would add another set of handlers.
void SidebarView::watchActivePane()
{
    for (const QMetaObject::Connection& connection : paneConnections_)
        disconnect(connection);
    paneConnections_.clear();
    if (!state_)
        return;
    TabState& tab = state_->currentTab();
    paneConnections_.append(
        connect(&tab, &TabState::activeSideChanged, this, &SidebarView::watchActivePane));
    paneConnections_.append(
        connect(&tab, &TabState::isDualPaneChanged, this, &SidebarView::watchActivePane));
    paneConnections_.append(
        connect(&tab, &TabState::rightChanged, this, &SidebarView::watchActivePane));
    PaneState* pane = tab.activePane().get();
    paneConnections_.append(connect(pane, &PaneState::currentURLChanged, this,
                                    [this, pane] { followFolder(pane->currentURL()); }));
    // The newly watched pane may already show another folder, for which no signal will come.
    followFolder(pane->currentURL());
}

// Opening a folder somewhere below the highlighted one leaves the highlight where it is: with "/a"
// lit, going to "/a/b" keeps "/a", and going to "/c" moves it.
void SidebarView::followFolder(const QString& folder)
{
    // Only a change of the folder shown counts.
    if (reportedFolder_ == folder)
        return;
    reportedFolder_ = folder;
    if (highlighted_ && isInside(folder, *highlighted_))
        return;
    // This is how a navigation started by select() ends: the folder is already highlighted, so the
    // cursor key survives and only the chosen row stays lit.
    if (highlighted_ == folder)
        return;
    highlighted_ = folder;
    // The move did not come from a row, so no single row is chosen and all rows of the folder may
    // light up.
    cursorKey_.reset();
    viewport()->update();
}

// The highlight changes at once, whereas the navigation waits for the event loop and so runs after
// the calling mouse or key handler has returned. The folder is captured by value because the
// caller's string may belong to a line that is gone by then. Choosing the folder already open only
// marks the row.
void SidebarView::select(const QString& key, const QString& url)
{
    highlighted_ = url;
    cursorKey_ = key;
    viewport()->update();
    if (!state_ || state_->activePane()->currentURL() == url)
        return;
    QMetaObject::invokeMethod(
        this,
        [this, url] {
            if (state_)
                state_->activePane()->navigate(url, true);
        },
        Qt::QueuedConnection);
}

// The start row is the chosen one or, if that has been folded away or was never set, the first row
// of the highlighted folder. When neither is found, any key just selects the first row.
void SidebarView::handleKey(Key key)
{
    const QList<SidebarTree::Row> rows = tree_.visibleRows(roots());
    if (rows.isEmpty())
        return;
    qsizetype index = -1;
    if (cursorKey_) {
        index = std::find_if(rows.cbegin(), rows.cend(),
                             [&](const SidebarTree::Row& row) { return row.key == *cursorKey_; }) -
                rows.cbegin();
        if (index == rows.size())
            index = -1;
    }
    if (index < 0) {
        if (!highlighted_) {
            moveTo(rows, 0);
            return;
        }
        const QString wanted = SidebarTree::standardized(*highlighted_);
        index = std::find_if(rows.cbegin(), rows.cend(),
                             [&](const SidebarTree::Row& row) {
                                 return SidebarTree::standardized(row.url) == wanted;
                             }) -
                rows.cbegin();
        if (index == rows.size()) {
            moveTo(rows, 0);
            return;
        }
    }
    const SidebarTree::Row& row = rows[index];
    switch (key) {
    case Key::down:
        moveTo(rows, index + 1);
        break;
    case Key::up:
        moveTo(rows, index - 1);
        break;
    // The first press unfolds and the next steps to the first subfolder. The depth check stops
    // that step when the list is empty or has not arrived, since the next row is then no child of
    // this one.
    case Key::right:
        if (row.tag == QLatin1String("recents"))
            break;
        if (!tree_.isExpanded(row.key))
            tree_.setExpanded(row.key, row.url, true);
        else if (index + 1 < rows.size() && rows[index + 1].depth > row.depth)
            moveTo(rows, index + 1);
        break;
    // An unfolded row folds; otherwise the nearest row above with a smaller depth is the parent.
    // With depths 0, 1, 2, 2, the last row goes to index 1, passing its sibling.
    case Key::left:
        if (tree_.isExpanded(row.key)) {
            tree_.fold(row.key);
        } else if (row.depth > 0) {
            for (qsizetype above = index - 1; above >= 0; --above) {
                if (rows[above].depth < row.depth) {
                    moveTo(rows, above);
                    break;
                }
            }
        }
        break;
    // Navigates directly, without the check in select(), so it also acts when the pane already
    // shows the folder.
    case Key::returnKey:
        if (state_)
            state_->activePane()->navigate(row.url, true);
        break;
    }
}

// Indexes past either end stop at the first or last row, so callers may pass index - 1 or index +
// 1 unchecked. `rows` must not be empty, because the clamp needs a valid range.
void SidebarView::moveTo(const QList<SidebarTree::Row>& rows, qsizetype index)
{
    const SidebarTree::Row& row = rows[std::clamp<qsizetype>(index, 0, rows.size() - 1)];
    select(row.key, row.url);
    scrollToKey(row.key);
}

void SidebarView::toggleChosenRow()
{
    if (!cursorKey_)
        return;
    for (const SidebarTree::Row& row : tree_.visibleRows(roots())) {
        if (row.key == *cursorKey_) {
            tree_.setExpanded(row.key, row.url, !tree_.isExpanded(row.key));
            return;
        }
    }
}

// Scrolls just far enough to show the whole row and not at all if it is visible. With a viewport
// 300 high at position 0, a row at 400 that is 26 high moves the bar to 126. An unknown key does
// nothing.
void SidebarView::scrollToKey(const QString& key)
{
    for (const Line& line : lines_) {
        if (line.key != key)
            continue;
        QScrollBar* bar = verticalScrollBar();
        if (line.top < bar->value())
            bar->setValue(line.top);
        else if (line.top + line.height > bar->value() + viewport()->height())
            bar->setValue(line.top + line.height - viewport()->height());
        return;
    }
}

QStringList SidebarView::lineKeys() const
{
    QStringList keys;
    for (const Line& line : lines_)
        keys.append(line.key);
    return keys;
}

QRect SidebarView::rowRect(const QString& key) const
{
    for (const Line& line : lines_) {
        if (line.key == key)
            return QRect(0, lineTop(line), viewport()->width(), line.height);
    }
    return {};
}

std::optional<FolderTreeNode> SidebarView::node(const QString& key) const
{
    for (const Line& line : lines_) {
        if (line.key == key && line.kind == Line::Kind::folder)
            return line.node;
    }
    return std::nullopt;
}

// Null for an unknown key and for lines that are not folders, such as Recents and the headers. The
// view is the menu's parent.
QMenu* SidebarView::contextMenu(const QString& key)
{
    const std::optional<FolderTreeNode> found = node(key);
    if (!found || !state_)
        return nullptr;
    return found->contextMenu(*state_, volumes_, this);
}

// From content to viewport coordinates; lineAt() makes the opposite conversion.
int SidebarView::lineTop(const Line& line) const
{
    return line.top - verticalScrollBar()->value();
}

// The bottom edge is exclusive, so a pixel on a border belongs to the lower line alone. The
// padding above and the room below the lines give null. The pointer must not be kept across a
// rebuild.
const SidebarView::Line* SidebarView::lineAt(QPoint point) const
{
    const int y = point.y() + verticalScrollBar()->value();
    for (const Line& line : lines_) {
        if (y >= line.top && y < line.top + line.height)
            return &line;
    }
    return nullptr;
}

bool SidebarView::hasDisclosure(const Line& line) const
{
    if (line.kind != Line::Kind::folder)
        return false;
    // Unknown lists show a triangle; a listed empty one makes the row a leaf.
    const std::optional<QStringList> children = tree_.subfoldersOf(line.node.url);
    return !children || !children->isEmpty();
}

QRect SidebarView::disclosureRect(const Line& line) const
{
    return QRect(6 + int(line.depth) * indent, lineTop(line) + (line.height - 14) / 2, 14, 14);
}

// Uses the same sums as paintLine(), so the bar lines up with the name and the tooltip area with
// the bar. At depth 0 the left edge is 46; in a viewport 200 wide the right edge is 189, or 168
// beside a trailing symbol. Lines without a bar give an empty rectangle, which contains no point.
QRect SidebarView::capacityRect(const Line& line) const
{
    const FolderTreeNode& node = line.node;
    if (line.kind != Line::Kind::folder || !node.volume || !CapacityBar::used(*node.volume))
        return {};
    // Under the name: from where the name begins to where it ends.
    const int left = 6 + int(line.depth) * indent + 16 + 24;
    const int right = node.pinned || node.canEject() ? trailingRect(line).left() - 6
                                                     : viewport()->width() - 1 - 10;
    return QRect(left, lineTop(line) + rowHeight - 2, std::max(0, right - left), 4);
}

// Centred in the height of a plain row, so that on a taller volume row the symbol stays beside the
// name and not between name and bar. It has to match the place where paintLine() draws the symbol,
// since clicks are tested against it.
QRect SidebarView::trailingRect(const Line& line) const
{
    return QRect(viewport()->width() - 10 - sidebarTrailingSide,
                 lineTop(line) + (rowHeight - 16) / 2, sidebarTrailingSide, 16);
}

void SidebarView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // Lines wholly outside the viewport are skipped, which spares a long unfolded tree the
    // painting of its hidden rows.
    for (const Line& line : lines_) {
        if (line.top + line.height < top || line.top > bottom)
            continue;
        paintLine(painter, line, QRect(0, lineTop(line), viewport()->width(), line.height));
    }
}

void SidebarView::paintLine(QPainter& painter, const Line& line, const QRect& rect)
{
    const QPalette& colors = palette();
    QFont font = sidebarRowFont(this->font());
    if (line.kind == Line::Kind::header) {
        font.setPixelSize(11);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(colors.color(QPalette::PlaceholderText));
        painter.drawText(rect.adjusted(12, 8, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, line.text);
        return;
    }
    const bool isHighlighted = highlight().covers(line.key, line.node.url);
    const bool isHovered = hovered_ == line.key;
    // Hovering shows only on rows that are not highlighted, so the two backgrounds never lie on
    // top of each other.
    ExplorerHighlight::paint(painter, QRectF(rect).adjusted(4, 0, -4, 0), isHighlighted,
                             isHovered && !isHighlighted, colors, 3);
    const QColor text = colors.color(QPalette::Text);

    // The 16 points after the margin are reserved for the triangle even on rows without one, so
    // that icons of the same depth line up.
    int x = 6 + int(line.depth) * indent + 16;
    if (line.kind == Line::Kind::recents) {
        SidebarIcon::paintSymbol(painter, QRectF(x + 1, rect.top() + 5, 16, 16),
                                 QStringLiteral("clock"), QColor(255, 149, 0));
        painter.setFont(font);
        painter.setPen(text);
        painter.drawText(QRect(x + 24, rect.top(), rect.width() - x - 30, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, tr("Recents"));
        return;
    }
    const FolderTreeNode& node = line.node;
    if (hasDisclosure(line)) {
        const QRect disclosure = disclosureRect(line).adjusted(0, 0, 0, 0);
        QRect arrow(disclosure.left(), rect.top() + (rowHeight - 14) / 2, 14, 14);
        SidebarIcon::paintSymbol(painter, QRectF(arrow).adjusted(3, 3, -3, -3),
                                 tree_.isExpanded(line.key) ? QStringLiteral("chevron.down")
                                                            : QStringLiteral("chevron.right"),
                                 colors.color(QPalette::PlaceholderText));
    }
    SidebarIcon::paint(painter, QRectF(x, rect.top() + 4, 18, 18), node.url, node.volume);
    x += 24;
    int right = rect.right() - 10;
    const bool hasTrailing = node.pinned || node.canEject();
    if (hasTrailing) {
        const QRect trailing(right - sidebarTrailingSide + 1, rect.top() + (rowHeight - 16) / 2,
                             sidebarTrailingSide, 16);
        QColor dim = text;
        dim.setAlphaF(node.pinned ? 0.3f : 0.6f);
        if (node.pinned) {
            // The pin is tilted about its own centre: the origin moves there first, and the symbol
            // is drawn from -6 to 6 around it. Without the restore, the name and everything after
            // it would be drawn tilted too.
            painter.save();
            painter.translate(QRectF(trailing).center());
            painter.rotate(45);
            SidebarIcon::paintSymbol(painter, QRectF(-6, -6, 12, 12), QStringLiteral("pin.fill"),
                                     dim);
            painter.restore();
        } else {
            SidebarIcon::paintSymbol(painter, QRectF(trailing).adjusted(2, 2, -2, -2),
                                     QStringLiteral("eject.fill"), dim);
        }
        // The name ends 6 points before the symbol and is shortened with an ellipsis if it would
        // run into it.
        right = trailing.left() - 6;
    }
    painter.setFont(font);
    painter.setPen(text);
    const QRect nameRect(x, rect.top(), std::max(0, right - x), rowHeight);
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(node.name(), Qt::ElideRight, nameRect.width()));
    if (node.volume) {
        if (const std::optional<double> used = CapacityBar::used(*node.volume))
            CapacityBar::paint(painter, capacityRect(line), *used, true, colors);
    }
    if (reorderTarget_ == line.key) {
        const bool below = FolderTreeNode::reorderLineEdge(node.url, QuickAccessDrag::pin()) ==
                           FolderTreeNode::Edge::bottom;
        // Drawn inside the row so that the neighbours do not paint over it.
        const int y = below ? rect.bottom() - 1 : rect.top();
        painter.fillRect(QRect(rect.left(), y, rect.width(), 2), colors.color(QPalette::Highlight));
    }
}

// Line heights do not depend on the width, so only the scroll range has to follow the new size.
void SidebarView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - viewport()->height()));
}

void SidebarView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // The flag pairs each installation with one removal, and a hidden sidebar does not see the
    // application's events at all.
    if (!monitoring_) {
        qApp->installEventFilter(this);
        monitoring_ = true;
    }
}

void SidebarView::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    if (monitoring_) {
        qApp->removeEventFilter(this);
        monitoring_ = false;
    }
}

// Keys held with Shift, Control, Alt or Meta are left to shortcuts. The keypad modifier is
// deliberately not in the mask, since arrow keys can carry it on macOS. `key` is written only when
// the result is true.
bool SidebarView::acceptsKey(const QKeyEvent& event, Key* key) const
{
    constexpr Qt::KeyboardModifiers held =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event.modifiers() & held)
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        *key = Key::returnKey;
        return true;
    case Qt::Key_Left:
        *key = Key::left;
        return true;
    case Qt::Key_Right:
        *key = Key::right;
        return true;
    case Qt::Key_Down:
        *key = Key::down;
        return true;
    case Qt::Key_Up:
        *key = Key::up;
        return true;
    default:
        return false;
    }
}

namespace {

// Null, when nothing has the focus, gives false because qobject_cast passes null through.
bool takesTyping(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget);
}

} // namespace

bool SidebarView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::KeyPress)
        return QAbstractScrollArea::eventFilter(watched, event);
    // An application filter sees the events of every object, windows and dialogs included. Only
    // widgets in this view's own window concern it.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window())
        return QAbstractScrollArea::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        // A key is offered to the focus widget first and then to each parent that lets it
        // pass; it is judged once, where it is first offered. Keys go to the sidebar only in
        // keyboard mode, never past a dialog, and never away from a field the user types into
        // (one that took the focus by a shortcut, say).
        QWidget* focus = QApplication::focusWidget();
        // Without a focus widget in this window, the window itself is the place where the key is
        // judged.
        if (widget != (focus && focus->window() == window() ? focus : window()))
            return false;
        Key key{};
        if (keyboardActive_ && !QApplication::activeModalWidget() && !takesTyping(focus) &&
            acceptsKey(*static_cast<QKeyEvent*>(event), &key)) {
            handleKey(key);
            // Consumes the key, so the focused widget does not act on it as well.
            return true;
        }
        return false;
    }
    // A left or right click on the sidebar's frame, wherever it lands there (a row, a section
    // header, the room under the rows), turns keyboard mode on; one elsewhere in the window
    // turns it off. The place decides, so a click that a child passes on to its parents is
    // judged the same each time.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // The global position is mapped into the view because the event may have been sent to any
    // widget of the window, each with its own coordinates. Other buttons leave the mode unchanged.
    if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton)
        keyboardActive_ = rect().contains(mapFromGlobal(mouse->globalPosition()).toPoint());
    return false;
}

bool SidebarView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const Line* line = lineAt(help->pos());
        QString tip;
        if (line && line->kind == Line::Kind::folder) {
            const FolderTreeNode& node = line->node;
            const bool onTrailing = trailingRect(*line).contains(help->pos());
            if (onTrailing && node.pinned)
                tip = tr("Pinned to Quick Access");
            else if (onTrailing && node.canEject())
                tip = tr("Eject");
            else if (capacityRect(*line).contains(help->pos()))
                tip = node.volume->freeText().value_or(QString());
        }
        // An empty tip also takes down one still showing from a neighbouring row.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void SidebarView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    const Line* line = lineAt(at);
    // Whatever an earlier press left behind is forgotten before any early return, so it cannot
    // start a drag later.
    pressAt_.reset();
    pressKey_.reset();
    if (!line || line->kind == Line::Kind::header || event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (line->kind == Line::Kind::folder) {
        // The triangle and the eject symbol are tested before the row itself, so using them
        // neither selects the row nor prepares a drag. The margin of 3 turns the 14-point triangle
        // into a target of 20 by 20.
        if (hasDisclosure(*line) && disclosureRect(*line).adjusted(-3, -3, 3, 3).contains(at)) {
            tree_.setExpanded(line->key, line->node.url, !tree_.isExpanded(line->key));
            return;
        }
        if (line->node.canEject() && trailingRect(*line).contains(at)) {
            if (state_)
                line->node.eject(*state_, volumes_);
            return;
        }
        pressAt_ = at;
        // The key is remembered instead of a pointer, because the lines may be rebuilt between the
        // press and the first move. Recents does not get here, so it can be chosen but not
        // dragged.
        pressKey_ = line->key;
    }
    select(line->key, line->node.url);
}

void SidebarView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The distance is the sum of both axes, so 6 across and 5 down count as 11. The press is
    // cleared before the drag begins, which keeps one press from starting two drags. If the row
    // has disappeared meanwhile, no drag starts.
    if (pressAt_ && (event->buttons() & Qt::LeftButton) &&
        (at - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        const std::optional<QString> key = pressKey_;
        pressAt_.reset();
        pressKey_.reset();
        for (const Line& line : lines_) {
            if (key == line.key) {
                startDrag(line);
                return;
            }
        }
        return;
    }
    const Line* line = lineAt(at);
    std::optional<QString> hovered;
    if (line && line->kind != Line::Kind::header)
        hovered = line->key;
    // Repaints only when the pointer enters another row, not on every movement within one.
    if (hovered != hovered_) {
        hovered_ = hovered;
        viewport()->update();
    }
}

void SidebarView::mouseReleaseEvent(QMouseEvent* event)
{
    pressAt_.reset();
    pressKey_.reset();
    QAbstractScrollArea::mouseReleaseEvent(event);
}

// Qt sends this in place of the second press, so mousePressEvent() does not run twice. The toggle
// is queued and runs once this handler has returned.
void SidebarView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The first click chose the row already.
    if (event->position().x() > doubleClickMargin)
        QMetaObject::invokeMethod(this, &SidebarView::toggleChosenRow, Qt::QueuedConnection);
}

void SidebarView::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    if (hovered_) {
        hovered_.reset();
        viewport()->update();
    }
}

void SidebarView::contextMenuEvent(QContextMenuEvent* event)
{
    const Line* line = lineAt(event->pos());
    if (!line || line->kind != Line::Kind::folder || !state_)
        return;
    QMenu* menu = line->node.contextMenu(*state_, volumes_, this);
    // The view is the menu's parent, so without this attribute each closed menu would stay alive
    // as long as the view. popup() returns immediately, which rules out deleting the menu here.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void SidebarView::startDrag(const Line& line)
{
    const FolderTreeNode& node = line.node;
    // Dragging any other row has to empty the slot, or an entry left by an earlier drag could pass
    // for the one being dragged now.
    QuickAccessDrag::setPin(node.isQuickAccessRoot()
                                ? std::optional(SidebarTree::standardized(node.url))
                                : std::nullopt);
    auto* drag = new QDrag(this);
    drag->setMimeData(FileDrag::mimeData({SidebarTree::standardized(node.url)}));
    // Blocks until the drag ends, while other events go on being handled. The lines may be rebuilt
    // in that time, so `line` is not read after this call.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    // A drag that was cancelled over a row may leave its reorder line behind.
    if (reorderTarget_) {
        reorderTarget_.reset();
        viewport()->update();
    }
}

// Refusing here, when there are no local files, keeps the later move and drop events from being
// delivered for this drag.
void SidebarView::dragEnterEvent(QDragEnterEvent* event)
{
    if (sidebarDropFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

// Folder rows accept any files, but the reorder line appears only for a dragged Quick Access entry
// over a different entry. Headers, Recents and the empty room refuse the drop and clear the line.
void SidebarView::dragMoveEvent(QDragMoveEvent* event)
{
    const Line* line = lineAt(event->position().toPoint());
    std::optional<QString> target;
    if (line && line->kind == Line::Kind::folder) {
        if (line->node.showsReorderLine(QuickAccessDrag::pin()))
            target = line->key;
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
    if (target != reorderTarget_) {
        reorderTarget_ = target;
        viewport()->update();
    }
}

void SidebarView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QAbstractScrollArea::dragLeaveEvent(event);
    if (reorderTarget_) {
        reorderTarget_.reset();
        viewport()->update();
    }
}

void SidebarView::dropEvent(QDropEvent* event)
{
    reorderTarget_.reset();
    viewport()->update();
    const Line* line = lineAt(event->position().toPoint());
    const QStringList files = sidebarDropFiles(event->mimeData());
    if (!line || line->kind != Line::Kind::folder || files.isEmpty() || !state_) {
        event->ignore();
        return;
    }
    // A copy, because moving a pin changes the Quick Access list, which triggers rebuild() and
    // destroys the line while the drop is still running.
    const FolderTreeNode node = line->node;
    event->acceptProposedAction();
    node.drop(*state_, files, event->modifiers());
}
