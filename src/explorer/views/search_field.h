#pragma once

#include <QPointer>
#include <QWidget>

class HoverButton;
class PaneState;
class QLineEdit;

// The search box of an address row: it edits the pane's filter text and holds the switches for
// searching subfolders and file contents (the latter off-limits in Recents and in archives). It
// takes the keyboard focus at each request of the pane; Escape and the clear button empty the
// text. It searches nothing itself.
class SearchField final : public QWidget {
    Q_OBJECT

public:
    SearchField(PaneState& pane, int height, QWidget* parent = nullptr);

    // The placeholder for the pane's place and switches.
    static QString placeholder(const PaneState& pane);

    QLineEdit* field() const { return field_; }
    HoverButton* clearButton() const { return clear_; }
    HoverButton* subfoldersToggle() const { return subfolders_; }
    HoverButton* contentsToggle() const { return contents_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QPointer<PaneState> pane_;
    QLineEdit* field_ = nullptr;
    HoverButton* clear_ = nullptr;
    HoverButton* subfolders_ = nullptr;
    HoverButton* contents_ = nullptr;
};
