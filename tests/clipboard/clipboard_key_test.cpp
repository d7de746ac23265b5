// The history's key file: made once (exclusively, 0600, moved into place without replacing), a
// damaged one set aside with the history it sealed, and no torn key after a crash.
#include "clipboard/clipboard_key.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Calls ClipboardKey::obtain on a fresh temporary folder for each test and looks at what it leaves
// on disk. The fixture supplies the key and history paths and small file helpers, and the optional
// hook passed to obtain runs while the key exists just as a temporary file, before it is moved
// into place. Tests use that moment to look at the file, to break off, or to put a rival key
// there. The fixed time makes the names of set-aside files predictable: 2026-12-18 11:30:05
// becomes the suffix 20261218-113005.
const QDateTime keyNow(QDate(2026, 12, 18), QTime(11, 30, 5), Qt::UTC);

class ClipboardKeyTest : public ::testing::Test {
public:
    QString path(const QString& name) const { return folder_.filePath(name); }
    QString keyPath() const { return path(QLatin1String(ClipboardKey::fileName)); }
    QString historyPath() const { return path(QLatin1String(ClipboardKey::historyFolderName)); }
    void write(const QString& file, const QByteArray& bytes) const
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QByteArray read(const QString& file) const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    QStringList names() const
    {
        return QDir(folder_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    }
    // Uses lstat, so a link would report its own mode and not its target's. The mask 07777 drops
    // the file type and keeps the permission bits, which lets a result be compared with plain
    // 0600.
    static mode_t modeOf(const QString& file)
    {
        struct stat info {};
        ::lstat(QFile::encodeName(file).constData(), &info);
        return info.st_mode & 07777;
    }

    QTemporaryDir folder_;
};

TEST_F(ClipboardKeyTest, makesAPrivateKeyOnceAndReadsItAfterwards)
{
    // With the umask cleared, nothing but the creating call itself can narrow the mode, so 0600
    // below is the code's own doing. The mask belongs to the whole process, hence it is put back
    // straight after the call.
    const mode_t before = ::umask(0);
    QString temporary;
    mode_t temporaryMode = 0;
    const auto key = ClipboardKey::obtain(folder_.path(), keyNow,
                                          {[&](const QString& file) {
                                               // Noted inside the hook because the file is gone
                                               // under this name once it has been moved. Returning
                                               // true lets obtain go on.
                                               temporary = file;
                                               temporaryMode = modeOf(file);
                                               return true;
                                           }});
    ::umask(before);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32);
    EXPECT_EQ(read(keyPath()), *key);
    EXPECT_EQ(modeOf(keyPath()), 0600u);
    EXPECT_EQ(temporaryMode, 0600u) << "the key is private from its first byte on";
    EXPECT_FALSE(QFileInfo::exists(temporary));
    // The listing includes hidden files, so a leftover temporary file would show up here beside
    // the key.
    EXPECT_EQ(names(), QStringList{".clipboard.key"});
    EXPECT_EQ(ClipboardKey::obtain(folder_.path(), keyNow), key);
}

struct DamagedKeyCase {
    const char* name;
    std::function<void(ClipboardKeyTest&)> plant;
};

void PrintTo(const DamagedKeyCase& value, std::ostream* out)
{
    *out << value.name;
}


class ClipboardDamagedKey : public ClipboardKeyTest,
                            public ::testing::WithParamInterface<DamagedKeyCase> {};

TEST_P(ClipboardDamagedKey, isSetAsideWithTheHistoryItSealed)
{
    ASSERT_TRUE(QDir(folder_.path()).mkdir("Clipboard"));
    write(historyPath() + "/history.enc", "sealed history");
    GetParam().plant(*this);
    // Read before obtain, which puts a regular file at this path. The entry set aside must be a
    // link exactly when the planted one was, so a link is moved itself and not followed.
    const bool plantedLink = QFileInfo(keyPath()).isSymLink();

    const auto key = ClipboardKey::obtain(folder_.path(), keyNow);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 32);
    EXPECT_EQ(read(keyPath()), *key);
    EXPECT_FALSE(QFileInfo(keyPath()).isSymLink());
    const QString keptKey = path(".clipboard.key.damaged-20261218-113005");
    const QString keptHistory = path("Clipboard.damaged-20261218-113005");
    // exists() follows links and is false for a dangling one, so that case needs the isSymLink()
    // half.
    EXPECT_TRUE(QFileInfo(keptKey).exists() || QFileInfo(keptKey).isSymLink());
    EXPECT_EQ(QFileInfo(keptKey).isSymLink(), plantedLink);
    // The old history moves with its key because the new key could not open it. Its bytes must
    // arrive unchanged.
    EXPECT_EQ(read(keptHistory + "/history.enc"), "sealed history");
    EXPECT_FALSE(QFileInfo::exists(historyPath())) << "the new key starts a new history";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ClipboardDamagedKey,
    ::testing::Values(
        DamagedKeyCase{"short_31", [](ClipboardKeyTest& t) { t.write(t.keyPath(), QByteArray(31, 'a')); }},
        DamagedKeyCase{"long_33", [](ClipboardKeyTest& t) { t.write(t.keyPath(), QByteArray(33, 'a')); }},
        DamagedKeyCase{"empty", [](ClipboardKeyTest& t) { t.write(t.keyPath(), QByteArray()); }},
        DamagedKeyCase{"link_to_a_key",
                       [](ClipboardKeyTest& t) {
                           // The target holds 32 bytes, the right length for a key, so it is the
                           // link itself that makes this one count as damaged.
                           t.write(t.path("elsewhere"), QByteArray(32, 'a'));
                           QFile::link(t.path("elsewhere"), t.keyPath());
                       }},
        DamagedKeyCase{"dangling_link",
                       [](ClipboardKeyTest& t) { QFile::link(t.path("nowhere"), t.keyPath()); }},
        DamagedKeyCase{"folder", [](ClipboardKeyTest& t) { QDir().mkdir(t.keyPath()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipboardKeyTest, aSecondDamageOnTheSameSecondKeepsBothAside)
{
    write(keyPath(), "torn");
    ASSERT_TRUE(ClipboardKey::obtain(folder_.path(), keyNow));
    write(keyPath(), "torn again");
    // The same time gives the same suffix, and that name is already taken by "torn". The second
    // file gets "-2" added and the first is not overwritten.
    ASSERT_TRUE(ClipboardKey::obtain(folder_.path(), keyNow));
    EXPECT_EQ(read(path(".clipboard.key.damaged-20261218-113005")), "torn");
    EXPECT_EQ(read(path(".clipboard.key.damaged-20261218-113005-2")), "torn again");
}

TEST_F(ClipboardKeyTest, aCrashBeforeTheKeyIsInPlaceLeavesNoTornKey)
{
    // A hook that returns false plays the crash: obtain stops before the move and returns no key.
    // The next call must then start as if no key had ever been there, with nothing to set aside.
    EXPECT_FALSE(ClipboardKey::obtain(folder_.path(), keyNow, {[](const QString&) { return false; }}));
    EXPECT_FALSE(QFileInfo::exists(keyPath()));
    const auto key = ClipboardKey::obtain(folder_.path(), keyNow);
    ASSERT_TRUE(key);
    EXPECT_EQ(read(keyPath()), *key);
    EXPECT_EQ(key->size(), 32);
    EXPECT_FALSE(QFileInfo::exists(path(".clipboard.key.damaged-20261218-113005")));
}

TEST_F(ClipboardKeyTest, aKeyAnotherStartPutInPlaceMeanwhileIsReadNotReplaced)
{
    const QByteArray theirs(32, 't');
    const auto key = ClipboardKey::obtain(folder_.path(), keyNow, {[&](const QString&) {
                                              // The other key arrives after our temporary file was
                                              // made and before it is moved. The move must not
                                              // replace it, so obtain gives back these 32 bytes
                                              // and removes its own file.
                                              write(keyPath(), theirs);
                                              return true;
                                          }});
    EXPECT_EQ(key, theirs);
    EXPECT_EQ(read(keyPath()), theirs);
    EXPECT_EQ(names(), QStringList{".clipboard.key"}) << "our own attempt is gone";
}

} // namespace
