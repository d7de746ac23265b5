#pragma once

#include "screenshots/image_export.h"
#include "settings/capture_prefs.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <optional>

class CaptureHistory;
class QObject;

// A capture made into its files from one encode: the PNG that the history keeps and, when the
// settings save automatically, the data written into the save folder, which for a PNG save is
// that same PNG. The encoding runs off the main thread; the files are written on it.
namespace CaptureFiles {

struct Encoded {
    QByteArray png;
    // The automatic save's data, when asked for: the PNG itself, or a JPEG.
    std::optional<QByteArray> saved;
};

// Encodes the picture for the history and, with `forSave`, for the save of `prefs.imageType`;
// a PNG is encoded once for both. Nothing when the picture cannot be encoded. Any thread.
std::optional<Encoded> encode(const QImage& picture, const CapturePrefs& prefs, bool forSave);

// What became of a capture: the history's file, and the automatic save (when one was asked).
struct Stored {
    std::optional<QString> historyPath;
    std::optional<ImageExport::SavedFile> saved;
};

// Encodes on a worker thread, then on the main thread adds the PNG to the history and, when
// `prefs.autoSave` is on, saves the data into the folder as of `now`; `done` hears of it there,
// unless `context` is gone by then (nothing is written then). Main thread.
void store(CaptureHistory& history, const QImage& picture, const CapturePrefs& prefs,
           const QDateTime& now, QObject* context, std::function<void(Stored)> done);
// The same, telling `historyStored` of the history's file (or none) before the save.
void store(CaptureHistory& history, const QImage& picture, const CapturePrefs& prefs,
           const QDateTime& now, QObject* context,
           std::function<void(const std::optional<QString>&)> historyStored,
           std::function<void(Stored)> done);

} // namespace CaptureFiles
