#include "recorder/recording_new_look.h"

#include "core/log.h"
#include "platform/platform.h"
#include "platform/screen_capture.h"
#include "settings/prefs_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSet>

#include <functional>

namespace {

// "prefix-XXXXXXXX.ext": 8 upper-case hexadecimal digits of a new identifier.
QString newLookPictureName(const QString& prefix, const QString& extension)
{
    return prefix + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8) +
           QLatin1Char('.') + extension;
}

std::optional<QJsonObject> lookPartOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

void logLookCopyFailed(const QString& why)
{
    Log::error(QStringLiteral("Looks: a picture wasn't copied into the project: ") + why);
}

} // namespace

std::optional<RecordingLook> RecordingLook::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    RecordingLook look;
    const QUuid id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
    if (!id.isNull())
        look.id = id;
    const QJsonValue name = object.value(QStringLiteral("name"));
    look.name = name.isString() ? name.toString()
                                : QCoreApplication::translate("RecordingLook", "My look");
    look.canvas = lookPartOf(object, "canvas").value_or(QJsonObject());
    look.camera = lookPartOf(object, "camera");
    look.pointer = lookPartOf(object, "pointer");
    look.captions = lookPartOf(object, "captions").value_or(QJsonObject());
    look.keys = lookPartOf(object, "keys");
    return look;
}

QJsonObject RecordingLook::toJson() const
{
    QJsonObject object{{"id", id.toString(QUuid::WithoutBraces).toUpper()},
                       {"name", name},
                       {"canvas", canvas},
                       {"captions", captions}};
    if (camera)
        object.insert("camera", *camera);
    if (pointer)
        object.insert("pointer", *pointer);
    if (keys)
        object.insert("keys", *keys);
    return object;
}

std::vector<RecordingLook> RecordingLook::saved(const RecordingLookLibrary& library)
{
    std::vector<RecordingLook> looks;
    QSet<QUuid> seen;
    for (const QJsonObject& stored : library.saved) {
        std::optional<RecordingLook> look = fromJson(stored);
        if (!look || seen.contains(look->id))
            continue;
        seen.insert(look->id);
        looks.push_back(std::move(*look));
    }
    return looks;
}

RecordingLookPictures RecordingLookPictures::standard()
{
    if (Log::isTestRun())
        return {QDir(QDir::tempPath()).filePath(QStringLiteral("Tavelin look pictures (tests)"))};
    return {QDir(PrefsStore::supportDirectory()).filePath(QStringLiteral("Look pictures"))};
}

bool RecordingLookPictures::isPlain(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.startsWith(QLatin1Char('.'));
}

std::optional<QString> RecordingLookPictures::place(const QString& name,
                                                    const QString& project) const
{
    if (!isPlain(name))
        return std::nullopt;
    const QString picture = QDir(folder).filePath(name);
    if (!QFileInfo(picture).isFile())
        return std::nullopt;
    return RecordingLookApply::copy(picture, project, QStringLiteral("background"));
}

namespace RecordingLookApply {

std::optional<QString> copy(const QString& picture, const QString& project, const QString& prefix)
{
    QString extension = QFileInfo(picture).suffix().toLower();
    if (extension.isEmpty())
        extension = QStringLiteral("png");
    const QString name = newLookPictureName(prefix, extension);
    QFile source(picture);
    // QFile::copy never replaces a file of that name.
    if (!source.copy(QDir(project).filePath(name))) {
        logLookCopyFailed(source.errorString());
        return std::nullopt;
    }
    return name;
}

std::optional<QString> write(const QImage& picture, const QString& project, const QString& prefix)
{
    if (picture.isNull()) {
        logLookCopyFailed(QStringLiteral("there is no picture"));
        return std::nullopt;
    }
    const QString name = newLookPictureName(prefix, QStringLiteral("png"));
    QFile file(QDir(project).filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        logLookCopyFailed(file.errorString());
        return std::nullopt;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(picture) || !file.flush()) {
        const QString why = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                         : file.errorString();
        file.close();
        file.remove();
        logLookCopyFailed(why);
        return std::nullopt;
    }
    return name;
}

} // namespace RecordingLookApply

namespace {

std::optional<RecordingNewLook> markedNewLook(const RecordingPrefs& prefs,
                                              const std::function<QImage()>& desktopPicture)
{
    const std::optional<QUuid> mark = prefs.looks.forNewRecordings;
    if (!mark)
        return std::nullopt;
    for (RecordingLook& look : RecordingLook::saved(prefs.looks)) {
        if (look.id != *mark)
            continue;
        RecordingNewLook chosen{std::move(look), RecordingLookPictures::standard(), {}};
        if (chosen.look.canvas.value(QStringLiteral("background")).toString() ==
            QLatin1String("wallpaper"))
            chosen.wallpaper = desktopPicture();
        return chosen;
    }
    return std::nullopt;
}

} // namespace

std::optional<RecordingNewLook> RecordingNewLook::current(const RecordingPrefs& prefs,
                                                          platform::ScreenCapture& screens)
{
    return markedNewLook(prefs, [&screens] { return screens.desktopPicture(); });
}

std::optional<RecordingNewLook> RecordingNewLook::current(const RecordingPrefs& prefs)
{
    return markedNewLook(prefs, [] {
        return platform::Platform::isInstalled()
                   ? platform::Platform::current().screenCapture().desktopPicture()
                   : QImage();
    });
}

void RecordingNewLook::applyTo(RecordingProject& project, const QString& package,
                               RecordingLookApply::Parts parts) const
{
    const QJsonObject own = project.edits.value(QStringLiteral("canvas")).toObject();
    QJsonObject canvas = look.canvas;
    // The project's own crop, frame texts and pictures, never the look's.
    for (const char* key : {"crop", "imageFile", "wallpaperFile"}) {
        const QLatin1String name(key);
        if (own.contains(name))
            canvas.insert(name, own.value(name));
        else
            canvas.remove(name);
    }
    QJsonObject frame = canvas.value(QStringLiteral("frame")).toObject();
    const QJsonObject ownFrame = own.value(QStringLiteral("frame")).toObject();
    const bool lookFrames =
        !frame.isEmpty() && frame.value(QStringLiteral("kind")).toString() != QLatin1String("none");
    if (canvas.contains(QStringLiteral("frame"))) {
        for (const char* key : {"title", "address"}) {
            const QLatin1String name(key);
            if (ownFrame.contains(name))
                frame.insert(name, ownFrame.value(name));
            else
                frame.remove(name);
        }
        canvas.insert(QStringLiteral("frame"), frame);
    }

    const QString background = canvas.value(QStringLiteral("background")).toString();
    std::optional<QString> picture;
    if (background == QLatin1String("image")) {
        picture = pictures.place(look.canvas.value(QStringLiteral("imageFile")).toString(), package);
        if (picture)
            canvas.insert(QStringLiteral("imageFile"), *picture);
    } else if (background == QLatin1String("wallpaper")) {
        if (!wallpaper.isNull())
            picture = RecordingLookApply::write(wallpaper, package, QStringLiteral("wallpaper"));
        if (picture)
            canvas.insert(QStringLiteral("wallpaperFile"), *picture);
    }
    const bool pictured =
        background == QLatin1String("image") || background == QLatin1String("wallpaper");
    if (pictured && !picture)
        canvas.insert(QStringLiteral("background"), QStringLiteral("none"));
    const QString given = canvas.value(QStringLiteral("background")).toString();
    canvas.insert(QStringLiteral("backgroundChosen"),
                  own.value(QStringLiteral("backgroundChosen")).toBool() ||
                      (!given.isEmpty() && given != QLatin1String("none")));
    canvas.insert(QStringLiteral("frameChosen"),
                  own.value(QStringLiteral("frameChosen")).toBool() || lookFrames);
    project.edits.insert(QStringLiteral("canvas"), canvas);

    const auto setLook = [&project](const char* part, const QJsonObject& value) {
        QJsonObject track = project.edits.value(QLatin1String(part)).toObject();
        track.insert(QStringLiteral("look"), value);
        project.edits.insert(QLatin1String(part), track);
    };
    setLook("captions", look.captions);
    if (parts != RecordingLookApply::Parts::all)
        return;
    if (look.camera && project.camera())
        project.edits.insert(QStringLiteral("camera"), *look.camera);
    if (look.pointer && !project.pointerInVideo && project.pointerFile)
        project.edits.insert(QStringLiteral("pointer"), *look.pointer);
    if (look.keys && project.keysFile)
        setLook("keys", *look.keys);
}
