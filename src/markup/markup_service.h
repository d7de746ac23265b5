#pragma once

#include "core/markup_editor.h"

#include <QObject>

#include <functional>

// The markup editor as the screenshots reach it through core's MarkupEditor: framing a new
// screenshot with a look, writing its markup document beside the history picture, and
// recognising text. Opening an editor window is handed to the opener the editor's window
// sets; without one the seam's stand-in answers. Main thread only.
class MarkupService final : public MarkupEditor {
public:
    using Opener = std::function<void(const QImage&, const std::optional<QString>&)>;

    std::optional<QImage> compose(const QImage& picture, const QJsonObject& framing,
                                  double scale) override;
    // The document of the unannotated picture with the look's framing and the scale, written
    // whole or not at all; a failed write is logged as "Snap document not saved: " and the
    // reason.
    bool writeDocument(const QImage& picture, const QJsonObject& framing, double scale,
                       const QString& historyPath) override;
    void recognizeText(const QImage& picture, std::function<void(QString)> done) override;
    bool canOpen() const override { return bool(opener_); }
    void open(const QImage& picture, const std::optional<QString>& historyPath) override;

    void setOpener(Opener opener) { opener_ = std::move(opener); }

private:
    Opener opener_;
    // Answers of recognitions come back through this; they are dropped once it is gone.
    QObject context_;
};
