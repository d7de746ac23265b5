#pragma once

#include "editor/tracks/text/recording_text.h"

#include <QString>

#include <vector>

// The eight presets a text starts from: a whole look, a sample content and a name.
enum class RecordingTextStyle { title, subtitle, lowerThird, label, callout, bigNumber, quote, code };

namespace RecordingTextStyles {
// Every preset, in the order the pickers list them.
const std::vector<RecordingTextStyle>& all();
RecordingTextLook look(RecordingTextStyle style);
QString sample(RecordingTextStyle style);
QString label(RecordingTextStyle style);
QString raw(RecordingTextStyle style);
} // namespace RecordingTextStyles
