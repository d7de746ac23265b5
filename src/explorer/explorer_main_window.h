#pragma once

#include <QMainWindow>

// The explorer's main window.
class ExplorerMainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit ExplorerMainWindow(QWidget* parent = nullptr);
};
