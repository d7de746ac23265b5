/*
 * Turns what is typed into ranked rows and builds the lists shown while nothing is typed. A
 * changed query starts a delay; when it ends, the search sets the results and asks the platform
 * for files, whose answer comes through a callback and is dropped if the query has changed by
 * then. Results and files share one selection index, so the order in which lists and selection are
 * set matters. The pinned, recent and top lists are worked out anew at each call and not stored
 * here.
 */
#include "startmenu/launcher_model.h"

#include "core/system_programs.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/installed_applications.h"
#include "platform/platform.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "settings/prefs_store.h"
#include "startmenu/app_index.h"
#include "startmenu/calculator.h"
#include "startmenu/settings_index.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// Applications offered when the user pinned none, in this order.
const char* const usualApplications[] = {
    "com.apple.systempreferences",
    "com.apple.Safari",
    "com.apple.mail",
    "com.apple.iCal",
    "com.apple.Photos",
    "com.apple.Notes",
    "com.apple.calculator",
    "com.apple.AppStore",
};

} // namespace

// The callback reads query_ when the delay ends, not when it was started, so several changes
// within 80 ms lead to one search of the latest text.
LauncherModel::LauncherModel(const PrefsStore& store, const AppIndex& index, QObject* parent)
    : QObject(parent), store_(store), index_(index),
      debouncer_(platform::Platform::current().scheduler(), debounce, [this] { search(query_); })
{}

LauncherModel::~LauncherModel()
{
    // The platform may already be gone when the model is destroyed, so it is asked for in the form
    // that can answer null.
    if (platform::Platform* platform = platform::Platform::currentIfInstalled())
        platform->fileSearch().cancel();
}

void LauncherModel::setQuery(const QString& query)
{
    if (query == query_)
        return;
    query_ = query;
    emit queryChanged();
    debouncer_.trigger();
}

void LauncherModel::setSelection(int selection)
{
    // Cleared before the comparison: choosing the row that is already selected still makes it the
    // user's choice, and files that arrive later then leave the selection alone.
    chosenBySearch_ = false;
    if (selection == selection_)
        return;
    selection_ = selection;
    emit selectionChanged();
}

void LauncherModel::setSearchMode(bool searchMode)
{
    if (searchMode == searchMode_)
        return;
    searchMode_ = searchMode;
    emit searchModeChanged();
}

void LauncherModel::setResults(QList<LaunchItem> results)
{
    results_ = std::move(results);
    emit resultsChanged();
}

void LauncherModel::setFiles(QList<LaunchItem> files)
{
    files_ = std::move(files);
    emit filesChanged();
}

void LauncherModel::reset()
{
    // Emptying a query that held text also starts the delay; the search that follows finds no text
    // and does no more than cancel the file search.
    setQuery(QString());
    if (!results_.isEmpty())
        setResults({});
    if (!files_.isEmpty())
        setFiles({});
    setSelection(0);
}

void LauncherModel::flushSearch()
{
    debouncer_.flush();
}

QString LauncherModel::trimmed(const QString& text)
{
    // The white space of a line: tabs and every space separator (no-break, ideographic...).
    const auto blank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    // The two ends move towards each other, so a text of blanks alone ends with start equal to end
    // and gives an empty string. " a b " stops at 1 and 4 and gives "a b".
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

std::optional<int> LauncherModel::score(const QString& lowerTitle, const QString& lowerQuery)
{
    const qsizetype at = lowerTitle.indexOf(lowerQuery);
    if (at == 0)
        return 0;
    if (at > 0) {
        // A word begins with it: found just after a space (words split at single spaces, so
        // no word holds one).
        if (lowerQuery.contains(QLatin1Char(' ')))
            return 2;
        // The first place is above 0 here, so from - 1 stays inside the title. Later places count
        // too: in "test stand", "st" is found at 2 after an "e", then at 5 after a space, which
        // gives 1.
        for (qsizetype from = at; from >= 0; from = lowerTitle.indexOf(lowerQuery, from + 1)) {
            if (lowerTitle[from - 1] == QLatin1Char(' '))
                return 1;
        }
        return 2;
    }
    return std::nullopt;
}

void LauncherModel::search(const QString& typed)
{
    platform::Platform& platform = platform::Platform::current();
    const QString text = trimmed(typed);
    // Cancelled before the blank test, so emptying the field stops an older file search as well.
    platform.fileSearch().cancel();
    if (text.isEmpty()) {
        if (!results_.isEmpty())
            setResults({});
        if (!files_.isEmpty())
            setFiles({});
        return;
    }
    const StartPrefs& prefs = store_.config().launcher;
    // Rows go in a fixed order: calculation, typed path, applications, settings panes, web search.
    // The web row is added whatever the settings say, so a text that is not blank leaves at least
    // one result.
    QList<LaunchItem> rows;
    if (prefs.calculator) {
        if (const std::optional<double> value = Calculator::evaluate(text))
            rows << LaunchItem::calculation(*value);
    }
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('~')) ||
        text.startsWith(QLatin1String("file://"))) {
        QString path;
        if (text.startsWith(QLatin1String("file://"))) {
            const QUrl url(text);
            path = url.isValid() ? url.path() : text;
        } else {
            path = text;
            // The home folder takes the place of the first character: with a home of /home/me,
            // "~/Music" becomes "/home/me/Music".
            if (path.startsWith(QLatin1Char('~')))
                path = platform.folders().path(platform::Folder::home) + path.mid(1);
        }
        rows << LaunchItem::typedPath(path);
    }
    if (prefs.findsApps) {
        const QString lower = text.toLower();
        std::vector<std::pair<int, const AppIndex::App*>> matches;
        for (const AppIndex::App& app : index_.apps()) {
            if (const std::optional<int> rank = score(app.lowerTitle, lower))
                matches.emplace_back(*rank, &app);
        }
        // Stable, so applications of equal rank keep the index's order. The cut to eight comes
        // after the sort; otherwise an early weak match could push out a title that begins with
        // the query.
        std::stable_sort(matches.begin(), matches.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        const std::size_t kept = std::min(matches.size(), std::size_t(maxApplications));
        for (std::size_t i = 0; i < kept; ++i)
            rows << matches[i].second->item;
    }
    if (prefs.findsSettings) {
        const QList<LaunchItem> panes =
            SettingsIndex::search(text, platform.installedApplications().hasSystemSettingsPanes());
        rows << panes.mid(0, maxSettings);
    }
    rows << LaunchItem::webSearch(text);
    // The rows are put in place before the selection is chosen, because selectFirstUsable() reads
    // them through all().
    setResults(std::move(rows));
    selectFirstUsable();
    // A single character clears the files. With two or more, the earlier files stay until the new
    // answer replaces them.
    if (prefs.findsFiles && text.size() >= fileSearchFrom)
        findFiles(text);
    else if (!files_.isEmpty())
        setFiles({});
}

void LauncherModel::findFiles(const QString& text)
{
    platform::Platform& platform = platform::Platform::current();
    const QString home = platform.folders().path(platform::Folder::home);
    // The callback can come after the model is gone, hence the QPointer, tested before query_ is
    // read. The texts are compared trimmed, so a space added at the end of the query does not make
    // the answer stale.
    platform.fileSearch().search(
        text, maxFiles,
        [self = QPointer<LauncherModel>(this), text, home](const QStringList& paths) {
            // An answer for an older text is dropped.
            if (!self || trimmed(self->query_) != text)
                return;
            QList<LaunchItem> files;
            for (const QString& path : paths) {
                if (!path.isEmpty() && files.size() < maxFiles)
                    files << LaunchItem::foundFile(path, home);
            }
            self->setFiles(std::move(files));
            // Until the user moves it, the selection goes to a file when it stood on a row
            // that cannot be carried out.
            if (self->chosenBySearch_)
                self->selectFirstUsable();
        });
}

// With a browser this is row 0. Without one, a lone web row gives 0 too, as there is nothing else;
// once files arrive, the first of them, at 1, is chosen instead.
void LauncherModel::selectFirstUsable()
{
    int first = 0;
    // Without a browser Return on the web row would only say so: a row before or after it is
    // the one chosen.
    if (!SystemPrograms::hasBrowser()) {
        const QList<LaunchItem> rows = all();
        const auto usable = std::find_if(rows.cbegin(), rows.cend(), [](const LaunchItem& row) {
            return row.kind != LaunchItem::Kind::web;
        });
        if (usable != rows.cend())
            first = int(usable - rows.cbegin());
    }
    // setSelection() clears chosenBySearch_, so the flag is set after it; the other way round, the
    // search's choice would count as the user's.
    setSelection(first);
    chosenBySearch_ = true;
}

QList<LaunchItem> LauncherModel::pinned() const
{
    const platform::InstalledApplications& installed =
        platform::Platform::current().installedApplications();
    // The usual applications are appended even when the user pinned some, so they fill the room
    // left up to maxPinned.
    QStringList identifiers = store_.config().launcher.pinned;
    if (identifiers.isEmpty())
        identifiers = store_.config().taskbar.pinnedApps;
    // The usual ones are the desktop's own in their place, those it has.
    for (const char* usual : usualApplications) {
        if (const std::optional<QString> counterpart =
                installed.counterpart(QString::fromLatin1(usual)))
            identifiers << *counterpart;
    }
    QList<LaunchItem> rows;
    QSet<QString> seen;
    for (const QString& identifier : std::as_const(identifiers)) {
        // The limit counts rows, not identifiers, so an application that is not installed takes no
        // place.
        if (rows.size() >= maxPinned)
            break;
        if (seen.contains(identifier))
            continue;
        seen.insert(identifier);
        if (const std::optional<platform::InstalledApplication> application =
                installed.application(identifier))
            rows << LaunchItem::application(*application);
    }
    return rows;
}

QList<LaunchItem> LauncherModel::recents() const
{
    QList<LaunchItem> rows;
    for (const QString& path : store_.config().launcher.recent) {
        // Tested at each call: an item whose file is missing is left out here but stays in the
        // settings, and shows again if the file returns.
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        LaunchItem row = LaunchItem::recentItem(path);
        // An application shows the name its menus give it, not its file's.
        if (row.kind == LaunchItem::Kind::app) {
            if (const AppIndex::App* app = index_.find(row.url))
                row.title = app->item.title;
        }
        rows << row;
    }
    return rows;
}

// The first mention wins: an application that was opened of late and is also running keeps its
// place among the opened ones.
QList<QUrl> LauncherModel::topApps(const QList<QUrl>& opened, const QList<QUrl>& running, int limit)
{
    QList<QUrl> kept;
    QSet<QString> seen;
    for (const QUrl& url : opened + running) {
        if (kept.size() >= limit)
            break;
        // The shell itself and the file manager: the Mac's bundles, or this desktop's entries of
        // the shell and the suite's explorer.
        const QString name = QFileInfo(url.path()).fileName();
        if (name == QLatin1String("Tavelin.app") || name == QLatin1String("Finder.app") ||
            name == platform::Suite::shellIdentifier() + QLatin1String(".desktop") ||
            name == platform::Suite::explorerIdentifier() + QLatin1String(".desktop"))
            continue;
        // The cleaned path serves the comparison; the URL is kept as given.
        // "/Applications/./Notes.app" and "/Applications/Notes.app" count as one.
        const QString path = QDir::cleanPath(url.path());
        if (seen.contains(path))
            continue;
        seen.insert(path);
        kept << url;
    }
    return kept;
}

QList<LaunchItem> LauncherModel::topApps() const
{
    const platform::Platform& platform = platform::Platform::current();
    QList<QUrl> opened;
    for (const LaunchItem& recent : recents()) {
        if (recent.kind == LaunchItem::Kind::app)
            opened << recent.url;
    }
    QList<QUrl> running;
    const std::optional<QString> self = platform.bundle().identifier();
    for (const platform::RunningApplication& application :
         platform.workspace().runningApplications()) {
        // An application without an identifier cannot be looked up and is passed over, as is this
        // program itself.
        if (application.activationPolicy != platform::ActivationPolicy::regular ||
            !application.bundleIdentifier || application.bundleIdentifier == self)
            continue;
        if (const std::optional<platform::InstalledApplication> installed =
                platform.installedApplications().application(*application.bundleIdentifier))
            running << installed->url;
    }
    QList<LaunchItem> rows;
    for (const QUrl& url : topApps(opened, running, maxTop)) {
        const AppIndex::App* app = index_.find(url);
        QString title = app ? app->item.title : QFileInfo(url.path()).fileName();
        if (!app)
            title.remove(QLatin1String(".app"));
        rows << LaunchItem::topApplication(url, title);
    }
    return rows;
}

QStringList LauncherModel::remembering(const QString& text, const QStringList& list, int limit)
{
    const QString kept = trimmed(text);
    // A blank text returns the list as it is, without the cut to limit.
    if (kept.isEmpty())
        return list;
    // The newest spelling replaces the older one: " Cats " on {"dogs", "cats"} gives {"Cats",
    // "dogs"}.
    QStringList result{kept};
    for (const QString& entry : list) {
        if (entry.compare(kept, Qt::CaseInsensitive) != 0)
            result << entry;
    }
    return result.mid(0, limit);
}
