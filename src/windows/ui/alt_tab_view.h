#pragma once

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

class AltTabController;
class QScrollArea;
class WindowCard;

// The whole contents of the switcher's panel: a search line on top and below it a scrolling grid
// of window cards, on a translucent rounded ground. It follows the switcher's items, selection and
// query as they change; pointing at a card selects it (and asks for the window's peek), clicking
// it commits to that window, and its close button closes it. Main thread.
class AltTabView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 16;
    static constexpr double searchLineHeight = 36;
    static constexpr double sideMargin = 20;
    static constexpr double gridSpacing = 12;

    AltTabView(AltTabController& controller, int columns, QSizeF cardSize,
               QWidget* parent = nullptr);

    // The text of the search line as shown: the hint, the placeholder or the query, with the
    // "no windows" note when a query found nothing.
    QString searchText() const;
    // Whether the search line is in the secondary style (hint or placeholder).
    bool searchTextIsSecondary() const;
    QString noMatchText() const;
    const QList<WindowCard*>& cards() const { return cards_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildCards();
    void followSelection();
    void placeGrid();

    AltTabController& controller_;
    int columns_;
    QSizeF cardSize_;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> grid_;
    QList<WindowCard*> cards_;
};
