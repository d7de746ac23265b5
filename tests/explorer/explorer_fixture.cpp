/*
 * Gives each explorer test a temporary folder of its own and a platform to run on, and offers
 * helpers that create and read files there. The constructor installs the platform services,
 * simulated except where real ones are chosen, and the destructor uninstalls them before it
 * deletes the folder. Relative names go through path(), and the file helpers then work on encoded
 * bytes with system calls, so names that are not valid UTF-8 can be used too.
 */
#include "explorer/explorer_fixture.h"

#include "platform/linux/freedesktop_trash.h"
#include "platform/linux/linux_extraction_writes.h"
#include "platform/linux/linux_file_copy.h"
#include "platform/linux/linux_volumes.h"
#include "platform/linux/process_command_runner.h"
#include "platform/file_system.h"
#include "platform/manual_scheduler.h"
#include "platform/unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace explorer_testing {

void makeRemovable(const QString& path)
{
    struct stat info {};
    // lstat does not follow links, so a link to a folder is left alone and nothing outside the
    // tree changes its mode.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    ::chmod(QFile::encodeName(path).constData(), 0700);
    // Must come after the chmod: a folder without read permission could not be listed, and its
    // subfolders would be missed.
    const QStringList names =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        makeRemovable(path + QLatin1Char('/') + name);
}

ExplorerTest::ExplorerTest(Backends backends)
    : files_(temporary_.path() + QStringLiteral("/files")),
      desktop_(
          std::make_unique<platform::SimDesktop>(temporary_.path() + QStringLiteral("/desktop")))
{
    QDir().mkpath(files_);
    // Starts from the simulated services. Commands run as real processes in either mode; the
    // machine mode also swaps in four Linux services, with the trash kept inside the temporary
    // folder.
    platform::Platform::Services services = desktop_->services(platform::Bundle::main());
    services.commands = std::make_shared<platform::ProcessCommandRunner>();
    if (backends == Backends::machine) {
        services.volumes = std::make_shared<platform::LinuxVolumes>();
        services.fileCopy = std::make_shared<platform::LinuxFileCopy>();
        services.extractionWrites = std::make_shared<platform::LinuxExtractionWrites>();
        services.trash =
            std::make_shared<platform::FreedesktopTrash>(trashFolder(), desktop_->manualClock());
    }
    platform_ = std::make_unique<platform::Platform>(std::move(services));
    installation_ = std::make_unique<platform::ScopedPlatform>(*platform_);
}

ExplorerTest::~ExplorerTest()
{
    // The installation refers to *platform_, so it goes first. Permissions are then opened up
    // before the walk, which visits children before their folder, does not follow links and
    // carries on when a removal fails.
    installation_.reset();
    makeRemovable(temporary_.path());
    // Removed by the names' own bytes: the temporary folder would leave a name that is no text.
    ::nftw(
        QFile::encodeName(temporary_.path()).constData(),
        [](const char* item, const struct stat*, int, struct FTW*) { return ::remove(item), 0; }, 16,
        FTW_DEPTH | FTW_PHYS);
}

QString ExplorerTest::path(const QString& relative) const
{
    return relative.isEmpty() ? files_ : files_ + QLatin1Char('/') + relative;
}

namespace {

// Makes the folder `folder` and those above it, by the name's own bytes (QDir would turn a name
// that is not UTF-8 into another).
bool makePath(const QByteArray& folder)
{
    // The search starts at 1 to skip the leading slash. "/t/a/b" makes "/t" and "/t/a" here and
    // "/t/a/b" at the end; folders that exist already count as made.
    for (qsizetype slash = folder.indexOf('/', 1); slash != -1; slash = folder.indexOf('/', slash + 1))
        if (::mkdir(folder.left(slash).constData(), 0777) != 0 && errno != EEXIST)
            return false;
    return ::mkdir(folder.constData(), 0777) == 0 || errno == EEXIST;
}

} // namespace

QString ExplorerTest::makeFile(const QString& relative, const QByteArray& contents)
{
    const QString file = path(relative);
    const QByteArray bytes = platform::encodePath(file);
    // The result is not checked here, because a missing folder makes the open below fail and
    // report it.
    makePath(bytes.left(bytes.lastIndexOf('/')));
    // An existing file is emptied first, so calling this again replaces the contents.
    const platform::UniqueFd out(::open(bytes.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    EXPECT_GE(out.get(), 0) << bytes.toStdString();
    if (out.get() >= 0) {
        EXPECT_EQ(::write(out.get(), contents.constData(), size_t(contents.size())), contents.size());
    }
    return file;
}

QString ExplorerTest::makeFolder(const QString& relative)
{
    const QString folder = path(relative);
    EXPECT_TRUE(makePath(platform::encodePath(folder))) << folder.toStdString();
    return folder;
}

QString ExplorerTest::makeLink(const QString& relative, const QString& target)
{
    const QString link = path(relative);
    // The target is stored as given and need not exist. Unlike makeFile(), this does not create
    // the folder that holds the link.
    EXPECT_EQ(::symlink(platform::encodePath(target).constData(), platform::encodePath(link).constData()),
              0)
        << link.toStdString();
    return link;
}

QStringList ExplorerTest::entries(const QString& relativeFolder) const
{
    QStringList names;
    std::vector<QByteArray> raw;
    const int folder = ::open(platform::encodePath(path(relativeFolder)).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0 && platform::listFolderNames(folder, &raw) == 0)
        for (const QByteArray& name : raw)
            names.append(platform::decodePath(name));
    // The system lists names in no fixed order, so they are sorted to be comparable. A folder that
    // cannot be opened gives an empty list.
    names.sort();
    return names;
}

QByteArray ExplorerTest::contents(const QString& relative) const
{
    const platform::UniqueFd in(
        ::open(platform::encodePath(path(relative)).constData(), O_RDONLY | O_CLOEXEC));
    QByteArray all;
    char block[65536];
    // Stops at the end of the file or on an error. A file that cannot be opened gives the same
    // empty result as an empty one.
    for (ssize_t got; in.get() >= 0 && (got = ::read(in.get(), block, sizeof block)) > 0;)
        all.append(block, got);
    return all;
}

QString ExplorerTest::trashFolder() const
{
    return temporary_.path() + QStringLiteral("/data/Trash");
}

} // namespace explorer_testing
