#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// What the machine and the system say about themselves: the system's name and version, the
// machine's kind, model and processor, the user's languages and login name. Each answer is read
// when asked.
class SystemInfo {
public:
    SystemInfo() = default;
    SystemInfo(const SystemInfo&) = delete;
    SystemInfo& operator=(const SystemInfo&) = delete;
    virtual ~SystemInfo() = default;

    // The system's name as a person reads it ("macOS", "Debian GNU/Linux"...); empty when
    // unknown.
    virtual QString systemName() const = 0;
    // The system's version as a person reads it ("14.2", "12 (bookworm)"...); empty when
    // unknown.
    virtual QString systemVersion() const = 0;
    // What the system calls a machine of its kind ("Mac"; "Machine" where it has no such word).
    virtual QString machineKind() const = 0;
    // Whether this is the Mac, so that texts may name its own things (the Mac, macOS, the
    // Finder, System Settings); elsewhere they say what this system has instead.
    virtual bool isMac() const { return false; }
    // The machine's model ("MacBookPro18,3"...); none when the machine does not tell.
    virtual std::optional<QString> model() const = 0;
    // Who made the processor, and its kind ("Apple Silicon", "AMD (x86_64)"...); empty when
    // unknown.
    virtual QString processorKind() const = 0;
    // The user's preferred languages as BCP-47 tags ("fr-FR", "en"...), the most preferred
    // first; empty when the system names none.
    virtual QStringList preferredLanguages() const = 0;
    // The short name the user logged in with; empty when unknown.
    virtual QString loginName() const = 0;
    // The user's login shell (an absolute path) from the user database; "/bin/sh" when it
    // names none.
    virtual QString loginShell() const { return QStringLiteral("/bin/sh"); }
};

} // namespace platform
