#include "explorer/sheets/snapshot_view.h"

#include "brand/brand_spinner.h"
#include "core/date_texts.h"
#include "explorer/sheets/sheet_parts.h"
#include "explorer/tools/snapshot_store.h"
#include "explorer/views/hover_button.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace snapshot_view_detail {

QString cleanFolder(const QString& path)
{
    return QDir::cleanPath(path);
}

// The system's folder panel: one folder, new folders allowed.
std::optional<QString> openFolderPanel(QWidget* parent, const QString& message,
                                       const QString& start)
{
    QFileDialog panel(parent, message, start);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    const QList<QUrl> chosen = panel.selectedUrls();
    if (chosen.isEmpty() || !chosen.first().isLocalFile())
        return QString();
    return chosen.first().toLocalFile();
}

// The keep count, shown as the sheet's text rather than a bare number; stepped, not typed.
class KeepStepper final : public QSpinBox {
public:
    explicit KeepStepper(QWidget* parent) : QSpinBox(parent)
    {
        setRange(0, SnapshotView::keepLimit);
        setSingleStep(1);
        lineEdit()->setReadOnly(true);
    }

protected:
    QString textFromValue(int value) const override { return SnapshotView::keepText(value); }
    int valueFromText(const QString& text) const override
    {
        QString digits;
        for (const QChar c : text) {
            if (c.isDigit())
                digits.append(c);
        }
        return digits.toInt();
    }
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }
};

// A picker of the four frequencies, each entry carrying its raw value.
QComboBox* frequencyPicker(QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    for (const SnapshotFrequency::Value frequency : SnapshotFrequency::all)
        picker->addItem(SnapshotView::frequencyLabel(frequency),
                        SnapshotFrequency::rawValue(frequency));
    return picker;
}

void selectFrequency(QComboBox* picker, SnapshotFrequency::Value frequency)
{
    picker->setCurrentIndex(picker->findData(SnapshotFrequency::rawValue(frequency)));
}

SnapshotFrequency::Value frequencyOf(const QComboBox* picker)
{
    return SnapshotFrequency::fromRawValue(picker->currentData().toString())
        .value_or(SnapshotFrequency::daily);
}

// A button's text taken as it stands: an "&" is not a mnemonic.
QString literal(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace snapshot_view_detail

using namespace snapshot_view_detail;

// --- The folder row ---

SnapshotFolderRow::SnapshotFolderRow(const QString& title, const QString& prompt, QWidget* parent)
    : QWidget(parent), prompt_(prompt), panel_(openFolderPanel)
{
    setAcceptDrops(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* heading = SheetParts::label(title, this, SheetParts::Tone::secondary);
    heading->setFixedWidth(60);
    row->addWidget(heading);
    none_ = SheetParts::label(SnapshotView::tr("Pick a folder"), this, SheetParts::Tone::tertiary);
    none_->setObjectName(QStringLiteral("none"));
    row->addWidget(none_);
    icon_ = new FileIconView(QString(), true, 16, this);
    icon_->setFixedSize(16, 16);
    row->addWidget(icon_);
    path_ = new ElidedText(QString(), Qt::ElideLeft, this);
    path_->setObjectName(QStringLiteral("path"));
    path_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(path_, 1);
    row->addStretch(0);
    auto* choose = new QPushButton(SnapshotView::tr("Choose…"), this);
    choose->setObjectName(QStringLiteral("choose"));
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &SnapshotFolderRow::choose);
    row->addWidget(choose);
    setFolder(std::nullopt);
}

void SnapshotFolderRow::setFolder(const std::optional<QString>& folder)
{
    const std::optional<QString> clean =
        folder ? std::optional<QString>(cleanFolder(*folder)) : std::nullopt;
    const bool changed = clean != folder_;
    folder_ = clean;
    none_->setVisible(!folder_);
    icon_->setVisible(folder_.has_value());
    path_->setVisible(folder_.has_value());
    if (folder_) {
        icon_->setItem(*folder_, true);
        path_->setText(*folder_);
    }
    if (changed)
        emit folderChanged();
}

void SnapshotFolderRow::choose()
{
    if (!panel_)
        return;
    const std::optional<QString> chosen =
        panel_(window(), prompt_, SheetParts::pickerFolder({folder_, startFolder_}));
    if (!chosen)
        return;
    setFolder(chosen->isEmpty() ? std::nullopt : chosen);
}

bool SnapshotFolderRow::takeDrop(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isDir()) {
            setFolder(url.toLocalFile());
            return true;
        }
    }
    return false;
}

QString SnapshotFolderRow::shownText() const
{
    return folder_ ? path_->text() : none_->text();
}

void SnapshotFolderRow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void SnapshotFolderRow::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void SnapshotFolderRow::dropEvent(QDropEvent* event)
{
    if (takeDrop(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// --- A rule's row ---

SnapshotRuleRow::SnapshotRuleRow(SnapshotStore& store, std::function<void(const QString&)> onShow,
                                 QWidget* parent)
    : QWidget(parent), store_(store), onShow_(std::move(onShow))
{
    setObjectName(QStringLiteral("rule"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4 + 4, 8, 4 + 4);
    row->setSpacing(10);

    auto* symbolColumn = new QVBoxLayout;
    symbolColumn->setContentsMargins(0, 2, 0, 0);
    symbolColumn->addWidget(
        new SymbolView(QStringLiteral("camera.fill"), QColor(0, 122, 255), 16, this));
    symbolColumn->addStretch(1);
    row->addLayout(symbolColumn);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setTextFormat(Qt::PlainText);
    QFont medium = name_->font();
    medium.setWeight(QFont::Medium);
    name_->setFont(medium);
    lines->addWidget(name_);
    folders_ = new ElidedText(QString(), Qt::ElideMiddle, this);
    folders_->setObjectName(QStringLiteral("folders"));
    folders_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    SheetParts::style(folders_, SheetParts::Tone::secondary, SheetParts::Font::caption);
    folders_->setFixedHeight(folders_->fontMetrics().height() + 2); // room for an underscore
    lines->addWidget(folders_);
    auto* info = new QHBoxLayout;
    info->setSpacing(10);
    frequency_ = frequencyPicker(this);
    frequency_->setObjectName(QStringLiteral("frequency"));
    frequency_->setAccessibleName(SnapshotView::tr("Frequency"));
    frequency_->setFixedWidth(140);
    SheetParts::style(frequency_, SheetParts::Tone::primary, SheetParts::Font::caption);
    connect(frequency_, &QComboBox::activated, this,
            [this] { chooseFrequency(frequencyOf(frequency_)); });
    info->addWidget(frequency_);
    lastRun_ =
        SheetParts::label(QString(), this, SheetParts::Tone::secondary, SheetParts::Font::caption);
    lastRun_->setObjectName(QStringLiteral("lastRun"));
    info->addWidget(lastRun_);
    count_ =
        SheetParts::label(QString(), this, SheetParts::Tone::secondary, SheetParts::Font::caption);
    count_->setObjectName(QStringLiteral("count"));
    info->addWidget(count_);
    info->addStretch(1);
    lines->addLayout(info);
    error_ =
        SheetParts::label(QString(), this, SheetParts::Tone::primary, SheetParts::Font::caption);
    error_->setObjectName(QStringLiteral("lastError"));
    error_->setWordWrap(true);
    QPalette red = error_->palette();
    red.setColor(QPalette::WindowText, SheetParts::failureColor());
    red.setColor(QPalette::Text, SheetParts::failureColor()); // drawn over the list's base
    error_->setPalette(red);
    error_->setMaximumHeight(error_->fontMetrics().lineSpacing() * 2);
    lines->addWidget(error_);
    row->addLayout(lines, 1);

    busy_ = new QWidget(this);
    busy_->setObjectName(QStringLiteral("busy"));
    auto* busyRow = new QHBoxLayout(busy_);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(6);
    busyRow->addWidget(new BrandSpinner(11, busy_));
    busyRow->addWidget(SheetParts::label(SnapshotView::tr("Backing up…"), busy_,
                                         SheetParts::Tone::secondary, SheetParts::Font::caption));
    row->addWidget(busy_, 0, Qt::AlignTop);
    run_ = new QPushButton(SnapshotView::tr("Snapshot Now"), this);
    run_->setObjectName(QStringLiteral("snapshotNow"));
    run_->setAutoDefault(false);
    connect(run_, &QPushButton::clicked, this, [this] { store_.run(config_.id); });
    row->addWidget(run_, 0, Qt::AlignTop);
    more_ = new HoverButton(QStringLiteral("ellipsis.circle"), 18, this);
    more_->setObjectName(QStringLiteral("more"));
    more_->setFixedSize(24, 24);
    more_->setToolTip(SnapshotView::tr("More"));
    more_->setAccessibleName(SnapshotView::tr("More"));
    connect(more_, &HoverButton::clicked, this, [this] {
        const std::unique_ptr<QMenu> menu = makeMenu();
        menu->exec(more_->mapToGlobal(QPoint(0, more_->height())));
    });
    row->addWidget(more_, 0, Qt::AlignTop);
}

void SnapshotRuleRow::setRule(const SnapshotConfig& config, bool isRunning)
{
    config_ = config;
    isRunning_ = isRunning;
    snapshots_ = SnapshotStore::snapshots(config_);
    name_->setText(QFileInfo(config_.source).fileName());
    folders_->setText(config_.source + QStringLiteral("  →  ") + config_.destination);
    {
        const QSignalBlocker quiet(frequency_);
        selectFrequency(frequency_, config_.frequency);
    }
    lastRun_->setText(SnapshotView::lastRunText(config_.lastRun));
    count_->setText(SnapshotView::countText(snapshots_.size()));
    error_->setText(config_.lastError.value_or(QString()));
    error_->setVisible(config_.lastError.has_value());
    busy_->setVisible(isRunning_);
    run_->setVisible(!isRunning_);
}

std::unique_ptr<QMenu> SnapshotRuleRow::makeMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    const QString destination = config_.destination;
    menu->addAction(SnapshotView::tr("Show Snapshots"), this,
                    [this, destination] { onShow_(destination); });
    if (!snapshots_.isEmpty()) {
        const QString newest = snapshots_.first();
        menu->addAction(SnapshotView::tr("Open Latest Snapshot"), this,
                        [this, newest] { onShow_(newest); });
    }
    menu->addSeparator();
    const QUuid id = config_.id;
    QAction* remove =
        menu->addAction(SnapshotView::tr("Delete Rule"), this, [this, id] { store_.remove(id); });
    remove->setObjectName(QStringLiteral("deleteRule"));
    return menu;
}

void SnapshotRuleRow::chooseFrequency(SnapshotFrequency::Value frequency)
{
    // The store's own copy, so a run recorded since the row was drawn is kept.
    for (const SnapshotConfig& stored : store_.configs()) {
        if (stored.id != config_.id)
            continue;
        SnapshotConfig changed = stored;
        changed.frequency = frequency;
        store_.update(changed);
        return;
    }
}

void SnapshotRuleRow::paintEvent(QPaintEvent*)
{
    // A hairline under each row, as a list draws between its rows.
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.1f);
    painter.fillRect(QRect(8, height() - 1, width() - 16, 1), line);
}

// --- The sheet ---

SnapshotView::SnapshotView(SnapshotStore& store, const QString& defaultSource,
                           std::function<void(const QString&)> onShow, QWidget* parent)
    : QDialog(parent), store_(store), onShow_(std::move(onShow))
{
    setObjectName(QStringLiteral("snapshotView"));
    setWindowTitle(tr("Folder Snapshots"));
    setFixedSize(frame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    layout->addWidget(SheetParts::label(tr("Folder Snapshots"), this, SheetParts::Tone::primary,
                                        SheetParts::Font::headline));
    QLabel* explanation =
        SheetParts::label(tr("Each snapshot is an independent copy of the folder, saved with the "
                             "date in its name. Scheduled snapshots run while Tavelin Explorer "
                             "is open; missed ones are caught up at launch."),
                          this, SheetParts::Tone::secondary, SheetParts::Font::caption);
    explanation->setObjectName(QStringLiteral("explanation"));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);

    auto* form = new QGroupBox(tr("New snapshot rule"), this);
    form->setObjectName(QStringLiteral("newRule"));
    auto* rows = new QVBoxLayout(form);
    rows->setContentsMargins(4 + 8, 4 + 8, 4 + 8, 4 + 8);
    rows->setSpacing(8);
    source_ = new SnapshotFolderRow(tr("Folder"), tr("Pick the folder to back up"), form);
    source_->setObjectName(QStringLiteral("source"));
    rows->addWidget(source_);
    destination_ = new SnapshotFolderRow(tr("Save to"), tr("Pick where backups are stored"), form);
    destination_->setObjectName(QStringLiteral("destination"));
    rows->addWidget(destination_);
    auto* settings = new QHBoxLayout;
    auto* picker = new QWidget(form);
    picker->setFixedWidth(230);
    auto* pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->addWidget(SheetParts::label(tr("Frequency"), picker));
    frequency_ = frequencyPicker(picker);
    frequency_->setObjectName(QStringLiteral("frequency"));
    frequency_->setAccessibleName(tr("Frequency"));
    selectFrequency(frequency_, SnapshotFrequency::daily);
    pickerRow->addWidget(frequency_, 1);
    settings->addWidget(picker);
    keep_ = new KeepStepper(form);
    keep_->setObjectName(QStringLiteral("keep"));
    keep_->setValue(10);
    settings->addWidget(keep_);
    settings->addStretch(1);
    add_ = new QPushButton(tr("Add Rule"), form);
    add_->setObjectName(QStringLiteral("addRule"));
    add_->setAutoDefault(false);
    connect(add_, &QPushButton::clicked, this, [this] { addRule(false); });
    settings->addWidget(add_);
    addAndRun_ = new QPushButton(literal(tr("Add & Snapshot Now")), form);
    addAndRun_->setObjectName(QStringLiteral("addAndSnapshot"));
    addAndRun_->setDefault(true);
    connect(addAndRun_, &QPushButton::clicked, this, [this] { addRule(true); });
    settings->addWidget(addAndRun_);
    rows->addLayout(settings);
    errorLabel_ =
        SheetParts::label(QString(), form, SheetParts::Tone::primary, SheetParts::Font::caption);
    errorLabel_->setObjectName(QStringLiteral("error"));
    errorLabel_->setWordWrap(true);
    QPalette red = errorLabel_->palette();
    red.setColor(QPalette::WindowText, SheetParts::failureColor());
    errorLabel_->setPalette(red);
    rows->addWidget(errorLabel_);
    layout->addWidget(form);

    QLabel* heading = SheetParts::label(tr("Rules"), this, SheetParts::Tone::secondary,
                                        SheetParts::Font::callout);
    layout->addWidget(heading);

    rules_ = new QStackedWidget(this);
    QLabel* empty =
        SheetParts::label(tr("No snapshot rules yet."), rules_, SheetParts::Tone::tertiary);
    empty->setObjectName(QStringLiteral("empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setMinimumHeight(120);
    rules_->addWidget(empty);
    auto* scroll = new QScrollArea(rules_);
    scroll->setObjectName(QStringLiteral("rules"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(200);
    auto* content = new QWidget(scroll);
    content->setBackgroundRole(QPalette::Base);
    content->setAutoFillBackground(true);
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(0);
    list_->addStretch(1);
    scroll->setWidget(content);
    rules_->addWidget(scroll);
    layout->addWidget(rules_, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject); // Escape does the same
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(source_, &SnapshotFolderRow::folderChanged, this, &SnapshotView::showForm);
    connect(destination_, &SnapshotFolderRow::folderChanged, this, &SnapshotView::showForm);
    connect(&store_, &SnapshotStore::configsChanged, this, &SnapshotView::showRules);
    connect(&store_, &SnapshotStore::runningChanged, this, &SnapshotView::showRules);

    // The window's folder is proposed when it is one (not Recents, not inside an archive),
    // and the folder panels start there.
    if (!defaultSource.isEmpty() && QFileInfo(defaultSource).isDir()) {
        source_->setFolder(defaultSource);
        source_->setStartFolder(defaultSource);
        destination_->setStartFolder(defaultSource);
    }
    showForm();
    showRules();
}

QString SnapshotView::frequencyLabel(SnapshotFrequency::Value frequency)
{
    switch (frequency) {
    case SnapshotFrequency::manual:
        return tr("Manual only");
    case SnapshotFrequency::hourly:
        return tr("Every hour");
    case SnapshotFrequency::daily:
        return tr("Every day");
    case SnapshotFrequency::weekly:
        return tr("Every week");
    }
    return QString();
}

QString SnapshotView::keepText(qint64 keep)
{
    return keep == 0 ? tr("Keep all snapshots") : tr("Keep last %1").arg(keep);
}

QString SnapshotView::lastRunText(const std::optional<QDateTime>& lastRun)
{
    if (!lastRun)
        return tr("Never run");
    const QLocale locale;
    const QDateTime local = lastRun->toLocalTime();
    return tr("Last: %1")
        .arg(tr("%1 at %2")
                 .arg(abbreviatedDate(local.date(), locale),
                      locale.toString(local.time(), QLocale::ShortFormat)));
}

QString SnapshotView::countText(qsizetype count)
{
    return count == 1 ? tr("1 snapshot") : tr("%1 snapshots").arg(count);
}

SnapshotFrequency::Value SnapshotView::frequency() const
{
    return frequencyOf(frequency_);
}

void SnapshotView::setFrequency(SnapshotFrequency::Value frequency)
{
    selectFrequency(frequency_, frequency);
}

void SnapshotView::addRule(bool runNow)
{
    if (!source_->folder() || !destination_->folder())
        return;
    SnapshotConfig config;
    config.source = *source_->folder();
    config.destination = *destination_->folder();
    config.frequency = frequency();
    config.keep = keep_->value();
    const FileResult<void> added = store_.add(config);
    if (!added) {
        error_ = added.error().message;
        showForm();
        return;
    }
    error_.reset();
    showForm();
    if (runNow)
        store_.run(config.id);
}

void SnapshotView::setFolderPanel(const SnapshotFolderPanel& panel)
{
    source_->setPanel(panel);
    destination_->setPanel(panel);
}

bool SnapshotView::showsEmptyNotice() const
{
    return rules_->currentIndex() == 0;
}

void SnapshotView::showForm()
{
    const bool ready = source_->folder() && destination_->folder();
    add_->setEnabled(ready);
    addAndRun_->setEnabled(ready);
    errorLabel_->setText(error_.value_or(QString()));
    errorLabel_->setVisible(error_.has_value());
}

void SnapshotView::showRules()
{
    // Rows follow their rules by id, so a row being used is never rebuilt under the pointer.
    QList<SnapshotRuleRow*> old = rows_;
    rows_.clear();
    for (const SnapshotConfig& config : store_.configs()) {
        SnapshotRuleRow* row = nullptr;
        for (qsizetype i = 0; i < old.size(); ++i) {
            if (old[i]->config().id == config.id) {
                row = old.takeAt(i);
                break;
            }
        }
        if (!row) {
            row = new SnapshotRuleRow(
                store_,
                [this](const QString& url) {
                    if (onShow_)
                        onShow_(url);
                    accept();
                },
                list_->parentWidget());
        }
        row->setRule(config, store_.running().contains(config.id));
        list_->removeWidget(row);
        list_->insertWidget(int(rows_.size()), row);
        row->show();
        rows_.append(row);
    }
    // A removed rule's row may be the one whose menu removed it: it goes once that is over.
    for (SnapshotRuleRow* gone : old) {
        list_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    rules_->setCurrentIndex(rows_.isEmpty() ? 0 : 1);
}
