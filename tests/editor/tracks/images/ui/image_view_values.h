#pragma once

// What the image views' tests build their projects from.
#include "editor/editor_packages.h"
#include "editor/tracks/images/recording_image_operations.h"
#include "editor/tracks/images/recording_images.h"
#include "support/test_paths.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <memory>

namespace image_view_values {

// An overlay over recording seconds [start, end) of a picture stored as `file`.
inline RecordingImage imageFrom(double start, double end, const QString& file = QStringLiteral("image-0000beef.png"))
{
    RecordingImage image;
    image.start = start;
    image.end = end;
    image.file = file;
    image.name = QStringLiteral("Logo.png");
    image.pixelWidth = 200;
    image.pixelHeight = 100;
    image.width = 0.4;
    image.height = 0.2;
    return image;
}

// A stored clip over recording seconds [start, end).
inline QJsonObject clip(double start, double end, double speed = 1)
{
    return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                       {"start", start},
                       {"end", end},
                       {"speed", speed}};
}

// A 200 × 100 picture, orange over blue halves, stored in the package as `file`.
inline void storePicture(const QString& package, const QString& file = QStringLiteral("image-0000beef.png"))
{
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(QColor(255, 140, 0));
    for (int y = 50; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            picture.setPixelColor(x, y, QColor(30, 90, 220));
    picture.save(QDir(package).filePath(file), "png");
}

// Where an offscreen picture of the views goes, to look at.
inline QString shotPath(const char* name)
{
    QDir().mkpath(testing_support::buildPath(u"screenshots"));
    return QDir(testing_support::buildPath(u"screenshots")).filePath(QLatin1String(name) + QStringLiteral(".png"));
}

} // namespace image_view_values
