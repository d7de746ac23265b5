/*
 * Connects the screenshot side to the markup code, with framings arriving as JSON and being
 * decoded anew on each call. A framing that does not decode ends the call with no picture or
 * false, before anything is composed or written. Opening goes to the installed opener, or to the
 * base class when there is none.
 */
#include "markup/markup_service.h"

#include "core/log.h"
#include "markup/framing_coding.h"
#include "markup/snap_document.h"
#include "markup/text_recognizer.h"
#include "settings/json_coding.h"

#include <QJsonObject>

std::optional<QImage> MarkupService::compose(const QImage& picture, const QJsonObject& framing,
                                             double scale)
{
    const std::optional<Framing> decoded = decodeJson<Framing>(framing);
    return decoded ? decoded->compose(picture, scale) : std::nullopt;
}

bool MarkupService::writeDocument(const QImage& picture, const QJsonObject& framing, double scale,
                                  const QString& historyPath)
{
    const std::optional<Framing> decoded = decodeJson<Framing>(framing);
    if (!decoded)
        return false;
    SnapDocument document;
    document.picture = picture;
    document.framing = *decoded;
    document.pointScale = scale;
    const std::optional<QByteArray> bytes = document.encode();
    if (!bytes)
        return false;
    QString error;
    // The document is encoded in full before this point, so a failed encoding leaves the file
    // beside the history picture untouched.
    if (!SnapDocument::writeFile(SnapDocument::pathFor(historyPath), *bytes, &error)) {
        Log::error(QStringLiteral("Snap document not saved: ") + error);
        return false;
    }
    return true;
}

void MarkupService::recognizeText(const QImage& picture, std::function<void(QString)> done)
{
    // Without a recogniser `done` is not called at all, so a caller must not wait for an answer.
    if (!TextRecognizer::available())
        return;
    TextRecognizer::text(picture, &context_, std::move(done));
}

void MarkupService::open(const QImage& picture, const std::optional<QString>& historyPath)
{
    if (opener_)
        opener_(picture, historyPath);
    else
        MarkupEditor::open(picture, historyPath);
}
