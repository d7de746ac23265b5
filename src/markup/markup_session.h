#pragma once

#include "markup/markup_model.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

class CaptureLibrary;

namespace platform {
class Pasteboard;
}

// What an editor window does when it opens and closes, without its widgets: the model it
// edits (resumed from the markup document beside the history picture when that reads), the
// window's first size, and the write-back on close.
namespace MarkupSession {

// The model for a picture: from the document beside `historyPath` when there is one that
// reads and whose picture decodes, else a fresh one on the picture. Failures are silent.
std::unique_ptr<MarkupModel> open(const QImage& picture, const std::optional<QString>& historyPath,
                                  QObject* parent = nullptr);

// The window's content size in points for a picture of that many pixels (taken as points at
// two pixels each) on a screen's visible frame (1400 x 900 without a screen): scaled down to
// fit 80 % of the frame with 110 points of toolbars, never below 1100 x 480.
QSizeF contentSize(QSize picture, std::optional<QRectF> visibleFrame);

// Where an edited picture goes on close.
struct Delivery {
    platform::Pasteboard* pasteboard = nullptr;
    CaptureLibrary* library = nullptr;
    bool copyEditedOnClose = false;
};

struct Closed {
    bool picture = false;  // the history picture written
    bool document = false; // the markup document written beside it
    bool copied = false;   // the framed picture put on the pasteboard
};

// The write-back of a closing window. Unedited: nothing. Edited: the flattened picture framed
// by the model's framing (the flattened one when the framing is plain); with a history picture,
// that picture written over it (the library reloaded either way) and the markup document beside
// it ("Snap document not saved: " and the reason logged when that fails); on the pasteboard as
// PNG when the setting asks for it, with or without a history picture. Each file is written
// whole or not at all.
Closed close(MarkupModel& model, const Delivery& delivery);

} // namespace MarkupSession
