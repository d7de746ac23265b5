#pragma once

#include <QString>
#include <QWidget>

// One line of plain text (never read as rich text) shortened with "…" where its room is
// narrower than the text: at the end, or in the middle for paths. It asks for the text's width
// but makes do with little, so that a long text never widens its window.
class ElidedLine final : public QWidget {
    Q_OBJECT
public:
    ElidedLine(Qt::TextElideMode mode, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return text_; }
    // What is drawn in the current width.
    QString shownText() const;
    // The text's colour (the palette's window text when invalid).
    void setColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::TextElideMode mode_;
    QColor color_;
};
