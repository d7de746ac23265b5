// A program's status icon on the session bus, for trying the tray by hand: a blue square with
// a menu (Open, a check line, a submenu), registered with the watcher. Prints each call it gets.
#include "fake_status_item.h"

#include <QColor>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

// Sets up one fake item from the command line, registers it and then runs the event loop until the
// process is stopped. The first argument is the title and the second a colour name or code for the
// square; without them it is "Peer" in blue.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString title = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Peer");
    const QRgb colour = argc > 2 ? QColor(QString::fromLatin1(argv[2])).rgb() : qRgb(40, 110, 230);
    testing_support::FakeStatusItem item(
        QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("peer"));
    // Properties and menu are filled in before registerWith, because a watcher may read them as
    // soon as it hears of the item.
    item.properties = {
        {QStringLiteral("Id"), title.toLower()},
        {QStringLiteral("Title"), title},
        {QStringLiteral("Status"), QStringLiteral("Active")},
        {QStringLiteral("IconPixmap"), QVariant::fromValue(QList<testing_support::FakePixmap>{
                                           testing_support::solidPixmap(22, colour)})},
        {QStringLiteral("ToolTip"),
         QVariant::fromValue(testing_support::FakeToolTip{title, QStringLiteral("A test item")})},
        {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(
                                     testing_support::FakeStatusItem::menuPath)))},
    };
    // A node is its number, its properties and its children. Number 0 is the unseen root, and the
    // rest must differ, since clicks come back by number.
    item.layout = {0,
                   {},
                   {{1, {{QStringLiteral("label"), QStringLiteral("_Open ") + title}}, {}},
                    {2, {{QStringLiteral("type"), QStringLiteral("separator")}}, {}},
                    {3,
                     {{QStringLiteral("label"), QStringLiteral("Notify me")},
                      {QStringLiteral("toggle-type"), QStringLiteral("checkmark")},
                      {QStringLiteral("toggle-state"), 1}},
                     {}},
                    {4,
                     {{QStringLiteral("label"), QStringLiteral("More")},
                      {QStringLiteral("children-display"), QStringLiteral("submenu")}},
                     {{5, {{QStringLiteral("label"), QStringLiteral("About")}}, {}}}}}};
    item.registerWith(QString::fromLatin1(testing_support::FakeStatusItem::itemPath));
    qsizetype printed = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // `printed` remembers how far the list was shown, so a tick prints only the calls added
        // since the last one.
        for (; printed < item.calls.size(); ++printed)
            std::printf("%s\n", qPrintable(item.calls.at(printed)));
        // Output to a pipe or file is buffered in blocks; without the flush calls would appear
        // late.
        std::fflush(stdout);
    });
    poll.start(100);
    return application.exec();
}
