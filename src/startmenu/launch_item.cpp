#include "startmenu/launch_item.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

const QString webSearchAddress = QStringLiteral("https://www.google.com/search");

} // namespace

QString LaunchItem::resultText(double value)
{
    if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::asprintf("%.10g", value);
}

QUrl LaunchItem::webSearchUrl(const QString& text)
{
    // Every character outside the unreserved set is encoded, so "+", "&", "=" and "#" stay
    // part of the one value.
    return QUrl(webSearchAddress + QStringLiteral("?q=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(text)),
                QUrl::StrictMode);
}

bool LaunchItem::isApplicationPath(const QString& path)
{
    return path.endsWith(QLatin1String(".app")) || path.endsWith(QLatin1String(".desktop"));
}

LaunchItem LaunchItem::calculation(double value)
{
    return {QStringLiteral("calc"),           Kind::calc, QStringLiteral("= ") + resultText(value),
            tr("Calculator · Enter to copy"), QUrl(),     QStringLiteral("equal.square")};
}

LaunchItem LaunchItem::typedPath(const QString& path)
{
    return {QStringLiteral("path"),    Kind::path,
            tr("Open %1").arg(path),   tr("Path"),
            QUrl::fromLocalFile(path), QStringLiteral("folder")};
}

LaunchItem LaunchItem::application(const platform::InstalledApplication& application)
{
    return {QStringLiteral("app:") + application.location,
            Kind::app,
            application.title,
            tr("Application"),
            application.url,
            QString()};
}

LaunchItem LaunchItem::settingsPane(const QString& title, const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    return {QStringLiteral("set:") + address,
            Kind::setting,
            title,
            tr("Settings"),
            url.isValid() ? url : QUrl(),
            QStringLiteral("gearshape")};
}

LaunchItem LaunchItem::webSearch(const QString& text)
{
    return {QStringLiteral("web"), Kind::web,          tr("Search the web for “%1”").arg(text),
            tr("Browser"),         webSearchUrl(text), QStringLiteral("globe")};
}

LaunchItem LaunchItem::foundFile(const QString& path, const QString& home)
{
    const QFileInfo info(path);
    QString parent = info.path();
    if (!home.isEmpty())
        parent.replace(home, QStringLiteral("~"));
    return {QStringLiteral("file:") + path, Kind::file, info.fileName(), parent,
            QUrl::fromLocalFile(path),      QString()};
}

LaunchItem LaunchItem::recentItem(const QString& path)
{
    const QFileInfo info(path);
    return {QStringLiteral("rec:") + path,
            isApplicationPath(path) ? Kind::app : Kind::file,
            info.fileName(),
            info.path(),
            QUrl::fromLocalFile(path),
            QString()};
}

LaunchItem LaunchItem::topApplication(const QUrl& url, const QString& title)
{
    return {
        QStringLiteral("top:") + url.path(), Kind::app, title, tr("Application"), url, QString()};
}
