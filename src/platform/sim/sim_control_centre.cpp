/*
 * Answers accessibility reads and presses from a flat list of nodes that is rebuilt from the
 * script and the open, details and read-count state. Reading the program's windows or its extra
 * menu bar rebuilds the list, and so does each accepted press. A handle carries a node's index, so
 * it belongs to the tree it was read from: after a rebuild the same number may name another node.
 * A caller therefore reads the windows, walks the children and then presses.
 */
#include "platform/sim/sim_control_centre.h"

namespace platform {

namespace {

constexpr quint64 controlCentreTreeKind = 9; // beside SimWindows' own kinds of handle

AXValueResult ccFound(QVariant value)
{
    return {AXError::success, std::move(value)};
}

AXValueResult ccMissing(AXError error = AXError::noValue)
{
    return {error, {}};
}

} // namespace

// The kind sits in the upper 32 bits and the index in the lower: node 5 becomes 0x900000005. As
// the kind is not zero, node 0 cannot be mistaken for handle 0, the program itself.
quint64 SimControlCentre::treeHandle(quint32 node)
{
    return (controlCentreTreeKind << 32) | node;
}

const SimControlCentre::Node* SimControlCentre::nodeAt(quint64 handle) const
{
    const quint32 index = quint32(handle & 0xFFFFFFFFu);
    // The kind is tested as well as the index, so a foreign handle with a small lower half gives
    // null. The pointer holds only until the next build().
    return isTreeHandle(handle) && index < quint32(nodes_.size()) ? &nodes_[index] : nullptr;
}

bool SimControlCentre::isTreeHandle(quint64 handle)
{
    return (handle >> 32) == controlCentreTreeKind;
}

quint32 SimControlCentre::add(Node node)
{
    nodes_.append(std::move(node));
    return quint32(nodes_.size() - 1);
}

// Builds from the inside out, as a parent needs its child's index. If the leaf gets index 3 and
// depth is 3, the groups get 4, 5 and 6, and 6 is returned; depth 0 returns the leaf itself.
quint32 SimControlCentre::nest(int depth, Node leaf)
{
    quint32 inner = add(std::move(leaf));
    for (int i = 0; i < depth; ++i) {
        Node group;
        group.children = {inner};
        inner = add(std::move(group));
    }
    return inner;
}

void SimControlCentre::build()
{
    // Everything that holds indices is dropped together, since an index left from the old tree
    // would point at the wrong node.
    nodes_.clear();
    windows_.clear();
    menuBar_.reset();
    if (script_.menuBarReadable) {
        Node clock;
        clock.identifier = QStringLiteral("com.apple.menuextra.clock");
        clock.role = Node::Role::otherItem;
        clock.actions = {QStringLiteral("AXPress")};
        Node bar;
        bar.role = Node::Role::menuBar;
        // Children are added before their parent, so with both items present the clock is node 0,
        // the item 1 and the bar 2.
        bar.children.append(add(clock));
        if (script_.itemPresent) {
            Node item;
            item.identifier = QStringLiteral("com.apple.menuextra.controlcenter");
            item.role = Node::Role::item;
            item.actions = {QStringLiteral("AXPress")};
            bar.children.append(add(item));
        }
        menuBar_ = add(bar);
    }
    // The menu bar stays readable while the window is closed.
    if (!open_)
        return;
    Node window;
    window.role = Node::Role::window;
    if (!details_) {
        // The read in progress is already counted: a delay of 0 shows the tile on the first read
        // after the press, a delay of 2 on the third.
        if (reads_ > script_.tileDelay) {
            Node tile;
            tile.identifier = QStringLiteral("controlcenter-focus-modes");
            tile.role = Node::Role::tile;
            tile.actions = {QStringLiteral("AXPress")};
            if (script_.tileHasDetails)
                tile.actions.append(QStringLiteral("Name:show details\nTarget:0x0\nSelector:(null)"));
            window.children.append(nest(script_.tileDepth, tile));
        }
    } else if (reads_ > script_.listDelay) {
        Node header;
        header.identifier = QStringLiteral("focus-modes-header");
        window.children.append(add(header));
        // One row for each entry, so an id that comes twice gives two elements with the same
        // identifier.
        for (const Mode& mode : std::as_const(script_.modes)) {
            Node row;
            row.identifier = QStringLiteral("focus-mode-activity-") + mode.id;
            row.description = mode.name;
            row.value = mode.value;
            row.role = Node::Role::mode;
            row.mode = mode.id;
            row.actions = {QStringLiteral("AXPress")};
            window.children.append(nest(script_.modeDepth, row));
        }
    } else {
        // The list is on its way: only its header shows.
        Node header;
        header.identifier = QStringLiteral("focus-modes-header");
        window.children.append(add(header));
    }
    windows_.append(add(window));
}

AXValueResult SimControlCentre::attribute(quint64 handle, const QString& name)
{
    if (handle == 0) {
        if (name == QLatin1String("AXWindows")) {
            // Only reads of the windows while open move the delays on; the menu bar read below
            // rebuilds without counting. This must come before build(), which compares the count.
            if (open_)
                ++reads_;
            build();
            QList<AXElement> list;
            for (quint32 window : std::as_const(windows_))
                list.append({processId, treeHandle(window), 0});
            return ccFound(QVariant::fromValue(list));
        }
        if (name == QLatin1String("AXExtrasMenuBar")) {
            build();
            if (!menuBar_)
                return ccMissing(AXError::attributeUnsupported);
            return ccFound(QVariant::fromValue(AXElement{processId, treeHandle(*menuBar_), 0}));
        }
        if (name == QLatin1String("AXRole"))
            return ccFound(QStringLiteral("AXApplication"));
        return ccMissing(AXError::attributeUnsupported);
    }
    const Node* found = nodeAt(handle);
    if (!found)
        return ccMissing(AXError::invalidElement);
    const Node& node = *found;
    if (name == QLatin1String("AXChildren")) {
        QList<AXElement> children;
        for (quint32 child : node.children)
            children.append({processId, treeHandle(child), 0});
        return ccFound(QVariant::fromValue(children));
    }
    if (name == QLatin1String("AXIdentifier"))
        return node.identifier.isEmpty() ? ccMissing() : ccFound(node.identifier);
    // An empty name is still found; only an absent one gives noValue.
    if (name == QLatin1String("AXDescription"))
        return node.description ? ccFound(*node.description) : ccMissing();
    if (name == QLatin1String("AXValue"))
        return node.value.isValid() ? ccFound(node.value) : ccMissing();
    return ccMissing(AXError::attributeUnsupported);
}

AXError SimControlCentre::actionNames(quint64 handle, QStringList* names)
{
    const Node* node = nodeAt(handle);
    if (!node)
        return AXError::invalidElement;
    if (names)
        *names = node->actions;
    return AXError::success;
}

AXError SimControlCentre::perform(quint64 handle, const QString& action)
{
    const Node* found = nodeAt(handle);
    if (!found)
        return AXError::invalidElement;
    // A copy: pressing rebuilds the tree.
    const Node node = *found;
    // Checked before anything is logged or changed, so a refused action leaves no trace in
    // presses().
    if (!node.actions.contains(action))
        return AXError::actionUnsupported;
    switch (node.role) {
    case Node::Role::item:
        presses_.append(QStringLiteral("item"));
        // Opening and closing both go back to the tile view with a fresh count, so the tile's
        // delay applies again at each opening.
        open_ = !open_;
        details_ = false;
        reads_ = 0;
        break;
    case Node::Role::tile:
        presses_.append(QStringLiteral("details"));
        details_ = true;
        // The list's delay counts from this press, not from the opening.
        reads_ = 0;
        break;
    case Node::Role::mode:
        presses_.append(QStringLiteral("mode ") + node.mode);
        // Every entry with the id is switched, duplicates included. A value that does not convert
        // to a number reads as 0 and so becomes 1. The count of reads is kept, so a list already
        // shown does not wait again.
        for (Mode& mode : script_.modes)
            if (mode.id == node.mode)
                mode.value = qint64(mode.value.toLongLong() ? 0 : 1);
        // This clears the stored script, so the list stays empty when the window is opened again.
        if (script_.emptyAfterPress)
            script_.modes.clear();
        if (script_.closesAfterPress)
            open_ = false;
        break;
    default:
        presses_.append(node.identifier);
        break;
    }
    // Rebuilt after the state has changed, so handles read before the press should be read again.
    build();
    return AXError::success;
}

} // namespace platform
