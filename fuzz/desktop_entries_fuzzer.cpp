// Desktop entries and mimeapps.list: the input, cut at its first NUL byte, is an application
// entry and the user's mimeapps.list of a desktop of its own; both are read, listed, looked up
// by type and made into command lines without harm.
#include "fuzz_input.h"
#include "platform/linux/desktop_applications.h"

#include <QDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz_input::bytes(data, size);
    const qsizetype cut = bytes.indexOf('\0');
    const QString root = fuzz_input::folder().path();
    QDir().mkpath(root + QStringLiteral("/data/applications"));
    QDir().mkpath(root + QStringLiteral("/config"));
    const QString entry = fuzz_input::file(QStringLiteral("data/applications/fuzzed.desktop"),
                                           cut < 0 ? bytes : bytes.left(cut));
    fuzz_input::file(QStringLiteral("config/mimeapps.list"), cut < 0 ? QByteArray() : bytes.mid(cut + 1));

    platform::DesktopApplications::Folders folders;
    folders.config = {root + QStringLiteral("/config")};
    folders.data = {root + QStringLiteral("/data")};
    folders.desktops = {QStringLiteral("tavelin")};
    const platform::DesktopApplications applications(folders);
    for (const platform::DesktopApplications::Entry& found : applications.applications()) {
        platform::DesktopApplications::splitExec(found.exec);
        platform::DesktopApplications::commandLine(found, QStringLiteral("/tmp/a file.txt"));
        platform::DesktopApplications::shownOn(found, folders.desktops);
    }
    applications.menuApplications();
    applications.entryAt(entry);
    applications.entry(QStringLiteral("fuzzed.desktop"));
    for (const char* type : {"text/plain", "image/png", "inode/directory", "application/x-fuzzed"})
        applications.applicationsFor(QString::fromLatin1(type));
    return 0;
}
