#pragma once

#include "input/secure_input_alert.h"

#include <QWidget>

#include <functional>

class QPushButton;

// The secure-input warning's content: a lock with a warning badge beside the title and the
// message, then "Later" and "Restart <app>" (or a single "OK"), on a rounded, lightly bordered
// card 440 points wide. The main button is a capsule of the brand accent.
class SecureInputAlertView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardWidth = 440;
    static constexpr int padding = 22;
    static constexpr qreal cornerRadius = 16;
    static constexpr int iconSide = 34;

    SecureInputAlertView(SecureInputAlert alert, std::function<void()> onRestart,
                         std::function<void()> onLater, QWidget* parent = nullptr);

    const SecureInputAlert& alert() const { return alert_; }
    // The main button ("Restart <app>" or "OK") and "Later" (none without a restart).
    QPushButton* mainButton() const { return mainButton_; }
    QPushButton* laterButton() const { return laterButton_; }

    // The card's width, and the height its wrapped texts take at that width.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SecureInputAlert alert_;
    QPushButton* mainButton_ = nullptr;
    QPushButton* laterButton_ = nullptr;
};
