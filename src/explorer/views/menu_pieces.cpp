#include "explorer/views/menu_pieces.h"

#include <QMenu>

QMenu* OpenWithMenu::make(const QString&, QWidget* parent)
{
    return new QMenu(QMenu::tr("Open With"), parent);
}

QMenu* TagsMenu::make(const QStringList&, std::function<void()>, QWidget* parent)
{
    return new QMenu(QMenu::tr("Tags"), parent);
}

QMenu* SendToMenu::make(const QStringList&, PaneState&, WindowState&, QWidget* parent)
{
    return new QMenu(QMenu::tr("Send To"), parent);
}

void NewMenuItems::addTo(QMenu*, WindowState&) {}

void SortMenuItems::addTo(QMenu*, PaneState&) {}
