#include "explorer/explorer_main_window.h"

ExplorerMainWindow::ExplorerMainWindow(QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(tr("Tavelin Explorer"));
    resize(960, 600);
}
