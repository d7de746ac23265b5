/*
 * Builds a plain-text report about the program, the system and the settings, with personal values
 * replaced by placeholders. make() has gather() collect the facts and format() lay them out. The
 * settings are redacted as a JSON tree while gathering, but the journal lines stay raw in Facts
 * until format() cleans them, so a Facts value can still hold personal text.
 */
#include "app/diagnostic_report.h"

#include "core/app_language.h"
#include "core/log.h"
#include "core/permission.h"
#include "input/event_tap.h"
#include "platform/bundle.h"
#include "platform/keyboard_layouts.h"
#include "platform/platform.h"
#include "platform/system_info.h"
#include "settings/json_coding.h"
#include "settings/prefs_store.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace DiagnosticReport {

namespace {

const QString hidden = QStringLiteral("<hidden>");

QString orUnknown(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("?") : text;
}

// The values in the queries of the addresses in `line` (keys, tokens, names...) replaced by
// "<hidden>"; the names of the values stay.
QString hideQueryValues(const QString& line)
{
    // Matches a scheme, "://" and the text up to the first "?", then captures the query up to a
    // space or "#". Only the captured part is rewritten, so the host, the path and the fragment
    // stay readable.
    static const QRegularExpression query(
        QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s?#]*\?([^\s#]*))"));
    QString cleaned;
    qsizetype done = 0;
    for (const QRegularExpressionMatch& match : query.globalMatch(line)) {
        // Copies the text between the previous query and this one. `done` then moves past this
        // query, and the copy after the loop adds the rest, so a line without a query comes out
        // unchanged.
        cleaned += QStringView(line).mid(done, match.capturedStart(1) - done);
        QStringList items = match.captured(1).split(QLatin1Char('&'));
        for (QString& item : items) {
            // Splits at the first "=". An item without one may be a value itself and is hidden
            // whole, while an empty value stays visibly empty: "a=1&b=&c" becomes
            // "a=<hidden>&b=&<hidden>".
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            if (equals < 0 && !item.isEmpty())
                item = hidden;
            else if (equals >= 0 && equals + 1 < item.size())
                item = item.left(equals + 1) + hidden;
        }
        cleaned += items.join(QLatin1Char('&'));
        done = match.capturedEnd(1);
    }
    cleaned += QStringView(line).mid(done);
    return cleaned;
}

QString countText(qsizetype count, const char* what)
{
    return QStringLiteral("<%1 %2>").arg(count).arg(QLatin1String(what));
}

// Writes a JSON value pretty-printed with sorted keys, indented by `depth` levels.
void writeSorted(const QJsonValue& value, int depth, QString& out)
{
    // `indent` is for the closing bracket and `inner` for the members: at depth 1 they are 2 and 4
    // spaces.
    const QString indent(depth * 2, QLatin1Char(' '));
    const QString inner((depth + 1) * 2, QLatin1Char(' '));
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        if (object.isEmpty()) {
            out += QStringLiteral("{}");
            return;
        }
        QStringList keys = object.keys();
        keys.sort();
        out += QStringLiteral("{\n");
        for (qsizetype index = 0; index < keys.size(); ++index) {
            // Writing the key as the one element of a compact array gives it JSON quoting and
            // escaping; mid(1) and chopped(1) then cut off the brackets.
            out += inner +
                   QString::fromUtf8(QJsonDocument(QJsonArray{keys[index]})
                                         .toJson(QJsonDocument::Compact)
                                         .mid(1)
                                         .chopped(1)) +
                   QStringLiteral(" : ");
            // The nested value starts on its key's line. It ends without a line break, so the
            // comma or newline that follows is added here.
            writeSorted(object.value(keys[index]), depth + 1, out);
            out += index + 1 < keys.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += indent + QLatin1Char('}');
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.isEmpty()) {
            out += QStringLiteral("[]");
            return;
        }
        out += QStringLiteral("[\n");
        for (qsizetype index = 0; index < array.size(); ++index) {
            out += inner;
            writeSorted(array.at(index), depth + 1, out);
            out += index + 1 < array.size() ? QStringLiteral(",\n") : QStringLiteral("\n");
        }
        out += indent + QLatin1Char(']');
    } else {
        // A scalar: written as the one element of a compact array, brackets removed.
        out += QString::fromUtf8(
            QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1));
    }
}

} // namespace

QString displayEntry(const ScreenInfo& screen)
{
    // The casts cut off a fraction instead of rounding, and QString::number() drops trailing
    // zeros: 2560 by 1440 at a scale of 2.0 gives "2560×1440 @2x".
    return QStringLiteral("%1×%2 @%3x")
        .arg(qint64(screen.size.width()))
        .arg(qint64(screen.size.height()))
        .arg(QString::number(screen.scale));
}

// The home folder is replaced before the login name because it often contains that name. With the
// user "u1", "/home/u1/x" becomes "~/x"; in the other order the name would change first and the
// home would no longer match.
QString cleanJournalLine(const QString& line, const QString& home, const QString& user)
{
    QString cleaned = hideQueryValues(line);
    // A home at the root would turn every "/" into "~".
    if (!home.isEmpty() && home != QLatin1String("/"))
        cleaned.replace(home, QStringLiteral("~"));
    // Replacing an empty text would insert "<user>" throughout the line.
    if (!user.isEmpty())
        cleaned.replace(user, QStringLiteral("<user>"));
    return cleaned;
}

// Walks the tree and returns a redacted copy. `key` is the name of the member that holds `value`,
// and is empty for the root and for array elements. Numbers, booleans and null pass unchanged.
QJsonValue redact(const QJsonValue& value, const QString& key)
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // These two objects are reduced to a count because the walk below keeps member names,
        // which would then show in the report. Three members under "pinned" give "<3 apps>".
        if (key == QLatin1String("perMouse"))
            return countText(object.size(), "mice");
        if (key == QLatin1String("pinned"))
            return countText(object.size(), "apps");
        // In an object without a "kind" member the command is kept as it is. Beside a "kind" a
        // text command goes through redact() and is hidden by its name, except an empty one, which
        // stays so that the report shows it is empty.
        const bool bare = !object.contains(QLatin1String("kind"));
        QJsonObject cleaned;
        for (auto member = object.begin(); member != object.end(); ++member) {
            const bool command = member.key() == QLatin1String("command");
            if (command && (bare || member.value() == QJsonValue(QString())))
                cleaned.insert(member.key(), member.value());
            else
                cleaned.insert(member.key(), redact(member.value(), member.key()));
        }
        return cleaned;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        // True for an empty array too, which therefore becomes "<0 items>" unless its key is
        // "with".
        const bool allStrings =
            std::all_of(array.begin(), array.end(),
                        [](const QJsonValue& element) { return element.isString(); });
        // Lists of texts, and "appRules" whatever it holds, shrink to a count. Under "with" the
        // elements are kept and redacted one by one: ["a", "b"] stays as it is there, but becomes
        // "<2 items>" under another key.
        if (key != QLatin1String("with") && (allStrings || key == QLatin1String("appRules")))
            return countText(array.size(), "items");
        QJsonArray cleaned;
        for (const QJsonValue& element : array)
            cleaned.append(redact(element, QString()));
        return cleaned;
    }
    if (value.isString()) {
        static const QStringList hiddenKeys{
            QStringLiteral("command"),          QStringLiteral("fileNamePattern"),
            QStringLiteral("fileNameTemplate"), QStringLiteral("name"),
            QStringLiteral("saveFolder"),       QStringLiteral("folder"),
        };
        const QString text = value.toString();
        // A text is hidden for its name, even when empty, or under any other name when it contains
        // "/" or "~", as a path does.
        if (hiddenKeys.contains(key) || text.contains(QLatin1Char('/')) ||
            text.contains(QLatin1Char('~')))
            return hidden;
        return value;
    }
    return value;
}

QString settingsSummary()
{
    QString error;
    // If the settings do not encode to an object, a fixed text takes their place and the rest of
    // the report is still made.
    const QJsonValue json = encodeJson(PrefsStore::shared().config(), &error);
    if (!json.isObject())
        return QStringLiteral("(unavailable)");
    QString out;
    writeSorted(redact(json, QString()), 0, out);
    return out;
}

Facts gather()
{
    platform::Platform& platform = platform::Platform::current();
    Facts facts;
    const platform::SystemInfo& system = platform.systemInfo();
    facts.shortVersion = orUnknown(platform.bundle().version());
    facts.build = orUnknown(platform.bundle().build());
    facts.systemName = orUnknown(system.systemName());
    facts.systemVersion = orUnknown(system.systemVersion());
    // An empty answer leaves the value that Facts starts with, unlike the fields around it, which
    // become "?".
    if (!system.machineKind().isEmpty())
        facts.machineKind = system.machineKind();
    facts.model = orUnknown(system.model().value_or(QString()));
    facts.processorKind = orUnknown(system.processorKind());
    // The language the user chose for the program, else the system's first.
    const AppLanguage::Value chosen = AppLanguage::current();
    // value(0) gives an empty text when the system lists no languages, so the report then shows
    // "?".
    facts.language = chosen == AppLanguage::automatic
                         ? orUnknown(system.preferredLanguages().value(0))
                         : AppLanguage::localeName(chosen);
    facts.keyboardLayout = orUnknown(platform.keyboardLayouts().currentLayout());
    // The platform's screens, through Screens (which tests may replace).
    facts.displays = Screens::shared().list();
    for (const Permission::Value permission : Permission::allCases()) {
        facts.permissions << Permission::rawValue(permission) + QLatin1Char(' ') +
                                 (Permission::isGranted(permission) ? QStringLiteral("yes")
                                                                    : QStringLiteral("no"));
    }
    facts.eventTapRunning = EventTap::shared().isInstalled();
    facts.settingsSummary = settingsSummary();
    facts.journalLines = Log::recentLines(80);
    return facts;
}

// Reads nothing but its arguments, so the same facts, home and user give the same text.
QString format(const Facts& facts, const QString& home, const QString& user)
{
    QStringList displays;
    for (const ScreenInfo& screen : facts.displays)
        displays << displayEntry(screen);
    // The arg() calls with several texts fill their places in one pass, so a "%1" inside a value
    // is not taken for a place to fill.
    QStringList lines{
        QStringLiteral("Tavelin %1 (%2)").arg(facts.shortVersion, facts.build),
        QStringLiteral("%1 %2").arg(facts.systemName, facts.systemVersion),
        QStringLiteral("%1: %2, %3").arg(facts.machineKind, facts.model, facts.processorKind),
        QStringLiteral("Language: %1, keyboard layout: %2")
            .arg(facts.language, facts.keyboardLayout),
        QStringLiteral("Displays: ") + displays.join(QStringLiteral(", ")),
        QStringLiteral("Permissions: ") + facts.permissions.join(QStringLiteral(", ")),
        QStringLiteral("Event tap running: ") +
            (facts.eventTapRunning ? QStringLiteral("yes") : QStringLiteral("no")),
        QString(),
        QStringLiteral("Settings (personal values removed):"),
        facts.settingsSummary,
        QString(),
        QStringLiteral("Recent events:"),
    };
    for (const QString& line : facts.journalLines)
        lines << cleanJournalLine(line, home, user);
    return lines.join(QLatin1Char('\n'));
}

QString make()
{
    const QString home = QDir::homePath();
    QString user = platform::Platform::current().systemInfo().loginName();
    // Without a login name the last part of the home path stands in for it: "/home/u1" gives "u1".
    if (user.isEmpty())
        user = QDir(home).dirName();
    return format(gather(), home, user);
}

} // namespace DiagnosticReport
