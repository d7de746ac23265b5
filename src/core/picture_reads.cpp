#include "core/picture_reads.h"

#include <QImageReader>

#include <algorithm>
#include <limits>
#include <mutex>

void allowPictureReadsOf(qint64 bytes)
{
    static std::mutex lock;
    const qint64 megabytes = (bytes + (qint64(1) << 20) - 1) >> 20;
    const int wanted = int(std::min<qint64>(megabytes, std::numeric_limits<int>::max()));
    const std::lock_guard<std::mutex> held(lock);
    if (QImageReader::allocationLimit() > 0 && QImageReader::allocationLimit() < wanted)
        QImageReader::setAllocationLimit(wanted);
}
