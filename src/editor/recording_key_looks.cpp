#include "editor/recording_key_looks.h"

#include <QMutex>

namespace {

QMutex keyLooksLock;

// Made on first use: the families may install theirs before this file's statics exist.
RecordingKeyLooks::Give& installedGive()
{
    static RecordingKeyLooks::Give give;
    return give;
}

} // namespace

namespace RecordingKeyLooks {

void install(Give give)
{
    QMutexLocker locker(&keyLooksLock);
    installedGive() = std::move(give);
}

void give(RecordingTrack& keys, const QJsonObject& look, double recording)
{
    Give chosen;
    {
        QMutexLocker locker(&keyLooksLock);
        chosen = installedGive();
    }
    if (chosen)
        chosen(keys, look, recording);
    else
        keys.more.insert(QStringLiteral("look"), look);
}

} // namespace RecordingKeyLooks
