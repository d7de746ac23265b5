#pragma once

#include <QJsonArray>
#include <QJsonObject>

// The compact JSON text of `value`, each "/" written escaped as "\/" (the stored files' form). In
// the compact form a "/" only occurs inside strings, so the escape never changes what it reads as.
QByteArray compactJsonWithEscapedSlashes(const QJsonObject& value);
QByteArray compactJsonWithEscapedSlashes(const QJsonArray& value);
