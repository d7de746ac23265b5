#pragma once

#include <QtGlobal>

// The largest picture, in bytes of 32-bit pixels, that the screenshot tools make and open again:
// the markup editor's canvas and resize, its documents and the history's pictures.
inline constexpr qint64 largestScreenshotBytes = qint64(256) * 1024 * 1024;

// Qt's image readers refuse, process-wide, a picture that would take more than their allocation
// limit (128 MB unless raised). Raises that limit to at least `bytes`, never lowering it. Any
// thread.
void allowPictureReadsOf(qint64 bytes);
