#pragma once

#include <QTimer>
#include <QWidget>

// The small turning arc of work under way whose end is not known, in the window's text colour;
// it turns only while it shows.
class BrandSpinner final : public QWidget {
    Q_OBJECT
public:
    // A square of `side` points.
    explicit BrandSpinner(int side, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    int angle_ = 0;
};
