#pragma once

#include "platform/accessibility.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace platform {

// The simulated desktop's Control Centre as its accessibility tree shows it: a program whose
// extra menu bar holds its item ("com.apple.menuextra.controlcenter"); pressing the item opens
// one window holding the Focus tile ("controlcenter-focus-modes", with a "Name:show details"
// action), whose action shows the Focus list ("focus-modes-header" and one
// "focus-mode-activity-<id>" element per mode, with the name in "AXDescription" and the state in
// "AXValue"); pressing a mode switches it; pressing the item again closes the window. Tests
// script where things stand in the tree and how late they show. Used by SimWindows under its
// lock.
class SimControlCentre final {
public:
    static constexpr qint64 processId = 4040;

    struct Mode {
        QString id; // without the prefix
        std::optional<QString> name;
        QVariant value = qint64(0); // a number normally; anything else is not one
    };
    struct Script {
        bool menuBarReadable = true;
        bool itemPresent = true;
        // Groups around the tile and around each mode, below the window (depth 0): the tile
        // stands at depth tileDepth + 1.
        int tileDepth = 3;
        int modeDepth = 4;
        // Reads of the program's windows after the press before the tile, then the list, show.
        int tileDelay = 0;
        int listDelay = 0;
        bool tileHasDetails = true;
        // The list comes back empty after a mode is pressed.
        bool emptyAfterPress = false;
        // The window closes by itself once a mode is pressed.
        bool closesAfterPress = false;
        // The modes in the order shown; an id may come twice.
        QList<Mode> modes;
    };

    explicit SimControlCentre(Script script) : script_(std::move(script)) {}

    AXValueResult attribute(quint64 handle, const QString& name);
    AXError perform(quint64 handle, const QString& action);
    AXError actionNames(quint64 handle, QStringList* names);

    bool isOpen() const { return open_; }
    // "item", "details", "mode <id>", in order.
    const QStringList& presses() const { return presses_; }
    const Script& script() const { return script_; }
    // Handles of the program's elements (0: the program itself).
    static quint64 treeHandle(quint32 node);
    static bool isTreeHandle(quint64 handle);

private:
    struct Node {
        QString identifier;
        std::optional<QString> description;
        QVariant value;
        QStringList actions;
        QList<quint32> children;
        enum class Role { group, menuBar, item, otherItem, window, tile, mode } role = Role::group;
        QString mode;
    };
    void build();
    quint32 add(Node node);
    // `depth` groups, each holding the next, the last holding `leaf`; the first group's index.
    quint32 nest(int depth, Node leaf);

    Script script_;
    bool open_ = false;
    bool details_ = false;
    int reads_ = 0;
    QStringList presses_;
    // The tree's node a handle names; none for another handle or one past the tree.
    const Node* nodeAt(quint64 handle) const;
    QList<Node> nodes_;
    QList<quint32> windows_;
    std::optional<quint32> menuBar_;
};

} // namespace platform
