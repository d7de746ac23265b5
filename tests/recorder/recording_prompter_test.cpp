/*
 * Checks the prompter's settings file, its store and its scrolling model, from JSON bytes up to
 * the moving text. Plain tests cover decoding, cleaning, counting and scroll arithmetic without a
 * desktop; the fixture tests build a model over a store in the fixture's root folder and drive it
 * with the simulated scheduler. Time there moves through advance(), so offsets and save delays can
 * be compared with exact numbers. Writes may still be under way after the clock has moved, which
 * is why waitForSaves() comes before a delayed save is looked for on disk. Text, speed and layout
 * have to be set before play() can move anything, and twoWords() does that for the scrolling
 * tests.
 */
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_system_log.h"
#include "recorder/recording_prompter.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using PrompterPhase = Recorder::Phase;
using PrompterPage = RecordingPrompterModel::Page;
using PrompterKey = RecordingPrompterModel::KeyAction;
using std::chrono::milliseconds;

constexpr double prompterNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double prompterInfinity = std::numeric_limits<double>::infinity();

// A file that can't be opened and an empty file both give an empty array, so a caller that must
// tell them apart has to check for existence itself.
QByteArray readPrompterFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates what was there, and counts a short write as a failure. The file is closed when the
// QFile goes out of scope, so a later read finds the data.
bool writePrompterFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// --- The file ---------------------------------------------------------------------------------

struct PrompterDecodeCase {
    const char* name;
    // Raw file content as it goes into decode(); the members below are what is expected after
    // cleaned() has run on the result.
    const char* json;
    QString text;
    double fontSize;
    double speed;
    bool mirror;
    bool follows;
    // Number of places left after cleaning, not the number in the JSON: a place with no area is
    // dropped.
    int places;
};

class PrompterDecodeTest : public ::testing::TestWithParam<PrompterDecodeCase> {};

// Decoding and cleaning are checked as one chain, because decode() may hand over out-of-range
// numbers that cleaned() then brings into range.
TEST_P(PrompterDecodeTest, ReadsEachMemberOnItsOwnAndCleansTheRest)
{
    const PrompterDecodeCase& c = GetParam();
    const auto decoded = RecordingPrompterSettings::decode(QByteArray(c.json));
    // Ends the test here if nothing was decoded, since the next line dereferences the optional.
    ASSERT_TRUE(decoded) << c.name;
    const RecordingPrompterSettings settings = decoded->cleaned();
    EXPECT_EQ(settings.text, c.text) << c.name;
    EXPECT_EQ(settings.fontSize, c.fontSize) << c.name;
    EXPECT_EQ(settings.speed, c.speed) << c.name;
    EXPECT_EQ(settings.mirror, c.mirror) << c.name;
    EXPECT_EQ(settings.followsRecording, c.follows) << c.name;
    EXPECT_EQ(settings.places.size(), c.places) << c.name;
}

// A missing, null or wrongly typed member falls back to its default (size 40, speed 150, no
// mirror, following on) without disturbing its neighbours. Numbers out of range go to the nearest
// limit: size 10 becomes 16 and 500 becomes 120, speed 20 becomes 60 and 1000 becomes 250. Places
// are the exception to reading entries singly: one malformed entry empties the whole map, while a
// well-formed one without width is dropped alone.
INSTANTIATE_TEST_SUITE_P(
    Members, PrompterDecodeTest,
    ::testing::Values(
        PrompterDecodeCase{"empty object", "{}", "", 40, 150, false, true, 0},
        PrompterDecodeCase{"all members",
                           R"({"text":"Hi","fontSize":50,"speed":200,"mirror":true,)"
                           R"("followsRecording":false,"places":{"d1":[[10,20],[300,240]]}})",
                           "Hi", 50, 200, true, false, 1},
        PrompterDecodeCase{"small size and slow", R"({"fontSize":10,"speed":20})", "", 16, 60,
                           false, true, 0},
        PrompterDecodeCase{"large size and fast", R"({"fontSize":500,"speed":1000})", "", 120, 250,
                           false, true, 0},
        PrompterDecodeCase{"size as a string", R"({"fontSize":"50","text":"kept"})", "kept", 40,
                           150, false, true, 0},
        PrompterDecodeCase{"null speed", R"({"speed":null,"fontSize":30})", "", 30, 150, false,
                           true, 0},
        PrompterDecodeCase{"text of another type", R"({"text":12,"mirror":true})", "", 40, 150,
                           true, true, 0},
        PrompterDecodeCase{"switches of another type", R"({"mirror":"yes","followsRecording":0})",
                           "", 40, 150, false, true, 0},
        PrompterDecodeCase{"a place without width", R"({"places":{"d1":[[10,20],[0,240]]}})", "",
                           40, 150, false, true, 0},
        PrompterDecodeCase{"a negative width still has an area",
                           R"({"places":{"d1":[[10,20],[-300,240]]}})", "", 40, 150, false, true,
                           1},
        PrompterDecodeCase{"one bad place loses them all",
                           R"({"speed":100,"places":{"a":[[1,2],[3,4]],"b":[1,2]}})", "", 40, 100,
                           false, true, 0},
        PrompterDecodeCase{"places of another type", R"({"places":[],"text":"x"})", "x", 40, 150,
                           false, true, 0},
        PrompterDecodeCase{"unknown members are ignored", R"({"colour":"red","speed":90})", "", 40,
                           90, false, true, 0}));

TEST(PrompterFileTest, NotAnObjectIsNoSettings)
{
    // An array, cut-off JSON, an empty file, a number and null all give no settings at all. That
    // differs from "{}", which is a valid object and gives the defaults; the store needs the
    // difference to know when a file is damaged.
    for (const char* json : {"[]", "{\"text\":\"cut", "", "42", "null"})
        EXPECT_FALSE(RecordingPrompterSettings::decode(QByteArray(json))) << json;
}

TEST(PrompterFileTest, WritesAllSixMembersSortedOnOneLine)
{
    // The expected bytes fix the format exactly: keys in alphabetical order, no spaces, and
    // members written even when they hold their defaults.
    EXPECT_EQ(RecordingPrompterSettings().encode(),
              QByteArray(R"({"followsRecording":true,"fontSize":40,"mirror":false,)"
                         R"("places":{},"speed":150,"text":""})"));
    RecordingPrompterSettings settings;
    // The line break and the accented letter must survive the round trip below, although the break
    // may not appear as a raw newline in the output.
    settings.text = QStringLiteral("Bonjour\nà tous");
    // Inserted before "a" so that the sorted output can't be a result of insertion order. A place
    // is written as [[x,y],[width,height]], and negative or fractional coordinates are kept.
    settings.places.insert(QStringLiteral("b"), QRectF(1.5, -2, 300, 240));
    settings.places.insert(QStringLiteral("a"), QRectF(0, 0, 10, 10));
    const QByteArray json = settings.encode();
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_TRUE(json.contains(R"("places":{"a":[[0,0],[10,10]],"b":[[1.5,-2],[300,240]]})"));
    EXPECT_EQ(RecordingPrompterSettings::decode(json), settings);
}

TEST(PrompterFileTest, CleaningRepairsWhatAFileCannotHold)
{
    RecordingPrompterSettings settings;
    settings.fontSize = prompterNaN;
    // A value that isn't finite goes back to the default, not to the nearest limit: an infinite
    // speed becomes 150 where 1000 would become 250.
    settings.speed = prompterInfinity;
    settings.places.insert(QStringLiteral("nan"), QRectF(prompterNaN, 0, 10, 10));
    // No height means no area, so this place is removed just like the one with a NaN coordinate,
    // and "good" stays.
    settings.places.insert(QStringLiteral("flat"), QRectF(0, 0, 10, 0));
    settings.places.insert(QStringLiteral("good"), QRectF(0, 0, 10, 10));
    const RecordingPrompterSettings cleaned = settings.cleaned();
    EXPECT_EQ(cleaned.fontSize, 40);
    EXPECT_EQ(cleaned.speed, 150);
    EXPECT_EQ(cleaned.places.keys(), QStringList{QStringLiteral("good")});
}

// --- The store and the model ------------------------------------------------------------------

class PrompterModelTest : public testing_support::SimDesktopTest {
protected:
    // The Support folder isn't there at the start. A test that puts a file in place first has to
    // create it, while saving creates it by itself.
    QString file() const { return QDir(root()).filePath(QStringLiteral("Support/Prompter.json")); }
    // Gives a new store on the same path with every call, so what a test reads back through
    // another store comes from the disk and not from the model's memory.
    RecordingPrompterStore store() const { return RecordingPrompterStore{file()}; }

    // The model takes its clock and its delayed work from the simulated scheduler, so the save
    // delay and the end of the scroll come due when a test advances time.
    std::unique_ptr<RecordingPrompterModel> make()
    {
        return std::make_unique<RecordingPrompterModel>(store(), platform().scheduler());
    }
    // Two words on a page 100 high with lines of 20, at 150 words a minute: 125 points a
    // second, ending at 80.
    std::unique_ptr<RecordingPrompterModel> twoWords()
    {
        // Two words at 150 a minute take 0.8 seconds, and 100 points in 0.8 seconds give the 125 a
        // second. The end is the page height less one line: 100 - 20 = 80.
        auto model = make();
        model->setText(QStringLiteral("Hello world"));
        model->setSpeed(150);
        model->laidOut(100, 20);
        return model;
    }
    // Works out the position at the model's present time. The offset field in scroll() is where
    // the current movement began, so it doesn't show how far moving text has come.
    double offset(const RecordingPrompterModel& model)
    {
        return model.scroll().offsetAt(model.now());
    }
    // Picks the error entries out of the simulated system log, so that tests can count failures
    // without being upset by other messages.
    QStringList errorLines()
    {
        QStringList lines;
        for (const auto& entry : desktop().systemLog().entries()) {
            if (entry.type == platform::SystemLog::Type::error)
                lines << entry.message;
        }
        return lines;
    }
};

TEST_F(PrompterModelTest, WithoutAFileTheDefaultsLoad)
{
    auto model = make();
    EXPECT_EQ(model->settings(), RecordingPrompterSettings());
    EXPECT_TRUE(model->followsRecording());
    EXPECT_FALSE(model->mirror());
    EXPECT_EQ(model->page(), PrompterPage::reading);
}

TEST_F(PrompterModelTest, AFileThatDoesNotDecodeIsKeptAsideBeforeASaveReplacesIt)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file()).absolutePath()));
    // The closing quote and brace are missing, so the file is no JSON object although the user's
    // script is still readable in it.
    const QByteArray damaged = R"({"text":"A long script that was typed by hand)";
    ASSERT_TRUE(writePrompterFile(file(), damaged));
    // An earlier copy already holds the name. The newly damaged file must replace it, or the
    // latest script would be lost.
    ASSERT_TRUE(writePrompterFile(file() + QStringLiteral(".unreadable"), "older"));

    auto model = make();
    EXPECT_EQ(model->text(), QString());
    // The copy exists as soon as the model has loaded, before any save could overwrite the
    // original.
    EXPECT_EQ(readPrompterFile(file() + QStringLiteral(".unreadable")), damaged);
    EXPECT_EQ(errorLines().size(), 1);

    model->setText(QStringLiteral("New"));
    model->saveNow(true);
    EXPECT_EQ(RecordingPrompterStore{file()}.load().text, QStringLiteral("New"));
    // The save writes the main file and leaves the copy alone, so the damaged script can still be
    // recovered afterwards.
    EXPECT_EQ(readPrompterFile(file() + QStringLiteral(".unreadable")), damaged);
}

TEST_F(PrompterModelTest, SavingCreatesTheFolderAndWritesTheCleanedSettings)
{
    auto model = make();
    model->setText(QStringLiteral("Read me"));
    model->setFontSize(500);
    model->setMirror(true);
    // The rectangle is in desktop coordinates and is stored relative to its display: (110, 220)
    // less the display's origin (100, 200) gives (10, 20). The size stays as it is.
    model->remember(QRectF(110, 220, 300, 240), QStringLiteral("d1"), QRectF(100, 200, 1920, 1080));
    // Skips the half-second delay; the file is read on the next line with no waitForSaves() in
    // between.
    model->saveNow(true);
    const auto saved = RecordingPrompterSettings::decode(readPrompterFile(file()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text, QStringLiteral("Read me"));
    EXPECT_EQ(saved->fontSize, 120);
    EXPECT_TRUE(saved->mirror);
    EXPECT_EQ(saved->places.value(QStringLiteral("d1")), QRectF(10, 20, 300, 240));
    // Neither the group nor other users may read the file, since it holds the user's script.
    EXPECT_EQ(QFileInfo(file()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(PrompterModelTest, ASaveIntoAnUnwritableFolderIsLoggedOnceAndLeavesTheOldFile)
{
    // A file where the folder should be: nothing can be made inside it.
    const QString blocked = QDir(root()).filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(writePrompterFile(blocked, "not a folder"));
    RecordingPrompterStore store{QDir(blocked).filePath(QStringLiteral("Prompter.json"))};
    store.write(RecordingPrompterSettings());
    const QStringList errors = errorLines();
    // Stops the test unless there is exactly one error, which also keeps first() below from being
    // called on an empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("Prompter: not saved: ")));
    EXPECT_EQ(readPrompterFile(blocked), QByteArray("not a folder"));
}

// A change restarts the delay. The changes fall at 0, 200 and 400 ms, so the write is due at 900
// ms: at 899 there is no file, although the first change alone would have been written at 500.
TEST_F(PrompterModelTest, ChangesInABurstAreWrittenOnceHalfASecondAfterTheLast)
{
    auto model = make();
    model->setText(QStringLiteral("one"));
    advance(milliseconds(200));
    model->setText(QStringLiteral("one two"));
    advance(milliseconds(200));
    model->setText(QStringLiteral("one two three"));
    advance(milliseconds(499));
    // Needed before checking that a file is absent, too: without it a write still under way could
    // be missed and the check would pass wrongly.
    RecordingPrompterModel::waitForSaves();
    EXPECT_FALSE(QFileInfo::exists(file()));
    advance(milliseconds(1));
    RecordingPrompterModel::waitForSaves();
    EXPECT_EQ(RecordingPrompterStore{file()}.load().text, QStringLiteral("one two three"));

    // With the file gone, any second write left over from the earlier changes would bring it back
    // and be noticed.
    ASSERT_TRUE(QFile::remove(file()));
    advance(std::chrono::seconds(2));
    RecordingPrompterModel::waitForSaves();
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(PrompterModelTest, RememberingTheSamePlaceAgainSchedulesNoSave)
{
    auto model = make();
    const QRectF display(1920, 0, 1280, 1024);
    // On a display that starts at x = 1920, the panel at x = 2000 is stored at 2000 - 1920 = 80.
    model->remember(QRectF(2000, 100, 300, 200), QStringLiteral("d2"), display);
    advance(milliseconds(500));
    RecordingPrompterModel::waitForSaves();
    EXPECT_EQ(RecordingPrompterStore{file()}.load().places.value(QStringLiteral("d2")),
              QRectF(80, 100, 300, 200));

    ASSERT_TRUE(QFile::remove(file()));
    // The place equals the stored one, so nothing has changed and no save is due; the deleted file
    // must stay away.
    model->remember(QRectF(2000, 100, 300, 200), QStringLiteral("d2"), display);
    advance(milliseconds(600));
    RecordingPrompterModel::waitForSaves();
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(model->place(QStringLiteral("d2"), display), QRectF(2000, 100, 300, 200));
    // The stored position is relative, so it follows the display: with the origin now at (0, 0)
    // the panel comes back at (80, 100).
    EXPECT_EQ(model->place(QStringLiteral("d2"), QRectF(0, 0, 800, 600)),
              QRectF(80, 100, 300, 200));
    // A display without a remembered place gives an empty result, not a default rectangle.
    EXPECT_FALSE(model->place(QStringLiteral("d1"), display));
}

TEST_F(PrompterModelTest, ALongPasteIsCutAtTheLimitWithoutSplittingACharacter)
{
    auto model = make();
    // Leaves room for exactly one more UTF-16 unit, while the emoji that follows needs two.
    // Cutting at the limit itself would leave half a surrogate pair, so the text ends one unit
    // short.
    QString pasted(RecordingPrompterModel::maxTextLength - 1, QLatin1Char('a'));
    pasted += QString::fromUcs4(U"\U0001F600 tail");
    // False reports that the text was cut, not that it was refused: the shortened text is in the
    // model afterwards.
    EXPECT_FALSE(model->setText(pasted));
    EXPECT_EQ(model->text().size(), RecordingPrompterModel::maxTextLength - 1);
    EXPECT_TRUE(model->setText(QStringLiteral("short")));
}

// --- Counting and texts -----------------------------------------------------------------------

TEST(PrompterTextTest, CountsPiecesWithALetterOrANumber)
{
    // Pieces are split at white space and count if they contain a letter or a number. "Hello,
    // world — 42!" has four pieces, but the lone dash doesn't count, giving 3. Letters stored as
    // surrogate pairs count too, and Chinese text counts by its spaces, not by its characters.
    const struct {
        QString text;
        int words;
    } cases[] = {
        {QStringLiteral("Hello, world \u2014 42!"), 3},
        {QStringLiteral("na\u00EFve caf\u00E9"), 2},
        {QString(), 0},
        {QStringLiteral(" \t\n\r\n  "), 0},
        {QStringLiteral("... . ."), 0},
        {QStringLiteral("one\ntwo\tthree  four"), 4},
        {QString::fromUcs4(U"\U0001D400\U0001D401 \u2026"), 1},
        {QStringLiteral("\u4F60\u597D \u4E16\u754C"), 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingPrompterModel::words(c.text), c.words) << c.text.toStdString();
}

TEST(PrompterTextTest, DurationsRoundToFiveSecondsWithTwoUnits)
{
    // Seconds are rounded to the nearest five, with five as the least, which also covers negative
    // and NaN input: 152 becomes 150, or 2 min 30 sec. At most the two largest units are shown, so
    // 3665 seconds read 1 hr 1 min and the last 5 seconds are left out.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0, "5 sec"},           {0.4, "5 sec"},
        {4.8, "5 sec"},         {-3, "5 sec"},
        {prompterNaN, "5 sec"}, {152, "2 min 30 sec"},
        {60, "1 min"},          {3550, "59 min 10 sec"},
        {3600, "1 hr"},         {3600 + 65, "1 hr 1 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordingPrompterModel::duration(c.seconds), QString::fromUtf8(c.text))
            << c.seconds;
}

TEST(PrompterTextTest, SummaryGivesTheTimeOnlyWithWords)
{
    EXPECT_EQ(RecordingPrompterModel::summary(0, 0), QStringLiteral("0 words"));
    // One word takes the singular, and the 0.4 seconds appear as the five-second minimum. With no
    // words the time is left out altogether.
    EXPECT_EQ(RecordingPrompterModel::summary(1, 0.4), QStringLiteral("1 word \u00B7 about 5 sec"));
    EXPECT_EQ(RecordingPrompterModel::summary(300, 120),
              QStringLiteral("300 words \u00B7 about 2 min"));
}

// --- Scrolling --------------------------------------------------------------------------------

TEST_F(PrompterModelTest, ReadingTimeCountsTheSpeedAsAtLeastOneWordAMinute)
{
    auto model = make();
    QStringList words;
    for (int i = 0; i < 150; ++i)
        words << QStringLiteral("word");
    model->setText(words.join(QLatin1Char(' ')));
    model->setSpeed(150);
    // 150 words at 150 a minute take one minute.
    EXPECT_DOUBLE_EQ(model->readingSeconds(), 60);
    model->setSpeed(0);
    // A speed of zero counts as one word a minute, so 150 words take 150 minutes, or 9000 seconds,
    // and there is no division by zero.
    EXPECT_DOUBLE_EQ(model->readingSeconds(), 9000);
}

TEST_F(PrompterModelTest, TheSpeedComesFromTheWordsTheLayoutAndTheReadingSpeed)
{
    auto model = twoWords();
    EXPECT_DOUBLE_EQ(model->scroll().velocity, 125);
    EXPECT_DOUBLE_EQ(model->scroll().end, 80);
    model->play();
    ASSERT_TRUE(model->scroll().remaining(model->now()));
    // 80 points at 125 a second.
    EXPECT_DOUBLE_EQ(*model->scroll().remaining(model->now()), 0.64);

    // The end check leaves the text paused at its end.
    advance(milliseconds(640));
    EXPECT_FALSE(model->scroll().isMoving());
    // A tolerance is used because the end is reached by multiplying a speed by a time, which may
    // be a rounding step away from 80.
    EXPECT_NEAR(offset(*model), 80, 1e-6);
}

TEST_F(PrompterModelTest, NothingPlaysBeforeALayoutOrWithoutWords)
{
    auto model = make();
    model->setText(QStringLiteral("Hello world"));
    // There are words but no page height yet, so no speed can be worked out and play() has no
    // effect.
    model->play();
    EXPECT_FALSE(model->scroll().isMoving());
    EXPECT_EQ(model->scroll().velocity, 0);

    auto moving = twoWords();
    moving->play();
    ASSERT_TRUE(moving->scroll().isMoving());
    // The new text has characters but nothing that counts as a word, so text already moving has to
    // stop.
    moving->setText(QStringLiteral("\u2014 ..."));
    EXPECT_FALSE(moving->scroll().isMoving());
}

TEST_F(PrompterModelTest, PlayingAtTheEndStartsAgainFromTheTop)
{
    const struct {
        double offset;
        // The end is 80. From 79.6 less than half a point is left, which counts as the end and
        // starts over; from 79.4 there is still more than half a point, so playing goes on from
        // there.
        double startsFrom;
    } cases[] = {{79.6, 0}, {79.4, 79.4}, {80, 0}, {10, 10}};
    for (const auto& c : cases) {
        auto model = twoWords();
        // The scroll state is copied, changed and put back whole, so the speed and end from the
        // layout stay valid beside the new offset.
        RecordingPrompterScroll scroll = model->scroll();
        scroll.offset = c.offset;
        model->setScroll(scroll);
        model->play();
        EXPECT_TRUE(model->scroll().isMoving()) << c.offset;
        EXPECT_DOUBLE_EQ(offset(*model), c.startsFrom) << c.offset;
    }
}

TEST_F(PrompterModelTest, PauseAndPlayResumeFromTheSameOffset)
{
    auto model = twoWords();
    model->play();
    advance(milliseconds(200));
    model->perform(PrompterKey::playPause);
    EXPECT_FALSE(model->scroll().isMoving());
    // 0.2 seconds at 125 points a second. The second that passes while paused adds nothing, and
    // another 0.1 seconds of playing brings it to 37.5.
    EXPECT_DOUBLE_EQ(offset(*model), 25);
    advance(milliseconds(1000));
    EXPECT_DOUBLE_EQ(offset(*model), 25);
    model->perform(PrompterKey::playPause);
    advance(milliseconds(100));
    EXPECT_DOUBLE_EQ(offset(*model), 37.5);
}

TEST_F(PrompterModelTest, LineStepsStayBetweenTheTopAndTheEnd)
{
    auto unlaid = make();
    unlaid->setText(QStringLiteral("Hello"));
    RecordingPrompterScroll scroll;
    // No layout has worked out an end here, so the test gives one that leaves room for the step.
    scroll.end = 10;
    unlaid->setScroll(scroll);
    unlaid->nudge(1);
    EXPECT_DOUBLE_EQ(unlaid->scroll().offset, 1); // no line pitch yet: one point

    auto model = twoWords();
    model->perform(PrompterKey::lineBack);
    EXPECT_DOUBLE_EQ(offset(*model), 0);
    // Six lines of 20 would reach 120, so the last steps are held at the end, 80.
    for (int i = 0; i < 6; ++i)
        model->perform(PrompterKey::lineForward);
    EXPECT_DOUBLE_EQ(offset(*model), 80);

    model->perform(PrompterKey::lineBack);
    model->perform(PrompterKey::lineBack);
    model->play();
    advance(milliseconds(100));
    model->nudge(-1);
    EXPECT_TRUE(model->scroll().isMoving());
    advance(milliseconds(100));
    // Two lines back from 80 is 40. Playing for 0.1 seconds adds 12.5, the step takes off 20
    // without stopping the movement, and the next 0.1 seconds add 12.5 again: 45.
    EXPECT_DOUBLE_EQ(offset(*model), 40 + 12.5 - 20 + 12.5);
}

TEST_F(PrompterModelTest, ANewLayoutKeepsTheSamePartOfTheTextAtTheReadingLine)
{
    auto model = twoWords();
    RecordingPrompterScroll scroll = model->scroll();
    scroll.offset = 40;
    model->setScroll(scroll);
    model->laidOut(200, 20);
    // The offset grows with the page: 40 of 100 is the same part of the text as 80 of 200. The end
    // is worked out afresh as 200 - 20 = 180, not scaled from 80.
    EXPECT_DOUBLE_EQ(model->scroll().offset, 80);
    EXPECT_DOUBLE_EQ(model->scroll().end, 180);
    const RecordingPrompterScroll before = model->scroll();
    // Repeating the same layout must not scale the offset again, and a height or pitch that isn't
    // finite is ignored, since it would spoil the offset and the end for good.
    model->laidOut(200, 20);
    model->laidOut(prompterNaN, 20);
    model->laidOut(200, prompterInfinity);
    EXPECT_EQ(model->scroll(), before);
}

TEST(PrompterScrollTest, TheOffsetIsALineThroughTimeHeldToItsRange)
{
    const platform::TimePoint start{std::chrono::seconds(100)};
    RecordingPrompterScroll scroll;
    scroll.offset = 10;
    scroll.velocity = 20;
    scroll.end = 50;
    scroll.since = start;
    // A time before the start gives the starting offset, not a position further back.
    EXPECT_DOUBLE_EQ(scroll.offsetAt(start - std::chrono::seconds(5)), 10);
    EXPECT_DOUBLE_EQ(scroll.offsetAt(start + std::chrono::seconds(1)), 30);
    // After a minute the line would be at 10 + 20 * 60 = 1210, so it is held at the end.
    EXPECT_DOUBLE_EQ(scroll.offsetAt(start + std::chrono::seconds(60)), 50);
    // Without a start time the text stands still: the speed no longer counts, the offset is still
    // held to the range, and there is no remaining time to give.
    scroll.since.reset();
    scroll.offset = -4;
    EXPECT_DOUBLE_EQ(scroll.offsetAt(start), 0);
    EXPECT_FALSE(scroll.remaining(start));
}

// --- Following the recorder -------------------------------------------------------------------

TEST_F(PrompterModelTest, TheShownPanelStartsAndPausesWithTheRecording)
{
    auto model = twoWords();
    // The second argument tells of a restarted take and the third whether the panel is shown.
    // Starting alone doesn't move the text; recording does.
    model->follow(PrompterPhase::starting, false, true);
    EXPECT_FALSE(model->scroll().isMoving());
    model->follow(PrompterPhase::recording, false, true);
    EXPECT_TRUE(model->scroll().isMoving());
    advance(milliseconds(200));
    model->follow(PrompterPhase::paused, false, true);
    EXPECT_FALSE(model->scroll().isMoving());
    EXPECT_DOUBLE_EQ(offset(*model), 25);
    model->follow(PrompterPhase::recording, false, true);
    EXPECT_TRUE(model->scroll().isMoving());
    EXPECT_DOUBLE_EQ(offset(*model), 25);
    // The same phase again is no news.
    model->pause();
    // follow() acts on a change of phase, so repeated calls during a recording don't undo a pause
    // made by hand.
    model->follow(PrompterPhase::recording, false, true);
    EXPECT_FALSE(model->scroll().isMoving());
    model->play();
    model->follow(PrompterPhase::stopping, false, true);
    EXPECT_FALSE(model->scroll().isMoving());
    // Played by hand again, so that idle is seen to stop the text by itself and not because
    // stopping already had.
    model->play();
    model->follow(PrompterPhase::idle, false, true);
    EXPECT_FALSE(model->scroll().isMoving());
}

TEST_F(PrompterModelTest, ARestartedTakeGoesBackToTheTopOnlyWhileShown)
{
    auto model = twoWords();
    model->follow(PrompterPhase::recording, false, true);
    advance(milliseconds(200));
    // A restart reaches the model as a starting phase with the flag set. The text keeps moving
    // through it, and by the return to recording it is back at the top instead of at 25.
    model->follow(PrompterPhase::starting, true, true);
    EXPECT_TRUE(model->scroll().isMoving());
    model->follow(PrompterPhase::recording, false, true);
    EXPECT_TRUE(model->scroll().isMoving());
    EXPECT_DOUBLE_EQ(offset(*model), 0);

    auto hidden = twoWords();
    RecordingPrompterScroll scroll = hidden->scroll();
    scroll.offset = 30;
    hidden->setScroll(scroll);
    // While the panel is hidden, phases are still taken in but neither move the text nor send it
    // to the top.
    hidden->follow(PrompterPhase::recording, false, false);
    hidden->follow(PrompterPhase::starting, true, false);
    hidden->follow(PrompterPhase::recording, false, false);
    EXPECT_FALSE(hidden->scroll().isMoving());
    // Shown in the middle of the recording: nothing moves until the phase changes, and the
    // restart seen while hidden is forgotten.
    hidden->follow(PrompterPhase::recording, false, true);
    EXPECT_FALSE(hidden->scroll().isMoving());
    hidden->follow(PrompterPhase::paused, false, true);
    hidden->follow(PrompterPhase::recording, false, true);
    EXPECT_TRUE(hidden->scroll().isMoving());
    // The text goes on from 30; had the hidden restart been kept for later, it would have begun at
    // 0.
    EXPECT_DOUBLE_EQ(offset(*hidden), 30);
}

TEST_F(PrompterModelTest, WithFollowingOffNoPhasePlaysOrPauses)
{
    auto model = twoWords();
    model->setFollowsRecording(false);
    model->follow(PrompterPhase::recording, false, true);
    EXPECT_FALSE(model->scroll().isMoving());
    // Playing by hand still works with following off, and the paused phase below must not stop it.
    model->play();
    model->follow(PrompterPhase::paused, false, true);
    EXPECT_TRUE(model->scroll().isMoving());
}

} // namespace
