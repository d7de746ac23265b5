#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// What the running program knows about itself: its identifier, display name, version and
// executable. On the Mac this comes from the application bundle; here the program's name
// decides it (see forProgramName), so one executable can run under several identities.
class Bundle final {
public:
    Bundle() = default;
    Bundle(std::optional<QString> identifier, QString name, QString version, QString executablePath,
           QString build = compiledBuild());

    // This build's number: the commit count of the source tree it was configured from, or "0"
    // when that was unknown.
    static QString compiledBuild();

    // The known program names and the identity each one runs under:
    //   tavelin           -> Suite::shellIdentifier(),     "Tavelin"
    //   tavelin-capture   -> Suite::captureIdentifier(),   "Tavelin Capture"
    //   tavelin-explorer  -> Suite::explorerIdentifier(),  "Tavelin Explorer"
    //   tavelin-stayawake -> Suite::stayAwakeIdentifier(), "TavelinStayAwake"
    // Any other name (a test executable, say) runs without an identifier, named after itself.
    // The comparison is exact and case-sensitive.
    static Bundle forProgramName(const QString& programPath, const QString& executablePath = {});

    // The program names of the table above; the executables live side by side.
    static QStringList knownProgramNames();
    // The program name for a known identifier, or an empty string.
    static QString programNameForIdentifier(const QString& identifier);

    const std::optional<QString>& identifier() const { return identifier_; }
    const QString& name() const { return name_; }
    const QString& version() const { return version_; }
    // The build number (empty for a default-constructed bundle).
    const QString& build() const { return build_; }
    const QString& executablePath() const { return executablePath_; }

    // The bundle that is running; set once by the program's main (or by the test main).
    static const Bundle& main();
    static void setMain(const Bundle& bundle);

private:
    std::optional<QString> identifier_;
    QString name_;
    QString version_;
    QString build_;
    QString executablePath_;
};

} // namespace platform
