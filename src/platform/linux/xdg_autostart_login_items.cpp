#include "platform/linux/xdg_autostart_login_items.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {
// Characters that make an Exec argument need quotes.
const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`=%");

// Values of keys of type string may not hold line breaks; other escapes are the entry's own.
QString entryValue(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return value;
}
} // namespace

XdgAutostartLoginItems::XdgAutostartLoginItems(QString autostartFolder, QString identifier,
                                               QString name, QString executablePath)
    : folder_(std::move(autostartFolder)), identifier_(std::move(identifier)),
      name_(std::move(name)), executablePath_(std::move(executablePath))
{}

QString XdgAutostartLoginItems::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString XdgAutostartLoginItems::entryPath() const
{
    return folder_ + QLatin1Char('/') + identifier_ + QStringLiteral(".desktop");
}

LoginItemStatus XdgAutostartLoginItems::status() const
{
    if (identifier_.isEmpty() || executablePath_.isEmpty())
        return LoginItemStatus::notFound;
    return QFile::exists(entryPath()) ? LoginItemStatus::enabled : LoginItemStatus::notRegistered;
}

QString XdgAutostartLoginItems::quotedExecArgument(const QString& argument)
{
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);
    // Inside the entry's string value every backslash is doubled again (entryValue).
    if (!needsQuotes)
        return argument;
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString XdgAutostartLoginItems::entry() const
{
    QString exec = quotedExecArgument(executablePath_);
    // A literal percent sign is written twice so it is not read as a field code.
    exec.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(entryValue(name_), entryValue(exec));
}

std::optional<QString> XdgAutostartLoginItems::registerItem()
{
    if (status() == LoginItemStatus::notFound)
        return QStringLiteral("this program has no identity to register");
    if (!QDir().mkpath(folder_))
        return QStringLiteral("cannot create %1").arg(folder_);
    QSaveFile file(entryPath());
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(entry().toUtf8());
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> XdgAutostartLoginItems::unregisterItem()
{
    if (status() == LoginItemStatus::notFound)
        return QStringLiteral("this program has no identity to register");
    QFile file(entryPath());
    if (!file.exists())
        return std::nullopt;
    if (!file.remove())
        return file.errorString();
    return std::nullopt;
}

} // namespace platform
