#include "platform/write_back.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

WriteBack::WriteBack(const QString& path)
    : descriptor_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
{}

WriteBack::~WriteBack()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

void WriteBack::start()
{
    // From the start to the end as it stands; pages already on their way are left alone.
    if (descriptor_ >= 0)
        ::sync_file_range(descriptor_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

} // namespace platform
