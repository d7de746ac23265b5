#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Reads the text of pictures with Tesseract, off the main thread: one worker thread with one
// engine, made when first needed and kept until the application ends. The languages are the
// user's preferred ones that have language data, in their order (French, then English, when
// none of them has data); without any data there is no recognition, and
// unavailableMessage() says why.
namespace TextRecognizer {

// The folder of the language data (TESSDATA_PREFIX, else the system's).
QString dataFolder();
// Tests point it elsewhere; an empty text goes back to the default.
void setDataFolder(const QString& folder);
// The Tesseract languages ("fra", "eng"...) that would be used, in order; empty when none has
// data.
QStringList languages();
bool available();
QString unavailableMessage();

// Recognises the picture's text and calls `done` once on `context`'s thread with the lines
// found, joined by line feeds ("" without text or without languages). When `context` is gone
// by then, the result is dropped.
void text(const QImage& picture, QObject* context, std::function<void(QString)> done);

// The same on the calling thread, with an engine of its own made for this call.
QString textNow(const QImage& picture);

} // namespace TextRecognizer
