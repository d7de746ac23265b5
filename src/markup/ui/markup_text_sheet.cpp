/*
 * Shows the model's recognised text in an editor and keeps the two in step in both directions.
 * Typing goes to the model through setOcrText(), and ocrTextChanged comes back through
 * followModel(), with a comparison on either side that stops the loop. The optional text also
 * drives the dialog itself: its arrival opens the dialog, and done() clears it on closing, which
 * readies the sheet for the next one.
 */
#include "markup/ui/markup_text_sheet.h"

#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "markup/markup_model.h"
#include "markup/qr_code.h"
#include "platform/pasteboard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int codeSide = 180;

} // namespace

MarkupTextSheet::MarkupTextSheet(MarkupModel& model, platform::Pasteboard& pasteboard,
                                 QWidget* parent)
    : QDialog(parent), model_(model), pasteboard_(pasteboard)
{
    setObjectName(QStringLiteral("markupTextSheet"));
    setWindowTitle(tr("Recognized text"));
    setWindowModality(Qt::WindowModal);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->setContentsMargins(20, 20, 20, 20);

    auto* title = new QLabel(tr("Recognized text"), this);
    title->setFont(BrandFonts::headline(title->font()));
    column->addWidget(title);

    editor_ = new QPlainTextEdit(this);
    QFont body = editor_->font();
    body.setPixelSize(13);
    editor_->setFont(body);
    editor_->setMinimumSize(460, 240);
    column->addWidget(editor_, 1);

    codeRow_ = new QWidget(this);
    auto* codeLine = new QHBoxLayout(codeRow_);
    codeLine->setContentsMargins(0, 0, 0, 0);
    codePicture_ = new QLabel(codeRow_);
    codePicture_->setFixedSize(codeSide, codeSide);
    codeLine->addWidget(codePicture_);
    auto* hint = new QLabel(tr("Scan this code with your phone to get the text."), codeRow_);
    hint->setObjectName(QStringLiteral("codeHint"));
    hint->setWordWrap(true);
    hint->setFont(BrandFonts::system(13, QFont::Normal, hint->font()));
    TavelinColors::inkSecondary(hint);
    codeLine->addWidget(hint, 1);
    codeRow_->hide();
    column->addWidget(codeRow_);

    auto* buttons = new QHBoxLayout;
    codeButton_ = new QPushButton(tr("QR code"), this);
    // Auto-default is off here and on Close, so that focus on them does not take the Return key
    // from Copy text.
    codeButton_->setAutoDefault(false);
    connect(codeButton_, &QPushButton::clicked, this, &MarkupTextSheet::showCode);
    buttons->addWidget(codeButton_);
    buttons->addStretch(1);
    auto* close = new QPushButton(tr("Close"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    auto* copy = new QPushButton(tr("Copy text"), this);
    copy->setDefault(true);
    connect(copy, &QPushButton::clicked, this, &MarkupTextSheet::copyText);
    buttons->addWidget(copy);
    column->addLayout(buttons);

    // An absent text is compared as an empty one, so an empty editor does not turn nothing into an
    // empty text, which followModel() would count as a text.
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
        const QString typed = editor_->toPlainText();
        if (model_.ocrText().value_or(QString()) != typed)
            model_.setOcrText(typed);
    });
    connect(&model_, &MarkupModel::ocrTextChanged, this, &MarkupTextSheet::followModel);
    followModel();
}

void MarkupTextSheet::showCode()
{
    code_ = QRCode::make(model_.ocrText().value_or(QString()));
    if (code_) {
        // Whole modules stay sharp: scaled without smoothing.
        codePicture_->setPixmap(QPixmap::fromImage(code_->scaled(
            codeSide, codeSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    }
    codeRow_->setVisible(code_.has_value());
}

// The copy has to come first: accept() runs done(), which clears the model's text.
void MarkupTextSheet::copyText()
{
    pasteboard_.setString(model_.ocrText().value_or(QString()));
    accept();
}

// accept() and reject() both end here. The text is cleared last, so slots on the dialog's finished
// signal can still read it.
void MarkupTextSheet::done(int result)
{
    code_.reset();
    codeRow_->hide();
    QDialog::done(result);
    model_.setOcrText(std::nullopt);
}

// Rewrites the editor just when the text differs, because setPlainText() would put the cursor back
// to the start during typing.
void MarkupTextSheet::followModel()
{
    const std::optional<QString>& text = model_.ocrText();
    if (text && editor_->toPlainText() != *text)
        editor_->setPlainText(*text);
    codeButton_->setEnabled(text && !text->isEmpty());
    // hadText_ holds the state of the previous call, so this is true at the step from no text to a
    // text and not at later edits. An empty but present text opens the sheet as well, with the QR
    // button disabled.
    if (text && !hadText_ && !isVisible())
        open();
    hadText_ = text.has_value();
}
