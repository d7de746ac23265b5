#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// The outline behind the navigation sidebar: which rows are unfolded (by row key), the
// subfolder list of every folder unfolded so far (listed once, in the background, and kept
// for the tree's life), and the rows visible now. A row key is the section tag, "|" and the
// row folder's clean path, so one folder shown in two sections unfolds on its own in each,
// while both share its list. Main thread only.
class SidebarTree final : public QObject {
    Q_OBJECT

public:
    // A top-level place of the sidebar: its section tag ("recents", "qa", "cloud", "mac") and
    // its folder.
    struct Root {
        QString tag;
        QString url;
    };
    // A visible row: roots at depth 0, each unfolded row followed by its subfolders.
    struct Row {
        QString key;
        QString tag;
        QString url;
        qsizetype depth = 0;

        friend bool operator==(const Row&, const Row&) = default;
    };

    explicit SidebarTree(QObject* parent = nullptr);
    ~SidebarTree() override;

    // The clean absolute path of a folder, without a trailing "/" (except the root).
    static QString standardized(const QString& url);
    static QString rowKey(const QString& tag, const QString& url);

    const QSet<QString>& expanded() const { return expanded_; }
    bool isExpanded(const QString& key) const { return expanded_.contains(key); }
    // Folds a row; its list stays.
    void fold(const QString& key);
    // Unfolds a row (and starts listing its folder unless listed or listing) or folds it.
    void setExpanded(const QString& key, const QString& url, bool unfolded);

    // The listed subfolders of every folder, by the folder's path as it was unfolded.
    const QHash<QString, QStringList>& subfolders() const { return subfolders_; }
    // A folder's listed subfolders; none while not listed.
    std::optional<QStringList> subfoldersOf(const QString& url) const;
    bool isLoading(const QString& url) const { return loading_.contains(url); }
    // How many listings ran so far (each folder is listed at most once).
    int listingCount() const { return listings_; }

    // The rows shown for these roots; reads only what is cached.
    QList<Row> visibleRows(const QList<Root>& roots) const;

signals:
    void expandedChanged();
    void subfoldersChanged();

private:
    void load(const QString& url);
    void append(QList<Row>& rows, const QString& tag, const QString& url, qsizetype depth) const;

    QSet<QString> expanded_;
    QHash<QString, QStringList> subfolders_;
    QSet<QString> loading_;
    int listings_ = 0;
};
