#pragma once

#include "settings/enum_names.h"

#include <array>
#include <utility>

// The failures of recording. The fragment writers use only `writerFailed`, where the encoder or
// the file gives no error of its own; the recorder, the live session, its sources and the
// joiner raise the others.
enum class RecordingError {
    writerFailed,
    nothingRecorded,
    noVideo,
    noDisplay,
    noMicrophone,
    noFirstFrame,
    stopped,
};
template <> struct EnumNames<RecordingError> {
    static constexpr std::array table{
        std::pair{RecordingError::writerFailed, "writerFailed"},
        std::pair{RecordingError::nothingRecorded, "nothingRecorded"},
        std::pair{RecordingError::noVideo, "noVideo"},
        std::pair{RecordingError::noDisplay, "noDisplay"},
        std::pair{RecordingError::noMicrophone, "noMicrophone"},
        std::pair{RecordingError::noFirstFrame, "noFirstFrame"},
        std::pair{RecordingError::stopped, "stopped"},
    };
};
