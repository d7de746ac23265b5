#pragma once

// Values the masks' tests build their projects from.
#include "editor/tracks/masks/recording_masks.h"
#include "support/test_paths.h"

#include <QDir>
#include <QJsonObject>
#include <QString>
#include <QUuid>

namespace mask_values {

// A blur mask over recording seconds [start, end), in the middle of the picture.
inline RecordingMask maskFrom(double start, double end)
{
    RecordingMask mask;
    mask.start = start;
    mask.end = end;
    return mask;
}

// A stored clip over recording seconds [start, end).
inline QJsonObject clip(double start, double end, double speed = 1)
{
    return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"start", start},
                       {"end", end},
                       {"speed", speed}};
}

// Where an offscreen picture of the views goes, to look at.
inline QString shotPath(const char* name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    return QDir(testing_support::buildPath(u"screenshots")).filePath(QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace mask_values
