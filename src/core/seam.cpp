/*
 * Logs one info line, reading the feature's name as Latin-1.
 */
#include "core/seam.h"

#include "core/log.h"

void seamNotAvailable(const char* feature)
{
    Log::info(QString::fromLatin1(feature) + QStringLiteral(": not available yet"));
}
