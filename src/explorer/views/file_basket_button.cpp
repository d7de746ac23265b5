#include "explorer/views/file_basket_button.h"

FileBasketButton::FileBasketButton(WindowState& state, FileBasket& basket, QWidget* parent)
    : QToolButton(parent), state_(state), basket_(basket)
{
    setVisible(false);
}
