#include "platform/file_system.h"
#include "platform/unique_fd.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The bytes of the descriptor, which is closed; "" for -1.
QByteArray readAndClose(int fd)
{
    if (fd < 0)
        return {};
    QFile file;
    EXPECT_TRUE(file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    return file.readAll();
}

} // namespace

// A folder whose files are opened beneath it: its own plain files open, whatever stands for one
// of them (a link as the file or as a folder on the way, a pipe) is refused, and nothing outside
// is read. Paths beneath no such folder still follow their links.
TEST(PlainFileBeneath, ALinkAnywhereBeneathTheFolderIsRefusedAndNothingOutsideIsRead)
{
    QTemporaryDir root;
    const QString folder = root.filePath("package");
    const QString outside = root.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(folder + "/inner"));
    ASSERT_TRUE(QDir().mkpath(outside));
    writeFile(folder + "/own.mov", "own");
    writeFile(folder + "/inner/deep.mov", "deep");
    writeFile(outside + "/secret.mov", "secret");
    writeFile(outside + "/deep.mov", "secret");
    ASSERT_TRUE(QFile::link(outside + "/secret.mov", folder + "/linked.mov"));
    ASSERT_TRUE(QFile::link(outside, folder + "/away"));
    ASSERT_TRUE(QFile::link(folder + "/own.mov", folder + "/inside.mov")); // a link even to its own
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe.mov").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder, root.filePath("package link")));

    struct Case {
        QString folder;
        QString name;
        QByteArray read; // empty: refused with `error`
        int error;
    };
    const Case cases[] = {
        {folder, "own.mov", "own", 0},
        {folder, "inner/deep.mov", "deep", 0},
        {folder, "linked.mov", {}, ELOOP},
        {folder, "inside.mov", {}, ELOOP},
        {folder, "away/deep.mov", {}, ELOOP},
        {folder, "pipe.mov", {}, EINVAL},
        {folder, "inner", {}, EINVAL},
        {folder, "inner/../own.mov", {}, EINVAL},
        {folder, "missing.mov", {}, ENOENT},
        {root.filePath("package link"), "own.mov", {}, ELOOP},
    };
    for (const Case& c : cases) {
        const std::string row = c.name.toStdString();
        int error = 0;
        const int fd = platform::openPlainFileBeneath(c.folder, c.name, &error);
        EXPECT_EQ(readAndClose(fd), c.read) << row;
        EXPECT_EQ(error, c.error) << row;
    }

    // Before the folder is given, a path follows its links; after, the same path is opened
    // beneath the folder, by every way of opening a plain file.
    const QString linked = folder + "/linked.mov";
    EXPECT_EQ(readAndClose(platform::openPlainFile(linked)), "secret");
    EXPECT_EQ(readAndClose(platform::openPlainFile(root.filePath("package link") + "/own.mov")), "own");
    platform::openBeneathOnly(folder);
    int error = 0;
    EXPECT_EQ(platform::openPlainFile(linked, &error), -1);
    EXPECT_EQ(error, ELOOP);
    error = 0;
    EXPECT_EQ(platform::openPlainFile(folder + "/away/../inside.mov", &error), -1) << "cleaned first";
    EXPECT_EQ(error, ELOOP);
    platform::PlainFile file;
    EXPECT_FALSE(file.openPlain(folder + "/inner/../away/deep.mov", &error));
    EXPECT_EQ(error, ELOOP);
    ASSERT_TRUE(file.openPlain(folder + "/inner/deep.mov"));
    EXPECT_EQ(file.readAll(), "deep");
    EXPECT_EQ(readAndClose(platform::openPlainFile(outside + "/secret.mov")), "secret");
    // A folder beside it whose name begins the same is no part of it.
    ASSERT_TRUE(QDir().mkpath(folder + " 2"));
    ASSERT_TRUE(QFile::link(outside + "/secret.mov", folder + " 2/linked.mov"));
    EXPECT_EQ(readAndClose(platform::openPlainFile(folder + " 2/linked.mov")), "secret");
}

// The work beneath an open folder that packages are written and read by: a file made there
// has exactly the asked permissions whatever the mask, never takes the place of a link (a
// dangling one included, its target not made), and a link is refused where a file or a
// folder is opened; a read stops at the largest size asked.
TEST(FilesBeneathAFolder, MadeFilesKeepTheirModeAndNoLinkIsFollowedOrReplaced)
{
    QTemporaryDir root;
    const QString folder = root.filePath("package");
    ASSERT_TRUE(QDir().mkpath(folder + "/inner"));
    writeFile(folder + "/own.json", "0123456789");
    ASSERT_TRUE(QFile::link(root.filePath("nowhere"), folder + "/dangling"));
    ASSERT_TRUE(QFile::link(folder + "/own.json", folder + "/linked.json"));
    ASSERT_TRUE(QFile::link(folder + "/inner", folder + "/away"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);
    const platform::UniqueFd at(platform::openFolder(folder));
    ASSERT_GE(at.get(), 0);

    const mode_t mask = ::umask(077);
    const platform::UniqueFd made(platform::makeFileAt(at.get(), "made.json", 0644));
    errno = 0;
    const int taken = platform::makeFileAt(at.get(), "dangling", 0644);
    const int takenError = errno;
    ::umask(mask);
    ASSERT_GE(made.get(), 0);
    EXPECT_EQ(platform::writeAll(made.get(), "made"), 0);
    EXPECT_EQ(platform::syncToDisk(made.get()), 0);
    EXPECT_EQ(QFileInfo(folder + "/made.json").permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
                  QFile::ReadOther);
    EXPECT_EQ(taken, -1);
    EXPECT_EQ(takenError, EEXIST);
    EXPECT_FALSE(QFileInfo::exists(root.filePath("nowhere")));

    struct Case {
        const char* name;
        bool folder;
        int error; // 0: opens
    };
    const Case cases[] = {
        {"own.json", false, 0}, {"linked.json", false, ELOOP}, {"pipe", false, EINVAL}, {"inner", false, EINVAL},
        {"inner", true, 0},     {"away", true, ENOTDIR},       {"own.json", true, ENOTDIR},
    };
    for (const Case& c : cases) {
        errno = 0;
        const platform::UniqueFd fd(c.folder ? platform::openFolderAt(at.get(), c.name)
                                             : platform::openPlainFileAt(at.get(), c.name));
        EXPECT_EQ(fd.get() >= 0, c.error == 0) << c.name;
        EXPECT_EQ(fd.get() >= 0 ? 0 : errno, c.error) << c.name;
    }

    const platform::UniqueFd own(platform::openPlainFileAt(at.get(), "own.json"));
    QByteArray bytes;
    EXPECT_EQ(platform::readAll(own.get(), &bytes, 4), EFBIG);
    const platform::UniqueFd again(platform::openPlainFileAt(at.get(), "own.json"));
    bytes.clear();
    EXPECT_EQ(platform::readAll(again.get(), &bytes, 10), 0);
    EXPECT_EQ(bytes, "0123456789");
}

// The path and byte-name forms the recorder's takes and imports are written and removed by: a
// temporary file is private and new whatever the mask, a file or folder made by its path keeps
// the mask's narrowing and never takes a link's place, and names that are no text are found,
// opened and removed by their bytes.
TEST(FilesByPathAndBytes, TemporaryFilesArePrivateAndRawNamesAreRemovedByTheirBytes)
{
    QTemporaryDir root;
    const QByteArray base = QFile::encodeName(root.path());

    const mode_t mask = ::umask(0);
    QByteArray first = base + "/.session.json.XXXXXX";
    QByteArray second = first;
    platform::UniqueFd one(platform::makeTemporaryFile(&first));
    const platform::UniqueFd two(platform::makeTemporaryFile(&second));
    const platform::UniqueFd made(platform::makeFile(root.filePath("made.mov"), 0644));
    const int folderMade = platform::makeFolder(root.filePath("take"), 0700);
    ::umask(022);
    const platform::UniqueFd narrowed(platform::makeFile(root.filePath("narrowed.mov"), 0666));
    ::umask(mask);
    ASSERT_GE(one.get(), 0);
    ASSERT_GE(two.get(), 0);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.endsWith("XXXXXX"));
    EXPECT_TRUE(first.startsWith(base + "/.session.json."));
    EXPECT_EQ(QFileInfo(QFile::decodeName(first)).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner |
                                                                              QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(platform::writeAll(one.get(), "manifest"), 0);
    EXPECT_EQ(platform::sizeOfFile(one.get()), 8);
    EXPECT_EQ(one.close(), 0);
    EXPECT_EQ(one.get(), -1);
    EXPECT_EQ(platform::renameReplacing(first, base + "/session.json"), 0);
    EXPECT_EQ(readAndClose(platform::openPlainFile(root.filePath("session.json"))), "manifest");
    ASSERT_GE(made.get(), 0);
    EXPECT_EQ(QFileInfo(root.filePath("made.mov")).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
                  QFile::ReadOther);
    EXPECT_EQ(QFileInfo(root.filePath("narrowed.mov")).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
                  QFile::ReadOther);
    EXPECT_EQ(folderMade, 0);
    EXPECT_EQ(platform::makeFolder(root.filePath("take"), 0700), EEXIST);
    EXPECT_EQ(QFileInfo(root.filePath("take")).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser |
                  QFile::ExeUser);

    ASSERT_TRUE(QFile::link(root.filePath("nowhere"), root.filePath("dangling")));
    errno = 0;
    EXPECT_EQ(platform::makeFile(root.filePath("dangling"), 0644), -1);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_FALSE(QFileInfo::exists(root.filePath("nowhere")));
    const std::optional<platform::ItemFacts> link = platform::itemFacts(root.filePath("dangling"), false);
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isSymlink);
    EXPECT_FALSE(platform::itemFacts(root.filePath("dangling"), true));
    const std::optional<platform::ItemFacts> manifest = platform::itemFacts(root.filePath("session.json"), true);
    ASSERT_TRUE(manifest);
    EXPECT_TRUE(manifest->isPlainFile);
    EXPECT_EQ(manifest->size, 8);
    EXPECT_GT(manifest->modifiedNanoseconds, 0);

    // A folder and a file whose names are no UTF-8.
    const QByteArray rawFolder = base + "/take \xff";
    ASSERT_EQ(::mkdir(rawFolder.constData(), 0700), 0);
    writeFile(QFile::decodeName(base) + "/plain", "x");
    ASSERT_EQ(::rename((base + "/plain").constData(), (rawFolder + "/piece \xfe.mov").constData()), 0);
    const platform::UniqueFd at(platform::openFolder(root.path()));
    const platform::UniqueFd inner(platform::openFolderAt(at.get(), QByteArray("take \xff")));
    ASSERT_GE(inner.get(), 0);
    const platform::UniqueFd folderFd(platform::openItem(root.filePath("take"), true));
    EXPECT_GE(folderFd.get(), 0);
    errno = 0;
    EXPECT_EQ(platform::sizeOfFile(folderFd.get()), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(platform::removeFolderAt(at.get(), QByteArray("take \xff")), ENOTEMPTY);
    EXPECT_EQ(platform::removeAt(inner.get(), QByteArray("piece \xfe.mov")), 0);
    EXPECT_EQ(platform::removeAt(inner.get(), QByteArray("piece \xfe.mov")), ENOENT);
    EXPECT_EQ(platform::removeFolderAt(at.get(), QByteArray("take \xff")), 0);
    EXPECT_EQ(platform::removeFile(base + "/session.json"), 0);
    EXPECT_EQ(platform::removeFolder(base + "/take"), 0);
    EXPECT_FALSE(QFileInfo::exists(root.filePath("take")));
}
