#include "startmenu/app_index.h"

#include "core/seam.h"
#include "platform/platform.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

AppIndex::AppIndex() = default;

AppIndex::~AppIndex() = default;

AppIndex& AppIndex::shared()
{
    return Seam<AppIndex>::current();
}

void AppIndex::install(AppIndex* index)
{
    Seam<AppIndex>::install(index);
}

std::vector<AppIndex::App> AppIndex::rows(const QList<platform::InstalledApplication>& applications)
{
    std::vector<App> rows;
    rows.reserve(std::size_t(applications.size()));
    QSet<QString> titles;
    for (const platform::InstalledApplication& application : applications) {
        if (titles.contains(application.title))
            continue;
        titles.insert(application.title);
        rows.push_back({LaunchItem::application(application), application.title.toLower()});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(rows.begin(), rows.end(), [&collator](const App& a, const App& b) {
        return collator.compare(a.item.title, b.item.title) < 0;
    });
    return rows;
}

void AppIndex::rebuild()
{
    if (running_) {
        again_ = true;
        return;
    }
    running_ = true;
    platform::InstalledApplications::Scan scan =
        platform::Platform::current().installedApplications().scanner();
    queue_.async([this, scan = std::move(scan)] {
        std::vector<App> apps = rows(scan());
        QMetaObject::invokeMethod(
            this, [this, apps = std::move(apps)]() mutable { scanned(std::move(apps)); },
            Qt::QueuedConnection);
    });
}

void AppIndex::scanned(std::vector<App> apps)
{
    running_ = false;
    apps_ = std::move(apps);
    ++rebuilds_;
    emit appsChanged();
    if (again_) {
        again_ = false;
        rebuild();
    }
}

const AppIndex::App* AppIndex::find(const QUrl& url) const
{
    const auto found = std::find_if(apps_.begin(), apps_.end(),
                                    [&url](const App& app) { return app.item.url == url; });
    return found == apps_.end() ? nullptr : &*found;
}
