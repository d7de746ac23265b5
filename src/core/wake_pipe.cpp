/*
 * Wakes a poller by writing one byte and rearms by emptying the pipe.
 */
#include "core/wake_pipe.h"

#include "platform/file_system.h"

#include <initializer_list>
#include <unistd.h>

WakePipe::WakePipe()
{
    int ends[2];
    if (platform::makePipe(ends) != 0)
        return;
    read_ = ends[0];
    write_ = ends[1];
}

WakePipe::~WakePipe()
{
    for (int end : {read_, write_}) {
        if (end >= 0)
            ::close(end);
    }
}

void WakePipe::wake() const
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(write_, &byte, 1);
}

void WakePipe::drain() const
{
    char bytes[64];
    // After 100 wakes this reads 64 bytes, then 36; the empty non-blocking pipe then fails the
    // read.
    while (::read(read_, bytes, sizeof(bytes)) > 0) {
    }
}
