#pragma once

#include <QString>

// Sizes as the explorer writes them for files: decimal units, "12 KB", "1.2 MB", "1.25 GB".
namespace ByteCount {

QString fileText(qint64 bytes);

} // namespace ByteCount
