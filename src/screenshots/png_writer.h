#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>

// Writes an opaque screen picture (32-bit RGB, no colour space, texts or offset: what a grab
// gives) as the same PNG file Qt's writer makes of it, byte for byte, by the same library: it
// weighs the five filters of each row with vector code, the way the library weighs them one byte
// at a time, and hands the library the row with the filter already chosen. Any other picture is
// not taken: `handles` says which.
namespace PngWriter {

bool handles(const QImage& picture);
// Nothing for a picture it does not handle or when the writing fails.
std::optional<QByteArray> write(const QImage& picture);

} // namespace PngWriter
