#include "app/seam.h"

#include "app/log.h"

void seamNotAvailable(const char* feature)
{
    Log::info(QString::fromLatin1(feature) + QStringLiteral(": not available yet"));
}
