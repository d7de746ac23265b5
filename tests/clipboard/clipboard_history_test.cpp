// The clipboard history on the simulated desktop: what a change of the pasteboard records (and
// what it never does), look-alikes, trimming, the picker's order and search, pasting back, and
// the history kept through the encrypted store.
#include "clipboard/clipboard_history.h"
#include "clipboard/clipboard_store.h"
#include "clipboard/sealed_box.h"
#include "platform/input_event.h"
#include "platform/manual_scheduler.h"
#include "platform/sim/sim_event_stream.h"
#include "platform/sim/sim_installed_applications.h"
#include "platform/sim/sim_system_info.h"
#include "platform/sim/sim_workspace.h"
#include "platform/sim/sim_pasteboard.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using Kind = ClipEntry::Kind;

// Drives a history over the simulated pasteboard. The constructor builds it without starting it,
// so most tests need neither timer nor folder: copy() changes the pasteboard and polls at once.
// Tests of timing, announcements or saving call start() themselves or through startWithStore().
class ClipboardHistoryTest : public testing_support::SimDesktopTest {
public:
    ClipboardHistoryTest()
        : prefsStore_(std::make_unique<PrefsStore>(desktop().manualScheduler())),
          history_(std::make_unique<ClipboardHistory>(prefs_))
    {
    }
    // The history goes before the settings it refers to and before the base class with the
    // simulated desktop.
    ~ClipboardHistoryTest() override { history_.reset(); }

    ClipboardHistory& history() { return *history_; }
    // A new history, as at the program's next start.
    void restart() { history_ = std::make_unique<ClipboardHistory>(prefs_); }
    // A history with its store in the settings folder `settings()`.
    void startWithStore()
    {
        QDir().mkpath(settings());
        history().start(settings());
        // A failed ASSERT leaves this helper, not the test that called it, so the test would run
        // on without a store.
        ASSERT_TRUE(history().store());
    }
    // Lets the stored history's load come back and be merged.
    void settleLoad()
    {
        // The order matters: drain() waits for the store's queue, and only then is there a posted
        // result for processEvents() to deliver on this thread.
        history().store()->drain();
        QCoreApplication::processEvents();
    }
    QString settings() const { return root() + "/Settings"; }
    // The forms are offered together as one change of the pasteboard, and the direct poll picks it
    // up without moving the clock.
    void copy(const QList<platform::Pasteboard::Form>& forms)
    {
        desktop().pasteboard().setData(forms);
        history().poll();
    }
    void copyText(const QString& text) { copy({{"text/plain", text.toUtf8()}}); }
    // Lists previews in the history's order, newest first unless pins hold entries in place, so a
    // picture appears as "Image" and files as their names.
    QStringList texts() const
    {
        QStringList out;
        for (const ClipEntry& entry : history_->entries())
            out.append(entry.preview());
        return out;
    }
    void prefs(const std::function<void(ClipHistoryPrefs&)>& change)
    {
        prefs_.update([&](AppPrefs& config) { change(config.clipboard); });
    }
    // Turns the event loop until the pictures' queue handed its result back.
    bool waitForEntries(qsizetype count)
    {
        // Pictures are handled on another queue, so the count may be reached only after further
        // turns of the event loop. Returns false if it is not reached in time.
        return testing_support::waitUntil([&] { return history_->entries().size() == count; });
    }

    // The order of these members counts: prefs_ is bound to the object prefsStore_ holds, so it
    // must come after it, and history_ comes last so that it is destroyed first.
    std::unique_ptr<PrefsStore> prefsStore_;
    PrefsStore& prefs_ = *prefsStore_;
    std::unique_ptr<ClipboardHistory> history_;
};

// Gives a valid PNG of exactly the wanted size by padding a tiny one with zeros. The size must be
// at least that of the encoded picture; a smaller one adds no padding and returns the picture
// longer than asked.
QByteArray pngOfSize(qsizetype size)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    // Bytes after the end chunk: still that picture to any reader.
    png.append(QByteArray(size - png.size(), '\0'));
    return png;
}

TEST_F(ClipboardHistoryTest, whatIsOnThePasteboardAtStartIsNeverRecorded)
{
    // Set before the new history is built, so its first poll must find no change to record.
    desktop().pasteboard().setString("before start");
    restart();
    history().poll();
    EXPECT_TRUE(history().entries().isEmpty());
    copyText("after start");
    EXPECT_EQ(texts(), QStringList{"after start"});
}

TEST_F(ClipboardHistoryTest, pollingEveryHalfSecondRecordsEachChangeOnce)
{
    history().start(settings());
    desktop().pasteboard().setString("copied");
    // Just short of the half second nothing is recorded; the next 0.01 s completes it. The two
    // further seconds hold four more polls, which must not add the same copy again.
    advance(platform::seconds(0.49));
    EXPECT_TRUE(history().entries().isEmpty());
    advance(platform::seconds(0.01));
    advance(platform::seconds(2));
    EXPECT_EQ(texts(), QStringList{"copied"});
}

// Where the desktop tells of each copy, nothing wakes to look for one: each is recorded when it
// is told, and a paste from the history is not recorded again.
TEST_F(ClipboardHistoryTest, aDesktopThatTellsOfCopiesIsNeverPolled)
{
    // Set before the history is built and started, so that it finds a desktop that announces
    // copies.
    desktop().pasteboard().setAnnouncing(true);
    restart();
    history().start(settings());
    // The scheduler's waiting tasks right after the start are the baseline; five seconds and one
    // copy later their number must be the same.
    const std::size_t pending = desktop().manualScheduler().pendingCount();
    desktop().pasteboard().setString("told");
    EXPECT_TRUE(waitForEntries(1));
    EXPECT_EQ(texts(), QStringList{"told"});
    advance(platform::seconds(5));
    EXPECT_EQ(desktop().manualScheduler().pendingCount(), pending);
    desktop().pasteboard().setString("second");
    ASSERT_TRUE(waitForEntries(2));
    // The last entry is "told", the older one. Pasting it changes the pasteboard, which the
    // desktop announces as well; sending the posted events gives that announcement its chance to
    // be recorded wrongly.
    history().paste(history().entries().last());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(texts(), QStringList({"told", "second"}));
    // With the history gone, a further announcement must find no receiver; a connection left
    // behind would call into a destroyed object.
    history_.reset();
    desktop().pasteboard().setString("after the end");
    QCoreApplication::sendPostedEvents();
    desktop().pasteboard().setAnnouncing(false);
}

TEST_F(ClipboardHistoryTest, aCopyAlreadyListedMovesToTheTopButAPinnedOneStays)
{
    copyText("one");
    copyText("two");
    // The list is now "two", "one". Copying "two" again lifts the existing entry and adds none.
    // Copying "one" leaves the pinned entry at the bottom and adds an unpinned one on top, which
    // gives "one", "two", "one".
    history().togglePin(history().entries()[1]); // "one" pinned
    copyText("two");
    copyText("one");
    ASSERT_EQ(texts(), (QStringList{"one", "two", "one"}));
    EXPECT_FALSE(history().entries()[0].pinned);
    EXPECT_TRUE(history().entries()[2].pinned);
}

TEST_F(ClipboardHistoryTest, blankTextsRecordNothing)
{
    // Spaces, tabs and line breaks alone count as blank, but a text with anything else keeps its
    // outer white space.
    for (const char* blank : {"   ", "\n\n", " \t\r\n "})
        copyText(blank);
    EXPECT_TRUE(history().entries().isEmpty());
    copyText("  kept as copied \n");
    EXPECT_EQ(history().entries()[0].text, "  kept as copied \n");
}

TEST_F(ClipboardHistoryTest, aLongTextIsRecordedWhole)
{
    // Texts have no length limit: two million characters, and a text of control characters
    // that takes six bytes a character in the stored list, are both recorded.
    const QString long_(2'000'000, u'x');
    copyText(long_);
    // At six bytes each, 12,000,000 characters would take 72,000,000 bytes of JSON. No store is
    // started here, so the test concerns recording alone.
    const QString control(12'000'000, u'\u0001');
    copyText(control);
    ASSERT_EQ(history().entries().size(), 2);
    EXPECT_EQ(history().entries()[0].text, control);
    EXPECT_EQ(history().entries()[1].text, long_);
}

// One uri-list as a program would offer it, with the local paths expected from it.
struct UriListCase {
    const char* name;
    QByteArray list;
    QStringList files; // empty: the text is recorded instead
};

void PrintTo(const UriListCase& value, std::ostream* out)
{
    *out << value.name;
}

class ClipboardHistoryFiles : public ClipboardHistoryTest,
                              public ::testing::WithParamInterface<UriListCase> {};

TEST_P(ClipboardHistoryFiles, recordsLocalFilesOnlyBeforeTheText)
{
    // Both forms come in one copy, so exactly one entry may result: the files if the list names a
    // local one, otherwise the text.
    copy({{"text/uri-list", GetParam().list}, {"text/plain", "the text"}});
    ASSERT_EQ(history().entries().size(), 1);
    const ClipEntry& entry = history().entries()[0];
    if (GetParam().files.isEmpty()) {
        EXPECT_EQ(entry.kind, Kind::text);
    } else {
        EXPECT_EQ(entry.kind, Kind::files);
        EXPECT_EQ(entry.files, GetParam().files);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ClipboardHistoryFiles,
    ::testing::Values(
        UriListCase{"two_files", "file:///home/a/Report.pdf\r\nfile:///tmp/b%20c\r\n",
                    {"/home/a/Report.pdf", "/tmp/b c"}},
        UriListCase{"comment_and_web_skipped",
                    "# from a browser\r\nhttp://example.org/x\r\nfile:///srv/one\r\n", {"/srv/one"}},
        UriListCase{"web_only", "https://example.org/\r\n", {}},
        UriListCase{"relative_only", "Report.pdf\r\nfile:Report.pdf\r\n", {}},
        UriListCase{"remote_host", "file://server/share/x\r\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SecretCase {
    const char* name;
    QList<platform::Pasteboard::Form> forms;
};

void PrintTo(const SecretCase& value, std::ostream* out)
{
    *out << value.name;
}

class ClipboardHistorySecrets : public ClipboardHistoryTest,
                                public ::testing::WithParamInterface<SecretCase> {};

// The same forms are copied twice, which makes two changes of the pasteboard. The first is dropped
// for its mark and the second is recorded once ignoreConcealed is off, so it is the setting that
// decides and not the text.
TEST_P(ClipboardHistorySecrets, areNeverRecordedWhileConcealedCopiesAreIgnored)
{
    copy(GetParam().forms);
    EXPECT_TRUE(history().entries().isEmpty());
    prefs([](ClipHistoryPrefs& p) { p.ignoreConcealed = false; });
    copy(GetParam().forms);
    EXPECT_EQ(texts(), QStringList{"hunter2"});
}

// The first two marks count by their type being present, even with empty data. The hint counts by
// its value: "secret" hides the copy, whereas "public" in the next test does not.
INSTANTIATE_TEST_SUITE_P(
    Marks, ClipboardHistorySecrets,
    ::testing::Values(
        SecretCase{"concealed", {{"text/plain", "hunter2"}, {"org.nspasteboard.ConcealedType", ""}}},
        SecretCase{"transient", {{"org.nspasteboard.TransientType", ""}, {"text/plain", "hunter2"}}},
        SecretCase{"password_manager", {{"text/plain", "hunter2"}, {"com.agilebits.onepassword", "x"}}},
        SecretCase{"secret_hint", {{"text/plain", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardHistoryTest, aHintThatIsNotSecretIsRecorded)
{
    copy({{"text/plain", "public"}, {"x-kde-passwordManagerHint", "public"}});
    EXPECT_EQ(texts(), QStringList{"public"});
}

TEST_F(ClipboardHistoryTest, nothingIsRecordedWithTheSwitchesOffButChangesAreConsumed)
{
    // copyText() polls while the mode is off, and that poll uses the change up. The poll after
    // switching on must therefore not bring "while off" back.
    prefs_.update([](AppPrefs& config) { config.pcMode = false; });
    copyText("while off");
    prefs_.update([](AppPrefs& config) { config.pcMode = true; });
    history().poll();
    EXPECT_TRUE(history().entries().isEmpty());
}

TEST_F(ClipboardHistoryTest, trimmingKeepsPinnedEntriesBeyondTheLimit)
{
    // The limit counts unpinned entries only: "d" pushes out "a", and the list holds three
    // unpinned and two pinned entries, five in all.
    prefs([](ClipHistoryPrefs& p) { p.maxItems = 3; });
    copyText("p1");
    copyText("p2");
    // Pinning does not reorder the list, so positions 0 and 1 are still "p2" and "p1" for the two
    // calls.
    history().togglePin(history().entries()[0]);
    history().togglePin(history().entries()[1]);
    for (const char* text : {"a", "b", "c", "d"})
        copyText(text);
    EXPECT_EQ(texts(), (QStringList{"d", "c", "b", "p2", "p1"}));
    // With a limit of 0 the next copy is trimmed away at once, together with the older unpinned
    // entries.
    prefs([](ClipHistoryPrefs& p) { p.maxItems = 0; });
    copyText("e");
    EXPECT_EQ(texts(), (QStringList{"p2", "p1"}));
}

// The history is trimmed by its number of entries only: large texts that make a stored list of
// more than 64 MiB are all kept, and all of them load at the next start.
TEST_F(ClipboardHistoryTest, largeTextsAreAllKeptAndLoadAgain)
{
    startWithStore();
    settleLoad();
    // 8,388,608 characters; nine such texts make 75,497,472 bytes, above the 67,108,864 of 64 MiB.
    // The number put in front makes each text different, as equal ones would merge into one entry.
    const QString large(8 << 20, u'x');
    constexpr int copies = 9;
    for (int index = 0; index < copies; ++index)
        copyText(QString::number(index) + large);
    ASSERT_EQ(history().entries().size(), copies);
    // Writes the list now, without moving the clock on by the save delay, so that the next history
    // finds it on disk.
    history().store()->writeUnsaved(true);
    restart();
    startWithStore();
    settleLoad();
    ASSERT_EQ(history().entries().size(), copies);
    EXPECT_TRUE(history().entries().first().text->startsWith(QString::number(copies - 1)));
}

// A picture as offered on the pasteboard, and whether it should be listed.
struct PictureCase {
    const char* name;
    QByteArray bytes;
    const char* type;
    bool recorded;
};

void PrintTo(const PictureCase& value, std::ostream* out)
{
    *out << value.name;
}

class ClipboardHistoryPictures : public ClipboardHistoryTest,
                                 public ::testing::WithParamInterface<PictureCase> {};

TEST_P(ClipboardHistoryPictures, recordsPicturesUnderTheLimits)
{
    copy({{GetParam().type, GetParam().bytes}});
    // A marker copied after the picture: once it is listed, the picture's turn has passed.
    copyText("marker");
    ASSERT_TRUE(waitForEntries(GetParam().recorded ? 2 : 1));
    if (!GetParam().recorded)
        return;
    // The picture arrives from its queue after the marker.
    const ClipEntry& picture = history().entries()[0];
    EXPECT_EQ(picture.kind, Kind::image);
    // Reading the picture back and hashing it shows that the entry's hash belongs to the PNG kept,
    // also when the source was a BMP.
    const auto png = history().imageData(picture);
    ASSERT_TRUE(png);
    EXPECT_EQ(picture.imageHash, ClipEntry::hash(*png));
    // The test pictures differ in size, so a width above 0 is enough: data that cannot be read
    // gives a null image of width 0.
    EXPECT_TRUE(QImage::fromData(*png).size() == QSize(4, 3) || QImage::fromData(*png).width() > 0);
}

// Offered in a format other than PNG, so it has to be converted before it is recorded.
QByteArray bmpPicture()
{
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bmp;
    QBuffer out(&bmp);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "BMP");
    return bmp;
}

// A picture whose source is more than 12 MB, but whose PNG is small.
QByteArray largeBmpPicture()
{
    // Even at three bytes a pixel, 2500 by 1800 pixels make 13,500,000 bytes, while a single
    // colour compresses to a small PNG.
    QImage image(2500, 1800, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bmp;
    QBuffer out(&bmp);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "BMP");
    return bmp;
}

// Shows that a long side alone is no reason to refuse a picture.
QByteArray hugeSidedPng()
{
    // Small in bytes, but very wide.
    QImage image(20000, 1, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    image.save(&out, "PNG");
    return png;
}

// The limit is exclusive: 11,999,999 bytes are recorded and 12,000,000 are not. It applies to the
// PNG that would be kept, so the BMP of more than 12 MB passes once converted. Bytes that do not
// decode are dropped whatever their size.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ClipboardHistoryPictures,
    ::testing::Values(
        PictureCase{"png_11999999", pngOfSize(11'999'999), "image/png", true},
        PictureCase{"png_12000000", pngOfSize(12'000'000), "image/png", false},
        PictureCase{"bmp_converted", bmpPicture(), "image/bmp", true},
        PictureCase{"bmp_of_more_than_12_MB", largeBmpPicture(), "image/bmp", true},
        PictureCase{"very_wide", hugeSidedPng(), "image/png", true},
        PictureCase{"not_a_picture", QByteArray("garbage"), "image/png", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardHistoryTest, picturesAreNotRecordedWhenTheyAreNotKept)
{
    prefs([](ClipHistoryPrefs& p) { p.keepImages = false; });
    // A valid picture far below the size limit, so keepImages is the only reason to leave it out.
    copy({{"image/png", pngOfSize(1000)}});
    copyText("marker");
    ASSERT_TRUE(waitForEntries(1));
    EXPECT_EQ(texts(), QStringList{"marker"});
}

TEST_F(ClipboardHistoryTest, thePickerListsPinnedFirstThenNewestAndSearchesPreviews)
{
    copyText("Alpha");
    // The manual clock stands still by itself. Moving it gives the entries different dates, which
    // makes the newest-first order definite.
    desktop().manualClock().advance(std::chrono::seconds(1));
    copyText("beta ALPHA");
    desktop().manualClock().advance(std::chrono::seconds(1));
    copyText("gamma");
    history().togglePin(history().entries()[2]); // "Alpha"
    // A search of white space alone shows the whole list. Otherwise outer spaces are dropped and
    // case is ignored, and pinned entries stay in front among the matches.
    const std::pair<const char*, QStringList> searches[] = {
        {"", {"Alpha", "gamma", "beta ALPHA"}},
        {"   \t", {"Alpha", "gamma", "beta ALPHA"}},
        {"  alpha ", {"Alpha", "beta ALPHA"}},
        {"ALP", {"Alpha", "beta ALPHA"}},
        {"delta", {}},
    };
    for (const auto& [search, expected] : searches) {
        history().setSearch(search);
        QStringList shown;
        for (const ClipEntry& entry : history().filtered())
            shown.append(entry.preview());
        EXPECT_EQ(shown, expected) << search;
    }
}

TEST_F(ClipboardHistoryTest, pastingPutsTheEntryBackMovesItUpAndTypesThePasteChord)
{
    desktop().eventStream().setFrontProcess(0);
    copyText("first");
    copyText("second");
    // Copied by value, because paste() reorders the list it comes from.
    const ClipEntry first = history().entries()[1];
    int pasted = 0;
    QObject::connect(&history(), &ClipboardHistory::pasted, [&] { ++pasted; });
    // Moves the time on so that the new date can be told from the one given when "first" was
    // copied.
    desktop().manualClock().advance(std::chrono::seconds(5));
    history().paste(first);
    EXPECT_EQ(desktop().pasteboard().string(), "first");
    EXPECT_EQ(pasted, 1);
    EXPECT_EQ(texts(), (QStringList{"first", "second"}));
    EXPECT_EQ(history().entries()[0].date, desktop().manualClock().wallNow());
    history().poll();
    EXPECT_EQ(history().entries().size(), 2) << "the paste is not recorded again";

    // The chord follows 0.15 s after the paste: nothing at 0.14 s, two events after another 0.01
    // s. Waiting for delivery first makes the empty list mean that nothing was sent, not that it
    // is still on its way.
    advance(platform::seconds(0.14));
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    EXPECT_TRUE(desktop().eventStream().deliveries().isEmpty());
    advance(platform::seconds(0.01));
    ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
    const auto deliveries = desktop().eventStream().deliveries();
    ASSERT_EQ(deliveries.size(), 2);
    EXPECT_EQ(deliveries[0].event.type(), platform::InputEventType::keyDown);
    EXPECT_EQ(deliveries[0].event.integerField(platform::EventField::keyboardEventKeycode), 9);
    EXPECT_TRUE(deliveries[0].event.flags() & platform().workspace().menuShortcutFlags());
}

// The paste key is the one the program in front takes: off the Mac a terminal of the
// native-Ctrl list pastes on Ctrl+Shift+V, an X terminal on Shift+Insert from the primary
// selection; a virtual machine of that list and any other program on the desktop's own key.
TEST_F(ClipboardHistoryTest, thePasteKeyIsTheOneTheProgramInFrontTakes)
{
    namespace flag = platform::event_flags;
    const QString terminal = root() + "/Applications/Term.app";
    ASSERT_TRUE(QDir().mkpath(terminal));
    // A program is known as a terminal by its installed categories, so the simulated one needs an
    // identifier, a folder and TerminalEmulator.
    desktop().installedApplications().setIdentifier("org.example.Term", terminal);
    desktop().installedApplications().setCategories("org.example.Term",
                                                    {"System", "TerminalEmulator"});
    prefs_.update([](AppPrefs& config) {
        // The virtual machine is listed like the terminals but is given no terminal category, so
        // being on this list is not enough to change the paste key.
        config.keyboard.nativeCtrlApps = {"org.example.Term", "debian-xterm", "org.example.VM"};
    });
    copyText("echo pasted");
    const std::uint64_t menuKey = platform().workspace().menuShortcutFlags();
    // Limits the comparison to these four modifiers; other flags an event may carry do not matter.
    const std::uint64_t mods = flag::shift | flag::control | flag::alternate | flag::command;
    // The last row repeats the X terminal on a Mac, where the list has no effect and the menu key
    // is used.
    const struct {
        const char* front;
        bool onMac;
        int key;
        std::uint64_t flags;
        bool selection;
    } cases[] = {
        {"org.example.Editor", false, 9, menuKey, false},
        {"org.example.Term", false, 9, flag::control | flag::shift, false},
        {"debian-xterm", false, 114, flag::shift, true},
        {"org.example.VM", false, 9, menuKey, false},
        {"debian-xterm", true, 9, menuKey, false},
    };
    qint64 pid = 7000;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.front) + (c.onMac ? " on the Mac" : ""));
        desktop().systemInfo().setMac(c.onMac);
        platform::RunningApplication front;
        // A new process id for each row makes activate() bring a different program to the front
        // each time.
        front.processId = ++pid;
        front.bundleIdentifier = QString::fromLatin1(c.front);
        desktop().workspace().addRunning(front);
        ASSERT_TRUE(desktop().workspace().activate(pid));
        desktop().eventStream().setFrontProcess(0);
        // Drops the events of the row before, so that the count of two below belongs to this
        // paste.
        desktop().eventStream().clearDeliveries();
        history().paste(history().entries()[0]);
        advance(ClipboardHistory::pasteDelay);
        ASSERT_TRUE(desktop().eventStream().waitUntilDelivered());
        const auto deliveries = desktop().eventStream().deliveries();
        ASSERT_EQ(deliveries.size(), 2);
        EXPECT_EQ(deliveries[0].event.integerField(platform::EventField::keyboardEventKeycode),
                  c.key);
        EXPECT_EQ(deliveries[0].event.flags() & mods, c.flags & mods);
        if (c.selection) {
            // Shift+Insert reads the primary selection, so the text must be placed there besides
            // the ordinary pasteboard.
            EXPECT_EQ(desktop().pasteboard().selectionString(), QStringLiteral("echo pasted"));
        }
    }
}

TEST_F(ClipboardHistoryTest, pastingAPinnedEntryMovesNothing)
{
    copyText("pinned");
    copyText("newer");
    history().togglePin(history().entries()[1]);
    const ClipEntry pinned = history().entries()[1];
    history().paste(pinned);
    EXPECT_EQ(desktop().pasteboard().string(), "pinned");
    // Equality includes the date, so this shows that the pinned entry kept both its place and its
    // time.
    EXPECT_EQ(history().entries()[1], pinned);
}

TEST_F(ClipboardHistoryTest, pastingFilesWritesTheirUriList)
{
    // The space is decoded when the path is recorded and must be encoded again when written, with
    // the same line ends.
    copy({{"text/uri-list", "file:///tmp/a%20b\r\nfile:///srv/c\r\n"}});
    history().paste(history().entries()[0]);
    EXPECT_EQ(desktop().pasteboard().data("text/uri-list"), "file:///tmp/a%20b\r\nfile:///srv/c\r\n");
}

TEST_F(ClipboardHistoryTest, deletingAndClearingKeepWhatTheyShould)
{
    copyText("a");
    copyText("b");
    copyText("c");
    // The list is "c", "b", "a", so this pins "a". Removing the first entry takes "c", and
    // clearing then takes "b".
    history().togglePin(history().entries()[2]);
    history().remove(history().entries()[0]);
    EXPECT_EQ(texts(), (QStringList{"b", "a"}));
    history().clearUnpinned();
    EXPECT_EQ(texts(), QStringList{"a"});
}

TEST_F(ClipboardHistoryTest, theHistoryIsKeptEncryptedAcrossStarts)
{
    startWithStore();
    settleLoad();
    copyText("kept across starts");
    // Saving waits for this delay after a change; drain() then waits until the store's queue has
    // done the writing, so the file can be looked for.
    advance(ClipboardStore::saveDelay);
    history().store()->drain();
    const QString historyFile = settings() + "/Clipboard/history.enc";
    EXPECT_TRUE(QFileInfo::exists(historyFile));
    restart();
    startWithStore();
    ASSERT_TRUE(waitForEntries(1));
    EXPECT_EQ(texts(), QStringList{"kept across starts"});
}

TEST_F(ClipboardHistoryTest, copiesRecordedWhileTheHistoryLoadsStayOnTopAndNothingSavedIsLost)
{
    startWithStore();
    // An empty history has to finish loading as well, since saves are held back until the load is
    // merged.
    settleLoad();
    copyText("saved one");
    copyText("saved two");
    advance(ClipboardStore::saveDelay);
    history().store()->drain();

    prefs([](ClipHistoryPrefs& p) { p.maxItems = 2; });
    restart();
    startWithStore();
    // Recorded before the loaded list came back from the store's queue; its save waits for it.
    copyText("while loading");
    ASSERT_EQ(texts(), QStringList{"while loading"});
    // The save falls due while the load may still be outstanding. Writing then would replace the
    // two saved texts with the new one alone.
    advance(ClipboardStore::saveDelay);
    ASSERT_TRUE(waitForEntries(2));
    EXPECT_EQ(texts(), (QStringList{"while loading", "saved two"})); // merged, then trimmed
    advance(ClipboardStore::saveDelay);
    history().store()->drain();

    // With the limit out of the way, finding two entries shows that the trimmed list is what was
    // saved: "saved one" is gone from the file too.
    prefs([](ClipHistoryPrefs& p) { p.maxItems = 100; });
    restart();
    startWithStore();
    ASSERT_TRUE(waitForEntries(2));
    EXPECT_EQ(texts(), (QStringList{"while loading", "saved two"}));

    // Switched off while loading: the loaded list does not come back.
    restart();
    startWithStore();
    // Switched off after the load was started but before its result is delivered, so the late
    // result must be discarded.
    prefs([](ClipHistoryPrefs& p) { p.enabled = false; });
    settleLoad();
    EXPECT_TRUE(history().entries().isEmpty());
}

TEST_F(ClipboardHistoryTest, switchingTheHistoryOffErasesItButKeepsTheKey)
{
    startWithStore();
    // The (empty) saved history merged first: a copy made while it loads is saved only after.
    settleLoad();
    copy({{"image/png", pngOfSize(500)}});
    copyText("text");
    // The picture comes from its own queue, so both entries must be listed before the save is set
    // off.
    ASSERT_TRUE(waitForEntries(2));
    advance(ClipboardStore::saveDelay);
    history().store()->drain();
    const QString folder = settings() + "/Clipboard";
    // One file for the list and one for the picture.
    ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
    const QString key = settings() + "/.clipboard.key";
    ASSERT_TRUE(QFileInfo::exists(key));

    prefs([](ClipHistoryPrefs& p) { p.enabled = false; });
    // The files are erased on the store's queue, so the folder can be checked only after it has
    // been drained.
    history().store()->drain();
    EXPECT_TRUE(history().entries().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
    // The key lies beside the Clipboard folder, not in it, and must outlast the erasing.
    EXPECT_TRUE(QFileInfo::exists(key));
    copyText("while off");
    EXPECT_TRUE(history().entries().isEmpty());
}

} // namespace
