#pragma once

#include "markup/annotation.h"
#include "markup/framing.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The markup document beside an edited history picture ("<name>.snapdoc"): a binary property
// list whose root holds "version" (integer, written as 1), "picture" (the unannotated picture
// as PNG), "annotations" (stored annotations, back to front), "framing" (the framing record of
// framing_coding) and "pointScale" (real). All five are required when reading; other keys are
// ignored at every level and the version is not compared with anything.
//
// A document is untrusted input. A file larger than maxFileBytes is not read; a picture is
// decoded only when its header gives a size within maxPictureBytes (every picture the editor
// can make, resized as far as it goes, fits);
// the whole document is refused when a required key is missing or of the wrong type anywhere,
// or the picture does not decode; one annotation is dropped when its kind is unknown or its
// payload is missing or damaged, or a number of it is not finite.
struct SnapDocument {
    qint64 version = 1;
    QImage picture;
    QList<Annotation> annotations;
    Framing framing;
    double pointScale = 2;

    static constexpr qint64 maxFileBytes = qint64(256) * 1024 * 1024;
    static constexpr qint64 maxPictureBytes = Framing::largestBytes;

    // The document's bytes; nothing when the picture (or a pasted one) cannot be encoded as
    // PNG, or the framing cannot be stored.
    std::optional<QByteArray> encode() const;
    static std::optional<SnapDocument> decode(const QByteArray& data);

    // The document's path beside a history picture: the same path with "snapdoc" in place of
    // the picture's extension.
    static QString pathFor(const QString& picturePath);
    // Reads and decodes a file; nothing when it is missing, too large or refused.
    static std::optional<SnapDocument> read(const QString& path);
    // Writes the bytes to a new file beside `path` and renames it over `path`, so that a failed
    // write leaves the earlier file whole. False with the reason in `error` when it failed.
    static bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

    // A picture decoded from bytes, refused before decoding when its header gives no size or
    // one past maxPictureBytes.
    static std::optional<QImage> decodePicture(const QByteArray& bytes);
    // PNG bytes of a picture; nothing for a null picture or a failed encode.
    static std::optional<QByteArray> png(const QImage& picture);
};

// One annotation's stored record, and back.
namespace StoredAnnotation {

// The record; nothing when a payload that must be there cannot be stored (a pasted picture
// that does not encode leaves "image" out, as a failed text archive leaves "text").
QVariantMap store(const Annotation& annotation);

enum class Restored { annotation, dropped, damaged };
// The annotation of a record: `damaged` when a required key is missing or of the wrong type
// (the whole document is refused), `dropped` when only this annotation is.
Restored restore(const QVariantMap& record, Annotation& out);

} // namespace StoredAnnotation
