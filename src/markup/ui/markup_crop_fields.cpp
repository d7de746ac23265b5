/*
 * Ties four small line edits to the model's crop frame in both directions. A finished edit goes to
 * commit, which parses the text and passes the number to the model, while the model's cropChanged
 * and pictureChanged signals lead to refresh, which rewrites every field whose text differs.
 * Display and parsing use the same grouping-free number format, so a number shown can be read back
 * as typed.
 */
#include "markup/ui/markup_crop_fields.h"

#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

// Starts from the default locale and drops group separators, so in an English locale 1920 shows as
// "1920" and not "1,920".
QLocale cropFieldLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

MarkupCropFields::MarkupCropFields(MarkupModel& model, QWidget* parent)
    : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("markupCropFields"));
    setToolTip(tr("Crop frame in pixels: width, height, then its left and top position"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    using Field = MarkupModel::CropField;
    const std::pair<QString, Field> order[] = {{tr("W"), Field::width},
                                               {tr("H"), Field::height},
                                               {tr("X"), Field::x},
                                               {tr("Y"), Field::y}};
    for (const auto& [letter, which] : order) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(2);
        auto* label = new QLabel(letter, this);
        const QFont small = BrandFonts::system(11, QFont::Normal, label->font());
        label->setFont(small);
        TavelinColors::inkSecondary(label);
        pair->addWidget(label);
        auto* edit = new QLineEdit(this);
        edit->setFont(BrandFonts::equalDigits(small));
        edit->setFixedWidth(54);
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const Field field = which;
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { commit(field); });
        // Indexed by the enumerator's value, not by the order on screen, so field() finds the
        // right edit however the row is arranged.
        fields_[size_t(which)] = edit;
        pair->addWidget(edit);
        line->addLayout(pair);
    }
    connect(&model_, &MarkupModel::cropChanged, this, &MarkupCropFields::refresh);
    connect(&model_, &MarkupModel::pictureChanged, this, &MarkupCropFields::refresh);
    refresh();
}

MarkupCropFields::~MarkupCropFields()
{
    // A focused field that goes with its window finishes its editing from inside ~QWidget, when
    // this is no longer a MarkupCropFields and the model may be gone: nothing is committed then.
    for (QLineEdit* edit : fields_)
        disconnect(edit, nullptr, this, nullptr);
}

QLineEdit* MarkupCropFields::field(MarkupModel::CropField which) const
{
    return fields_[size_t(which)];
}

std::optional<qint64> MarkupCropFields::readNumber(const QString& text, const QLocale& locale)
{
    QLocale strict = locale;
    // Set here as well because the caller may pass a locale with other options. With them "1,920"
    // fails in an English locale, as do "12.5" and an empty text, while " 640 " reads as 640.
    strict.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    bool ok = false;
    const qint64 value = strict.toLongLong(text.trimmed(), &ok);
    return ok ? std::optional(value) : std::nullopt;
}

void MarkupCropFields::commit(MarkupModel::CropField which)
{
    // Leaving a field without typing in it keeps the picture uncropped.
    if (!field(which)->isModified())
        return;
    // Cleared by hand because refresh calls setText, which resets the flag, only when the text
    // differs. Typing the value already shown would otherwise leave the field marked as edited,
    // and leaving it later would commit again.
    field(which)->setModified(false);
    if (const std::optional<qint64> value = readNumber(field(which)->text(), cropFieldLocale()))
        model_.setCropValue(which, *value);
    // Also after a text that did not read, or a value the model held to the picture.
    refresh();
}

void MarkupCropFields::refresh()
{
    const QLocale locale = cropFieldLocale();
    for (MarkupModel::CropField which : {MarkupModel::CropField::x, MarkupModel::CropField::y,
                                         MarkupModel::CropField::width,
                                         MarkupModel::CropField::height}) {
        const QString shown = locale.toString(model_.cropValue(which));
        // Setting an equal text would still move the cursor and drop the selection. A differing
        // text is replaced even if the user is in the middle of typing it.
        if (field(which)->text() != shown)
            field(which)->setText(shown);
    }
}
