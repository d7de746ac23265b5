#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

// The compact JSON text of `value`, each "/" written escaped as "\/" (the stored files' form). In
// the compact form a "/" only occurs inside strings, so the escape never changes what it reads as.
// A number that is not finite is written as null, as Qt's writer does.
QByteArray compactJsonWithEscapedSlashes(const QJsonObject& value);
QByteArray compactJsonWithEscapedSlashes(const QJsonArray& value);
// The same text, or none when `value` holds a number that is not finite (JSON has no such numbers).
std::optional<QByteArray> compactFiniteJsonWithEscapedSlashes(const QJsonObject& value);
