#pragma once

#include "platform/installed_applications.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include <optional>

// One row of the start menu: an application, a settings pane, a file, a typed path, a
// calculation or a web search. Two rows are the same row, and hash alike, exactly when their
// ids are equal. The texts are made, translated, when the row is built.
struct LaunchItem {
    Q_DECLARE_TR_FUNCTIONS(LaunchItem)
public:
    enum class Kind { app, setting, file, path, calc, web };

    QString id;
    Kind kind = Kind::app;
    QString title;
    QString subtitle;
    // What the row opens; empty for a calculation, and where the address is not a URL.
    QUrl url;
    // The symbol drawn for settings, path, calculation and web rows; empty for the others,
    // whose icon comes from what `url` names.
    QString symbol;

    bool operator==(const LaunchItem& other) const { return id == other.id; }

    // The forms, by source.
    // A calculation's value as its row shows it ("= 4").
    static LaunchItem calculation(double value);
    // A typed path (absolute, "~" already expanded).
    static LaunchItem typedPath(const QString& path);
    // An application of the index or a pinned one: "app:" and where it is installed.
    static LaunchItem application(const platform::InstalledApplication& application);
    // A settings pane of the index, by its address text.
    static LaunchItem settingsPane(const QString& title, const QString& address);
    static LaunchItem webSearch(const QString& text);
    // A file found by the search; the home folder shows as "~" in the subtitle.
    static LaunchItem foundFile(const QString& path, const QString& home);
    // A recent item: an application when the path is one (a bundle or a desktop entry).
    static LaunchItem recentItem(const QString& path);
    // A top application: "top:" and its URL's path.
    static LaunchItem topApplication(const QUrl& url, const QString& title);

    // The calculation's result text: a whole number below 10^15 in magnitude written as one,
    // anything else in "%.10g" ("inf" for an infinite value).
    static QString resultText(double value);
    // The web search's address: the query text encoded as one query value.
    static QUrl webSearchUrl(const QString& text);
    // Whether a path is an application (a bundle or a desktop entry).
    static bool isApplicationPath(const QString& path);
};

inline size_t qHash(const LaunchItem& item, size_t seed = 0)
{
    return qHash(item.id, seed);
}
