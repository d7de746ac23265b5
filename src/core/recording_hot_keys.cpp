/*
 * Holds one process-wide flag, created unset on first use.
 */
#include "core/recording_hot_keys.h"

#include "core/atomic_flag.h"

AtomicFlag& RecordingHotKeys::live()
{
    static AtomicFlag flag(false);
    return flag;
}
