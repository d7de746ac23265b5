#pragma once

#include "taskbar/taskbar_app.h"

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

// A plain bar button: 40 points high, at least 40 wide (its width, or its label's with 8 points
// each side), a rounded highlight in the content colour at 12 % while the pointer is over it.
// Its whole rectangle takes hover and clicks. The label is drawn by `paintLabel` in the
// rectangle it is given.
class TaskbarButton final : public QAbstractButton {
    Q_OBJECT
public:
    using LabelPainter = std::function<void(QPainter&, const QRectF&, const QColor& content)>;

    TaskbarButton(const QString& help, std::optional<double> width, double labelWidth,
                  LabelPainter paintLabel, QWidget* parent = nullptr);

    void setContentColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::optional<double> width_;
    double labelWidth_;
    LabelPainter paintLabel_;
    QColor content_ = Qt::white;
    bool hovering_ = false;
};

// One entry's button: its icon, its title when the bar gives a title column, the highlight
// (active, else hovered), the notification badge at the top right and the running marker at
// the bottom centre.
class TaskbarIconButton final : public QAbstractButton {
    Q_OBJECT
public:
    TaskbarIconButton(const TaskbarApp& app, std::optional<double> labelWidth, double iconSize,
                      QWidget* parent = nullptr);

    const TaskbarApp& app() const { return app_; }
    // The title shown: none without a title column; the window's title, else the name of a
    // running application.
    std::optional<QString> title() const;
    void setBadge(const std::optional<QString>& label);
    // Whether the application asks for attention: an orange tint behind the highlight.
    void setAttention(bool asks);
    bool asksForAttention() const { return attention_; }
    void setContentColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TaskbarApp app_;
    std::optional<double> labelWidth_;
    double iconSize_;
    std::optional<QString> badge_;
    bool attention_ = false;
    QColor content_ = Qt::white;
    bool hovering_ = false;
};
