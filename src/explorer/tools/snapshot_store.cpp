/*
 * Holds the list of snapshot rules, saves it to the user defaults when it changes, and runs rules
 * in the background. Once startScheduler() is called, timers call runDue(), which passes due rules
 * to run(); the copying happens on the pool, and finishRun() records the outcome through update().
 * running_ keeps a rule from running twice at once, controls_ holds what cancels each run, and
 * stopped_ bars new runs once stopRuns() is called.
 */
#include "explorer/tools/snapshot_store.h"

#include "explorer/fileops/file_names.h"
#include "explorer/fileops/transfer_control.h"
#include "explorer/tools/snapshot_run.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const QString snapshotConfigsKey = QStringLiteral("snapshotConfigs");
// Stored rule lists that could not be read, oldest first, kept out of the way of new saves.
const QString unreadableConfigsKey = QStringLiteral("snapshotConfigsUnreadable");

platform::UserDefaults& snapshotDefaults()
{
    return platform::Platform::current().defaults();
}

} // namespace

SnapshotStore& SnapshotStore::shared()
{
    // Lives until the program ends, past the event loop and the statics' teardown.
    static SnapshotStore* const store = new SnapshotStore();
    return *store;
}

SnapshotStore::SnapshotStore(QObject* parent)
    : QObject(parent), scheduler_(platform::Platform::current().scheduler())
{
    // Set before any run, since Qt applies the priority only to threads the pool starts
    // afterwards.
    pool_.setThreadPriority(QThread::LowPriority);
    // The shared store is never destroyed, so its destructor cannot be what ends the runs at exit.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &SnapshotStore::stopRuns);
    load();
}

SnapshotStore::~SnapshotStore()
{
    if (timer_)
        scheduler_.cancel(*timer_);
    for (platform::TimerId check : firstChecks_)
        scheduler_.cancel(check);
    stopRuns();
}

void SnapshotStore::load()
{
    const QVariant stored = snapshotDefaults().value(snapshotConfigsKey);
    if (!stored.isValid())
        return;
    std::optional<QList<SnapshotConfig>> decoded;
    if (stored.typeId() == QMetaType::QByteArray)
        decoded = SnapshotConfig::decode(stored.toByteArray());
    if (!decoded) {
        // configs_ stays empty and the stored value is left in place; the first save() moves it
        // aside before writing over it.
        unreadable_ = stored;
        return;
    }
    configs_ = std::move(*decoded);
    // Rewritten in today's form at once.
    save();
}

void SnapshotStore::save()
{
    platform::UserDefaults& defaults = snapshotDefaults();
    if (unreadable_) {
        const QVariant before = defaults.value(unreadableConfigsKey);
        QVariantList aside;
        if (before.typeId() == QMetaType::QVariantList)
            aside = before.toList();
        else if (before.isValid())
            aside.append(before);
        // The same value is not set aside twice. If X is already there and Y turns up, the list
        // becomes X, Y.
        if (!aside.contains(*unreadable_))
            aside.append(*unreadable_);
        // Without a safe place for it, the unreadable value is not written over.
        if (!defaults.setValue(unreadableConfigsKey, aside))
            return;
        unreadable_.reset();
    }
    defaults.setValue(snapshotConfigsKey, SnapshotConfig::encode(configs_));
}

FileResult<void> SnapshotStore::add(const SnapshotConfig& config)
{
    SnapshotConfig rule = config;
    rule.source = FileNames::absolute(rule.source);
    rule.destination = FileNames::absolute(rule.destination);
    if (std::optional<FileOpError> refusal = rule.refusal())
        return *refusal;
    configs_.append(rule);
    save();
    emit configsChanged();
    return {};
}

void SnapshotStore::update(const SnapshotConfig& config)
{
    const auto found =
        std::find_if(configs_.begin(), configs_.end(),
                     [&](const SnapshotConfig& rule) { return rule.id == config.id; });
    // An unknown id changes nothing: no save and no signal.
    if (found == configs_.end())
        return;
    *found = config;
    save();
    emit configsChanged();
}

void SnapshotStore::remove(const QUuid& id)
{
    // A run of this rule already under way is not cancelled; finishRun() then finds no rule and
    // records nothing.
    configs_.removeIf([&](const SnapshotConfig& rule) { return rule.id == id; });
    save();
    emit configsChanged();
}

void SnapshotStore::startScheduler()
{
    // A second call replaces the repeating timer instead of doubling it. First checks pile up in
    // firstChecks_ so that the destructor can cancel them all.
    if (timer_)
        scheduler_.cancel(*timer_);
    timer_ = scheduler_.every(platform::seconds(checkInterval), [this] { runDue(); });
    firstChecks_.push_back(
        scheduler_.after(platform::seconds(firstCheckDelay), [this] { runDue(); }));
}

void SnapshotStore::runDue()
{
    const QDateTime now = scheduler_.clock().wallNow();
    // Walks a copy, because run() emits a signal and a receiver may change configs_ during the
    // loop.
    const QList<SnapshotConfig> rules = configs_;
    for (const SnapshotConfig& rule : rules) {
        if (rule.isDue(now) && !running_.contains(rule.id))
            run(rule.id);
    }
}

void SnapshotStore::run(const QUuid& id)
{
    const auto found = std::find_if(configs_.cbegin(), configs_.cend(),
                                    [&](const SnapshotConfig& rule) { return rule.id == id; });
    if (found == configs_.cend() || running_.contains(id) || stopped_)
        return;
    running_.insert(id);
    emit runningChanged();

    const SnapshotConfig rule = *found;
    const QString name = rule.snapshotName(scheduler_.clock().wallNow().toLocalTime());
    auto control = std::make_shared<TransferControl>();
    controls_[id] = control;
    using Outcome = FileResult<QString>;
    auto* watcher = new QFutureWatcher<Outcome>(this);
    // With the store as context, finishRun() runs on the store's thread, so configs_, running_ and
    // controls_ are not touched from the pool.
    connect(watcher, &QFutureWatcher<Outcome>::finished, this, [this, watcher, id] {
        finishRun(id, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(
        &pool_, [rule, name, control] { return SnapshotRun::make(rule, name, *control); }));
}

QStringList SnapshotStore::snapshots(const SnapshotConfig& config)
{
    return SnapshotRun::snapshots(config);
}

void SnapshotStore::finishRun(const QUuid& id, const FileResult<QString>& outcome)
{
    // Runs cut short as the program quits record nothing.
    if (stopped_)
        return;
    controls_.erase(id);
    running_.remove(id);
    emit runningChanged();
    const auto found = std::find_if(configs_.cbegin(), configs_.cend(),
                                    [&](const SnapshotConfig& rule) { return rule.id == id; });
    if (found == configs_.cend())
        return;
    // Starts from the rule as it is now, not as it was when the run began, so edits made meanwhile
    // survive.
    SnapshotConfig rule = *found;
    // Set after a failure too, so a failing rule waits its full interval: an hourly one that
    // failed at 14:00 is due again at 15:00.
    rule.lastRun = scheduler_.clock().wallNow();
    rule.lastError = outcome ? std::nullopt : std::optional<QString>(outcome.error().message);
    update(rule);
}

void SnapshotStore::stopRuns()
{
    stopped_ = true;
    // Cancelling comes before the wait below, which would otherwise last until each copy had
    // finished. stopped_ is already set, so finishRun() ignores these outcomes.
    for (const auto& [id, control] : controls_)
        control->cancel();
    pool_.waitForDone();
}
