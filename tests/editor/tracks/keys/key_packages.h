#pragma once

// Project packages for the key overlay's tests: a little movie whose keys file holds presses.
#include "recorder/recording_pointer_tracks.h"

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

namespace key_packages {

// "<folder>/<name>.tavelincapture" of `seconds` with "keys.json" holding `presses` recorded on
// `layout` and `edits` laid over the default edits. The package's path.
QString withKeys(const QString& folder, const QString& name, double seconds,
                 const std::vector<RecordingKeysTrack::Press>& presses, const QJsonObject& edits = {},
                 const std::optional<QString>& layout = QStringLiteral("com.apple.keylayout.US"));

} // namespace key_packages
