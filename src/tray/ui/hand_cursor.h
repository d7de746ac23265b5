#pragma once

#include <QObject>

class QWidget;

// Shows the pointing hand while the pointer is over a widget (the flyouts' sliders): entering
// pushes it on the application's cursor stack, leaving pops it, and so does the widget hiding
// or going away mid-drag, so each instance pops exactly what it pushed. Main thread.
class HandCursor final : public QObject {
    Q_OBJECT
public:
    // Watches `widget`, which owns the result.
    static HandCursor* apply(QWidget* widget);
    ~HandCursor() override;

    bool pushed() const { return pushed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HandCursor(QWidget* widget);
    void push();
    void pop();

    bool pushed_ = false;
};
