// A second process for the single-instance tests.
//   instance_peer FOLDER IDENTIFIER [URL...]
// Claims IDENTIFIER in FOLDER. As the instance it prints "instance", waits for one hand-over,
// prints "activate" or "stay" and then each URL on a line of its own, and exits 0. Otherwise
// it forwards its URLs (asking for activation) and exits 0 when they were taken, 1 if not.
#include "platform/linux/local_socket_instance_channel.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3)
        return 2;
    platform::LocalSocketInstanceChannel channel(arguments[1]);
    QTextStream out(stdout);
    if (!channel.claim(arguments[2]))
        return channel.forward(arguments.mid(3), true) ? 0 : 1;
    QObject::connect(&channel, &platform::InstanceChannel::urlsReceived,
                     [&](const QStringList& urls, bool activate) {
                         out << (activate ? "activate" : "stay") << '\n';
                         for (const QString& url : urls)
                             out << url << '\n';
                         out.flush();
                         application.quit();
                     });
    out << "instance\n";
    out.flush();
    return application.exec();
}
