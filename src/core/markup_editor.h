#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

class QJsonObject;

// The markup editor, as the screenshots reach it: framing a picture with a look, writing a
// picture's markup document, recognising its text and opening the editor. The editor installs
// itself here; until it does, the stand-in frames nothing, writes no document, recognises no
// text and logs "Markup editor: not available yet" when asked to open. Main thread only.
class MarkupEditor {
public:
    MarkupEditor() = default;
    virtual ~MarkupEditor() = default;
    Q_DISABLE_COPY_MOVE(MarkupEditor)

    // The installed instance, else the stand-in.
    static MarkupEditor& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(MarkupEditor* instance);

    // The picture framed by `framing` (a look's stored framing) at `scale` device pixels per
    // point; nothing when it cannot be framed.
    virtual std::optional<QImage> compose(const QImage& picture, const QJsonObject& framing,
                                          double scale);
    // Writes the document of a new, unannotated picture with `framing` beside the history's
    // file `historyPath`. False when nothing was written.
    virtual bool writeDocument(const QImage& picture, const QJsonObject& framing, double scale,
                               const QString& historyPath);
    // Recognises the picture's text; `done` hears it on the main thread, unless nothing can
    // recognise text, when it is never called.
    virtual void recognizeText(const QImage& picture, std::function<void(QString)> done);
    // Whether `open` shows an editor; the stand-in's does not, so its callers say what they
    // did another way.
    virtual bool canOpen() const;
    // Opens the picture in the editor, saving back into the history's file when there is one.
    virtual void open(const QImage& picture, const std::optional<QString>& historyPath);
};
