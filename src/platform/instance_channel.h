#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace platform {

// One running instance of a program per user. The first launch claims the program's
// identifier and from then on receives what later launches hand it; a later launch forwards
// its URLs to the running instance and ends.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_DISABLE_COPY_MOVE(InstanceChannel)

    // Tries to become the one instance of `identifier` for this user. True: this process is
    // it (also when the channel cannot be set up at all, so the program still runs) and
    // receives urlsReceived from now on. False: another instance holds the identifier; hand
    // it the URLs with forward, or try again later (a copy that replaces a quitting instance
    // waits for it to let go). Never called again after it returned true.
    virtual bool claim(const QString& identifier) = 0;
    // After a claim that returned false: hands URLs to the running instance, `activate` when
    // it should come to the front. True once that instance has taken them.
    virtual bool forward(const QStringList& urls, bool activate) = 0;
    // The instance lets go of its identifier as it ends: from now on a later launch claims it
    // and runs as the instance instead of handing over to one that will never act.
    virtual void release() = 0;

signals:
    // In the claiming instance, on the main thread: what a later launch handed over.
    void urlsReceived(const QStringList& urls, bool activate);
};

} // namespace platform
