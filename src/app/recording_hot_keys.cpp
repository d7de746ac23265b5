/*
 * Holds one flag for the whole process, false until a caller sets it.
 */
#include "app/recording_hot_keys.h"

#include "app/atomic_flag.h"

AtomicFlag& RecordingHotKeys::live()
{
    static AtomicFlag flag(false);
    return flag;
}
