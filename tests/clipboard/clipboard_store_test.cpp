// The encrypted history folder: round trips, debounced writes, picture files and their
// clean-up, migration of the older single file, erasing, and every unreadable history loading
// as empty while it is kept, never written over.
#include "clipboard/clipboard_store.h"
#include "clipboard/sealed_box.h"
#include "platform/manual_scheduler.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Drives ClipboardStore over a temporary settings folder, with a manual clock in place of real
// waiting. Most tests save a list, advance the scheduler past the debounce, drain the writer and
// then load through a newly made store, so that what comes back was read from disk. Pictures are
// written on their own, one sealed file per entry id, and the history lists the ids. A hook sees
// each file name about to be written; the fixture counts them there and makes chosen ones fail.
// Further fixtures damage the history or plant the older single file before loading.
const QByteArray storeKey(32, 's');

// Each call makes a new id, so two entries with the same text are still different entries. The
// minute sets the date apart: 3 gives 09:03 UTC.
ClipEntry textEntry(const QString& text, int minute = 0)
{
    ClipEntry entry;
    entry.id = QUuid::createUuid();
    entry.kind = ClipEntry::Kind::text;
    entry.text = text;
    entry.date = QDateTime(QDate(2026, 12, 18), QTime(9, minute), Qt::UTC);
    entry.sourceApp = QStringLiteral("Editor");
    return entry;
}

// The entry carries the hash and not the bytes. A test that wants the picture on disk passes the
// same bytes to writeImage with this entry's id.
ClipEntry imageEntry(const QByteArray& png)
{
    ClipEntry entry = textEntry(QString());
    entry.kind = ClipEntry::Kind::image;
    entry.text.reset();
    entry.imageHash = ClipEntry::hash(png);
    return entry;
}

ClipEntry filesEntry(const QStringList& paths)
{
    ClipEntry entry = textEntry(QString());
    entry.kind = ClipEntry::Kind::files;
    entry.text.reset();
    entry.files = paths;
    return entry;
}

// What a folder made with the default permissions gets under the process's umask.
unsigned defaultFolderMode()
{
    // The umask can be read only by setting it, so it is cleared for a moment and put back. With a
    // mask of 022 the result is 0777 & ~022 = 0755.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0777u & ~unsigned(mask);
}

class ClipboardStoreTest : public ::testing::Test {
public:
    ClipboardStoreTest() : scheduler_(clock_) { makeStore(); }

    void makeStore(const QByteArray& key = storeKey)
    {
        // The old store must be gone before the new one is built on the same folder, because it
        // writes a list still waiting as it goes. Assigning without this reset would construct the
        // new store first and let both exist at once.
        store_.reset();
        store_ = std::make_unique<ClipboardStore>(dir(), key, scheduler_, ClipboardStore::Hooks{
            [this](const QString& path) {
                // Counts attempts by bare file name, failed ones included. Here true makes the
                // write fail, so a name in failing_ behaves like a disk that refuses that file.
                ++writes_[QFileInfo(path).fileName()];
                return failing_.contains(QFileInfo(path).fileName());
            }});
    }
    QString dir() const { return settings_.filePath("Clipboard"); }
    QString legacy() const { return settings_.filePath("clipboard.enc"); }
    QString inDir(const QString& name) const { return dir() + '/' + name; }
    QString pictureName(const ClipEntry& entry) const
    {
        return ClipEntry::idText(entry.id) + ".png.enc";
    }
    // Saves through the debounce and waits for the write.
    void saveAndWrite(const QList<ClipEntry>& entries)
    {
        store_->save(entries);
        // Advancing by the full delay makes the debounced write due, and drain() then waits until
        // it has been carried out. Without the drain a test could look at the folder too early.
        scheduler_.advance(ClipboardStore::saveDelay);
        store_->drain();
    }
    QList<ClipEntry> loadFresh()
    {
        // Replacing the store rules out an answer from the memory of the one that saved. It also
        // means a list still waiting is written before the load.
        makeStore();
        return store_->loadNow(legacy());
    }
    void writeFile(const QString& path, const QByteArray& bytes) const
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    void sealFile(const QString& path, const QByteArray& plaintext) const
    {
        // Sealed under the same key the store uses, so the file opens and any refusal comes from
        // what is inside it.
        writeFile(path, *SealedBox::seal(plaintext, storeKey));
    }
    QByteArray readFile(const QString& path) const
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    QStringList names(const QString& folder) const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                          | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    static mode_t modeOf(const QString& path)
    {
        struct stat info {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }

    // The order of these members matters. The store is declared last and so destroyed first, while
    // the scheduler, the counters its hook touches and the folder it may still write to are alive.
    // The clock likewise comes before the scheduler built on it.
    QTemporaryDir settings_;
    platform::ManualClock clock_;
    platform::ManualScheduler scheduler_;
    QHash<QString, int> writes_;
    QSet<QString> failing_;
    std::unique_ptr<ClipboardStore> store_;
};

TEST_F(ClipboardStoreTest, firstStartMakesAnEmptyFolderAndWritesNothing)
{
    EXPECT_TRUE(store_->loadNow(legacy()).isEmpty());
    EXPECT_EQ(modeOf(dir()), defaultFolderMode());
    EXPECT_TRUE(names(dir()).isEmpty());
    // With no list saved there is nothing to write, so even an explicit write leaves the folder
    // empty and makes no history of zero entries.
    store_->writeUnsaved(true);
    EXPECT_TRUE(names(dir()).isEmpty());
}

TEST_F(ClipboardStoreTest, everyKindComesBackSealedAndPrivate)
{
    ClipEntry pinned = textEntry("pinned secret text", 3);
    pinned.pinned = true;
    const QByteArray png("\x89PNG picture bytes");
    const ClipEntry picture = imageEntry(png);
    const QList<ClipEntry> entries{textEntry("a secret text\nwith lines"), picture,
                                   filesEntry({"/home/me/secret-plan.odt", "/tmp/x y"}), pinned};
    // The picture goes first, so that its file is there by the time the history names it.
    store_->writeImage(png, picture.id);
    saveAndWrite(entries);

    EXPECT_EQ(modeOf(store_->historyPath()), 0600u);
    EXPECT_EQ(modeOf(inDir(pictureName(picture))), 0600u);
    const QByteArray sealed = readFile(store_->historyPath());
    EXPECT_FALSE(sealed.contains("secret")) << "nothing of the entries is in the clear";
    EXPECT_FALSE(readFile(inDir(pictureName(picture))).contains("picture"));
    // The expected order holds for any random id: a picture's name starts with a hexadecimal
    // digit, which sorts before the "h" of history.enc. The exact list also shows that no
    // temporary file stayed behind.
    EXPECT_EQ(names(dir()), (QStringList{pictureName(picture), "history.enc"}));

    EXPECT_EQ(loadFresh(), entries);
    EXPECT_EQ(store_->readImageNow(picture.id), png);
}

TEST_F(ClipboardStoreTest, largeEntriesComeBackWhole)
{
    // 20 << 20 is 20,971,520 characters, and this letter takes two bytes in UTF-8, so the text
    // alone comes to about 40 MiB there.
    const QString text(20 << 20, QChar(u'é'));
    // Sealing adds the overhead, so subtracting it here gives a file of exactly pictureLimit
    // bytes, the largest that must still be read.
    const QByteArray png(int(ClipboardStore::pictureLimit) - SealedBox::overhead, '\x42');
    const ClipEntry picture = imageEntry(png);
    store_->writeImage(png, picture.id);
    saveAndWrite({textEntry(text), picture});
    const auto loaded = loadFresh();
    ASSERT_EQ(loaded.size(), 2);
    EXPECT_EQ(loaded[0].text, text);
    EXPECT_EQ(store_->readImageNow(picture.id), png);
}

TEST_F(ClipboardStoreTest, loadHandsTheListBackOnTheMainThread)
{
    const QList<ClipEntry> entries{textEntry("one"), textEntry("two")};
    saveAndWrite(entries);
    std::optional<QList<ClipEntry>> loaded;
    bool onMainThread = false;
    store_->load(legacy(), [&](QList<ClipEntry> list) {
        // Set before loaded, because loaded gaining a value is what ends the wait below.
        onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        loaded = std::move(list);
    });
    ASSERT_TRUE(testing_support::waitUntil([&] { return loaded.has_value(); }));
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(*loaded, entries);
}

TEST_F(ClipboardStoreTest, aLoadFinishingAfterTheStoreIsGoneIsDropped)
{
    bool called = false;
    store_->load(legacy(), [&](QList<ClipEntry>) { called = true; });
    // The store goes while its load may still be running or its answer may be queued. Turning the
    // event loop afterwards gives a queued answer its chance to arrive, and the callback must
    // still not run.
    store_.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST_F(ClipboardStoreTest, aBurstOfSavesIsWrittenOnceWithTheNewestList)
{
    store_->save({textEntry("first")});
    scheduler_.advance(platform::seconds(0.1));
    store_->save({textEntry("second")});
    scheduler_.advance(platform::seconds(0.1));
    const QList<ClipEntry> newest{textEntry("third"), textEntry("second")};
    store_->save(newest);
    // Each save starts the delay anew. At this point 0.1 + 0.1 + 0.29 = 0.49 s have passed since
    // the first save but 0.29 s since the last, so nothing is written. The next 0.01 s completes
    // 0.3 s and brings the single write.
    scheduler_.advance(platform::seconds(0.29));
    store_->drain();
    EXPECT_FALSE(QFileInfo::exists(store_->historyPath()));
    EXPECT_TRUE(store_->hasUnsaved());

    scheduler_.advance(platform::seconds(0.01));
    store_->drain();
    EXPECT_EQ(writes_.value("history.enc"), 1);
    EXPECT_FALSE(store_->hasUnsaved());
    EXPECT_EQ(loadFresh(), newest);
}

TEST_F(ClipboardStoreTest, writingWithNothingPendingTouchesNoFile)
{
    const ClipEntry picture = imageEntry("png");
    store_->writeImage("png", picture.id);
    saveAndWrite({picture});
    // A picture the history does not list, which a real write would clear away. It serves as a
    // marker: three names at the end, the history, its picture and this one, show that neither a
    // write nor a clean-up ran.
    writeFile(inDir(pictureName(imageEntry("other"))), "stray picture");
    store_->writeUnsaved(true);
    EXPECT_EQ(writes_.value("history.enc"), 1);
    EXPECT_EQ(names(dir()).size(), 3);
}

TEST_F(ClipboardStoreTest, aQuitWritesThePendingListAtOnce)
{
    const QList<ClipEntry> entries{textEntry("last copy")};
    store_->save(entries);
    store_->writeUnsaved(true);
    EXPECT_TRUE(QFileInfo::exists(store_->historyPath()));
    // advance() returns 0 because nothing was left to run. A timer still pending would have
    // written the same list a second time.
    EXPECT_EQ(scheduler_.advance(platform::seconds(1)), 0) << "the debounced write is gone";
    EXPECT_EQ(loadFresh(), entries);
}

TEST_F(ClipboardStoreTest, aWriteRemovesThePicturesItNoLongerLists)
{
    const ClipEntry kept = imageEntry("kept");
    const ClipEntry dropped = imageEntry("dropped");
    store_->writeImage("kept", kept.id);
    store_->writeImage("dropped", dropped.id);
    saveAndWrite({kept, dropped});
    // These three show how far the clean-up reaches. A name ending in .png.enc goes when the
    // history does not list it, even though its stem is no id; other files and folders stay.
    writeFile(inDir("not-an-id.png.enc"), "x");
    writeFile(inDir("notes.txt"), "x");
    QDir(dir()).mkdir("sub");

    saveAndWrite({kept, textEntry("text")});
    EXPECT_EQ(names(dir()), (QStringList{pictureName(kept), "history.enc", "notes.txt", "sub"}));
}

TEST_F(ClipboardStoreTest, picturesAreFoundOnlyByIdAndNeverThroughALink)
{
    const ClipEntry picture = imageEntry("png");
    // The target is sealed under the right key and would open if it were read. The refusal
    // therefore comes from the link standing where the picture's file should be.
    sealFile(settings_.filePath("outside"), "png");
    ASSERT_TRUE(QFile::link(settings_.filePath("outside"), inDir(pictureName(picture))));
    EXPECT_FALSE(store_->readImageNow(picture.id));
    EXPECT_FALSE(store_->readImageNow(imageEntry("absent").id));

    const ClipEntry tooLarge = imageEntry("large");
    QFile file(inDir(pictureName(tooLarge)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit. A file of exactly the limit is read back in
    // largeEntriesComeBackWhole, so the two tests fix the boundary from both sides.
    ASSERT_TRUE(file.resize(ClipboardStore::pictureLimit + 1));
    file.close();
    EXPECT_FALSE(store_->readImageNow(tooLarge.id));
}

TEST_F(ClipboardStoreTest, anotherKeyReadsNothing)
{
    saveAndWrite({textEntry("text")});
    // The key has the proper length but is not the one the history was sealed with, so opening the
    // box fails. The result is an empty list, not an error the caller has to handle.
    makeStore(QByteArray(32, 'o'));
    EXPECT_TRUE(store_->loadNow(legacy()).isEmpty());
}

struct UnreadableCase {
    const char* name;
    // Receives the fixture for its file helpers and the path of a good history, which it damages
    // in place.
    std::function<void(ClipboardStoreTest&, const QString& path)> make;
};

void PrintTo(const UnreadableCase& value, std::ostream* out)
{
    *out << value.name;
}


class ClipboardUnreadableHistory : public ClipboardStoreTest,
                                   public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(ClipboardUnreadableHistory, loadsAsEmptyAndIsSetAsideAtTheNextChange)
{
    const ClipEntry picture = imageEntry("png");
    store_->writeImage("png", picture.id);
    saveAndWrite({picture, textEntry("text")});
    GetParam().make(*this, store_->historyPath());
    // Both are taken after the damage and before the load, since the file must come through the
    // load and the later move exactly as it is now.
    const QByteArray damaged = readFile(store_->historyPath());
    const qint64 size = QFileInfo(store_->historyPath()).size();

    EXPECT_TRUE(loadFresh().isEmpty());
    EXPECT_EQ(QFileInfo(store_->historyPath()).size(), size) << "nothing deleted on load";
    // An unreadable history cannot say which pictures it lists, so the load must not treat them as
    // unlisted and remove them.
    EXPECT_TRUE(QFileInfo::exists(inDir(pictureName(picture))));

    const QList<ClipEntry> next{textEntry("new copy")};
    // The first change after the failed load moves the old history and its pictures into a
    // numbered folder, and then writes the new list in the place left free.
    saveAndWrite(next);
    const QString aside = inDir("history.damaged-1");
    EXPECT_EQ(QFileInfo(aside + "/history.enc").size(), size);
    EXPECT_EQ(readFile(aside + "/history.enc"), damaged);
    EXPECT_TRUE(QFileInfo::exists(aside + '/' + pictureName(picture)));
    // The picture is no longer in the main folder, so it was moved and not copied.
    EXPECT_EQ(names(dir()), (QStringList{"history.damaged-1", "history.enc"}));
    EXPECT_EQ(loadFresh(), next);
    // By now the history on disk is one the store could read, so a save replaces it in the
    // ordinary way and makes no second folder.
    saveAndWrite({textEntry("later")});
    EXPECT_FALSE(QFileInfo::exists(inDir("history.damaged-2"))) << "a good history is replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ClipboardUnreadableHistory,
    ::testing::Values(
        UnreadableCase{"cut_to_27_bytes",
                       [](ClipboardStoreTest&, const QString& path) { QFile::resize(path, 27); }},
        UnreadableCase{"one_byte_changed",
                       [](ClipboardStoreTest& t, const QString& path) {
                           QByteArray bytes = t.readFile(path);
                           // Flips a single bit and leaves the length alone. The box is
                           // authenticated as a whole, so one changed bit is enough for it to be
                           // refused.
                           bytes[20] = char(bytes[20] ^ 0x10);
                           t.writeFile(path, bytes);
                       }},
        UnreadableCase{"of_100_MiB",
                       [](ClipboardStoreTest&, const QString& path) {
                           // Makes the file 104,857,600 bytes long, the start still being the real
                           // box. The cast comes before the shift so that it is done in 64 bits.
                           QFile::resize(path, qint64(100) << 20);
                       }},
        UnreadableCase{"entry_without_pinned",
                       [](ClipboardStoreTest& t, const QString& path) {
                           // Opens correctly and is well-formed JSON, but the entry lacks
                           // "pinned". One incomplete entry makes the whole history count as
                           // unreadable; it is not skipped or given a default.
                           t.sealFile(path,
                                    R"([{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":"text","date":0}])");
                       }},
        UnreadableCase{"id_not_a_uuid",
                       [](ClipboardStoreTest& t, const QString& path) {
                           // An entry's id becomes part of its picture's file name, and this one
                           // would lead out of the history folder. An id that is no UUID is
                           // refused while the list is being read, before a path can be built from
                           // it.
                           t.sealFile(path,
                                    R"([{"id":"../../.clipboard.key","kind":"image","date":0,"pinned":false}])");
                       }},
        UnreadableCase{"nested_10000_deep",
                       [](ClipboardStoreTest& t, const QString& path) {
                           // The brackets are balanced, so depth is the one unusual thing here. It
                           // must end in an empty list and not in an exhausted stack.
                           t.sealFile(path, QByteArray(10000, '[') + QByteArray(10000, ']'));
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

class ClipboardStoreMigration : public ClipboardStoreTest {
protected:
    // Plants the older format: a single sealed file beside the history folder, with the pictures'
    // bytes inside the entries. The base class has already made the store, which has loaded
    // nothing yet, so the file is in place when a test first calls loadNow.
    ClipboardStoreMigration()
    {
        first_.imagePNG = QByteArray("first png");
        second_.imagePNG = QByteArray("second png");
        sealFile(legacy(), ClipJson::encode({first_, text_, second_}));
    }
    ClipEntry first_ = imageEntry("");
    ClipEntry text_ = textEntry("text");
    ClipEntry second_ = imageEntry("");
};

TEST_F(ClipboardStoreMigration, movesPicturesIntoFilesAndDropsTheOlderFile)
{
    const auto entries = store_->loadNow(legacy());
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(QFileInfo::exists(legacy()));
    for (const auto& [entry, png] : {std::pair{entries[0], QByteArray("first png")},
                                     std::pair{entries[2], QByteArray("second png")}}) {
        EXPECT_FALSE(entry.imagePNG);
        // After the move the entry holds the hash of the picture's bytes in place of the bytes,
        // which now have a file of their own under the same id.
        EXPECT_EQ(entry.imageHash, ClipEntry::hash(png));
        EXPECT_EQ(store_->readImageNow(entry.id), png);
    }
    EXPECT_EQ(entries[1], text_);
    // The older file is gone by now, so this list can only come from the new history. It shows
    // that the migrated list was written to disk and not just returned.
    EXPECT_EQ(loadFresh(), entries);
}

TEST_F(ClipboardStoreMigration, keepsTheOlderFileWhenAPictureCannotBeWritten)
{
    // One of the two pictures fails. The older file then holds the last copy of it, so it has to
    // stay, while the caller still gets all three entries.
    failing_.insert(pictureName(second_));
    const auto entries = store_->loadNow(legacy());
    EXPECT_EQ(entries.size(), 3);
    EXPECT_TRUE(QFileInfo::exists(legacy()));
    EXPECT_FALSE(store_->readImageNow(second_.id));
}

TEST_F(ClipboardStoreMigration, keepsTheOlderFileWhenTheHistoryCannotBeWritten)
{
    // Here the pictures can be written but the list naming them cannot. Dropping the older file
    // now would lose the entries at the next start.
    failing_.insert("history.enc");
    EXPECT_EQ(store_->loadNow(legacy()).size(), 3);
    EXPECT_TRUE(QFileInfo::exists(legacy()));
}

TEST_F(ClipboardStoreMigration, leavesTheOlderFileAloneBesideAReadableHistory)
{
    const QByteArray older = readFile(legacy());
    const QList<ClipEntry> entries{textEntry("current")};
    saveAndWrite(entries);
    // A readable history wins: nothing from the older file is merged into it, and that file keeps
    // its bytes.
    EXPECT_EQ(loadFresh(), entries);
    EXPECT_EQ(readFile(legacy()), older);
}

TEST_F(ClipboardStoreTest, eraseLeavesAnEmptyFolderKeepsTheKeyAndDropsASaveJustBefore)
{
    const QString keyFile = settings_.filePath(".clipboard.key");
    writeFile(keyFile, QByteArray(32, 'k'));
    const ClipEntry picture = imageEntry("png");
    store_->writeImage("png", picture.id);
    saveAndWrite({picture});
    writeFile(legacy(), "older");

    // What a damaged key set aside earlier goes too; a link goes, never what it points to.
    const QString asideHistory = settings_.filePath("Clipboard.damaged-20261201-101010");
    // A folder within a folder, so erasing has to go down through all levels. The name is the one
    // a history gets when its damaged key is set aside.
    QDir().mkpath(asideHistory + "/history.damaged-1");
    writeFile(asideHistory + "/history.enc", "sealed");
    writeFile(asideHistory + "/history.damaged-1/history.enc", "sealed");
    writeFile(settings_.filePath(".clipboard.key.damaged-20261201-101010"), "31 bytes");
    // A damaged key can also be a folder, so what was set aside under the key's name is not always
    // a file.
    QDir().mkpath(settings_.filePath(".clipboard.key.damaged-20261202-101010"));
    QTemporaryDir outside;
    writeFile(outside.filePath("keep.txt"), "not the history's");
    ASSERT_TRUE(QFile::link(outside.path(), settings_.filePath("Clipboard.damaged-20261203-101010")));
    // Shares the beginning of its name with the history folder but lacks ".damaged-", so it
    // belongs to someone else and must stay.
    writeFile(settings_.filePath("Clipboard notes.txt"), "x");

    // This list is still waiting when erase() is called. Advancing a full second and draining
    // afterwards would bring it to disk if the erase had not dropped it.
    store_->save({textEntry("copied just before")});
    store_->erase(legacy());
    scheduler_.advance(platform::seconds(1));
    store_->drain();
    EXPECT_TRUE(QFileInfo(dir()).isDir());
    EXPECT_EQ(modeOf(dir()), defaultFolderMode());
    EXPECT_TRUE(names(dir()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(legacy()));
    EXPECT_EQ(readFile(keyFile), QByteArray(32, 'k'));
    EXPECT_FALSE(store_->hasUnsaved());
    EXPECT_EQ(names(settings_.path()), (QStringList{".clipboard.key", "Clipboard", "Clipboard notes.txt"}));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("keep.txt")));
}

// A write that fails keeps the history on disk as it was, and so the pictures it lists: a full
// disk, or a damaged history that cannot be set aside.
TEST_F(ClipboardStoreTest, aFailedWriteKeepsThePicturesOfTheHistoryOnDisk)
{
    struct Case {
        const char* name;
        std::function<void(ClipboardStoreTest&)> make;
    };
    const Case cases[] = {
        {"the disk is full", [](ClipboardStoreTest& t) { t.failing_.insert("history.enc"); }},
        {"the damaged history cannot be set aside",
         [](ClipboardStoreTest& t) {
             // Cuts the history short so that the next change would first have to set it aside.
             QFile::resize(t.store_->historyPath(), 27);
             // Occupies the names history.damaged-1 to history.damaged-999 with plain files, so
             // that the store finds no free one to move the history to.
             for (int number = 1; number < 1000; ++number)
                 t.writeFile(t.inDir(QStringLiteral("history.damaged-%1").arg(number)), "");
             // The store that wrote the history has no reason to doubt it. A new store has to load
             // the file once to learn that it is unreadable.
             t.loadFresh();
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        QDir(dir()).removeRecursively();
        // Cleared before makeStore(), so that the failure set up for one case does not reach the
        // next.
        failing_.clear();
        makeStore();
        const ClipEntry picture = imageEntry("png");
        store_->writeImage("png", picture.id);
        saveAndWrite({picture});
        each.make(*this);
        // Taken after the case has done its damage: in the second case the cut history is what
        // must stay byte for byte.
        const QByteArray history = readFile(store_->historyPath());

        // The new list does not name the picture, so a successful write would have removed it. As
        // the write fails, the history on disk still counts, and so does its picture.
        saveAndWrite({textEntry("a copy that drops the picture")});
        EXPECT_EQ(readFile(store_->historyPath()), history);
        EXPECT_TRUE(QFileInfo::exists(inDir(pictureName(picture))));
    }
}

// At the load: pictures no readable history names (written for a copy whose save then failed)
// go, and so do the temporary files of writes a crash cut short before this store was made;
// anything else stays.
TEST_F(ClipboardStoreTest, theLoadSweepsPicturesNoHistoryNamesAndLeftoverTemporaryFiles)
{
    const ClipEntry listed = imageEntry("listed");
    const ClipEntry orphan = imageEntry("orphan");
    store_->writeImage("listed", listed.id);
    saveAndWrite({listed});
    // Written after the last save of the list, so no write of the history has had the chance to
    // clear it away. That leaves it to the load.
    store_->writeImage("orphan", orphan.id);
    store_->drain();
    // An hour either way keeps both times well clear of the moment the store is made, whatever the
    // resolution of the file system's clock.
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QDateTime future = QDateTime::currentDateTimeUtc().addSecs(3600);
    const auto leave = [&](const QString& name, const QDateTime& when) {
        writeFile(inDir(name), "partly written");
        QFile file(inDir(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Set after the content has been written, because writing would move the modification time
        // to the present again.
        ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const QString pictureTemporary = "." + pictureName(orphan) + ".tmp-abcdef012345";
    // The first two match fully: a dot, the name of a file the store writes, ".tmp-" and twelve
    // lowercase hexadecimal digits, older than the store. Each of the others misses one condition:
    // made later than the store, an uppercase suffix, eleven digits, a file that is not the
    // store's, and "new" for "tmp".
    leave(".history.enc.tmp-0123456789ab", past);
    leave(pictureTemporary, past);
    leave(".history.enc.tmp-0123456789ac", future);
    leave(".history.enc.tmp-0123456789AB", past);
    leave(".history.enc.tmp-0123456789a", past);
    leave(".notes.txt.tmp-0123456789ab", past);
    leave(".history.enc.new-0123456789ab", past);

    EXPECT_EQ(loadFresh(), QList<ClipEntry>{listed});
    EXPECT_EQ(names(dir()), (QStringList{".history.enc.new-0123456789ab",
                                         ".history.enc.tmp-0123456789AB",
                                         ".history.enc.tmp-0123456789a",
                                         ".history.enc.tmp-0123456789ac",
                                         ".notes.txt.tmp-0123456789ab", pictureName(listed),
                                         "history.enc"}));

    // With no history at all, no picture is named.
    QFile::remove(store_->historyPath());
    loadFresh();
    EXPECT_FALSE(QFileInfo::exists(inDir(pictureName(listed))));
}

TEST_F(ClipboardStoreTest, aStoreGoingAwayWritesWhatWasStillWaiting)
{
    const QList<ClipEntry> entries{textEntry("not lost")};
    store_->save(entries);
    // The clock is never advanced, so the debounced write does not come due. loadFresh() destroys
    // the first store, and that is what writes the list.
    EXPECT_EQ(loadFresh(), entries);
}

} // namespace
