#pragma once

#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

class QTreeWidget;

// The settings window's Keyboard Shortcuts tab: the explorer's keys and mouse buttons for
// reference, one row each, the keys in a fixed column. Text only; it changes nothing.
class ShortcutsReference final : public QWidget {
    Q_OBJECT

public:
    // Keys (alternatives two blanks apart) and what they do.
    using Shortcut = std::pair<QString, QString>;

    explicit ShortcutsReference(QWidget* parent = nullptr);

    // The table, in the order shown, with this system's names of the keys.
    static std::vector<Shortcut> shortcuts();
    const QTreeWidget* list() const { return list_; }

private:
    QTreeWidget* list_ = nullptr;
};
