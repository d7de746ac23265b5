#pragma once

#include <QToolButton>

class FileBasket;
class WindowState;

// The basket's face in a window's command bar: how many entries the basket holds, files dropped
// on it, and the popover with the basket's list and actions. Main thread only.
class FileBasketButton final : public QToolButton {
    Q_OBJECT

public:
    FileBasketButton(WindowState& state, FileBasket& basket, QWidget* parent = nullptr);

private:
    WindowState& state_;
    FileBasket& basket_;
};
