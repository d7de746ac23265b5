/*
 * Carries an editing session from picture to model and back to files and pasteboard. The model
 * keeps the history path it was opened with, and closing uses that path to decide whether files
 * are written. Closing ends the typing first, then flattens, frames and encodes once, so the
 * history file and the pasteboard get the same PNG bytes.
 */
#include "markup/markup_session.h"

#include "core/capture_library.h"
#include "core/log.h"
#include "markup/snap_document.h"
#include "platform/pasteboard.h"

#include <algorithm>

namespace MarkupSession {

std::unique_ptr<MarkupModel> open(const QImage& picture, const std::optional<QString>& historyPath,
                                  QObject* parent)
{
    std::unique_ptr<MarkupModel> model;
    if (historyPath) {
        if (const std::optional<SnapDocument> document =
                SnapDocument::read(SnapDocument::pathFor(*historyPath)))
            model = MarkupModel::restored(*document, parent);
    }
    if (!model)
        model = std::make_unique<MarkupModel>(picture, parent);
    model->setHistoryPath(historyPath);
    return model;
}

QSizeF contentSize(QSize picture, std::optional<QRectF> visibleFrame)
{
    const QRectF frame = visibleFrame.value_or(QRectF(0, 0, 1400, 900));
    const double pw = std::max(1, picture.width()) / 2.0;
    const double ph = std::max(1, picture.height()) / 2.0;
    const double sx = 0.8 * frame.width() / pw;
    const double sy = (0.8 * frame.height() - 110) / ph;
    // The smaller ratio wins and 1 caps it, so small pictures are not enlarged. For 2880 x 1800
    // pixels on a 1400 x 900 frame, the picture is 1440 x 900 points, sx is about 0.78 and sy (720
    // - 110) / 900, about 0.68; the result is 976 x 720, widened to 1100 x 720.
    const double s = std::min({1.0, sx, sy});
    return {std::max(pw * s, 1100.0), std::max(ph * s + 110, 480.0)};
}

Closed close(MarkupModel& model, const Delivery& delivery)
{
    Closed closed;
    // A text still being typed is part of the markup.
    model.commitEditing();
    if (!model.isEdited())
        return closed;
    const std::optional<QImage> flat = model.flattened();
    if (!flat)
        return closed;
    const QImage framed = model.framing().compose(*flat, model.pointScale()).value_or(*flat);
    const std::optional<QByteArray> png = SnapDocument::png(framed);

    if (const std::optional<QString> history = model.historyPath()) {
        if (png) {
            closed.picture = SnapDocument::writeFile(*history, *png);
            if (delivery.library)
                delivery.library->reload();
        }
        // Independent of the PNG: the document is still written when encoding or writing the
        // picture failed.
        if (const std::optional<QByteArray> document = model.document()) {
            QString error;
            closed.document =
                SnapDocument::writeFile(SnapDocument::pathFor(*history), *document, &error);
            if (!closed.document)
                Log::error(QStringLiteral("Snap document not saved: ") + error);
        }
    }
    if (delivery.copyEditedOnClose && delivery.pasteboard && png)
        closed.copied = delivery.pasteboard->setData({{QStringLiteral("image/png"), *png}});
    return closed;
}

} // namespace MarkupSession
