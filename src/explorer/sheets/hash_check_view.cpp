#include "explorer/sheets/hash_check_view.h"

#include "brand/brand_spinner.h"
#include "explorer/panes/file_hasher.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/views/view_symbols.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

HashCheckView::HashCheckView(const QString& url, QWidget* parent) : QDialog(parent), url_(url)
{
    setObjectName(QStringLiteral("hashCheckView"));
    setWindowTitle(tr("Compare file fingerprints"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(12);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addStrut(sheetWidth - 2 * 20);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new FileIconView(url, false, 32, this));
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    auto* name = new ElidedText(QFileInfo(url).fileName(), Qt::ElideMiddle, this);
    SheetParts::style(name, SheetParts::Tone::primary, SheetParts::Font::headline);
    name->setMaximumWidth(sheetWidth - 2 * 20 - 32 - 10);
    names->addWidget(name);
    names->addWidget(
        SheetParts::label(tr("Compare file fingerprints"), this, SheetParts::Tone::secondary));
    header->addLayout(names, 1);
    layout->addLayout(header);

    auto* picker = new QHBoxLayout;
    picker->setSpacing(0);
    auto* pickerLabel = SheetParts::label(tr("Algorithm"), this);
    picker->addWidget(pickerLabel);
    picker->addSpacing(8);
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    for (HashKind::Value kind : HashKind::all) {
        auto* segment = new QPushButton(HashKind::label(kind), this);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setChecked(kind == algorithm_);
        segments_->addButton(segment, int(kind));
        picker->addWidget(segment, 1);
    }
    connect(segments_, &QButtonGroup::idClicked, this,
            [this](int id) { setAlgorithm(HashKind::Value(id)); });
    layout->addLayout(picker);

    auto* box = new QGroupBox(this);
    auto* row = new QHBoxLayout(box);
    digest_ = new QPlainTextEdit(box);
    digest_->setObjectName(QStringLiteral("digest"));
    digest_->setReadOnly(true);
    digest_->setFrameShape(QFrame::NoFrame);
    digest_->viewport()->setAutoFillBackground(false);
    digest_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A digest has no spaces: it breaks anywhere, over three lines at most.
    digest_->setWordWrapMode(QTextOption::WrapAnywhere);
    digest_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    digest_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    digest_->setFixedHeight(digest_->fontMetrics().lineSpacing() * 3 +
                            int(digest_->document()->documentMargin() * 2) + 2);
    digest_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(digest_, 1);
    failureText_ = new QLabel(box);
    failureText_->setObjectName(QStringLiteral("failure"));
    failureText_->setTextFormat(Qt::PlainText);
    failureText_->setWordWrap(true);
    QPalette red = failureText_->palette();
    red.setColor(QPalette::WindowText, SheetParts::failureColor());
    failureText_->setPalette(red);
    row->addWidget(failureText_, 1);
    calculating_ = new QWidget(box);
    auto* calculatingRow = new QHBoxLayout(calculating_);
    calculatingRow->setContentsMargins(0, 0, 0, 0);
    calculatingRow->addWidget(new BrandSpinner(14, calculating_));
    calculatingRow->addWidget(
        SheetParts::label(tr("Calculating…"), calculating_, SheetParts::Tone::secondary));
    calculatingRow->addStretch(1);
    row->addWidget(calculating_, 1);
    copy_ = new QToolButton(box);
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setAutoRaise(true);
    copy_->setIcon(
        ViewSymbols::icon(QStringLiteral("doc.on.doc"), palette().color(QPalette::WindowText)));
    copy_->setToolTip(tr("Copy"));
    copy_->setAccessibleName(tr("Copy"));
    connect(copy_, &QToolButton::clicked, this, [this] {
        if (result_)
            platform::Platform::current().pasteboard().setString(*result_);
    });
    row->addWidget(copy_, 0, Qt::AlignTop);
    layout->addWidget(box);

    auto* fieldRow = new QVBoxLayout;
    fieldRow->setSpacing(4);
    fieldRow->addWidget(SheetParts::label(tr("Expected checksum (paste to compare)"), this));
    expected_ = new QLineEdit(this);
    expected_->setObjectName(QStringLiteral("expected"));
    expected_->setPlaceholderText(tr("Expected checksum (paste to compare)"));
    connect(expected_, &QLineEdit::textChanged, this, &HashCheckView::showState);
    fieldRow->addWidget(expected_);
    layout->addLayout(fieldRow);

    verdictRow_ = new QWidget(this);
    auto* verdictLayout = new QHBoxLayout(verdictRow_);
    verdictLayout->setContentsMargins(0, 0, 0, 0);
    verdictLayout->setSpacing(6);
    verdictMark_ = new SymbolView(QString(), QColor(), 16, verdictRow_);
    verdictLayout->addWidget(verdictMark_);
    verdictText_ = new QLabel(verdictRow_);
    verdictText_->setObjectName(QStringLiteral("verdict"));
    verdictText_->setTextFormat(Qt::PlainText);
    verdictLayout->addWidget(verdictText_, 1);
    layout->addWidget(verdictRow_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    compute();
}

HashCheckView::Verdict HashCheckView::verdict(const std::optional<QString>& result,
                                              const QString& expected)
{
    if (!result || expected.isEmpty())
        return Verdict::none;
    return expected.trimmed().toLower() == *result ? Verdict::match : Verdict::mismatch;
}

HashCheckView::Verdict HashCheckView::verdict() const
{
    return verdict(result_, expected_->text());
}

QAbstractButton* HashCheckView::segment(HashKind::Value kind) const
{
    return segments_->button(int(kind));
}

void HashCheckView::setAlgorithm(HashKind::Value kind)
{
    segments_->button(int(kind))->setChecked(true);
    if (kind == algorithm_)
        return;
    algorithm_ = kind;
    compute();
}

void HashCheckView::compute()
{
    // A newer run supersedes this one: whatever this one brings later is dropped.
    const quint64 run = ++run_;
    result_.reset();
    failure_.reset();
    showState();
    auto* watcher = new QFutureWatcher<FileResult<QString>>(this);
    connect(watcher, &QFutureWatcher<FileResult<QString>>::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        if (run != run_)
            return;
        const FileResult<QString> digest = watcher->result();
        if (digest)
            result_ = digest.value();
        else
            failure_ = digest.error().localizedDescription();
        showState();
        emit computed();
    });
    watcher->setFuture(FileHasher::compute(algorithm_, url_));
}

void HashCheckView::showState()
{
    digest_->setVisible(result_.has_value());
    if (digest_->toPlainText() != result_.value_or(QString()))
        digest_->setPlainText(result_.value_or(QString()));
    failureText_->setVisible(!result_ && failure_);
    failureText_->setText(failure_.value_or(QString()));
    calculating_->setVisible(!result_ && !failure_);
    copy_->setVisible(result_.has_value());
    const Verdict now = verdict();
    verdictRow_->setVisible(now != Verdict::none);
    const bool match = now == Verdict::match;
    const QColor color = match ? SheetParts::successColor() : SheetParts::failureColor();
    verdictMark_->setSymbol(match ? QStringLiteral("checkmark.seal.fill")
                                  : QStringLiteral("xmark.octagon.fill"),
                            color);
    verdictText_->setText(match ? tr("Identical files: the fingerprints match")
                                : tr("Different files: the fingerprints don't match"));
    QPalette palette = verdictText_->palette();
    palette.setColor(QPalette::WindowText, color);
    verdictText_->setPalette(palette);
}
