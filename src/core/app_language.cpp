/*
 * Maps the language choice to the stored preference and back, and restarts the program so that a
 * new choice takes effect. The stored choice and the one in effect are kept apart: writing the
 * preference leaves a running choice that is already set as it was, and a relaunch is what brings
 * the two together. A relaunch starts the new copy first and quits only once that has succeeded.
 */
#include "core/app_language.h"

#include "core/log.h"
#include "platform/bundle.h"
#include "platform/platform.h"
#include "platform/user_defaults.h"

#include <QCoreApplication>
#include <QProcess>
#include <QVariant>

namespace {
const QString languagesKey = QStringLiteral("AppleLanguages");
const QString startDelayOption = QStringLiteral("--start-delay=");
} // namespace

QString AppLanguage::rawValue(Value language)
{
    switch (language) {
    case english:
        return QStringLiteral("english");
    case french:
        return QStringLiteral("french");
    case automatic:
        break;
    }
    return QStringLiteral("automatic");
}

std::optional<AppLanguage::Value> AppLanguage::fromRawValue(const QString& raw)
{
    // Goes through rawValue, so the two directions can't drift apart; the match is exact, and
    // "French" gives nothing.
    for (Value language : allCases()) {
        if (rawValue(language) == raw)
            return language;
    }
    return std::nullopt;
}

AppLanguage::Value AppLanguage::current()
{
    const platform::Platform& platform = platform::Platform::current();
    const auto domain =
        platform.defaults().persistentDomain(platform.bundle().identifier().value_or(QString()));
    if (!domain)
        return automatic;
    const QVariant languages = domain->value(languagesKey);
    // A missing key arrives here as an invalid QVariant and so counts as automatic.
    if (languages.typeId() != QMetaType::QVariantList &&
        languages.typeId() != QMetaType::QStringList)
        return automatic;
    const QVariantList list = languages.toList();
    if (list.isEmpty())
        return automatic;
    for (const QVariant& entry : list) {
        if (entry.typeId() != QMetaType::QString)
            return automatic; // not a list of strings
    }
    // Only the first entry decides: ["fr-CA", "en"] gives french, ["de", "fr"] gives automatic.
    const QString first = list.first().toString();
    if (first.startsWith(QLatin1String("fr")))
        return french;
    if (first.startsWith(QLatin1String("en")))
        return english;
    return automatic;
}

namespace {

// One slot shared by running and setRunning; empty until either of them fills it.
std::optional<AppLanguage::Value>& runningChoice()
{
    static std::optional<AppLanguage::Value> choice;
    return choice;
}

} // namespace

AppLanguage::Value AppLanguage::running()
{
    std::optional<Value>& choice = runningChoice();
    // The first question freezes the answer, so a later setCurrent doesn't change it.
    if (!choice)
        choice = current();
    return *choice;
}

void AppLanguage::setRunning(Value language)
{
    runningChoice() = language;
}

void AppLanguage::setCurrent(Value language)
{
    platform::UserDefaults& defaults = platform::Platform::current().defaults();
    switch (language) {
    case automatic:
        defaults.removeValue(languagesKey);
        break;
    case english:
        defaults.setValue(languagesKey, QVariantList{QStringLiteral("en")});
        break;
    case french:
        defaults.setValue(languagesKey, QVariantList{QStringLiteral("fr")});
        break;
    }
}

QString AppLanguage::localeName(Value language)
{
    switch (language) {
    case english:
        return QStringLiteral("en");
    case french:
        return QStringLiteral("fr");
    case automatic:
        break;
    }
    return {};
}

// Drops an earlier delay so that repeated relaunches don't pile them up: ["--start-delay=0.6",
// "-x"] comes out as the same two arguments, not three.
QStringList AppLanguage::relaunchArguments(const QStringList& currentArguments)
{
    QStringList arguments{startDelayOption + QStringLiteral("0.6")};
    for (const QString& argument : currentArguments) {
        if (!argument.startsWith(startDelayOption))
            arguments << argument;
    }
    return arguments;
}

bool AppLanguage::relaunch()
{
    return relaunch(
        [](const QString& program, const QStringList& arguments) {
            return QProcess::startDetached(program, arguments);
        },
        [] { QCoreApplication::quit(); });
}

bool AppLanguage::relaunch(const Starter& start, const std::function<void()>& quit)
{
    const QString program = platform::Platform::current().bundle().executablePath();
    // mid(1) drops the program's own path, which start gets separately.
    const QStringList own =
        QCoreApplication::instance() ? QCoreApplication::arguments().mid(1) : QStringList();
    // An empty path short-circuits, so start isn't called without a program; on either failure
    // quit is not reached.
    if (program.isEmpty() || !start(program, relaunchArguments(own))) {
        Log::error(QStringLiteral("Language: could not start %1 again").arg(program));
        return false;
    }
    quit();
    return true;
}
