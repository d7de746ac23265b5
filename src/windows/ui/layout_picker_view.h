#pragma once

#include "windows/layout_store.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// One entry of the layout picker: a plain full-width button, its symbol beside its title, dimmed
// while it is held down.
class LayoutPickerRow final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int verticalPadding = 5;
    static constexpr int horizontalPadding = 6;
    static constexpr int symbolSide = 16;
    static constexpr int symbolSpacing = 8;

    LayoutPickerRow(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    const QString& symbol() const { return symbol_; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString symbol_;
};

// The layout picker's content: the title, the screens' own layout (when it has one), the named
// layouts saved on these screens, and Close. It follows the store, so a layout saved meanwhile
// shows at once; the screens are looked at again each time it is filled. A click on an entry
// first calls `close`, then restores; Escape closes. Main thread.
class LayoutPickerView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 14;
    static constexpr int spacing = 8;
    static constexpr int rowSpacing = 2;
    static constexpr double cornerRadius = 12;

    LayoutPickerView(LayoutStore& store, std::function<void()> close, QWidget* parent = nullptr);

    // What shows now: the screens' own row (null when hidden), the named layouts' rows in
    // order, the text shown when there are none (null when hidden), and Close.
    LayoutPickerRow* currentRow() const;
    const QList<LayoutPickerRow*>& namedRows() const { return namedRows_; }
    QLabel* emptyText() const;
    QPushButton* closeButton() const { return closeButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    // Closes the panel, then runs `action`: the panel is gone before any window moves.
    void closeThen(const std::function<void()>& action);

    QPointer<LayoutStore> store_;
    std::function<void()> close_;
    LayoutPickerRow* current_ = nullptr;
    QFrame* divider_ = nullptr;
    QLabel* empty_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QList<LayoutPickerRow*> namedRows_;
    QPushButton* closeButton_ = nullptr;
};
