#pragma once

#include "clipboard/clip_entry.h"

#include <QAbstractButton>
#include <QWidget>

class ClipboardHistory;
class QLabel;

// A borderless button drawing one symbol, at full strength or not at all: a hidden one keeps
// its place and still takes clicks.
class ClipRowButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ClipRowButton(QWidget* parent = nullptr);

    void setSymbol(const QString& name);
    const QString& symbol() const { return symbol_; }
    void setShown(bool shown);
    bool isShown() const { return shown_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    bool shown_ = false;
};

// One entry of the picker: its text (at most 4 lines), its picture (at most 90 points high) or
// its files' names (at most 2 lines), with a pin and a trash button at its right that show
// while the pointer is over the row (the pin also when the entry is pinned). A click anywhere
// else in the row pastes the entry. Main thread.
class ClipRow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int textLines = 4;
    static constexpr int fileLines = 2;
    static constexpr int pictureHeight = 90;
    static constexpr int padding = 10;

    // A row `width` points wide for `entry`.
    ClipRow(const ClipEntry& entry, bool selected, ClipboardHistory& history, int width,
            QWidget* parent = nullptr);

    const ClipEntry& entry() const { return entry_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHovering() const { return hovering_; }
    void setHovering(bool hovering);
    ClipRowButton* pinButton() const { return pin_; }
    ClipRowButton* trashButton() const { return trash_; }
    // The text the row shows; empty for a picture.
    QString shownText() const;
    // Whether a picture shows.
    bool showsPicture() const;

    // `text` as at most `lines` lines of `width` points in `font`, the last one cut with an
    // ellipsis when more follows; the lines are joined with "\n".
    static QString fittedLines(const QString& text, const QFont& font, int width, int lines);

signals:
    // The row asked for its entry to be pasted, pinned or deleted: the view carries it out once
    // the click is over (the row goes when the list changes).
    void pasteRequested(const ClipEntry& entry);
    void pinRequested(const ClipEntry& entry);
    void deleteRequested(const ClipEntry& entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateButtons();

    ClipEntry entry_;
    bool selected_;
    bool hovering_ = false;
    QLabel* text_ = nullptr;
    QLabel* picture_ = nullptr;
    ClipRowButton* pin_ = nullptr;
    ClipRowButton* trash_ = nullptr;
};
