// The saved window layouts: their JSON form, the file and its store, and the screen set-up's id.
#include "platform/file_writer.h"
#include "platform/sim/sim_system_log.h"
#include "platform/sim/sim_windows.h"
#include "settings/json_coding.h"
#include "support/test_support.h"
#include "platform/linux/qt_displays.h"
#include "windows/layout_store.h"
#include "windows/screen_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QUuid firstLayoutID(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
const QUuid secondLayoutID(QStringLiteral("0B2D3C4E-1111-4222-8333-944455556666"));

// The file counts dates in seconds from the start of 2001 in UTC, while this helper takes
// milliseconds: 726'000'000'500 here is 726000000.5 in the JSON.
QDateTime sinceLayoutOrigin(qint64 milliseconds)
{
    return QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).addMSecs(milliseconds);
}

// Sets both optional members, axIdentifier and desktop, so the encoded window shows all eight
// keys.
SavedWindow fullWindow()
{
    SavedWindow window;
    window.bundleID = QStringLiteral("com.example.editor");
    window.appName = QStringLiteral("Editor");
    window.title = QStringLiteral("notes.txt");
    window.axIdentifier = QStringLiteral("main-window");
    window.order = 2;
    window.frame = QRectF(100, 50, 800, 600);
    window.displayUUID = QStringLiteral("display-1");
    window.desktop = 3;
    return window;
}

// Leaves the optional members absent and the texts empty. The frame has a negative and two
// fractional parts that a double holds exactly, so a round trip can be compared with plain
// equality.
SavedWindow bareWindow()
{
    SavedWindow window;
    window.frame = QRectF(-1280.5, 0, 640, 480.25);
    return window;
}

WindowLayout sampleLayout()
{
    return {firstLayoutID,
            QStringLiteral("Desk"),
            sinceLayoutOrigin(726'000'000'500),
            QStringLiteral("display-1|display-2"),
            {fullWindow(), bareWindow()}};
}

// Covers both forms of a profile, with and without a main layout. The named layout differs from
// the main one in id, name and windows, so mixing up the two would show. Its only window is the
// bare one, which is the window that withWindowMember edits.
LayoutStore::File sampleFile()
{
    WindowLayout named = sampleLayout();
    named.id = secondLayoutID;
    named.name = QStringLiteral("Reading");
    named.windows = {bareWindow()};
    return {{{QStringLiteral("display-1|display-2"), QStringLiteral("Built-in + Studio"),
              sampleLayout()},
             {QStringLiteral("display-7"), QStringLiteral("Projector"), std::nullopt}},
            {named}};
}

// Comparing parsed objects ignores spacing and member order. Text that is not a JSON object comes
// back as an empty object, not as an error.
QJsonObject objectOf(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// Without a number the screen stands for the main display. The x position sets screens side by
// side; each is 1440 by 900 and wholly visible.
platform::Display namedScreen(std::optional<quint32> number, const QString& name, qreal x = 0)
{
    platform::Display display;
    display.frame = QRectF(x, 0, 1440, 900);
    display.visibleFrame = display.frame;
    display.number = number;
    display.name = name;
    return display;
}

// How often a store told its observers of a change.
struct ChangeCount {
    explicit ChangeCount(LayoutStore& store)
    {
        // The lambda holds the address of this counter while the connection lasts as long as the
        // store. The counter must therefore stay where it is and outlive the last change; a copy
        // would not be counted into.
        QObject::connect(&store, &LayoutStore::changed, &store, [this] { ++count; });
    }
    int count = 0;
};

class FakeDisplayUUIDs final : public DisplayUUIDs {
public:
    std::optional<QUuid> uuid(quint32 display) override
    {
        // A number not in the table gives no UUID, which sends ScreenSetup to its fallbacks, the
        // placement and then the display number. The table starts empty, so that is the case for
        // every screen until a test fills it.
        const auto found = known.constFind(display);
        return found == known.constEnd() ? std::nullopt : std::optional<QUuid>(*found);
    }
    QHash<quint32, QUuid> known;
};

class LayoutStoreTest : public testing_support::SimDesktopTest {
protected:
    // The member exists before this body runs and is still alive in the destructor's body, so the
    // installed pointer is withdrawn before the table is destroyed.
    LayoutStoreTest() { DisplayUUIDs::install(&uuids_); }
    ~LayoutStoreTest() override { DisplayUUIDs::install(nullptr); }

    QString folder() const { return root() + QStringLiteral("/Ostrevin"); }
    QString path(const QString& name = QString::fromLatin1(LayoutStore::fileName)) const
    {
        return folder() + QLatin1Char('/') + name;
    }
    // A test that needs a file on the disk writes it before calling this. The mover is what sets
    // an unreadable file aside; by default an empty one is passed.
    std::unique_ptr<LayoutStore> open(LayoutStore::FileMover mover = {})
    {
        return std::make_unique<LayoutStore>(folder(), platform().clock(), std::move(mover));
    }
    // The assertions leave only this helper, not the calling test. The data reaches the disk when
    // the local QFile closes at the end of the scope.
    void write(const QByteArray& data)
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile out(path());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(data);
    }
    // Whether the file is on the disk, once every write asked for has landed.
    bool written() const
    {
        platform::FileWriter::flushAll();
        return QFileInfo::exists(path());
    }
    // Waits for pending writes first, so the result is the last state asked for. A missing file
    // and an empty one both read as empty bytes; written() tells them apart.
    QByteArray read(const QString& name = QString::fromLatin1(LayoutStore::fileName)) const
    {
        platform::FileWriter::flushAll();
        QFile in(path(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    QStringList setAsideFiles() const
    {
        return QDir(folder()).entryList({QStringLiteral("window-layouts.json.broken-*")},
                                        QDir::Files);
    }
    // Reads the clock the store is given, in local time and to the second, which yields the suffix
    // the store puts on a file it sets aside.
    QString stamp()
    {
        return platform().clock().wallNow().toLocalTime().toString(
            QStringLiteral("yyyy-MM-dd-HHmmss"));
    }
    QStringList errors() { return desktop().systemLog().errors(); }
    // The main display's number matters only for a screen that has none of its own, and it need
    // not belong to a screen in the list.
    void setScreens(QList<platform::Display> screens, quint32 mainDisplay = 1)
    {
        desktop().displays().setScreens(std::move(screens));
        desktop().displays().setMainDisplayID(mainDisplay);
    }

    FakeDisplayUUIDs uuids_;
};

// --- JSON form ------------------------------------------------------------------------------

TEST_F(LayoutStoreTest, AWindowIsWrittenWithSortedKeysItsFrameAsTwoListsAndComesBackEqual)
{
    const std::optional<QByteArray> data = LayoutStore::encode({{}, {sampleLayout()}});
    ASSERT_TRUE(data);
    const QJsonObject layout = objectOf(*data)[QLatin1String("layouts")][0].toObject();
    EXPECT_EQ(layout[QLatin1String("windows")][0].toObject(), objectOf(R"({
        "appName": "Editor", "axIdentifier": "main-window", "bundleID": "com.example.editor",
        "desktop": 3, "displayUUID": "display-1", "frame": [[100, 50], [800, 600]],
        "order": 2, "title": "notes.txt"})"));
    // The id is written in upper case without the braces that QUuid puts round its text by
    // default.
    EXPECT_EQ(layout[QLatin1String("id")].toString(),
              QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    EXPECT_EQ(layout[QLatin1String("date")].toDouble(), 726'000'000.5);

    // Pretty printed, each object's members in alphabetical order.
    const QString text = QString::fromUtf8(*data);
    EXPECT_TRUE(text.contains(QLatin1String("\n    \"layouts\": [")));
    // Starting at -1 makes a missing key fail too, since indexOf then returns -1, which is not
    // greater. The search finds the first occurrence of each key, and that lies in the full window
    // because it comes first in the layout.
    qsizetype previous = -1;
    for (const char* key : {"appName", "axIdentifier", "bundleID", "desktop", "displayUUID",
                            "frame", "order", "title"}) {
        const qsizetype at = text.indexOf(QLatin1String("\"%1\"").arg(QLatin1String(key)));
        EXPECT_GT(at, previous) << key;
        previous = at;
    }

    const std::optional<LayoutStore::File> back = LayoutStore::decode(*data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->layouts, QList<WindowLayout>{sampleLayout()});
}

TEST_F(LayoutStoreTest, AbsentOptionalMembersAreLeftOutAndReadBackAsAbsent)
{
    const std::optional<QByteArray> data = LayoutStore::encode(sampleFile());
    ASSERT_TRUE(data);
    const QJsonObject file = objectOf(*data);
    // The absent main layout leaves no "main" key at all, not a null.
    EXPECT_EQ(file[QLatin1String("profiles")][1].toObject(),
              objectOf(R"({"id": "display-7", "name": "Projector"})"));
    // Empty texts and an order of 0 are values and are written; only axIdentifier and desktop,
    // which are absent here, are left out.
    EXPECT_EQ(file[QLatin1String("layouts")][0][QLatin1String("windows")][0].toObject(),
              objectOf(R"({"appName": "", "bundleID": "", "displayUUID": "",
                           "frame": [[-1280.5, 0], [640, 480.25]], "order": 0, "title": ""})"));
    const std::optional<LayoutStore::File> back = LayoutStore::decode(*data);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, sampleFile());
}

TEST_F(LayoutStoreTest, ReadingAcceptsWhatAnyWriterMayLeave)
{
    // Nulls for optional members, unknown members, an integral date, a lower-case id.
    const std::optional<LayoutStore::File> file = LayoutStore::decode(R"({
        "version": 9,
        "profiles": [{"id": "A", "name": "One", "main": null, "colour": "red"}],
        "layouts": [{"id": "6f9619ff-8b86-d011-b42d-00c04fc964ff", "name": "N", "date": 60,
                     "setupID": "A", "windows": [{"appName": "", "bundleID": "", "title": "",
                     "axIdentifier": null, "desktop": null, "order": 1.0, "displayUUID": "",
                     "frame": [[1, 2], [3, 4]], "extra": [1]}]}]})");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->profiles.size(), 1);
    EXPECT_FALSE(file->profiles[0].main);
    ASSERT_EQ(file->layouts.size(), 1);
    const WindowLayout& layout = file->layouts[0];
    EXPECT_EQ(layout.id, firstLayoutID);
    // The whole number 60 is read as seconds, so it equals 60'000 milliseconds after the origin.
    EXPECT_EQ(layout.date, sinceLayoutOrigin(60'000));
    ASSERT_EQ(layout.windows.size(), 1);
    // 1.0 counts as a whole number; 1.5 is refused in the malformed cases of the next test.
    EXPECT_EQ(layout.windows[0].order, 1);
    EXPECT_EQ(layout.windows[0].frame, QRectF(1, 2, 3, 4));
    EXPECT_FALSE(layout.windows[0].axIdentifier);
    EXPECT_FALSE(layout.windows[0].desktop);
}

// Replaces the member at `key` of the first window of the first named layout (undefined:
// removes it).
QByteArray withWindowMember(const QString& key, const QJsonValue& value)
{
    // Qt's JSON containers hand out copies, so each level is taken out, changed and then put back
    // from the inside outwards. Missing one of the steps back would leave the file unchanged, and
    // a decoding test would then be fed valid data.
    QJsonObject file = objectOf(*LayoutStore::encode(sampleFile()));
    QJsonArray layouts = file[QLatin1String("layouts")].toArray();
    QJsonObject layout = layouts[0].toObject();
    QJsonArray windows = layout[QLatin1String("windows")].toArray();
    QJsonObject window = windows[0].toObject();
    if (value.isUndefined())
        window.remove(key);
    else
        window[key] = value;
    windows[0] = window;
    layout[QLatin1String("windows")] = windows;
    layouts[0] = layout;
    file[QLatin1String("layouts")] = layouts;
    return QJsonDocument(file).toJson();
}

TEST_F(LayoutStoreTest, AnythingMissingOrMalformedAnywhereFailsTheWholeFile)
{
    const QJsonValue undefinedValue(QJsonValue::Undefined);
    // The text is wrapped in a list and taken out again as element 0, so lists and objects come
    // back the same way, as a plain value.
    const auto parsed = [](const char* text) {
        return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
    };
    // The window cases break one member deep inside a file that is otherwise valid, so they show
    // that nothing is salvaged from the rest. Null is refused for the title, a required member,
    // though it is accepted for optional ones; an optional member that is present must still have
    // the right type.
    struct Case {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"not JSON", "{ \"profiles\": ["},
        {"empty", ""},
        {"a list at the top", "[]"},
        {"no layouts", R"({"profiles": []})"},
        {"no profiles", R"({"layouts": []})"},
        {"profiles not a list", R"({"profiles": {}, "layouts": []})"},
        {"a profile without a name", R"({"profiles": [{"id": "A"}], "layouts": []})"},
        {"a main that is not a layout", R"({"profiles": [{"id": "A", "name": "", "main": 3}],
                                            "layouts": []})"},
        {"window without order", withWindowMember(QStringLiteral("order"), undefinedValue)},
        {"window without title", withWindowMember(QStringLiteral("title"), undefinedValue)},
        {"window without frame", withWindowMember(QStringLiteral("frame"), undefinedValue)},
        {"title a number", withWindowMember(QStringLiteral("title"), 4)},
        {"title null", withWindowMember(QStringLiteral("title"), QJsonValue::Null)},
        {"order not whole", withWindowMember(QStringLiteral("order"), 1.5)},
        {"desktop a text", withWindowMember(QStringLiteral("desktop"), QStringLiteral("2"))},
        {"frame flat", withWindowMember(QStringLiteral("frame"), parsed("[1, 2, 3, 4]"))},
        {"frame one list", withWindowMember(QStringLiteral("frame"), parsed("[[1, 2]]"))},
        {"frame short size", withWindowMember(QStringLiteral("frame"), parsed("[[1, 2], [3]]"))},
        {"frame with a text",
         withWindowMember(QStringLiteral("frame"), parsed(R"([[1, "2"], [3, 4]])"))},
        {"frame an object",
         withWindowMember(QStringLiteral("frame"), parsed(R"({"x": 1, "y": 2})"))},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_FALSE(LayoutStore::decode(each.data));
    }

    // The layout's own members.
    const QJsonObject good = objectOf(*LayoutStore::encode(sampleFile()));
    // Each call starts from a fresh copy of the good file, so a case breaks exactly one member and
    // the changes do not add up.
    const auto withLayoutMember = [&](const QString& key, const QJsonValue& value) {
        QJsonObject file = good;
        QJsonArray layouts = file[QLatin1String("layouts")].toArray();
        QJsonObject layout = layouts[0].toObject();
        if (value.isUndefined())
            layout.remove(key);
        else
            layout[key] = value;
        layouts[0] = layout;
        file[QLatin1String("layouts")] = layouts;
        return QJsonDocument(file).toJson();
    };
    // 1e300 is a valid JSON number, but as seconds it is far beyond what a 64-bit count of
    // milliseconds can hold, so it has to be refused rather than converted.
    const struct {
        const char* key;
        QJsonValue value;
    } layoutCases[] = {
        {"date", undefinedValue},
        {"date", QStringLiteral("2024-01-01")},
        {"date", 1e300},
        {"id", QStringLiteral("layout-1")},
        {"id", undefinedValue},
        {"setupID", undefinedValue},
        {"windows", QJsonValue::Null},
    };
    for (const auto& each : layoutCases) {
        // A JSON document holds only a list or an object, so the value is wrapped in a list for
        // printing. An undefined value shows as null there.
        SCOPED_TRACE(std::string(each.key) + " " +
                     QJsonDocument(QJsonArray{each.value}).toJson().toStdString());
        EXPECT_FALSE(LayoutStore::decode(withLayoutMember(QLatin1String(each.key), each.value)));
    }
    // The counterpart of the cases above: the unchanged file decodes, so each failure comes from
    // the member that was altered and not from the base.
    EXPECT_TRUE(LayoutStore::decode(QJsonDocument(good).toJson()));
}

TEST_F(LayoutStoreTest, ADateOrFrameThatCannotBeWrittenFailsTheEncodingWithItsPath)
{
    LayoutStore::File file = sampleFile();
    file.layouts[0].date = QDateTime();
    QString error;
    EXPECT_FALSE(LayoutStore::encode(file, &error));
    EXPECT_EQ(error, QStringLiteral("layouts[0].date: invalid date"));

    // Starts again from a good file; otherwise the invalid date would remain and could hide the
    // fault in the frame.
    file = sampleFile();
    // JSON has no form for NaN, so the encoding must fail instead of writing a file that could not
    // be read back.
    file.layouts[0].windows[0].frame.setWidth(qQNaN());
    EXPECT_FALSE(LayoutStore::encode(file, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("layouts[0].windows[0].frame")))
        << error.toStdString();
}

// --- Screen set-up --------------------------------------------------------------------------

TEST_F(LayoutStoreTest, TheSetUpIdDoesNotDependOnScreenOrderOrTheMainDisplay)
{
    // Display 1 gets the UUID that sorts last. Listing it first therefore shows that the id is
    // sorted by UUID and not by number or by position.
    uuids_.known = {{1, QUuid(QStringLiteral("{b0000000-0000-0000-0000-00000000000b}"))},
                    {2, QUuid(QStringLiteral("{a0000000-0000-0000-0000-00000000000a}"))}};
    const QString both =
        QStringLiteral("A0000000-0000-0000-0000-00000000000A|B0000000-0000-0000-0000-00000000000B");
    const auto builtIn = namedScreen(1, QStringLiteral("Built-in"));
    const auto studio = namedScreen(2, QStringLiteral("Studio"), 1440);
    // The id is sorted but the name follows the listed order, so the third case has the same id as
    // the first and a name the other way round. With no screens both are empty.
    struct Case {
        QList<platform::Display> screens;
        quint32 mainDisplay;
        ScreenSetup expected;
    } cases[] = {
        {{builtIn, studio}, 1, {both, QStringLiteral("Built-in + Studio")}},
        {{builtIn, studio}, 2, {both, QStringLiteral("Built-in + Studio")}},
        {{studio, builtIn}, 1, {both, QStringLiteral("Studio + Built-in")}},
        {{studio}, 2, {QStringLiteral("A0000000-0000-0000-0000-00000000000A"), "Studio"}},
        {{}, 1, {QString(), QString()}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.expected.name.toStdString());
        setScreens(each.screens, each.mainDisplay);
        EXPECT_EQ(ScreenSetup::current(), each.expected);
    }
}

TEST_F(LayoutStoreTest, ADisplayWithoutAUuidIsNamedByItsNumber)
{
    uuids_.known = {{5, QUuid(QStringLiteral("{c0000000-0000-0000-0000-00000000000c}"))}};
    EXPECT_EQ(ScreenSetup::uuid(12), QStringLiteral("display-12"));
    EXPECT_EQ(ScreenSetup::uuid(5), QStringLiteral("C0000000-0000-0000-0000-00000000000C"));
    // A screen without a number stands for the main display. "d" sorts after the digits.
    setScreens({namedScreen(12, QStringLiteral("Left")), namedScreen(std::nullopt, "Right", 1440),
                namedScreen(5, QStringLiteral("Far"), 2880)},
               40);
    // The screen without a number takes 40 from the main display set above, although no listed
    // screen has that number. The parts are sorted as text, with the upper-case UUID ahead of both
    // "display-" names.
    EXPECT_EQ(ScreenSetup::current().id,
              QStringLiteral("C0000000-0000-0000-0000-00000000000C|display-12|display-40"));
}

TEST_F(LayoutStoreTest, WithoutAUuidAScreenIsKnownByItsMonitorsSizeAndPlace)
{
    uuids_.known = {{5, QUuid(QStringLiteral("{c0000000-0000-0000-0000-00000000000c}"))}};
    // The id is taken from the placement text and not from the frame. In the case of the second
    // monitor moved left both frames start at x = 0, and only the placements differ.
    const auto placed = [](std::optional<quint32> number, const char* placement, qreal x = 0) {
        platform::Display display = namedScreen(number, QStringLiteral("Screen"), x);
        display.placement = QString::fromLatin1(placement);
        return display;
    };
    // The parts are sorted as text, so "1280x1024+1920+0" comes before "1920x1080+0+0" whichever
    // display carries it. The numbers 1 and 2 swap monitors between the two-monitor cases without
    // changing the id.
    const struct {
        const char* what;
        QList<platform::Display> screens;
        QString id;
    } cases[] = {
        {"one monitor", {placed(1, "1920x1080+0+0")}, QStringLiteral("1920x1080+0+0")},
        // The same monitors listed the other way round (another primary) are the same set-up.
        {"two monitors", {placed(1, "1920x1080+0+0"), placed(2, "1280x1024+1920+0", 1920)},
         QStringLiteral("1280x1024+1920+0|1920x1080+0+0")},
        {"two monitors, the other first",
         {placed(1, "1280x1024+1920+0", 1920), placed(2, "1920x1080+0+0")},
         QStringLiteral("1280x1024+1920+0|1920x1080+0+0")},
        // A monitor moved or resized is another set-up.
        {"the second moved left", {placed(1, "1920x1080+1280+0"), placed(2, "1280x1024+0+0")},
         QStringLiteral("1280x1024+0+0|1920x1080+1280+0")},
        // A UUID the system keeps wins; a screen with no placement keeps its number.
        {"a known UUID", {placed(5, "1920x1080+0+0")},
         QStringLiteral("C0000000-0000-0000-0000-00000000000C")},
        {"no placement", {placed(3, "")}, QStringLiteral("display-3")},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        setScreens(each.screens, 1);
        EXPECT_EQ(ScreenSetup::current().id, each.id);
    }
}

TEST_F(LayoutStoreTest, AMonitorsPlacementIsItsSizeAndPlaceInDevicePixels)
{
    // Size and position are both multiplied by the scale: at 2, a width of 1920 becomes 3840 and
    // an x of 1440 becomes 2880. Each offset carries its own sign, so -1280 and -200 read
    // "-1280-200" with no plus.
    const struct {
        QRect geometry; // in Qt's pixels, y down
        double scale;
        const char* placement;
    } cases[] = {
        {{0, 0, 1920, 1080}, 1, "1920x1080+0+0"},
        {{1920, 0, 1280, 1024}, 1, "1280x1024+1920+0"},
        // A monitor above or left of the primary one.
        {{-1280, -200, 1280, 1024}, 1, "1280x1024-1280-200"},
        // Qt counts a scaled monitor in its own, larger pixels.
        {{1440, 0, 1920, 1080}, 2, "3840x2160+2880+0"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(platform::QtDisplays::placementOf(each.geometry, each.scale),
                  QLatin1String(each.placement));
}

// --- The store ------------------------------------------------------------------------------

TEST_F(LayoutStoreTest, WithoutAFileTheStoreStartsEmptyAndWritesNothingUntilAChange)
{
    auto store = open();
    EXPECT_TRUE(store->profiles().isEmpty());
    EXPECT_TRUE(store->layouts().isEmpty());
    EXPECT_FALSE(written());

    // Attached after the store is open, so only the changes that the test itself makes are
    // counted.
    const ChangeCount changes(*store);
    store->setLayouts({sampleLayout()});
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(read(), *LayoutStore::encode({{}, {sampleLayout()}}));
    // Saved layouts hold window titles, so neither the group nor other users may read the file.
    EXPECT_EQ(QFile::permissions(path()) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(LayoutStoreTest, LoadingReadsTheFileWithoutRewritingIt)
{
    // Compact JSON: a write would have pretty-printed it.
    write(
        QJsonDocument(objectOf(*LayoutStore::encode(sampleFile()))).toJson(QJsonDocument::Compact));
    // Kept as raw bytes: the comparison after opening would notice even a rewrite that changed
    // nothing but the spacing.
    const QByteArray before = read();
    auto store = open();
    EXPECT_EQ(store->profiles(), sampleFile().profiles);
    EXPECT_EQ(store->layouts(), sampleFile().layouts);
    EXPECT_EQ(read(), before);
    EXPECT_FALSE(store->brokenBackup());

    // Written back, the members that were absent stay absent.
    store->setLayouts(store->layouts());
    // Compared as objects because the store writes pretty-printed text, so the bytes differ from
    // the compact original.
    EXPECT_EQ(objectOf(read()), objectOf(before));
}

TEST_F(LayoutStoreTest, TheCurrentProfileIsMadeOnceForANewSetUp)
{
    setScreens({namedScreen(3, QStringLiteral("Wide"))}, 3);
    auto store = open();
    const ChangeCount changes(*store);

    // The first call for an unknown set-up adds a profile, announces the change and saves it;
    // later calls for the same set-up only look it up.
    const LayoutProfile first = store->currentProfile();
    EXPECT_EQ(first, (LayoutProfile{QStringLiteral("display-3"), QStringLiteral("Wide"), {}}));
    EXPECT_EQ(changes.count, 1);
    // The check also waits for the pending write. Without that, the write could land after the
    // removal and look like a second save.
    ASSERT_TRUE(written());
    // With the file gone, any further save would bring it back, which is how the test sees that
    // the second call writes nothing.
    ASSERT_TRUE(QFile::remove(path()));

    EXPECT_EQ(store->currentProfile(), first);
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(written());
    EXPECT_EQ(store->profiles(), QList<LayoutProfile>{first});

    // The name is the one of the first sight, even when the screen is renamed.
    setScreens({namedScreen(3, QStringLiteral("Renamed"))}, 3);
    // The set-up is matched by its id, "display-3", which the new screen name does not alter.
    EXPECT_EQ(store->currentProfile().name, QStringLiteral("Wide"));
}

TEST_F(LayoutStoreTest, SetMainReplacesTheMainLayoutOfTheFirstMatchingProfileOnly)
{
    // Two profiles of the same set-up: lookups take the first.
    write(R"({"layouts": [], "profiles": [
        {"id": "display-1", "name": "First"}, {"id": "display-9", "name": "Other"},
        {"id": "display-1", "name": "Second"}]})");
    auto store = open();
    // Loading keeps both profiles with the same id; duplicates are neither merged nor dropped.
    ASSERT_EQ(store->profiles().size(), 3);
    setScreens({namedScreen(1, QStringLiteral("Anything"))});
    EXPECT_EQ(store->currentProfile().name, QStringLiteral("First"));
    EXPECT_EQ(store->profiles().size(), 3);

    const ChangeCount changes(*store);
    WindowLayout layout = sampleLayout();
    layout.setupID = QStringLiteral("display-1");
    // The second argument picks the profile. The layout goes to "First" alone, and "Second" keeps
    // no main layout although its id matches as well.
    store->setMain(layout, QStringLiteral("display-1"));
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(store->profiles()[0].main, layout);
    EXPECT_FALSE(store->profiles()[1].main);
    EXPECT_FALSE(store->profiles()[2].main);
    EXPECT_EQ(LayoutStore::decode(read())->profiles, store->profiles());

    // An unknown profile: no change, no write, no message.
    ASSERT_TRUE(QFile::remove(path()));
    store->setMain(sampleLayout(), QStringLiteral("display-2"));
    EXPECT_EQ(changes.count, 1);
    EXPECT_FALSE(written());
    EXPECT_EQ(store->profiles()[0].main, layout);
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(LayoutStoreTest, AFailedWriteIsLoggedAndTheListsStayInMemory)
{
    // The folder's place is taken by a file.
    ASSERT_TRUE(QDir().mkpath(root()));
    // A plain file at the folder's path means the folder cannot be made, so every save fails
    // whatever the user's rights are.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto store = open();
    store->setLayouts({sampleLayout()});
    EXPECT_EQ(store->layouts(), QList<WindowLayout>{sampleLayout()});
    // Writing happens apart from the call that asks for it, so the error can be expected in the
    // log only after this wait.
    store->flush();
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith(QStringLiteral("Window layouts not saved: ")))
        << errors()[0].toStdString();
}

// --- An unreadable file is set aside --------------------------------------------------------

TEST_F(LayoutStoreTest, AnUnreadableFileIsSetAsideBeforeTheNextSaveCanReplaceIt)
{
    // The text is well-formed JSON that merely lacks one required member, so being set aside does
    // not depend on broken syntax.
    const QByteArray broken = withWindowMember(QStringLiteral("order"), QJsonValue::Undefined);
    write(broken);
    auto store = open();
    EXPECT_TRUE(store->profiles().isEmpty());
    EXPECT_TRUE(store->layouts().isEmpty());

    const QString kept = QStringLiteral("window-layouts.json.broken-") + stamp();
    EXPECT_EQ(setAsideFiles(), QStringList{kept});
    ASSERT_TRUE(store->brokenBackup());
    EXPECT_EQ(*store->brokenBackup(), path(kept));
    EXPECT_EQ(read(kept), broken);
    // The file was moved, not copied, which leaves its usual name free for the next save.
    EXPECT_FALSE(written());
    // Nothing is said of it.
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();

    // The next save writes a new file beside it.
    setScreens({namedScreen(1, QStringLiteral("Main"))});
    // Called for its side effect: the store is empty, so this makes a profile and thereby triggers
    // a save.
    store->currentProfile();
    EXPECT_EQ(LayoutStore::decode(read())->profiles.size(), 1);
    EXPECT_EQ(read(kept), broken);
}

TEST_F(LayoutStoreTest, AnEarlierSetAsideFileOfTheSameSecondIsKept)
{
    const QString kept = QStringLiteral("window-layouts.json.broken-") + stamp();
    // The helper writes only to the usual name, so the earlier file is written there and then
    // renamed to the name the store would pick first.
    write("earlier");
    ASSERT_TRUE(QFile::rename(path(), path(kept)));
    write("{ not json");
    auto store = open();
    EXPECT_EQ(read(kept), QByteArray("earlier"));
    ASSERT_TRUE(store->brokenBackup());
    // The name for this second is taken, so the store adds "-2" instead of replacing the earlier
    // file.
    EXPECT_EQ(*store->brokenBackup(), path(kept + QStringLiteral("-2")));
    EXPECT_EQ(read(kept + QStringLiteral("-2")), QByteArray("{ not json"));
}

TEST_F(LayoutStoreTest, AnUnreadableFileThatCannotBeSetAsideIsNeverOverwritten)
{
    write("[]");
    // This mover refuses each move: it returns false and gives its reason through the last
    // parameter, leaving the unreadable file in place.
    auto store = open([](const QString&, const QString&, QString* error) {
        *error = QStringLiteral("Permission denied");
        return false;
    });
    EXPECT_FALSE(store->brokenBackup());
    const ChangeCount changes(*store);
    // The change is kept in memory and announced as usual; only the write is held back, because it
    // would destroy the one copy of the unreadable file.
    store->setLayouts({sampleLayout()});
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(store->layouts(), QList<WindowLayout>{sampleLayout()});
    EXPECT_EQ(read(), QByteArray("[]"));
    EXPECT_TRUE(setAsideFiles().isEmpty());
    // Only the save that did not happen is told.
    EXPECT_EQ(errors(), (QStringList{QStringLiteral("Window layouts not saved: the unreadable "
                                                    "file could not be set aside")}));
}

} // namespace
