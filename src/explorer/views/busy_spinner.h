#pragma once

#include <QTimer>
#include <QWidget>

// A small turning arc: work under way whose end is not known. It turns only while shown.
class BusySpinner final : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(int side, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int angle_ = 0;
};
