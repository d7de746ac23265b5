#include "settings/prefs_store.h"

#include "app/log.h"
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
#include <QSaveFile>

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

bool decodes(const QJsonObject& object)
{
    return decodeJson<AppPrefs>(object).has_value();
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

// Keeps every stored value with which the tree still decodes, one at a time in key order, and
// descends into objects whose whole value cannot be kept. Logs each value that falls back.
//
// A stored shortcut is never taken apart: its members merged one by one into the default would
// pick up the default's letter, which then moves the user's key to the default's. One whose
// letter alone is unreadable is kept without it; any other is left to its default.
void salvage(const QJsonObject& object, const QStringList& path, QJsonObject& kept, bool& keptAny)
{
    QStringList keys = object.keys();
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    for (const QString& key : keys) {
        const QJsonValue value = object.value(key);
        const QStringList at = path + QStringList{key};
        const QJsonObject candidate = PrefsStore::deepMerge(kept, nest(value, at).toObject());
        if (decodes(candidate)) {
            kept = candidate;
            keptAny = true;
        } else if (value.isObject() && isHotKeyShaped(value.toObject())) {
            QJsonObject letterless = value.toObject();
            letterless.remove(QLatin1String("letter"));
            const QJsonObject withoutLetter =
                PrefsStore::deepMerge(kept, nest(letterless, at).toObject());
            if (value.toObject().contains(QLatin1String("letter")) && decodes(withoutLetter)) {
                kept = withoutLetter;
                keptAny = true;
                Log::error(QStringLiteral("Config value %1.letter could not be read; the shortcut "
                                          "keeps its key without it")
                               .arg(at.join(QLatin1Char('.'))));
            } else {
                Log::error(QStringLiteral("Config value %1 could not be read; using its default")
                               .arg(at.join(QLatin1Char('.'))));
            }
        } else if (value.isObject()) {
            salvage(value.toObject(), at, kept, keptAny);
        } else {
            Log::error(QStringLiteral("Config value %1 could not be read; using its default")
                           .arg(at.join(QLatin1Char('.'))));
        }
    }
}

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
        if (file.open(QIODevice::ReadOnly))
            result = decode(file.readAll());
        else
            result = {LoadKind::broken, std::nullopt};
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
}

std::shared_ptr<const AppPrefs> PrefsStore::snapshot() const
{
    std::lock_guard lock(snapshotLock_);
    return snapshot_;
}

void PrefsStore::flushPendingSave()
{
    saveDebounce_.flush();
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

    if (!QFileInfo::exists(folder_) && QDir().mkpath(folder_))
        QFile::setPermissions(folder_, privateFolder);
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        Log::error(QStringLiteral("Config save failed: ") + file.errorString());
        return;
    }
    file.setPermissions(privateFile);
    if (file.write(data) != data.size() || !file.commit())
        Log::error(QStringLiteral("Config save failed: ") + file.errorString());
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

    QJsonObject kept = *defaults;
    bool keptAny = false;
    salvage(stored, {}, kept, keptAny);
    if (!keptAny)
        return {LoadKind::broken, std::nullopt};
    return {LoadKind::broken, decodeJson<AppPrefs>(kept)};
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
    if (value.isString()) {
        const auto renamed = renamedApps().constFind(value.toString());
        return renamed == renamedApps().constEnd() ? value : QJsonValue(*renamed);
    }
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue& item : value.toArray())
            array.append(renamingApps(item));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = renamingApps(it.value());
        return object;
    }
    return value;
}

QJsonObject PrefsStore::deepMerge(QJsonObject base, const QJsonObject& over)
{
    for (auto it = over.begin(); it != over.end(); ++it) {
        const QJsonValue& value = it.value();
        if (value.isObject()) {
            const QJsonObject object = value.toObject();
            const bool isHotKey = isHotKeyShaped(object);
            const QJsonValue existing = base.value(it.key());
            if (!isHotKey && existing.isObject()) {
                base.insert(it.key(), deepMerge(existing.toObject(), object));
                continue;
            }
        }
        base.insert(it.key(), value);
    }
    return base;
}
