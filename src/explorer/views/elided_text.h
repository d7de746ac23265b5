#pragma once

#include <QString>
#include <QWidget>

// One line of text, shortened where asked when its room is narrower than the text.
class ElidedText final : public QWidget {
    Q_OBJECT

public:
    ElidedText(const QString& text, Qt::TextElideMode mode, QWidget* parent = nullptr);
    void setText(const QString& text);
    const QString& text() const { return text_; }
    // What is drawn in the current width.
    QString shownText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::TextElideMode mode_;
};
