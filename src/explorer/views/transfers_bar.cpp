/*
 * Builds and updates the strip that reports a window's copies and moves. The bar reads the
 * window's transfer list, picks one entry for the headline and finds line widgets by entry id, so
 * that a line moves between headline and list instead of being rebuilt. A line switches between a
 * live job display and a summary, and the live display listens to its job directly. Buttons change
 * no widget themselves: they call the job, the window state or the settings, and the signals that
 * follow run the refresh methods, which set texts, colours and visibility anew. Constructors must
 * build their widgets before the first refresh, which writes to them.
 */
#include "explorer/views/transfers_bar.h"

#include "brand/brand_fonts.h"
#include "brand/tavelin_colors.h"
#include "brand/text_styles.h"

#include "brand/brand_spinner.h"
#include "explorer/app_settings.h"
#include "explorer/fileops/byte_count.h"
#include "explorer/fileops/transfer_job.h"
#include "explorer/views/elided_text.h"
#include "explorer/views/elided_text.h"
#include "explorer/views/hover_button.h"
#include "explorer/views/view_symbols.h"
#include "explorer/window/window_state.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace transfers_bar_detail {

// The status mark of a finished entry: a coloured symbol, or the spinner while running.
class StatusMark final : public QWidget {
public:
    explicit StatusMark(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(14, 14);
        spinner_ = new BrandSpinner(12, this);
        spinner_->move(1, 1);
    }
    // An empty symbol selects the spinner; the colour is then irrelevant, since paintEvent returns
    // before reading it. The explicit update() is needed because changing the two fields does not
    // by itself cause a repaint.
    void set(const QString& symbol, const QColor& color)
    {
        symbol_ = symbol;
        color_ = color;
        spinner_->setVisible(symbol.isEmpty());
        update();
    }
    const QString& symbol() const { return symbol_; }
    const QColor& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (symbol_.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        ViewSymbols::paint(painter, QRectF(rect()), symbol_, color_);
    }

private:
    BrandSpinner* spinner_ = nullptr;
    QString symbol_;
    QColor color_;
};

} // namespace transfers_bar_detail

using transfers_bar_detail::StatusMark;

namespace {

// A job's title: shortened in its middle, no wider than its text.
ElidedText* elidedTitle(QWidget* parent)
{
    auto* title = new ElidedText(QString(), Qt::ElideMiddle, parent);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return title;
}

} // namespace

namespace {

// A cancelled entry has no status of its own: it is a failed one whose message equals this text
// exactly. If the text that arrives in an entry's status differed, even by translation, the entry
// would get the red failure mark and red message instead of the muted ones.
const QString cancelledMessage = QStringLiteral("Cancelled");
const QColor failureRed(0xff, 0x3b, 0x30);
const QColor doneGreen(0x28, 0xc8, 0x40);
const QColor pausedOrange(0xff, 0x95, 0x00);

QColor textShade(const QWidget* widget, float opacity)
{
    QColor color = widget->palette().color(QPalette::WindowText);
    color.setAlphaF(opacity);
    return color;
}

QColor secondary(const QWidget* widget)
{
    return TavelinColors::secondary(widget->palette());
}

QColor tertiary(const QWidget* widget)
{
    return TavelinColors::tertiary(widget->palette());
}

// Changes one role in a copy of the widget's palette, so its other colours stay as they are.
// TransferLine::messageColor reads the same WindowText role back.
void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette colors = widget->palette();
    colors.setColor(QPalette::WindowText, color);
    widget->setPalette(colors);
}

QFont callout(const QWidget* widget)
{
    return TextStyles::font(TextStyle::callout, widget->font());
}

QFont caption(const QWidget* widget)
{
    return TextStyles::font(TextStyle::caption, widget->font());
}

// Plain text is set explicitly because a QLabel otherwise guesses the format, and a message or
// file name that looks like markup would be rendered as rich text.
QLabel* plainLabel(QWidget* parent, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// Constructing the layout with an owner installs it on that widget. A widget holds one layout, so
// call this once for a given owner.
QHBoxLayout* row(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignVCenter);
    return layout;
}

// The height of the frame is handed to the button as its size, and the fixed size then gives it
// the full frame, which may be wider, as with 24 by 20. Without focus, a click leaves the keyboard
// focus where it was.
HoverButton* symbolButton(QWidget* parent, const QString& symbol, QSize frame, const char* name)
{
    auto* button = new HoverButton(symbol, frame.height(), parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(frame);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The line is the widget's own filled background, not a drawn frame, so shape merely picks the
// geometry: 1 by 12 pixels for a vertical line, otherwise 1 pixel high and as wide as the layout
// allows. Without autoFillBackground the colour would not be painted.
QFrame* barDivider(QWidget* parent, QFrame::Shape shape)
{
    auto* divider = new QFrame(parent);
    divider->setFrameShape(QFrame::NoFrame);
    if (shape == QFrame::VLine)
        divider->setFixedSize(1, 12);
    else
        divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette colors = divider->palette();
    colors.setColor(QPalette::Window, textShade(divider, 0.2f));
    divider->setPalette(colors);
    return divider;
}

// Entries may have no job, hence the check before the phase is read. Pausing is a flag apart from
// the phase, so a paused job whose phase is running still counts.
bool isRunningOrScanning(const TransferEntry& entry)
{
    if (!entry.job)
        return false;
    const TransferJob::Phase::Value phase = entry.job->phase().value();
    return phase == TransferJob::Phase::running || phase == TransferJob::Phase::scanning;
}

} // namespace

// --- TransferJobLine

TransferJobLine::TransferJobLine(std::shared_ptr<TransferJob> job, QWidget* parent)
    : QWidget(parent), job_(std::move(job))
{
    setObjectName(QStringLiteral("transferJobLine"));
    QHBoxLayout* layout = row(this, 8);

    title_ = elidedTitle(this);
    title_->setFont(callout(this));
    title_->setFixedWidth(280);
    title_->setText(job_->title());
    layout->addWidget(title_);

    queued_ = new QWidget(this);
    // Equals the width of the running area, 140 for the bar + 8 spacing + 250 for the details. A
    // job that goes from queued to running therefore leaves the cancel button in place; change
    // these numbers together.
    queued_->setFixedWidth(398);
    queuedText_ = plainLabel(queued_, caption(this), secondary(this));
    queuedText_->setText(tr("Waiting in queue"));
    row(queued_, 0)->addWidget(queuedText_, 0, Qt::AlignLeft);
    layout->addWidget(queued_);

    scanning_ = new QWidget(this);
    scanning_->setFixedWidth(370);
    QHBoxLayout* scanningRow = row(scanning_, 6);
    scanningRow->addWidget(new BrandSpinner(12, scanning_));
    scanningText_ = plainLabel(scanning_, caption(this), secondary(this));
    scanningText_->setText(tr("Calculating…"));
    scanningRow->addWidget(scanningText_);
    scanningRow->addStretch(1);
    layout->addWidget(scanning_);

    running_ = new QWidget(this);
    QHBoxLayout* runningRow = row(running_, 8);
    progress_ = new QProgressBar(running_);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setFixedSize(140, 6);
    progress_->setTextVisible(false);
    progress_->setRange(0, 1000);
    runningRow->addWidget(progress_);
    // In digits of one width, so the numbers do not shift as they change.
    details_ = plainLabel(running_, BrandFonts::equalDigits(caption(this)), secondary(this));
    details_->setObjectName(QStringLiteral("details"));
    details_->setFixedWidth(250);
    runningRow->addWidget(details_);
    layout->addWidget(running_);

    pause_ = symbolButton(this, QStringLiteral("pause.fill"), {20, 18}, "pauseButton");
    connect(pause_, &QAbstractButton::clicked, this, [this] { job_->togglePause(); });
    layout->addWidget(pause_);
    // Takes the pause button's place, at the same 20 by 18 size, whenever that button is hidden.
    // refresh shows exactly one of the two, so the cancel button after them does not shift when
    // they swap.
    pauseSpace_ = new QWidget(this);
    pauseSpace_->setFixedSize(20, 18);
    layout->addWidget(pauseSpace_);

    cancel_ = symbolButton(this, QStringLiteral("xmark"), {20, 18}, "cancelButton");
    cancel_->setToolTip(tr("Cancel"));
    cancel_->setAccessibleName(tr("Cancel transfer"));
    // The job may finish at once (a queued one does) and this line go with it.
    connect(cancel_, &QAbstractButton::clicked, this, [job = job_] { job->cancel(); });
    layout->addWidget(cancel_);

    // One list can hold these signals because their member pointers have the same type; a signal
    // with other parameters would need its own connect. With this widget as receiver, the
    // connections end when the line is destroyed, even if the job lives on.
    for (auto signal : {&TransferJob::phaseChanged, &TransferJob::pausedChanged,
                        &TransferJob::totalBytesChanged, &TransferJob::copiedBytesChanged,
                        &TransferJob::currentFileChanged, &TransferJob::bytesPerSecondChanged})
        connect(job_.get(), signal, this, &TransferJobLine::refresh);
    refresh();
}

QString TransferJobLine::details(const TransferJob& job)
{
    // Reads the job once and leaves the wording to the overload that takes plain values, which
    // needs no job to be called.
    return details(job.copiedBytes(), job.totalBytes(), job.isPaused(), job.bytesPerSecond(),
                   job.secondsLeft());
}

QString TransferJobLine::details(qint64 copiedBytes, qint64 totalBytes, bool paused,
                                 double bytesPerSecond, std::optional<double> secondsLeft)
{
    QStringList parts{ByteCount::fileText(copiedBytes) + QStringLiteral(" of ") +
                      ByteCount::fileText(totalBytes)};
    if (paused)
        parts.append(QStringLiteral("Paused"));
    else if (bytesPerSecond > 0)
        parts.append(ByteCount::fileText(qint64(bytesPerSecond)) + QStringLiteral("/s"));
    if (secondsLeft)
        parts.append(timeLeft(*secondsLeft) + QStringLiteral(" left"));
    return parts.join(QStringLiteral(" · "));
}

QString TransferJobLine::timeLeft(double seconds)
{
    // Must come before the conversion below: turning an infinite or NaN double into an integer is
    // undefined.
    if (!std::isfinite(seconds))
        return QString();
    // Rounds down, after raising anything below 1 to 1, so 0.4 gives "1s". Parts that are zero are
    // dropped by add: 3900 gives 1 hour and 5 minutes, "1h 5m", while 7200 gives just "2h". From
    // an hour on the seconds are left out, so 3659 reads "1h".
    const auto whole = qint64(std::floor(std::max(seconds, 1.0)));
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole % 3600 / 60;
    const qint64 rest = whole % 60;
    QStringList parts;
    const auto add = [&parts](qint64 value, const char* unit) {
        if (value > 0)
            parts.append(QString::number(value) + QLatin1String(unit));
    };
    if (whole >= 3600) {
        add(hours, "h");
        add(minutes, "m");
    } else if (whole >= 60) {
        add(minutes, "m");
        add(rest, "s");
    } else {
        add(rest, "s");
    }
    return parts.join(QLatin1Char(' '));
}

QString TransferJobLine::stateText() const
{
    // Chooses the label by the job's phase, not by what is visible. Phases outside these three,
    // such as done, have no state text here.
    switch (job_->phase().value()) {
    case TransferJob::Phase::queued:
        return queuedText_->text();
    case TransferJob::Phase::scanning:
        return scanningText_->text();
    case TransferJob::Phase::running:
        return details_->text();
    default:
        return QString();
    }
}

bool TransferJobLine::showsProgress() const
{
    // isHidden tells whether this widget itself was hidden. isVisible would also be false while
    // the window or a parent is not on screen, so the answer would depend on more than the job's
    // phase. The other shows… methods rely on the same distinction.
    return !running_->isHidden();
}

QColor TransferJobLine::progressTint() const
{
    return progress_->palette().color(QPalette::Highlight);
}

bool TransferJobLine::showsPauseButton() const
{
    return !pause_->isHidden();
}

void TransferJobLine::refresh()
{
    const TransferJob& job = *job_;
    const TransferJob::Phase::Value phase = job.phase().value();
    // The tooltip names the file being worked on and falls back to the title while there is none.
    setToolTip(job.currentFile().isEmpty() ? job.title() : job.currentFile());
    queued_->setVisible(phase == TransferJob::Phase::queued);
    scanning_->setVisible(phase == TransferJob::Phase::scanning);
    const bool running = phase == TransferJob::Phase::running;
    running_->setVisible(running);
    pause_->setVisible(running);
    pauseSpace_->setVisible(!running);
    if (running) {
        // The bar's range is 0 to 1000, so a fraction of 0.3456 becomes 346; whole percents would
        // move in coarser steps.
        progress_->setValue(int(std::lround(job.fraction() * 1000)));
        // Starts from the application's palette, not from the bar's own. The bar's own would still
        // hold the orange of an earlier pause, and the tint would not go back on resume.
        QPalette colors = QApplication::palette(progress_);
        if (job.isPaused())
            colors.setColor(QPalette::Highlight, pausedOrange);
        progress_->setPalette(colors);
        details_->setText(details(job));
    }
    const bool paused = job.isPaused();
    pause_->setSymbol(paused ? QStringLiteral("play.fill") : QStringLiteral("pause.fill"));
    pause_->setToolTip(paused ? tr("Resume") : tr("Pause"));
    pause_->setAccessibleName(paused ? tr("Resume transfer") : tr("Pause transfer"));
}

// --- TransferLine

TransferLine::TransferLine(const TransferEntry& entry, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("transferLine"));
    // Holds the summary and, when there is a job, the job line side by side. refresh shows one and
    // hides the other, so they never share the width.
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    summary_ = new QWidget(this);
    QHBoxLayout* layout = row(summary_, 6);
    mark_ = new StatusMark(summary_);
    layout->addWidget(mark_);
    title_ = elidedTitle(summary_);
    title_->setFont(callout(this));
    layout->addWidget(title_);
    time_ = plainLabel(summary_, caption(this), tertiary(this));
    layout->addWidget(time_);
    message_ = plainLabel(summary_, caption(this), secondary(this));
    message_->setObjectName(QStringLiteral("message"));
    layout->addWidget(message_);
    size_ = plainLabel(summary_, caption(this), tertiary(this));
    size_->setObjectName(QStringLiteral("size"));
    layout->addWidget(size_);
    layout->addStretch(1);
    stack->addWidget(summary_);
    setEntry(entry);
}

void TransferLine::setEntry(const TransferEntry& entry)
{
    // The second half compares whether a job line exists with whether the entry has a job, so a
    // mismatch rebuilds the line even if the job pointers are equal. When both match, as on most
    // updates of a running transfer, the existing job line and its buttons are kept. The
    // comparison must precede the assignment to entry_.
    const bool newJob = entry.job != entry_.job || !jobLine_ != !entry.job;
    entry_ = entry;
    if (newJob) {
        if (jobLine_) {
            // Hidden at once, but deleted later: this can run inside a signal that the old line's
            // own button set off, and deleting the sender there would pull it away under the
            // running call.
            jobLine_->hide();
            jobLine_->deleteLater();
            jobLine_ = nullptr;
        }
        if (entry_.job) {
            jobLine_ = new TransferJobLine(entry_.job, this);
            layout()->addWidget(jobLine_);
            connect(entry_.job.get(), &TransferJob::phaseChanged, this, &TransferLine::refresh);
        }
    }
    refresh();
}

bool TransferLine::showsSummary() const
{
    // An entry without a job always shows its summary, whatever its status; one with a job shows
    // it once the job is no longer active.
    return !(entry_.job && entry_.job->isActive());
}

QString TransferLine::mark() const
{
    return mark_->symbol().isEmpty() ? QStringLiteral("spinner") : mark_->symbol();
}

QColor TransferLine::markColor() const
{
    return mark_->color();
}

QString TransferLine::timeText() const
{
    return time_->text();
}

QString TransferLine::messageText() const
{
    return message_->isHidden() ? QString() : message_->text();
}

QColor TransferLine::messageColor() const
{
    return message_->palette().color(QPalette::WindowText);
}

QString TransferLine::sizeText() const
{
    return size_->isHidden() ? QString() : size_->text();
}

QString TransferLine::timeOfDay(const QDateTime& date)
{
    // Converts to local time before dropping the date, since the stored date may be in another
    // time zone.
    return QLocale().toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

void TransferLine::refresh()
{
    const bool summary = showsSummary();
    summary_->setVisible(summary);
    if (jobLine_)
        jobLine_->setVisible(!summary);
    // While the job line shows, the summary is left untouched. It is filled when the phase change
    // that ends the job calls this method again. The status comes from the copy in entry_, which
    // changes through setEntry, whereas the job's phase is read live.
    if (!summary)
        return;
    const bool cancelled = entry_.status.value == TransferEntry::Status::failed &&
                           entry_.status.message == cancelledMessage;
    switch (entry_.status.value) {
    case TransferEntry::Status::running:
        mark_->set(QString(), QColor());
        break;
    case TransferEntry::Status::done:
        mark_->set(QStringLiteral("checkmark.circle.fill"), doneGreen);
        break;
    case TransferEntry::Status::failed:
        if (cancelled)
            mark_->set(QStringLiteral("minus.circle.fill"), secondary(this));
        else
            mark_->set(QStringLiteral("xmark.octagon.fill"), failureRed);
        break;
    }
    title_->setText(entry_.title);
    time_->setText(timeOfDay(entry_.date));
    const bool failed = entry_.status.value == TransferEntry::Status::failed;
    // A failed entry shows its message label even when the text is empty; other entries show it
    // when there is text. Red is kept for failures that are not cancellations.
    message_->setVisible(failed || !entry_.status.message.isEmpty());
    message_->setText(entry_.status.message);
    setTextColor(message_, cancelled || !failed ? secondary(this) : failureRed);
    // The size needs a job that finished and had something to copy. A failed job, or one with a
    // total of 0 bytes, shows none.
    const bool sized = entry_.job && entry_.job->phase().value() == TransferJob::Phase::done &&
                       entry_.job->totalBytes() > 0;
    size_->setVisible(sized);
    size_->setText(sized ? ByteCount::fileText(entry_.job->totalBytes()) : QString());
}

// --- TransfersBar

TransfersBar::TransfersBar(WindowState& state, QWidget* parent) : QWidget(parent), state_(&state)
{
    setObjectName(QStringLiteral("transfersBarView"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* head = new QWidget(this);
    head->setFixedHeight(28);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(12, 0, 12, 0);
    headRow->setSpacing(10);
    QFont heading = caption(this);
    heading.setWeight(QFont::DemiBold);
    QLabel* label = plainLabel(head, heading, secondary(this));
    label->setText(tr("TRANSFERS"));
    headRow->addWidget(label);
    headRow->addWidget(barDivider(head, QFrame::VLine));
    // This slot gets all the spare width of the head row, which pushes the clear and chevron
    // buttons to the right edge. The headline line is later inserted before the empty text.
    headlineSlot_ = new QWidget(head);
    auto* slotRow = row(headlineSlot_, 0);
    empty_ = plainLabel(headlineSlot_, callout(this), tertiary(this));
    empty_->setText(tr("Nothing copied or moved yet"));
    slotRow->addWidget(empty_);
    slotRow->addStretch(1);
    headRow->addWidget(headlineSlot_, 1);
    clear_ = new QPushButton(tr("Clear"), head);
    clear_->setObjectName(QStringLiteral("clearButton"));
    clear_->setFlat(true);
    clear_->setFont(callout(this));
    clear_->setFocusPolicy(Qt::NoFocus);
    connect(clear_, &QPushButton::clicked, this, [this] {
        if (state_)
            state_->clearTransfers();
    });
    headRow->addWidget(clear_);
    chevron_ = symbolButton(head, QStringLiteral("chevron.up"), {24, 20}, "chevronButton");
    // Flips the stored setting and nothing else. The bar opens or closes when showTransfersChanged
    // calls refresh, so a change made elsewhere has the same effect.
    connect(chevron_, &QAbstractButton::clicked, this, [] {
        AppSettings& settings = AppSettings::shared();
        settings.setShowTransfers(!settings.showTransfers());
    });
    headRow->addWidget(chevron_);
    layout->addWidget(head);

    listDivider_ = barDivider(this, QFrame::HLine);
    layout->addWidget(listDivider_);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("transfersList"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setMaximumHeight(120);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* content = new QWidget(scroll_);
    content->setBackgroundRole(QPalette::Window);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(12, 6, 12, 6);
    column_->setSpacing(4);
    column_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    scroll_->setWidget(content);
    scroll_->viewport()->setBackgroundRole(QPalette::Window);
    layout->addWidget(scroll_);

    connect(&state, &WindowState::transfersChanged, this, &TransfersBar::refresh);
    connect(&AppSettings::shared(), &AppSettings::showTransfersChanged, this,
            &TransfersBar::refresh);
    // Sets the first state; until a signal arrived, the list, its divider and the empty text would
    // otherwise show regardless of the entries.
    refresh();
}

// With the list newest first, the backward loop meets the oldest entry first: for C queued, B
// running, A running it returns A. Without A and B, the second loop returns C. The result points
// into the given list, so the caller must keep that list alive and unchanged while using it.
const TransferEntry* TransfersBar::headline(const QList<TransferEntry>& entries)
{
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        if (isRunningOrScanning(*it))
            return &*it;
    for (const TransferEntry& entry : entries)
        if (entry.job && entry.job->isActive())
            return &entry;
    return entries.isEmpty() ? nullptr : &entries.first();
}

std::optional<QUuid> TransfersBar::headlineEntry() const
{
    if (!headline_)
        return std::nullopt;
    return headline_->entry().id;
}

TransferLine* TransfersBar::headlineLine() const
{
    return headline_;
}

QString TransfersBar::emptyText() const
{
    return empty_->isHidden() ? QString() : empty_->text();
}

bool TransfersBar::showsClear() const
{
    return !clear_->isHidden();
}

bool TransfersBar::showsList() const
{
    return !scroll_->isHidden();
}

QList<QUuid> TransfersBar::listedEntries() const
{
    return listed_;
}

TransferLine* TransfersBar::line(const QUuid& entry) const
{
    // An unknown id yields an empty pointer, hence null.
    return lines_.value(entry);
}

// Matches the widgets to the current entries: headline first, then the rest in list order, then
// removal of lines no longer needed. If the window state is gone, it works on an empty list. It
// runs again and again for the same jobs, so the phase connection is unique; otherwise one phase
// change would call it once for each earlier run.
void TransfersBar::refresh()
{
    const QList<TransferEntry> entries = state_ ? state_->transfers() : QList<TransferEntry>();
    const bool expanded = AppSettings::shared().showTransfers();

    // A job's change of phase may change which entry heads the bar.
    for (const TransferEntry& entry : entries)
        if (entry.job)
            connect(entry.job.get(), &TransferJob::phaseChanged, this, &TransfersBar::refresh,
                    Qt::UniqueConnection);

    // Collects the lines still in use. lineFor updates an existing line or makes a new one, and
    // records it here; a line that does not pass through it is deleted further down.
    QHash<QUuid, QPointer<TransferLine>> kept;
    const auto lineFor = [&](const TransferEntry& entry) {
        TransferLine* line = lines_.value(entry.id);
        if (line)
            line->setEntry(entry);
        else
            line = new TransferLine(entry, this);
        kept.insert(entry.id, line);
        return line;
    };

    const TransferEntry* head = headline(entries);
    headline_ = head ? lineFor(*head) : nullptr;
    // Reinserted only when it comes from the list or is new. Inserting moves the widget into the
    // slot, and index 0 puts it ahead of the empty text and the stretch.
    if (headline_ && headline_->parentWidget() != headlineSlot_)
        static_cast<QHBoxLayout*>(headlineSlot_->layout())->insertWidget(0, headline_);
    if (headline_)
        headline_->show();
    empty_->setVisible(!head);

    listed_.clear();
    // A single entry is already the headline, so a list needs at least two.
    const bool listing = expanded && entries.size() >= 2;
    int at = 0;
    for (const TransferEntry& entry : entries) {
        if (head && entry.id == head->id)
            continue;
        listed_.append(entry.id);
        // While the list is closed no new lines are made, but existing ones still go through
        // lineFor. That keeps them from being deleted below, and moves a former headline line out
        // of the headline slot.
        if (!listing && !lines_.contains(entry.id))
            continue;
        TransferLine* line = lineFor(entry);
        // Inserting at a running index restores the order of the entries, also for lines already
        // in the column. With C, B, A and B as headline, C goes to 0 and A to 1.
        column_->insertWidget(at++, line);
        line->show();
    }
    // Lines of entries that are gone leave once the event that removed them is over: a
    // cancel button may be the one being clicked.
    for (auto it = lines_.cbegin(); it != lines_.cend(); ++it) {
        if (!kept.contains(it.key()) && it.value()) {
            it.value()->hide();
            it.value()->deleteLater();
        }
    }
    // Replaced after the loop above, which needs the old map to find the lines that dropped out.
    lines_ = kept;
    if (!listing)
        listed_.clear();

    clear_->setVisible(expanded && !entries.isEmpty());
    chevron_->setSymbol(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"));
    chevron_->setToolTip(expanded ? tr("Hide transfers") : tr("Show transfers"));
    listDivider_->setVisible(listing);
    scroll_->setVisible(listing);
}
