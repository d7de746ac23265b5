/*
 * Turns the desktop entries that `DesktopApplications` reads into the application records the rest
 * of the program uses, and maps the Mac's program identifiers to programs here. Listing, lookup by
 * identifier and search by category all build their records through `fromEntry`, so an application
 * looks the same whichever way it was found. Lookups go through the member `applications_`, while
 * a scan builds a reader of its own from a copy of the folders. `counterpart` answers from a fixed
 * table first and then, depending on the kind of row, from the suite or the desktop entries.
 */
#include "platform/linux/desktop_entry_applications.h"

#include "platform/suite.h"


#include <algorithm>
#include <iterator>

namespace platform {

namespace {

// What stands for one of the Mac's programs here.
struct Counterpart {
    // Compared whole and case-sensitively with the identifier asked for.
    const char* identifier;
    enum class Kind { explorer, shell, type, category } kind;
    const char* name; // the type whose default it is, or the category
};

// An identifier under "com.apple." without a row here gets no counterpart, so supporting another
// of those programs means adding a row. The name stays null for the explorer and shell kinds,
// whose branches never read it.
constexpr Counterpart counterparts[] = {
    {"com.apple.finder", Counterpart::Kind::explorer, nullptr},
    {"com.apple.systempreferences", Counterpart::Kind::shell, nullptr},
    {"com.apple.Safari", Counterpart::Kind::type, "x-scheme-handler/https"},
    {"com.apple.mail", Counterpart::Kind::type, "x-scheme-handler/mailto"},
    {"com.apple.iCal", Counterpart::Kind::type, "text/calendar"},
    {"com.apple.Photos", Counterpart::Kind::type, "image/jpeg"},
    {"com.apple.Notes", Counterpart::Kind::type, "text/plain"},
    {"com.apple.calculator", Counterpart::Kind::category, "Calculator"},
    {"com.apple.AppStore", Counterpart::Kind::category, "PackageManager"},
};

} // namespace

// `folders_` is declared before `applications_` and so is copied before the parameter is moved
// from. Swapping the two members in the class would leave `folders_` with a moved-from value.
DesktopEntryApplications::DesktopEntryApplications(DesktopApplications::Folders folders)
    : folders_(folders), applications_(std::move(folders))
{}

InstalledApplication DesktopEntryApplications::fromEntry(const DesktopApplications::Entry& entry)
{
    QStringList texts;
    if (!entry.genericName.isEmpty())
        texts << entry.genericName;
    texts << entry.keywords;
    return {entry.id, entry.name, texts, QUrl::fromLocalFile(entry.file)};
}

InstalledApplications::Scan DesktopEntryApplications::scanner() const
{
    // The function captures a copy of the folders and not `this`, so running it touches no member
    // of this object.
    return [folders = folders_] {
        QList<InstalledApplication> found;
        for (const DesktopApplications::Entry& entry :
             DesktopApplications(folders).menuApplications())
            found << fromEntry(entry);
        return found;
    };
}

std::optional<InstalledApplication>
DesktopEntryApplications::application(const QString& identifier) const
{
    if (identifier.isEmpty())
        return std::nullopt;
    // "firefox" is looked up as "firefox.desktop".
    const std::optional<DesktopApplications::Entry> entry =
        applications_.entry(identifier + QStringLiteral(".desktop"));
    if (!entry)
        return std::nullopt;
    return fromEntry(*entry);
}

QList<InstalledApplications::Categorised>
DesktopEntryApplications::applicationsIn(const QStringList& categories) const
{
    QList<Categorised> found;
    for (const DesktopApplications::Entry& entry : applications_.menuApplications()) {
        // An entry that matches several of the categories is still listed once, and an empty list
        // of categories matches nothing.
        const bool named = std::any_of(categories.begin(), categories.end(),
                                       [&entry](const QString& category) {
                                           return entry.categories.contains(category);
                                       });
        if (named)
            found << Categorised{DesktopApplications::identifier(entry), fromEntry(entry),
                                 entry.categories};
    }
    return found;
}

std::optional<QString> DesktopEntryApplications::counterpart(const QString& identifier) const
{
    const auto* const known =
        std::find_if(std::begin(counterparts), std::end(counterparts),
                     [&](const Counterpart& c) { return identifier == QLatin1String(c.identifier); });
    if (known == std::end(counterparts)) {
        // The Mac's other programs have none here.
        if (identifier.startsWith(QLatin1String("com.apple.")))
            return std::nullopt;
        // An identifier from outside the table and the "com.apple." names passes through
        // unchanged, without a check that such an application is installed.
        return identifier;
    }
    const QString name = QString::fromLatin1(known->name);
    switch (known->kind) {
    case Counterpart::Kind::explorer:
        return Suite::explorerIdentifier();
    case Counterpart::Kind::shell:
        return Suite::shellIdentifier();
    case Counterpart::Kind::type:
        // The first application outside the suite wins, in the order `applicationsFor` gives them.
        // The dot added to the prefix keeps a longer name that merely begins with the same letters
        // from counting as the suite's.
        for (const DesktopApplications::Entry& entry : applications_.applicationsFor(name, false)) {
            const QString found = DesktopApplications::identifier(entry);
            // The suite's own programs stand for none of these.
            if (!found.startsWith(Suite::prefix() + QLatin1Char('.')))
                return found;
        }
        return std::nullopt;
    case Counterpart::Kind::category:
        for (const DesktopApplications::Entry& entry : applications_.menuApplications()) {
            if (entry.categories.contains(name))
                return DesktopApplications::identifier(entry);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace platform
