#include "explorer/explorer_fixture.h"

#include "platform/linux/freedesktop_trash.h"
#include "platform/linux/linux_extraction_writes.h"
#include "platform/linux/linux_file_copy.h"
#include "platform/linux/linux_volumes.h"
#include "platform/linux/process_command_runner.h"
#include "platform/manual_scheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace explorer_testing {

void makeRemovable(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    ::chmod(QFile::encodeName(path).constData(), 0700);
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
    installation_.reset();
    makeRemovable(temporary_.path());
}

QString ExplorerTest::path(const QString& relative) const
{
    return relative.isEmpty() ? files_ : files_ + QLatin1Char('/') + relative;
}

QString ExplorerTest::makeFile(const QString& relative, const QByteArray& contents)
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
    out.write(contents);
    return file;
}

QString ExplorerTest::makeFolder(const QString& relative)
{
    const QString folder = path(relative);
    EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    return folder;
}

QString ExplorerTest::makeLink(const QString& relative, const QString& target)
{
    const QString link = path(relative);
    EXPECT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0)
        << link.toStdString();
    return link;
}

QStringList ExplorerTest::entries(const QString& relativeFolder) const
{
    QStringList names =
        QDir(path(relativeFolder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

QByteArray ExplorerTest::contents(const QString& relative) const
{
    QFile in(path(relative));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QString ExplorerTest::trashFolder() const
{
    return temporary_.path() + QStringLiteral("/data/Trash");
}

} // namespace explorer_testing
