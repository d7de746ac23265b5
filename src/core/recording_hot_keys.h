#pragma once

class AtomicFlag;

// The recorder's shortcuts as the shell's event tap sees them.
class RecordingHotKeys final {
public:
    RecordingHotKeys() = delete;

    // True while a recording runs, so that the recording-only shortcuts apply; false at start.
    // Any thread.
    static AtomicFlag& live();
};
