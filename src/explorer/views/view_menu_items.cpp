#include "explorer/views/view_menu_items.h"

#include <QMenu>

void ViewMenuItems::apply(int, WindowState&) {}

void ViewMenuItems::addTo(QMenu*, WindowState&) {}

QMenu* ColumnsMenu::make(QWidget* parent)
{
    return new QMenu(QMenu::tr("Columns"), parent);
}
