/*
 * Holds the state behind comparing two folders and syncing them, running the slow work on pool
 * threads and taking progress and results back on the main thread. Public setters store a value
 * and signal a change, and those that alter what a scan would find also drop the old results. A
 * scan fills the rows, the filters and choices turn these into planned steps, and a sync carries
 * out the steps it is handed and then scans again. Scans and syncs exclude each other through the
 * phase, and each takes a fresh cancel flag and run number.
 */
#include "explorer/tools/folder_sync_model.h"

#include "explorer/fileops/file_names.h"
#include "explorer/panes/cancel_flag.h"
#include "explorer/panes/name_matcher.h"
#include "explorer/tools/folder_mirror.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace {

// At most this many failure lines (and unreadable places) are shown in a report.
constexpr int reportLines = 10;

// None and an empty string both become none, so a folder that is set is never empty text. The
// setters compare values in this form, so a different spelling that resolves to the same absolute
// path changes nothing and keeps the results.
std::optional<QString> standardized(const std::optional<QString>& folder)
{
    if (!folder || folder->isEmpty())
        return std::nullopt;
    return FileNames::absolute(*folder);
}

// Identical rows start hidden unless the sheet only compares. This is applied at construction
// only: a later setCompareOnly leaves the filters as they are.
QSet<SyncStatus::Value> initialFilters(bool compareOnly)
{
    QSet<SyncStatus::Value> filters(SyncStatus::all.begin(), SyncStatus::all.end());
    if (!compareOnly)
        filters.remove(SyncStatus::identical);
    return filters;
}

// The pattern without the spaces and tabs around it (line breaks stay).
QString trimmedPattern(const QString& pattern)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype start = 0;
    qsizetype end = pattern.size();
    while (start < end && blank(pattern.at(start)))
        ++start;
    while (end > start && blank(pattern.at(end - 1)))
        --end;
    return pattern.mid(start, end - start);
}

QStringList firstLines(const QStringList& lines)
{
    return lines.mid(0, reportLines);
}

// Runs `work` on the pool and hands its result to `then` on the owner's thread. The watcher is a
// child of the owner, so if the owner is destroyed first `then` is never called, while `work`
// still runs on; it must therefore hold copies and never touch the owner.
template <typename Result, typename Work, typename Then>
void runSyncWork(QObject* owner, Work work, Then then)
{
    auto* watcher = new QFutureWatcher<Result>(owner);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, owner, [watcher, then] {
        // Deletion is deferred to the event loop, so the watcher can still be asked for its result
        // on the next line.
        watcher->deleteLater();
        then(watcher->result());
    });
    // The future is set only after the connection is made, so that even work that ends at once is
    // noticed.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(work)));
}

} // namespace

FolderSyncModel::FolderSyncModel(const FolderSyncSeed& seed, QObject* parent)
    : QObject(parent), left_(standardized(seed.left)), right_(standardized(seed.right)),
      compareOnly_(seed.compareOnly), filters_(initialFilters(seed.compareOnly))
{}

FolderSyncModel::~FolderSyncModel()
{
    // A scan nobody will see is stopped; a sync runs to its end.
    if (cancelFlag_ && phase_.kind == Phase::Kind::scanning)
        cancelFlag_->cancel();
}

void FolderSyncModel::setLeft(const std::optional<QString>& folder)
{
    const std::optional<QString> value = standardized(folder);
    if (value == left_)
        return;
    left_ = value;
    emit leftChanged();
    clearResults();
}

void FolderSyncModel::setRight(const std::optional<QString>& folder)
{
    const std::optional<QString> value = standardized(folder);
    if (value == right_)
        return;
    right_ = value;
    emit rightChanged();
    clearResults();
}

void FolderSyncModel::setUseHash(bool useHash)
{
    if (useHash == useHash_)
        return;
    useHash_ = useHash;
    emit useHashChanged();
    clearResults();
}

void FolderSyncModel::setIncludeHidden(bool includeHidden)
{
    if (includeHidden == includeHidden_)
        return;
    includeHidden_ = includeHidden;
    emit includeHiddenChanged();
    clearResults();
}

void FolderSyncModel::setMode(MirrorMode::Value mode)
{
    if (mode == mode_)
        return;
    mode_ = mode;
    emit modeChanged();
}

void FolderSyncModel::setCompareOnly(bool compareOnly)
{
    if (compareOnly == compareOnly_)
        return;
    compareOnly_ = compareOnly;
    emit compareOnlyChanged();
}

void FolderSyncModel::setFilters(const QSet<SyncStatus::Value>& filters)
{
    if (filters == filters_)
        return;
    filters_ = filters;
    emit filtersChanged();
}

void FolderSyncModel::setNameFilter(const QString& pattern)
{
    if (pattern == nameFilter_)
        return;
    nameFilter_ = pattern;
    emit nameFilterChanged();
}

// Edits a copy so that setChoices can compare old with new and signal only a real change.
void FolderSyncModel::setChoice(const QString& path, ConflictChoice::Value choice)
{
    QHash<QString, ConflictChoice::Value> choices = choices_;
    choices.insert(path, choice);
    setChoices(choices);
}

ConflictChoice::Value FolderSyncModel::choice(const QString& path) const
{
    return choices_.value(path, ConflictChoice::skip);
}

bool FolderSyncModel::canScan() const
{
    return left_ && right_ && phase_.kind == Phase::Kind::idle;
}

int FolderSyncModel::count(SyncStatus::Value status) const
{
    return int(
        std::count_if(entries_.cbegin(), entries_.cend(), [this, status](const MirrorItem& item) {
            return item.status == status && !isLeftAlone(item.path);
        }));
}

bool FolderSyncModel::isLeftAlone(const QString& path) const
{
    return FolderMirror::liesWithin(path, unreadablePaths_);
}

// Builds the row's full path on that side and tests it against the unreadable places. The slash
// test keeps siblings apart: with the place "/a/b", "/a/b/c" matches but "/a/bc" does not.
// Equality is tested first, so a path that passes startsWith is longer than the place and the
// index is in range.
bool FolderSyncModel::isUnreadableOn(const QString& path, PaneSide side) const
{
    const std::optional<QString>& root = side == PaneSide::left ? left_ : right_;
    if (!root)
        return false;
    const QString full = *root + QLatin1Char('/') + path;
    return std::any_of(unreadable_.cbegin(), unreadable_.cend(), [&full](const QString& place) {
        return full == place ||
               (full.startsWith(place) && full.at(place.size()) == QLatin1Char('/'));
    });
}

QList<MirrorItem> FolderSyncModel::visibleEntries() const
{
    const QString pattern = trimmedPattern(nameFilter_);
    // An empty matcher stands for no name filter and lets every name pass.
    const NameMatcher::Matcher matches =
        pattern.isEmpty() ? NameMatcher::Matcher() : NameMatcher::make(pattern);
    QList<MirrorItem> visible;
    for (const MirrorItem& item : entries_) {
        if (filters_.contains(item.status) && (!matches || matches(item.name())))
            visible.append(item);
    }
    return visible;
}

// Starts from the visible rows, so hiding a row by status or name also keeps it out of the sync.
QList<MirrorStep> FolderSyncModel::plannedActions() const
{
    QList<MirrorStep> steps;
    for (const MirrorItem& item : visibleEntries()) {
        if (isLeftAlone(item.path))
            continue;
        if (auto step = FolderMirror::action(item, mode_, choice(item.path)))
            steps.append(*step);
    }
    return steps;
}

void FolderSyncModel::swapSides()
{
    // Both values are copied first because setLeft overwrites the left folder before setRight
    // needs it.
    const std::optional<QString> oldLeft = left_;
    const std::optional<QString> oldRight = right_;
    setLeft(oldRight);
    setRight(oldLeft);
}

void FolderSyncModel::scan()
{
    if (!canScan())
        return;
    const SyncScanOptions options{useHash_, includeHidden_};
    auto flag = std::make_shared<CancelFlag>();
    cancelFlag_ = flag;
    // The new number makes counts still queued from an earlier run stale, and progressed drops
    // them.
    const quint64 run = ++run_;
    setErrorMessage(std::nullopt);
    setReport(std::nullopt);
    setPhase(Phase::scanning(0));

    auto progress = progressRelay(run);
    runSyncWork<FileResult<FolderMirror::Scan>>(
        this,
        [left = *left_, right = *right_, options, flag, progress] {
            return FolderMirror::scan(left, right, options, *flag, progress);
        },
        [this](const FileResult<FolderMirror::Scan>& result) {
            // The phase returns to idle whatever the outcome. After a failure or a cancel the
            // previous rows and choices stay, and only a failure gives a message.
            setPhase(Phase::idle());
            if (result) {
                // What could not be read first: the rows are shown with it.
                setUnreadable(result.value().errors, result.value().unreadablePaths);
                setEntries(result.value().entries);
                setChoices({});
                setHasScanned(true);
            } else if (!FolderMirror::isCancellation(result.error())) {
                setErrorMessage(result.error().message);
            }
        });
}

void FolderSyncModel::apply(const QList<MirrorStep>& steps, const std::function<void()>& completion)
{
    if (!left_ || !right_ || phase_.kind != Phase::Kind::idle || steps.isEmpty())
        return;
    auto flag = std::make_shared<CancelFlag>();
    cancelFlag_ = flag;
    const quint64 run = ++run_;
    // Copied now so that the report names the places known when the sync began, even if the
    // results are cleared while it runs.
    const QStringList unreadable = unreadable_;
    setErrorMessage(std::nullopt);
    setPhase(Phase::applying(0, int(steps.size())));

    auto progress = progressRelay(run);
    runSyncWork<FileResult<QStringList>>(
        this,
        [steps, left = *left_, right = *right_, flag, progress] {
            return FolderMirror::apply(steps, left, right, *flag, progress);
        },
        [this, total = int(steps.size()), unreadable,
         completion](const FileResult<QStringList>& result) {
            setPhase(Phase::idle());
            QString text;
            bool changedSomething = true;
            if (!result && FolderMirror::isCancellation(result.error())) {
                text = tr("Sync cancelled.");
            } else if (!result) {
                text = result.error().message;
                // A refusal comes before any step is taken, so the note about places left as they
                // were is omitted.
                changedSomething = false;
            } else if (result.value().isEmpty()) {
                text = total == 1 ? tr("Sync complete: 1 action.")
                                  : tr("Sync complete: %1 actions.").arg(total);
            } else {
                const QStringList& failures = result.value();
                // Each failed step gives one line, so the line count is the failure count: 5 steps
                // with 2 lines read as 3 done, 2 failed.
                const int failed = int(failures.size());
                text = tr("%1 action(s) done, %2 failed:").arg(total - failed).arg(failed) +
                       QLatin1Char('\n') + firstLines(failures).join(QLatin1Char('\n'));
            }
            if (changedSomething && !unreadable.isEmpty()) {
                text += QLatin1Char('\n') +
                        tr("%1 unreadable place(s) left as they were:").arg(unreadable.size()) +
                        QLatin1Char('\n') + firstLines(unreadable).join(QLatin1Char('\n'));
            }
            if (completion)
                completion();
            // The rescan needs the idle phase set above, or canScan would refuse it. The report
            // must follow this call, since scan clears the report as it starts.
            scan();
            setReport(text);
        });
}

// Raises the flag of the latest run. If that run has ended this has no effect on the next, which
// gets its own flag.
void FolderSyncModel::cancel()
{
    if (cancelFlag_)
        cancelFlag_->cancel();
}

void FolderSyncModel::clearResults()
{
    setEntries({});
    setUnreadable({}, {});
    setChoices({});
    setHasScanned(false);
}

void FolderSyncModel::setPhase(const Phase& phase)
{
    if (phase == phase_)
        return;
    phase_ = phase;
    emit phaseChanged();
}

void FolderSyncModel::setErrorMessage(const std::optional<QString>& message)
{
    if (message == errorMessage_)
        return;
    errorMessage_ = message;
    emit errorMessageChanged();
}

void FolderSyncModel::setReport(const std::optional<QString>& report)
{
    if (report == report_)
        return;
    report_ = report;
    emit reportChanged();
}

void FolderSyncModel::setEntries(const QList<MirrorItem>& entries)
{
    if (entries == entries_)
        return;
    entries_ = entries;
    emit entriesChanged();
}

void FolderSyncModel::setHasScanned(bool hasScanned)
{
    if (hasScanned == hasScanned_)
        return;
    hasScanned_ = hasScanned;
    emit hasScannedChanged();
}

void FolderSyncModel::setUnreadable(const QStringList& full, const QStringList& relative)
{
    // Stored before the early return, so the relative paths are current even when the full ones
    // are unchanged, and listeners to the signal see both lists updated.
    unreadablePaths_ = relative;
    if (full == unreadable_)
        return;
    unreadable_ = full;
    emit unreadableChanged();
}

void FolderSyncModel::setChoices(const QHash<QString, ConflictChoice::Value>& choices)
{
    if (choices == choices_)
        return;
    choices_ = choices;
    emit choicesChanged();
}

// Counts arrive through the event queue and may be late. One from an older run fails the number
// test, and one that arrives after its own run has ended finds the phase idle and changes nothing.
void FolderSyncModel::progressed(quint64 run, int count)
{
    if (run != run_)
        return;
    if (phase_.kind == Phase::Kind::scanning)
        setPhase(Phase::scanning(count));
    else if (phase_.kind == Phase::Kind::applying)
        setPhase(Phase::applying(count, phase_.total));
}

// The returned function is called on the working thread, where the model may be destroyed at any
// moment. It therefore posts to the application object instead of the model, and the guarded
// pointer is tested only on the main thread, where the model lives.
std::function<void(int)> FolderSyncModel::progressRelay(quint64 run)
{
    const QPointer<FolderSyncModel> model(this);
    return [model, run](int count) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [model, run, count] {
                if (model)
                    model->progressed(run, count);
            },
            Qt::QueuedConnection);
    };
}
