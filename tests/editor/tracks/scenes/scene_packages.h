#pragma once

// Project packages for the scenes' tests: a little movie, with or without a camera beside it.
#include <QJsonObject>
#include <QString>

namespace scene_packages {

// "<folder>/<name>.tavelincapture" of `seconds` with `edits` laid over the default edits; with
// `camera`, the same movie is the package's camera track too. The package's path.
QString make(const QString& folder, const QString& name, double seconds, bool camera, const QJsonObject& edits = {});

} // namespace scene_packages
