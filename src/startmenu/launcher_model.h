#pragma once

#include "platform/debouncer.h"
#include "startmenu/launch_item.h"

#include <QObject>
#include <QUrl>

class AppIndex;
class PrefsStore;

// The start menu's state: the typed query, the rows its search ranks (a calculation, a typed
// path, applications, settings panes, a web search, and files a moment later), the selected
// row, and the pinned, recent and top lists shown while nothing is typed. A query is searched
// 80 ms after the last change; the settings are read at each search. Main thread.
class LauncherModel final : public QObject {
    Q_OBJECT
public:
    static constexpr auto debounce = std::chrono::milliseconds(80);
    // How many rows of each kind a search keeps, and the lists' lengths.
    static constexpr int maxApplications = 8;
    static constexpr int maxSettings = 4;
    static constexpr int maxFiles = 12;
    static constexpr int maxPinned = 18;
    static constexpr int maxTop = 6;
    // The shortest text searched among files.
    static constexpr int fileSearchFrom = 2;

    // Reads the settings of `store` and the applications of `index`, and the installed
    // platform's services.
    LauncherModel(const PrefsStore& store, const AppIndex& index, QObject* parent = nullptr);
    ~LauncherModel() override;

    const QString& query() const { return query_; }
    void setQuery(const QString& query);
    const QList<LaunchItem>& results() const { return results_; }
    const QList<LaunchItem>& files() const { return files_; }
    // The results followed by the files: what `selection` indexes.
    QList<LaunchItem> all() const { return results_ + files_; }
    int selection() const { return selection_; }
    void setSelection(int selection);
    // Opened as a search rather than as the start menu.
    bool searchMode() const { return searchMode_; }
    void setSearchMode(bool searchMode);

    // Empties the query, the rows and the selection.
    void reset();
    // Runs a search that waits for its delay now.
    void flushSearch();

    // The pinned applications (the start menu's own, else the taskbar's, then the usual ones)
    // that are installed, each once, at most 18.
    QList<LaunchItem> pinned() const;
    // The recent items that still exist.
    QList<LaunchItem> recents() const;
    // The applications opened of late, then those running, at most 6.
    QList<LaunchItem> topApps() const;

    // The ranking of one application title (lower case) for a query (lower case): 0 when the
    // title begins with it, 1 when a word of it does, 2 when it holds it; none otherwise.
    static std::optional<int> score(const QString& lowerTitle, const QString& lowerQuery);
    // The text without white space at its ends: tabs and spaces of every kind (U+00A0,
    // U+3000...), line breaks kept.
    static QString trimmed(const QString& text);
    // The opened applications then the running ones, the shell and the file manager left out,
    // each path once, at most `limit`.
    static QList<QUrl> topApps(const QList<QUrl>& opened, const QList<QUrl>& running, int limit);
    // The recent searches after `text` is used: it first, the others without it (letter case
    // aside), at most `limit`. An empty text changes nothing.
    static QStringList remembering(const QString& text, const QStringList& list, int limit);

signals:
    void queryChanged();
    void resultsChanged();
    void filesChanged();
    void selectionChanged();
    void searchModeChanged();

private:
    void search(const QString& text);
    void findFiles(const QString& text);
    void setResults(QList<LaunchItem> results);
    void setFiles(QList<LaunchItem> files);
    // The first row that can be carried out, as a search leaves it.
    void selectFirstUsable();

    const PrefsStore& store_;
    const AppIndex& index_;
    QString query_;
    QList<LaunchItem> results_;
    QList<LaunchItem> files_;
    int selection_ = 0;
    // The selection is the search's choice, not the user's.
    bool chosenBySearch_ = false;
    bool searchMode_ = false;
    platform::Debouncer debouncer_;
};
