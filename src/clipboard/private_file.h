#pragma once

#include <QByteArray>

// Writes `bytes` to a file that must not exist yet, readable by the user alone (0600), without
// following a link, and flushes it to disk. False, with no file left behind, on any failure.
bool writeNewPrivateFile(const QByteArray& encodedPath, const QByteArray& bytes);
