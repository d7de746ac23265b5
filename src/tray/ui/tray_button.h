#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QStringList>

class QPainter;

// One of the tray's plain buttons: a row of symbols (13 points, 6 apart) in the content colour,
// 8 points of padding each side, 40 points high, with a rounded highlight in the content colour
// at 12 % while the pointer is over it. Its help text is its tooltip.
class TrayButton final : public QAbstractButton {
    Q_OBJECT
public:
    TrayButton(const QString& help, const QStringList& symbols, QWidget* parent = nullptr);

    const QStringList& symbols() const { return symbols_; }
    void setSymbols(const QStringList& symbols);
    void setContentColor(const QColor& color);
    QSize sizeHint() const override;

    // The rounded highlight under the pointer, shared with the clock.
    static void paintHover(QPainter& painter, const QRectF& area, const QColor& content);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QStringList symbols_;
    QColor content_ = Qt::white;
    bool hovering_ = false;
};
