#pragma once

#include "editor/recording_edit_state.h"

#include <QJsonObject>

#include <functional>

// How a saved key look is given to a project's key track. The key overlay family installs the
// way that ends its segments again when the look's stay moved; without it the look is stored
// as given. Installed once when the program starts; any thread.
namespace RecordingKeyLooks {

using Give = std::function<void(RecordingTrack& keys, const QJsonObject& look, double recording)>;

void install(Give give);
void give(RecordingTrack& keys, const QJsonObject& look, double recording);

} // namespace RecordingKeyLooks
