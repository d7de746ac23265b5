/*
 * Gives a process its identity by matching the file name of its path against one fixed table. The
 * same table drives the lookup, the list of names and the reverse search from identifier to name,
 * so a row added there reaches all three. The bundle chosen for the process sits in a single slot
 * behind a mutex, which setMain fills and main reads.
 */
#include "platform/bundle.h"

#include "platform/suite.h"

#include <QFileInfo>

#include <array>
#include <mutex>

namespace platform {

namespace {

struct KnownProgram {
    const char* programName;
    const char16_t* suffix;
    const char* displayName;
};

// Rows are searched from the top, and knownProgramNames lists them in this order.
constexpr std::array<KnownProgram, 4> knownPrograms{{
    {"tavelin", u"tavelin", "Tavelin"},
    {"tavelin-capture", u"capture", "Tavelin Capture"},
    {"tavelin-explorer", u"explorer", "Tavelin Explorer"},
    {"tavelin-stayawake", u"stayawake", "TavelinStayAwake"},
}};

std::mutex mainMutex;
Bundle& mainStorage()
{
    // Built on first use; until setMain replaces it, it has no identifier and its strings are
    // empty.
    static Bundle bundle;
    return bundle;
}

} // namespace

Bundle::Bundle(std::optional<QString> identifier, QString name, QString version,
               QString executablePath, QString build)
    : identifier_(std::move(identifier)), name_(std::move(name)), version_(std::move(version)),
      build_(std::move(build)), executablePath_(std::move(executablePath))
{}

QString Bundle::compiledBuild()
{
    return QStringLiteral(TAVELIN_BUILD);
}

Bundle Bundle::forProgramName(const QString& programPath, const QString& executablePath)
{
    // Drops the folders, so "/opt/bin/tavelin-capture" is compared as "tavelin-capture" and yields
    // the suffix "capture".
    const QString programName = QFileInfo(programPath).fileName();
    const QString version = QStringLiteral(TAVELIN_VERSION);
    const QString exe = executablePath.isEmpty() ? programPath : executablePath;
    for (const KnownProgram& known : knownPrograms) {
        if (programName == QLatin1String(known.programName)) {
            // The build argument is left out, so the constructor's default fills in
            // compiledBuild().
            return Bundle(Suite::identifier(QStringView(known.suffix)),
                          QString::fromLatin1(known.displayName), version, exe);
        }
    }
    return Bundle(std::nullopt, programName, version, exe);
}

QStringList Bundle::knownProgramNames()
{
    QStringList names;
    for (const KnownProgram& known : knownPrograms)
        names << QString::fromLatin1(known.programName);
    return names;
}

QString Bundle::programNameForIdentifier(const QString& identifier)
{
    for (const KnownProgram& known : knownPrograms) {
        if (Suite::identifier(QStringView(known.suffix)) == identifier)
            return QString::fromLatin1(known.programName);
    }
    return {};
}

const Bundle& Bundle::main()
{
    std::lock_guard lock(mainMutex);
    return mainStorage();
}

void Bundle::setMain(const Bundle& bundle)
{
    std::lock_guard lock(mainMutex);
    mainStorage() = bundle;
}

} // namespace platform
