#pragma once

#include <QDialog>
#include <QImage>

#include <optional>

class MarkupModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace platform {
class Pasteboard;
}

// The sheet of the picture's recognised text: the text to correct and copy, and on request a QR
// code of it for a phone. It opens by itself whenever the model's recognised text turns from
// nothing to a text; every way of leaving it (Close, Copy text, Escape, closing the window)
// clears the recognised text and the code, so the next recognition opens it afresh.
class MarkupTextSheet final : public QDialog {
    Q_OBJECT

public:
    MarkupTextSheet(MarkupModel& model, platform::Pasteboard& pasteboard,
                    QWidget* parent = nullptr);

    // The QR code of the recognised text; none when the text makes no code.
    void showCode();
    // Puts the recognised text (or an empty text) on the pasteboard as plain text, then closes.
    void copyText();
    const std::optional<QImage>& code() const { return code_; }

    QPlainTextEdit* editor() const { return editor_; }
    QPushButton* codeButton() const { return codeButton_; }
    QWidget* codeRow() const { return codeRow_; }

    void done(int result) override;

private:
    void followModel();

    MarkupModel& model_;
    platform::Pasteboard& pasteboard_;
    QPlainTextEdit* editor_ = nullptr;
    QWidget* codeRow_ = nullptr;
    QLabel* codePicture_ = nullptr;
    QPushButton* codeButton_ = nullptr;
    std::optional<QImage> code_;
    bool hadText_ = false;
};
