#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

// A request to open a new window at a folder, stored with the window it opened: the JSON
// object {"id": the request's UUID, "path": the folder's path}.
struct WindowSeed {
    QUuid id = QUuid::createUuid();
    QString path;

    QJsonObject toJson() const;
    // None when a key is missing or holds the wrong kind of value (the id must be a UUID).
    static std::optional<WindowSeed> fromJson(const QJsonObject& object);

    friend bool operator==(const WindowSeed&, const WindowSeed&) = default;
};

size_t qHash(const WindowSeed& seed, size_t hashSeed = 0);
