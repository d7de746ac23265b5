/*
 * Turns a picture into lines of text with Tesseract, either on one shared worker thread or on the
 * caller's own. Both ways go through recognise(), which looks up the languages and the data folder
 * afresh for each picture and has the engine load again only if they differ from the last ones.
 * The worker's engine is touched only by calls run on its thread, so it needs no lock, while the
 * folder setting is shared between threads and has a mutex.
 */
#include "markup/text_recognizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <memory>
#include <tesseract/baseapi.h>

namespace {

QMutex recognizerMutex;
QString recognizerFolder; // guarded by recognizerMutex

QString defaultDataFolder()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty())
        return prefix;
    // The first folder that exists wins, whether or not it holds data for the user's languages.
    for (const char* folder : {"/usr/share/tesseract-ocr/5/tessdata",
                               "/usr/share/tesseract-ocr/4.00/tessdata", "/usr/share/tessdata"}) {
        if (QFileInfo(QString::fromLatin1(folder)).isDir())
            return QString::fromLatin1(folder);
    }
    return QStringLiteral("/usr/share/tesseract-ocr/5/tessdata");
}

bool hasLanguageData(const QString& folder, const QString& language)
{
    return QFileInfo(QDir(folder).filePath(language + QStringLiteral(".traineddata"))).isFile();
}

// An engine for one thread, made again only when the languages or the data change.
struct RecognizerEngine {
    std::unique_ptr<tesseract::TessBaseAPI> api;
    QString folder;
    QString languages;

    bool ready(const QString& wantedFolder, const QString& wantedLanguages)
    {
        if (api && folder == wantedFolder && languages == wantedLanguages)
            return true;
        api = std::make_unique<tesseract::TessBaseAPI>();
        const QByteArray path = wantedFolder.toLocal8Bit();
        const QByteArray codes = wantedLanguages.toLatin1();
        // Dropping the api on failure makes the next call try again; otherwise a half-made engine
        // could pass for a ready one.
        if (api->Init(path.constData(), codes.constData(), tesseract::OEM_LSTM_ONLY) != 0) {
            api.reset();
            return false;
        }
        api->SetPageSegMode(tesseract::PSM_AUTO);
        // Screenshots carry no resolution: the screen's usual one.
        api->SetVariable("user_defined_dpi", "96");
        folder = wantedFolder;
        languages = wantedLanguages;
        return true;
    }

    QString read(const QImage& picture)
    {
        const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
        if (rgba.isNull() || !api)
            return {};
        // The row stride is passed along because a QImage can have rows longer than width * 4
        // bytes.
        api->SetImage(rgba.constBits(), rgba.width(), rgba.height(), 4, int(rgba.bytesPerLine()));
        if (api->Recognize(nullptr) != 0)
            return {};
        const std::unique_ptr<char[]> text(api->GetUTF8Text());
        // Clear() lets go of the image and the results but keeps the loaded languages for the next
        // picture.
        api->Clear();
        if (!text)
            return {};
        QStringList lines;
        for (const QString& line : QString::fromUtf8(text.get()).split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty())
                lines.append(trimmed);
        }
        return lines.join(u'\n');
    }
};

QString recognise(RecognizerEngine& engine, const QImage& picture)
{
    const QStringList codes = TextRecognizer::languages();
    if (codes.isEmpty() || picture.isNull())
        return {};
    // Tesseract takes several languages as one text: "fra" and "eng" become "fra+eng".
    if (!engine.ready(TextRecognizer::dataFolder(), codes.join(u'+')))
        return {};
    return engine.read(picture);
}

// The worker thread and its engine, made on first use and ended with the application.
class RecognizerWorker final : public QObject {
public:
    static RecognizerWorker* shared()
    {
        static RecognizerWorker* worker = [] {
            auto* made = new RecognizerWorker;
            qAddPostRoutine([] { shared()->stop(); });
            return made;
        }();
        return worker;
    }

    void post(const QImage& picture, QPointer<QObject> context, std::function<void(QString)> done)
    {
        // Queued calls run one after another on the worker's event loop, so pictures are read in
        // the order they were posted.
        QMetaObject::invokeMethod(
            this,
            [this, picture, context, done = std::move(done)] {
                const QString text = recognise(engine_, picture);
                if (context)
                    QMetaObject::invokeMethod(context.data(), [done, text] { done(text); });
            },
            Qt::QueuedConnection);
    }

private:
    RecognizerWorker()
    {
        thread_.setObjectName(QStringLiteral("Tavelin.TextRecognizer"));
        // The queued calls run on the thread this object lives in, hence the move; without it they
        // would run on the thread that made the worker.
        moveToThread(&thread_);
        thread_.start();
    }
    // The blocking call lines up behind pictures already posted, so the end of the application
    // waits until those are read.
    void stop()
    {
        // The engine ends on its own thread, before the thread does.
        QMetaObject::invokeMethod(this, [this] { engine_.api.reset(); },
                                  Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    QThread thread_;
    RecognizerEngine engine_; // used on thread_ only
};

} // namespace

namespace TextRecognizer {

QString dataFolder()
{
    QMutexLocker lock(&recognizerMutex);
    return recognizerFolder.isEmpty() ? defaultDataFolder() : recognizerFolder;
}

void setDataFolder(const QString& folder)
{
    QMutexLocker lock(&recognizerMutex);
    recognizerFolder = folder;
}

QStringList languages()
{
    const QString folder = dataFolder();
    QStringList codes;
    // Names such as "fr-FR" and "fr" both give "fra"; the contains() check keeps the first, and
    // with it the user's order.
    for (const QString& name : QLocale::system().uiLanguages()) {
        const QString code =
            QLocale::languageToCode(QLocale(name).language(), QLocale::ISO639Part2T);
        if (!code.isEmpty() && !codes.contains(code) && hasLanguageData(folder, code))
            codes.append(code);
    }
    if (codes.isEmpty()) {
        for (const QString& code : {QStringLiteral("fra"), QStringLiteral("eng")}) {
            if (hasLanguageData(folder, code))
                codes.append(code);
        }
    }
    return codes;
}

bool available()
{
    return !languages().isEmpty();
}

QString unavailableMessage()
{
    return QCoreApplication::translate(
        "TextRecognizer", "Text recognition needs language data, and none is installed.");
}

// Without languages the empty answer is queued as well, so `done` does not run inside this call on
// either path. A null context or an empty `done` ends the call with no answer.
void text(const QImage& picture, QObject* context, std::function<void(QString)> done)
{
    if (!context || !done)
        return;
    if (!available()) {
        QMetaObject::invokeMethod(
            context, [done] { done(QString()); }, Qt::QueuedConnection);
        return;
    }
    RecognizerWorker::shared()->post(picture, context, std::move(done));
}

// Blocks until the text is read and loads the language data again at each call, as the engine
// lives no longer than the call.
QString textNow(const QImage& picture)
{
    RecognizerEngine engine;
    return recognise(engine, picture);
}

} // namespace TextRecognizer
