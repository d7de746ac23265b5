/*
 * Keeps the screen profiles and the named window layouts in memory and mirrors them to one JSON
 * file. The constructor loads that file; after that, replacing either list encodes both lists
 * together, hands the bytes to the file writer and emits changed(). Field tables describe most of
 * the format, while window frames and dates have their own coders because their stored shape
 * differs from the member's type. A file that cannot be read is moved aside, and if even that
 * fails, saving stays blocked so that the file is not overwritten.
 */
#include "windows/layout_store.h"

#include "core/log.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"
#include "windows/screen_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <cmath>

namespace {

// Layouts hold window titles and program names, so group and others get no access bits.
constexpr QFile::Permissions privateLayoutsFile = QFile::ReadOwner | QFile::WriteOwner;
// Dates this many milliseconds either side of the origin still come back to the same
// millisecond (a double's rounding stays well under half a millisecond there).
constexpr double layoutDateRangeMs = 1e15;

const QDateTime& layoutDateOrigin()
{
    static const QDateTime origin(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return origin;
}

// [[x, y], [width, height]]
QJsonValue encodeFrame(const QRectF& frame, CodingContext& context)
{
    // Origin and size, not two corners: a window at (100, 50) sized 800 by 600 becomes [[100, 50],
    // [800, 600]].
    CodingScope scope(context, QStringLiteral("frame"));
    const auto number = [&](double value) { return Coding<double>::encode(value, context); };
    return QJsonArray{QJsonArray{number(frame.x()), number(frame.y())},
                      QJsonArray{number(frame.width()), number(frame.height())}};
}

// Two finite numbers from a list of exactly two.
std::optional<std::pair<double, double>> decodeNumberPair(const QJsonValue& json,
                                                          CodingContext& context)
{
    // The length is checked before indexing, and a longer list is refused rather than cut short.
    if (!json.isArray() || json.toArray().size() != 2) {
        context.fail(QStringLiteral("expected a list of two numbers"));
        return std::nullopt;
    }
    const QJsonArray array = json.toArray();
    std::optional<double> first;
    std::optional<double> second;
    {
        // The braces end the scope for index 0 before the one for index 1 begins, so the two never
        // nest.
        CodingScope scope(context, qsizetype(0));
        first = Coding<double>::decode(array.at(0), context);
    }
    if (!first)
        return std::nullopt;
    {
        CodingScope scope(context, qsizetype(1));
        second = Coding<double>::decode(array.at(1), context);
    }
    if (!second)
        return std::nullopt;
    return std::pair{*first, *second};
}

// Takes the whole window object, since the frame's key is not in the field table and its absence
// has to be reported here.
std::optional<QRectF> decodeFrame(const QJsonObject& object, CodingContext& context)
{
    CodingScope scope(context, QStringLiteral("frame"));
    const auto found = object.constFind(QLatin1String("frame"));
    if (found == object.constEnd()) {
        context.fail(QStringLiteral("missing"));
        return std::nullopt;
    }
    if (!found->isArray() || found->toArray().size() != 2) {
        context.fail(QStringLiteral("expected [[x, y], [width, height]]"));
        return std::nullopt;
    }
    const QJsonArray parts = found->toArray();
    std::optional<std::pair<double, double>> origin;
    std::optional<std::pair<double, double>> size;
    {
        CodingScope part(context, qsizetype(0));
        origin = decodeNumberPair(parts.at(0), context);
    }
    if (!origin)
        return std::nullopt;
    {
        CodingScope part(context, qsizetype(1));
        size = decodeNumberPair(parts.at(1), context);
    }
    if (!size)
        return std::nullopt;
    return QRectF(origin->first, origin->second, size->first, size->second);
}

// Seconds since 2001-01-01 00:00:00 UTC.
QJsonValue encodeDate(const QDateTime& date, CodingContext& context)
{
    CodingScope scope(context, QStringLiteral("date"));
    if (!date.isValid()) {
        context.fail(QStringLiteral("invalid date"));
        return {};
    }
    // Dividing by 1000.0 keeps the milliseconds as a fraction: 1500 ms after the origin is stored
    // as 1.5. Dates before the origin come out negative.
    return Coding<double>::encode(double(layoutDateOrigin().msecsTo(date)) / 1000.0, context);
}

std::optional<QDateTime> decodeDate(const QJsonObject& object, CodingContext& context)
{
    CodingScope scope(context, QStringLiteral("date"));
    const auto found = object.constFind(QLatin1String("date"));
    if (found == object.constEnd()) {
        context.fail(QStringLiteral("missing"));
        return std::nullopt;
    }
    const std::optional<double> seconds = Coding<double>::decode(*found, context);
    if (!seconds)
        return std::nullopt;
    // Checked before rounding, because llround has no defined result for a value outside its
    // integer range. The limit works out at 1e12 seconds either side of the origin.
    if (std::fabs(*seconds) * 1000.0 > layoutDateRangeMs) {
        context.fail(QStringLiteral("date out of range"));
        return std::nullopt;
    }
    // Rounds instead of truncating: 1.005 * 1000.0 gives slightly less than 1005 in a double, and
    // cutting it off would lose a millisecond on the way back.
    return layoutDateOrigin().addMSecs(std::llround(*seconds * 1000.0));
}

// The strings in these tables are the keys on disk, so changing one changes the file format even
// if the member keeps its name. The frame is left out here, as the date is from the layout table;
// their coders further down add them.
const auto savedWindowFields = std::tuple{
    field("bundleID", &SavedWindow::bundleID),
    field("appName", &SavedWindow::appName),
    field("title", &SavedWindow::title),
    field("axIdentifier", &SavedWindow::axIdentifier, Presence::omittable),
    field("order", &SavedWindow::order),
    field("displayUUID", &SavedWindow::displayUUID),
    field("desktop", &SavedWindow::desktop, Presence::omittable),
};

const auto windowLayoutFields = std::tuple{
    field("id", &WindowLayout::id),
    field("name", &WindowLayout::name),
    field("setupID", &WindowLayout::setupID),
    field("windows", &WindowLayout::windows),
};

const auto layoutProfileFields = std::tuple{
    field("id", &LayoutProfile::id),
    field("name", &LayoutProfile::name),
    field("main", &LayoutProfile::main, Presence::omittable),
};

const auto layoutFileFields = std::tuple{
    field("profiles", &LayoutStore::File::profiles),
    field("layouts", &LayoutStore::File::layouts),
};

// The fields of a table plus one coded apart, as one object; undefined on failure.
template <class Record, class Fields, class Extra>
QJsonValue encodeWith(const Record& record, const Fields& fields, const char* key, Extra extra,
                      CodingContext& context)
{
    // The context is asked after each stage, as the returned value alone does not tell a failure
    // from a result. LayoutStore::encode() judges the whole file in the same way.
    const QJsonValue encoded = encodeFields(record, fields, context);
    if (context.failed())
        return {};
    QJsonObject object = encoded.toObject();
    const QJsonValue value = extra(context);
    if (context.failed())
        return {};
    object.insert(QLatin1String(key), value);
    return object;
}

// Not owned. Null makes shared() fall back to the program's own store.
LayoutStore* installedLayoutStore = nullptr;

} // namespace

QJsonValue Coding<SavedWindow>::encode(const SavedWindow& value, CodingContext& context)
{
    return encodeWith(
        value, savedWindowFields, "frame",
        [&](CodingContext& c) { return encodeFrame(value.frame, c); }, context);
}

std::optional<SavedWindow> Coding<SavedWindow>::decode(const QJsonValue& json,
                                                       CodingContext& context)
{
    std::optional<SavedWindow> window = decodeFields<SavedWindow>(json, savedWindowFields, context);
    if (!window)
        return std::nullopt;
    std::optional<QRectF> frame = decodeFrame(json.toObject(), context);
    if (!frame)
        return std::nullopt;
    // Set only once both the table fields and the frame have decoded, so a window with a missing
    // or malformed frame is refused as a whole.
    window->frame = *frame;
    return window;
}

QJsonValue Coding<WindowLayout>::encode(const WindowLayout& value, CodingContext& context)
{
    return encodeWith(
        value, windowLayoutFields, "date",
        [&](CodingContext& c) { return encodeDate(value.date, c); }, context);
}

std::optional<WindowLayout> Coding<WindowLayout>::decode(const QJsonValue& json,
                                                         CodingContext& context)
{
    std::optional<WindowLayout> layout =
        decodeFields<WindowLayout>(json, windowLayoutFields, context);
    if (!layout)
        return std::nullopt;
    std::optional<QDateTime> date = decodeDate(json.toObject(), context);
    if (!date)
        return std::nullopt;
    layout->date = *date;
    return layout;
}

// Nothing in a profile is coded apart, so the table alone is enough.
TAVELIN_FIELD_CODING(LayoutProfile, layoutProfileFields)

// --- The store ------------------------------------------------------------------------------

LayoutStore& LayoutStore::shared()
{
    // Looked up on each call, so an installed store takes effect from the next one. The program's
    // own store is built on first need; if another is installed before that, the file in the
    // support directory is not read here.
    if (installedLayoutStore)
        return *installedLayoutStore;
    // The program's store lives as long as the program.
    static LayoutStore* const own =
        new LayoutStore(PrefsStore::supportDirectory(), platform::Platform::current().clock());
    return *own;
}

void LayoutStore::install(LayoutStore* instance)
{
    installedLayoutStore = instance;
}

LayoutStore::LayoutStore(const QString& folder, const platform::Clock& clock, FileMover moveFile)
    : folder_(folder), moveFile_(std::move(moveFile))
{
    // QFile::rename refuses a target that already exists, so this default cannot replace an
    // earlier set-aside file even if one appears after the name was chosen.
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
        Log::error(QStringLiteral("Window layouts not saved: ") + error);
    });
    // A store built without an application object gets no flush at quitting from here.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &LayoutStore::flush);
    // Last, because setting a broken file aside needs moveFile_. The clock is used only during
    // this call and is not kept.
    load(clock);
}

QString LayoutStore::filePath() const
{
    return folder_ + QLatin1Char('/') + QLatin1String(fileName);
}

void LayoutStore::load(const platform::Clock& clock)
{
    // The setters below go through save(), which returns at once while this is set; otherwise
    // loading would write back, and the first setter would do so while the layouts were still
    // empty.
    loading_ = true;
    profiles_.clear();
    layouts_.clear();

    QFile file(filePath());
    // With no file the store starts empty and may write. A file that exists but cannot be opened
    // is treated like one that does not decode.
    if (file.exists()) {
        std::optional<File> decoded;
        if (file.open(QIODevice::ReadOnly))
            decoded = decode(file.readAll());
        file.close();
        if (decoded) {
            setProfiles(std::move(decoded->profiles));
            setLayouts(std::move(decoded->layouts));
        } else {
            // The store starts empty; the file is kept apart so the next save cannot lose it.
            brokenBackup_ = setAsideUnreadableFile(clock);
            // Blocked only if the move failed, since the unreadable file then still lies at the
            // path save() writes to.
            writesBlocked_ = !brokenBackup_.has_value();
        }
    }
    loading_ = false;
}

std::optional<QString> LayoutStore::setAsideUnreadableFile(const platform::Clock& clock)
{
    const QString stamp =
        clock.wallNow().toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QString base = filePath() + QLatin1String(".broken-") + stamp;
    // An earlier set-aside file of the same second is never overwritten.
    QString target = base;
    // exists() follows links and is false for a dangling one, hence the second test. For a stamp
    // ending in 141530 the names tried are that one, then the same with -2, then -3.
    for (int counter = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++counter)
        target = base + QLatin1Char('-') + QString::number(counter);

    // Silently: the store simply starts empty.
    QString error;
    if (!moveFile_(filePath(), target, &error))
        return std::nullopt;
    return target;
}

void LayoutStore::setProfiles(QList<LayoutProfile> profiles)
{
    profiles_ = std::move(profiles);
    // The new list is in place before saving and before the signal, so a receiver of changed()
    // reads the new state. An equal list is saved and announced too.
    save();
    emit changed();
}

void LayoutStore::setLayouts(QList<WindowLayout> layouts)
{
    layouts_ = std::move(layouts);
    save();
    emit changed();
}

// Not a mere getter: for an unknown set-up it appends a profile, which saves and emits changed().
// That profile has no main layout, so callers must test main before using it.
LayoutProfile LayoutStore::currentProfile()
{
    const ScreenSetup setup = ScreenSetup::current();
    for (const LayoutProfile& profile : profiles_) {
        if (profile.id == setup.id)
            return profile;
    }
    LayoutProfile profile{setup.id, setup.name, std::nullopt};
    QList<LayoutProfile> profiles = profiles_;
    profiles.append(profile);
    setProfiles(std::move(profiles));
    return profile;
}

void LayoutStore::setMain(const WindowLayout& layout, const QString& profileID)
{
    // Changes a copy and goes through setProfiles() to get the save and the signal. Only the first
    // profile with the id is changed; an unknown id does nothing, with no save and no signal.
    for (qsizetype index = 0; index < profiles_.size(); ++index) {
        if (profiles_.at(index).id == profileID) {
            QList<LayoutProfile> profiles = profiles_;
            profiles[index].main = layout;
            setProfiles(std::move(profiles));
            return;
        }
    }
}

void LayoutStore::save()
{
    if (loading_)
        return;
    const QString failed = QStringLiteral("Window layouts not saved: ");
    if (writesBlocked_) {
        Log::error(failed + QStringLiteral("the unreadable file could not be set aside"));
        return;
    }
    QString error;
    // Both lists go into each write, whichever one changed. If encoding fails nothing is handed to
    // the writer, so the last written file stays as it was.
    const std::optional<QByteArray> data = encode({profiles_, layouts_}, &error);
    if (!data) {
        Log::error(failed + error);
        return;
    }
    // Errors in the writing itself are not returned here; they arrive through the writer's failed
    // signal, connected in the constructor.
    writer_.write(filePath(), *data, {privateLayoutsFile, {}});
}

void LayoutStore::flush()
{
    writer_.flush();
}

std::optional<QByteArray> LayoutStore::encode(const File& file, QString* error)
{
    CodingContext context;
    const QJsonValue json = encodeFields(file, layoutFileFields, context);
    if (context.failed()) {
        // The caller may pass null when it does not need the reason.
        if (error)
            *error = context.error();
        return std::nullopt;
    }
    // QJsonDocument writes object keys sorted.
    return QJsonDocument(json.toObject()).toJson(QJsonDocument::Indented);
}

std::optional<LayoutStore::File> LayoutStore::decode(const QByteArray& data)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    // Valid JSON with a list at the top level is refused as well. The reason for a failure is
    // dropped, since load() only needs to know whether the file was usable.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    CodingContext context;
    return decodeFields<File>(document.object(), layoutFileFields, context);
}
