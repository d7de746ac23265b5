#pragma once

#include "explorer/preview_content.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class WindowState;

// The preview of an explorer window: open exactly while the window's state has a preview item,
// showing that item: its icon and name at once, filled in with the picture or the text once
// read in the background. The arrow keys step through the state's candidates, writing the new
// item back; Space, Escape and closing the window end the preview. Main thread only.
class PreviewWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{760, 560};

    PreviewWindow(WindowState& state, QWidget* parent);

    // What it shows now (none while closed).
    const PreviewContent& content() const { return content_; }
    // The item shown is still being read.
    bool isReading() const { return reader_->isReading(); }
    // Moves to the next (+1) or previous (-1) candidate, staying at the ends.
    void step(int offset);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void follow();
    void showContent();

    WindowState& state_;
    PreviewContent content_;
    PreviewReader* reader_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* picture_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QLabel* icon_ = nullptr;
    QLabel* name_ = nullptr;
};
