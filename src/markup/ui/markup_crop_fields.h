#pragma once

#include "markup/markup_model.h"

#include <QWidget>

#include <array>
#include <optional>

class QLineEdit;

// The crop frame in whole picture pixels as four number fields, W, H, X and Y, shown while the
// crop tool is active. A field shows the model's value (the whole picture before the first
// crop change); Return or leaving a field typed in hands a whole number in the current locale's
// format to the model, which keeps the frame inside the picture. A text that is not a whole
// number changes nothing and the field shows the model's value again.
class MarkupCropFields final : public QWidget {
    Q_OBJECT

public:
    explicit MarkupCropFields(MarkupModel& model, QWidget* parent = nullptr);
    ~MarkupCropFields() override;

    QLineEdit* field(MarkupModel::CropField which) const;
    // The whole number a field's text reads as in the locale, without group separators.
    static std::optional<qint64> readNumber(const QString& text, const QLocale& locale);

private:
    void commit(MarkupModel::CropField which);
    void refresh();

    MarkupModel& model_;
    std::array<QLineEdit*, 4> fields_{};
};
