#include "settings/prefs_store.h"

#include "core/log.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/platform.h"
#include "platform/scheduler.h"
#include "platform/suite.h"
#include "settings/json_coding.h"
#include "settings/key_layout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

constexpr QFile::Permissions privateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions privateFile = QFile::ReadOwner | QFile::WriteOwner;

// The tree's JSON object, or nothing when a value cannot be written (a real that is not finite).
std::optional<QJsonObject> encodeTree(const AppPrefs& tree, QString* error = nullptr)
{
    const QJsonValue json = encodeJson(tree, error);
    if (!json.isObject())
        return std::nullopt;
    return json.toObject();
}

// `value` wrapped in one single-key object per path element, innermost last.
QJsonValue nest(const QJsonValue& value, const QStringList& path)
{
    QJsonValue nested = value;
    for (auto key = path.crbegin(); key != path.crend(); ++key)
        nested = QJsonObject{{*key, nested}};
    return nested;
}

bool isHotKeyShaped(const QJsonObject& object)
{
    return object.contains(QLatin1String("key")) && object.contains(QLatin1String("with"));
}

// Whether a stored value is merged member by member into the value it lies over, rather than
// replacing it: both are objects, and the stored one is not a hot key.
bool mergesInto(const QJsonValue& over, const QJsonValue& base)
{
    return over.isObject() && base.isObject() && !isHotKeyShaped(over.toObject());
}

// `value` with the previous edition's identifiers replaced; none when nothing in it changes,
// so that a large file is only read, not rebuilt.
std::optional<QJsonValue> renamed(const QJsonValue& value)
{
    if (value.isString()) {
        const auto found = PrefsStore::renamedApps().constFind(value.toString());
        if (found == PrefsStore::renamedApps().constEnd())
            return std::nullopt;
        return QJsonValue(*found);
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        std::optional<QJsonArray> changed;
        for (qsizetype index = 0; index < array.size(); ++index) {
            if (const std::optional<QJsonValue> item = renamed(array.at(index))) {
                if (!changed)
                    changed = array;
                changed->replace(index, *item);
            }
        }
        return changed ? std::optional<QJsonValue>(*changed) : std::nullopt;
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        std::optional<QJsonObject> changed;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (const std::optional<QJsonValue> member = renamed(it.value())) {
                if (!changed)
                    changed = object;
                changed->insert(it.key(), *member);
            }
        }
        return changed ? std::optional<QJsonValue>(*changed) : std::nullopt;
    }
    return std::nullopt;
}

// What is kept of a damaged file: a tree that always decodes, and what decoding it looked at.
//
// Laying a stored value over the kept tree changes the tree only under one path
// (replacedAlong).
// When decoding the kept tree never looked there (a key the tree does not know), the tree with
// the value decodes exactly as the kept tree does: the value is kept without decoding anything.
// No later decoding looks there either, since later values change the tree under other paths
// and what a decoding looks at under a path depends only on what the tree holds there; so the
// value is not even added to the kept tree, whose final decoding is the same without it. A file
// with many unknown keys thus costs one decoding per value the tree knows, not one per key.
class Salvage {
public:
    explicit Salvage(QJsonObject defaults) : kept_(std::move(defaults))
    {
        readsKnown_ = decodes(kept_, reads_);
    }

    // Keeps every stored value with which the tree still decodes, one at a time in key order,
    // and descends into objects whose whole value cannot be kept. Logs each value that falls
    // back.
    //
    // A stored shortcut is never taken apart: its members merged one by one into the default
    // would pick up the default's letter, which then moves the user's key to the default's. One
    // whose letter alone is unreadable is kept without it; any other is left to its default.
    void run(const QJsonObject& object, const QStringList& path)
    {
        // Byte order of the keys' UTF-8, worked out once per key. The object lists its keys in
        // nearly that order already (they differ only beyond the Basic Multilingual Plane).
        struct Member {
            QByteArray order;
            QString key;
            QJsonValue value;
        };
        std::vector<Member> members;
        members.reserve(size_t(object.size()));
        for (auto it = object.begin(); it != object.end(); ++it)
            members.push_back({it.key().toUtf8(), it.key(), it.value()});
        const auto byOrder = [](const Member& a, const Member& b) { return a.order < b.order; };
        if (!std::is_sorted(members.begin(), members.end(), byOrder))
            std::sort(members.begin(), members.end(), byOrder);

        // Whether decoding the kept tree looked under `path`: at every key, or only at the keys
        // it looked up (a value taken whole was looked up first). Worked out again whenever the
        // kept tree changes.
        struct Reach {
            qsizetype generation = -1;
            bool everyKey = true;
            bool byKey = false;
        } reach;
        for (const Member& member : members) {
            const QJsonValue& value = member.value;
            if (reach.generation != generation_) {
                reach.generation = generation_;
                const std::optional<QStringList> root = replacedAlong(path);
                reach.everyKey =
                    !readsKnown_ || (root ? reads_.reached(*root) : reads_.tookWholeAround(path));
                reach.byKey = !root && !reach.everyKey;
            }
            if (!reach.everyKey && !(reach.byKey && reads_.lookedUp(path, member.key))) {
                keptAny_ = true;
                continue;
            }
            const QStringList at = path + QStringList{member.key};
            if (tryKeep(value, at)) {
                continue;
            } else if (value.isObject() && isHotKeyShaped(value.toObject())) {
                QJsonObject letterless = value.toObject();
                letterless.remove(QLatin1String("letter"));
                if (value.toObject().contains(QLatin1String("letter")) && tryKeep(letterless, at)) {
                    Log::error(QStringLiteral("Config value %1.letter could not be read; the "
                                              "shortcut keeps its key without it")
                                   .arg(at.join(QLatin1Char('.'))));
                } else {
                    Log::error(QStringLiteral("Config value %1 could not be read; using its "
                                              "default")
                                   .arg(at.join(QLatin1Char('.'))));
                }
            } else if (value.isObject()) {
                run(value.toObject(), at);
            } else {
                Log::error(QStringLiteral("Config value %1 could not be read; using its default")
                               .arg(at.join(QLatin1Char('.'))));
            }
        }
    }

    bool keptAny() const { return keptAny_; }
    const QJsonObject& kept() const { return kept_; }

private:
    static bool decodes(const QJsonObject& object, CodingReads& reads)
    {
        CodingContext context;
        context.recordReads(&reads);
        return Coding<AppPrefs>::decode(object, context).has_value();
    }

    // Lays `value` at `path` over the kept tree; keeps the result when it decodes.
    bool tryKeep(const QJsonValue& value, const QStringList& path)
    {
        QJsonObject candidate = PrefsStore::deepMerge(kept_, nest(value, path).toObject());
        CodingReads reads;
        if (!decodes(candidate, reads))
            return false;
        kept_ = std::move(candidate);
        reads_ = std::move(reads);
        keptAny_ = true;
        ++generation_;
        return true;
    }

    // Laying a value at a path under `path` over the kept tree puts it there whole, replacing
    // what was there, from the first part of `path` under which the tree holds no object, when
    // there is one. Otherwise the value changes the tree only under its own path.
    std::optional<QStringList> replacedAlong(const QStringList& path) const
    {
        QJsonObject level = kept_;
        for (qsizetype length = 1; length <= path.size(); ++length) {
            const QJsonValue next = level.value(path[length - 1]);
            if (!next.isObject())
                return path.first(length);
            level = next.toObject();
        }
        return std::nullopt;
    }

    QJsonObject kept_;
    CodingReads reads_;
    // False when even the defaults do not decode: then every value is tried in full.
    bool readsKnown_ = false;
    bool keptAny_ = false;
    // Counts the changes of the kept tree.
    qsizetype generation_ = 0;
};

} // namespace

PrefsStore& PrefsStore::shared()
{
    // Lives for the whole process; a pending save is flushed when the application quits.
    static PrefsStore* store = [] {
        platform::Platform& platform = platform::Platform::current();
        if (Log::isTestRun())
            return new PrefsStore(platform.scheduler());
        return new PrefsStore(supportDirectory(), AppRole::current(), platform.scheduler(),
                              platform.clock());
    }();
    return *store;
}

PrefsStore::PrefsStore(const QString& folder, AppRole::Value role, platform::Scheduler& scheduler,
                       const platform::Clock& clock, FileMover moveFile)
    : folder_(folder), role_(role), clock_(&clock), moveFile_(std::move(moveFile)),
      saveDebounce_(scheduler, saveDelay, [this] { save(); })
{
    if (!moveFile_) {
        moveFile_ = [](const QString& from, const QString& to, QString* error) {
            QFile file(from);
            if (file.rename(to))
                return true;
            *error = file.errorString();
            return false;
        };
    }
    connect(&writer_, &platform::FileWriter::failed, this, [](const QString&, const QString& error) {
        Log::error(QStringLiteral("Config save failed: ") + error);
    });
    load();
    if (QCoreApplication::instance()) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &PrefsStore::flushPendingSave);
    }
}

PrefsStore::PrefsStore(platform::Scheduler& scheduler)
    : saveDebounce_(scheduler, saveDelay, [this] { save(); }), inMemory_(true)
{
    publishSnapshot();
}

PrefsStore::~PrefsStore()
{
    flushPendingSave();
}

QString PrefsStore::supportDirectory()
{
    const QString folder =
        platform::Platform::current().folders().path(platform::Folder::applicationSupport) +
        QLatin1String("/Ostrevin");
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, privateFolder);
    return folder;
}

QString PrefsStore::fileName(AppRole::Value role)
{
    return role == AppRole::capture ? QStringLiteral("capture-config.json")
                                    : QStringLiteral("config.json");
}

QString PrefsStore::filePath() const
{
    return folder_ + QLatin1Char('/') + fileName(role_);
}

void PrefsStore::load()
{
    // Some default hot keys take their key codes from the current layout.
    KeyLayout::rebuild();
    takeOverShellSettingsIfNew();

    AppPrefs tree;
    LoadResult result;
    QFile file(filePath());
    if (file.exists()) {
        QByteArray bytes;
        // The size is checked again while reading: the file may grow meanwhile.
        const bool readable = file.open(QIODevice::ReadOnly) && file.size() <= maxFileBytes &&
                              (bytes = file.read(maxFileBytes + 1)).size() <= maxFileBytes;
        result = readable ? decode(bytes) : LoadResult{LoadKind::broken, std::nullopt};
        file.close();
    }

    switch (result.kind) {
    case LoadKind::loaded:
        tree = std::move(*result.tree);
        break;
    case LoadKind::missing:
        break;
    case LoadKind::broken:
        brokenBackup_ = setAsideBrokenFile();
        writesBlocked_ = !brokenBackup_.has_value();
        if (result.tree) {
            tree = std::move(*result.tree);
            partlyRecovered_ = true;
        } else {
            // An existing user: the first-run guide is not shown again.
            tree.onboardingDone = true;
        }
        break;
    }

    // Older looks read as the one that replaced them, whatever the file's version.
    if (tree.taskbar.look == TaskbarLook::dockGlass || tree.taskbar.look == TaskbarLook::clearGlass)
        tree.taskbar.look = TaskbarLook::macGlass;
    tree.giveDefaultLetters();

    config_ = std::move(tree);
    publishSnapshot();

    if (!QFileInfo::exists(filePath()))
        save();
}

void PrefsStore::takeOverShellSettingsIfNew()
{
    if (role_ != AppRole::capture)
        return;
    const QString shellFile = folder_ + QLatin1Char('/') + fileName(AppRole::shell);
    if (!QFileInfo::exists(filePath()) && QFileInfo::exists(shellFile))
        QFile::copy(shellFile, filePath());
}

std::optional<QString> PrefsStore::setAsideBrokenFile()
{
    const QString stamp =
        clock_->wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString base = folder_ + QLatin1String("/config.json.broken-") + stamp;
    // An earlier set-aside file of the same second is never overwritten.
    QString target = base;
    for (int counter = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++counter)
        target = base + QLatin1Char('-') + QString::number(counter);

    QString error;
    if (!moveFile_(filePath(), target, &error)) {
        Log::error(QStringLiteral("Could not set the unreadable config aside: ") + error);
        return std::nullopt;
    }
    Log::error(QStringLiteral("Unreadable config kept as ") + QFileInfo(target).fileName());
    return target;
}

void PrefsStore::setConfig(AppPrefs config)
{
    config_ = std::move(config);
    publishSnapshot();
    emit configChanged();
    // An in-memory store never writes, so it never waits on the scheduler either.
    if (!inMemory_)
        saveDebounce_.trigger();
}

void PrefsStore::publishSnapshot()
{
    auto effective = std::make_shared<const AppPrefs>(config_.effective());
    std::lock_guard lock(snapshotLock_);
    snapshot_ = std::move(effective);
    snapshotStamp_.fetch_add(1, std::memory_order_release);
}

std::shared_ptr<const AppPrefs> PrefsStore::snapshot() const
{
    std::lock_guard lock(snapshotLock_);
    return snapshot_;
}

std::uint64_t PrefsStore::firstSnapshotStamp()
{
    static std::atomic<std::uint64_t> stores{0};
    return (stores.fetch_add(1, std::memory_order_relaxed) + 1) << 32;
}

void PrefsStore::flushPendingSave()
{
    saveDebounce_.flush();
    writer_.flush();
}

void PrefsStore::save()
{
    saveDebounce_.cancel();
    if (inMemory_)
        return;
    if (writesBlocked_) {
        Log::error(QStringLiteral("Config not saved: the unreadable file could not be set aside"));
        return;
    }
    QString error;
    const auto object = encodeTree(config_, &error);
    if (!object) {
        Log::error(QStringLiteral("Config save failed: ") + error);
        return;
    }
    // QJsonDocument writes object keys sorted.
    const QByteArray data = QJsonDocument(*object).toJson(QJsonDocument::Indented);

    writer_.write(filePath(), data, {privateFile, privateFolder});
}

PrefsStore::LoadResult PrefsStore::decode(const QByteArray& data)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        Log::error(QStringLiteral("Config is not valid JSON"));
        return {LoadKind::broken, std::nullopt};
    }
    const QJsonObject stored = renamingApps(document.object()).toObject();

    const auto defaults = encodeTree(AppPrefs());
    if (!defaults)
        return {LoadKind::missing, std::nullopt};

    if (auto tree = decodeJson<AppPrefs>(deepMerge(*defaults, stored)))
        return {LoadKind::loaded, std::move(tree)};

    Salvage salvage(*defaults);
    salvage.run(stored, {});
    if (!salvage.keptAny())
        return {LoadKind::broken, std::nullopt};
    return {LoadKind::broken, decodeJson<AppPrefs>(salvage.kept())};
}

const QHash<QString, QString>& PrefsStore::renamedApps()
{
    static const QHash<QString, QString> table{
        {AppRole::oldDefaultsDomain(), platform::Suite::shellIdentifier()},
        {QStringLiteral("com.ostrevin.Explorer"), platform::Suite::explorerIdentifier()},
    };
    return table;
}

QJsonValue PrefsStore::renamingApps(const QJsonValue& value)
{
    return renamed(value).value_or(value);
}

QJsonObject PrefsStore::deepMerge(QJsonObject base, const QJsonObject& over)
{
    // Each insertion costs a search of the object, so a large stored object (many unknown keys)
    // takes the fewer members of the defaults rather than the other way round; the result is
    // the same.
    if (over.size() > base.size()) {
        QJsonObject merged = over;
        for (auto it = base.begin(); it != base.end(); ++it) {
            const auto found = over.constFind(it.key());
            if (found == over.constEnd())
                merged.insert(it.key(), it.value());
            else if (mergesInto(*found, it.value()))
                merged.insert(it.key(), deepMerge(it.value().toObject(), found->toObject()));
        }
        return merged;
    }
    for (auto it = over.begin(); it != over.end(); ++it) {
        const QJsonValue& value = it.value();
        if (mergesInto(value, base.value(it.key())))
            base.insert(it.key(), deepMerge(base.value(it.key()).toObject(), value.toObject()));
        else
            base.insert(it.key(), value);
    }
    return base;
}
