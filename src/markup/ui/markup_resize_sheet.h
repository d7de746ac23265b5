#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class MarkupModel;
class QLabel;
class QLineEdit;
class QPushButton;

// The sheet that scales the picture to a typed width, the height following the picture's
// proportions. The width typed stays between openings; only openForPicture writes it.
class MarkupResizeSheet final : public QDialog {
    Q_OBJECT

public:
    explicit MarkupResizeSheet(MarkupModel& model, QWidget* parent = nullptr);

    // The whole text is an optional sign and one or more ASCII digits, in base 10, that fit in
    // 64 bits; anything else (empty, spaces, letters, a lone sign) reads as nothing.
    static std::optional<qint64> readInteger(const QString& text);
    // The height a width gives for a picture of that size, halves away from zero; nothing for a
    // width below 1 or a picture without width.
    static std::optional<qint64> previewHeight(qint64 width, QSize picture);

    // Fills in the picture's current width and shows the sheet window-modal.
    void openForPicture();
    QString widthText() const;
    void setWidthText(const QString& text);
    // Resizes to the typed width when it reads, then closes either way.
    void resizeNow();
    // Fills in a percentage (25, 50 or 75) of the picture's whole width, without resizing yet.
    void usePreset(int percent);

    QLineEdit* widthField() const { return width_; }
    QLabel* preview() const { return preview_; }

private:
    void refreshPreview();

    MarkupModel& model_;
    QLineEdit* width_ = nullptr;
    QLabel* preview_ = nullptr;
};
