/*
 * Turns the looks stored in a library's JSON into RecordingLook values, picks the one marked for
 * new recordings and merges it into a project's edits. Pictures go two ways: keep() copies one
 * into the looks' own folder, and applyTo() copies it from there, or writes the desktop's picture,
 * into the project's package under a new name. A canvas thus names files by bare name, and which
 * folder is meant depends on whether it belongs to a look or to a project. The library edits at
 * the end return a changed copy, which the caller has to store.
 */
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
#include <QTextBoundaryFinder>

#include <algorithm>

#include <functional>

namespace {

// "prefix-XXXXXXXX.ext": 8 upper-case hexadecimal digits of a new identifier.
QString newLookPictureName(const QString& prefix, const QString& extension)
{
    // The first group of a UUID is eight digits long, so left(8) ends before its first hyphen. An
    // identifier starting 3f2a91bc, with "look" and "png", gives look-3F2A91BC.png; prefix and
    // extension keep their case.
    return prefix + QLatin1Char('-') +
           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().left(8) +
           QLatin1Char('.') + extension;
}

std::optional<QJsonObject> lookPartOf(const QJsonObject& object, const char* key)
{
    // A missing key gives an undefined value, which is no object either, so missing, null and
    // wrongly typed parts all end as none.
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
    // Text that is no UUID reads as the null one, and the look then keeps the identifier its
    // member was born with. That one differs at each read, so it can't be used to find the look
    // again.
    const QUuid id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
    if (!id.isNull())
        look.id = id;
    // Only a name that is not a string gets the default; an empty string is kept as it is.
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
    // A part left out here is read back as absent, while an empty object is written and comes back
    // as present but empty.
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
        // The first look with an identifier wins, so the order of the library decides which of two
        // duplicates is seen.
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
    // The check for a leading dot also refuses "." and "..", so "../a.png" fails twice, while
    // "a..b.png" passes.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) &&
           !name.startsWith(QLatin1Char('.'));
}

std::optional<QString> RecordingLookPictures::place(const QString& name,
                                                    const QString& project) const
{
    // The name comes from stored data, so it is checked before a path is built from it.
    if (!isPlain(name))
        return std::nullopt;
    const QString picture = QDir(folder).filePath(name);
    // A folder of that name counts as missing too. This exit writes nothing to the log, unlike a
    // failed copy.
    if (!QFileInfo(picture).isFile())
        return std::nullopt;
    return RecordingLookApply::copy(picture, project, QStringLiteral("background"));
}

std::optional<QString> RecordingLookPictures::keep(const QString& picture) const
{
    // suffix() takes what follows the last dot, so "Beach.old.JPG" is kept with "jpg". The content
    // of the file is not looked at.
    QString extension = QFileInfo(picture).suffix().toLower();
    if (extension.isEmpty())
        extension = QStringLiteral("png");
    const QString name = newLookPictureName(QStringLiteral("look"), extension);
    QFile source(picture);
    QString why;
    // mkpath also succeeds for a folder that already exists, so it can be called before each copy.
    if (!QDir().mkpath(folder))
        why = QStringLiteral("the folder can't be made: ") + folder;
    // QFile::copy never replaces a file of that name.
    else if (!source.copy(QDir(folder).filePath(name)))
        why = source.errorString();
    if (!why.isEmpty()) {
        Log::error(QStringLiteral("Looks: the background picture wasn't kept: ") + why);
        return std::nullopt;
    }
    return name;
}

void RecordingLookPictures::remove(const QString& name) const
{
    if (isPlain(name))
        QFile::remove(QDir(folder).filePath(name));
}

QString RecordingLookPictures::pathOf(const QString& name) const
{
    // Whether the file exists is not checked: a plain name gets a path even when its picture is
    // gone.
    return isPlain(name) ? QDir(folder).filePath(name) : QString();
}

namespace RecordingLookApply {

QString text(Problem problem)
{
    switch (problem) {
    case Problem::missingPicture:
        return QCoreApplication::translate("RecordingLook", "This look's picture is missing: it was applied without a background.");
    case Problem::unreadableWallpaper:
        return QCoreApplication::translate("RecordingLook", "Your wallpaper can't be read: the look was applied without a background.");
    }
    return {};
}

std::optional<QString> copy(const QString& picture, const QString& project, const QString& prefix)
{
    QString extension = QFileInfo(picture).suffix().toLower();
    if (extension.isEmpty())
        extension = QStringLiteral("png");
    const QString name = newLookPictureName(prefix, extension);
    // The project folder must exist already: unlike keep(), nothing makes it here, and the copy
    // would fail.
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
    // NewOnly makes open() fail when the name is already in use, so an existing picture is not
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        logLookCopyFailed(file.errorString());
        return std::nullopt;
    }
    QImageWriter writer(&file, "png");
    // Written bytes may still wait in the file's buffer; flush() pushes them out, so that a full
    // disk is noticed here and not after the name was returned.
    if (!writer.write(picture) || !file.flush()) {
        // When the writer did its part and only the flush failed, the writer has no error to tell
        // and the file's text is used. The text is fetched before close() and remove(), which
        // reset the file's error.
        const QString why = writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                         : file.errorString();
        file.close();
        // A half-written picture must not stay behind in the package, as no canvas will ever name
        // it.
        file.remove();
        logLookCopyFailed(why);
        return std::nullopt;
    }
    return name;
}

} // namespace RecordingLookApply

namespace {

// Finds the marked look among the readable ones and adds where its pictures come from. `screens`
// may be null: the look is still returned, only without a desktop picture.
std::optional<RecordingNewLook> markedNewLook(const RecordingPrefs& prefs,
                                              const std::shared_ptr<platform::ScreenCapture>& screens)
{
    const std::optional<QUuid> mark = prefs.looks.forNewRecordings;
    if (!mark)
        return std::nullopt;
    for (RecordingLook& look : RecordingLook::saved(prefs.looks)) {
        if (look.id != *mark)
            continue;
        // The look is moved out of the temporary list, which is fine because the loop ends here on
        // a match; from now on only chosen.look may be read.
        RecordingNewLook chosen{std::move(look), RecordingLookPictures::standard(), {}};
        if (chosen.look.canvas.value(QStringLiteral("background")).toString() ==
            QLatin1String("wallpaper"))
        {
            // Only the picture's name is taken here; it is read where the look is given.
            const QString source = screens ? screens->desktopPictureSource() : QString();
            // With no source the wallpaper stays empty, and applyTo() falls back to no background.
            // The function holds its own share of `screens`, so the object lives until the picture
            // is read, however late that is.
            if (!source.isEmpty())
                chosen.wallpaper = RecordingDesktopPicture{
                    source, [screens, source] { return screens->desktopPicture(source); }};
        }
        return chosen;
    }
    return std::nullopt;
}

} // namespace

std::optional<RecordingNewLook> RecordingNewLook::current(const RecordingPrefs& prefs,
                                                          std::shared_ptr<platform::ScreenCapture> screens)
{
    return markedNewLook(prefs, screens);
}

std::optional<RecordingNewLook> RecordingNewLook::current(const RecordingPrefs& prefs)
{
    // Without an installed platform a null pointer is passed on, which costs only the desktop
    // picture.
    platform::Platform* installed = platform::Platform::currentIfInstalled();
    return markedNewLook(prefs, installed ? installed->sharedScreenCapture() : nullptr);
}

// Builds the new canvas from the look's, puts the project's own values back, brings the picture
// in, and only then stores the canvas. Failures are not returned: a picture that can't be brought
// in shows only as the background "none".
void RecordingNewLook::applyTo(RecordingProject& project, const QString& package,
                               RecordingLookApply::Parts parts) const
{
    const QJsonObject own = project.edits.value(QStringLiteral("canvas")).toObject();
    QJsonObject canvas = look.canvas;
    // The project's own crop, frame texts and pictures, never the look's.
    for (const char* key : {"crop", "imageFile", "wallpaperFile"}) {
        // A key the project lacks is removed, not left with the look's value: the look's imageFile
        // names a file in the looks' folder, which the package doesn't hold under that name.
        const QLatin1String name(key);
        if (own.contains(name))
            canvas.insert(name, own.value(name));
        else
            canvas.remove(name);
    }
    QJsonObject frame = canvas.value(QStringLiteral("frame")).toObject();
    const QJsonObject ownFrame = own.value(QStringLiteral("frame")).toObject();
    // Decided before the project's texts are merged in, since a title alone would make an empty
    // frame look like a real one. A frame with content but without a kind counts as a frame.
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
        // The name is read from look.canvas because the loop above has already replaced or removed
        // imageFile in `canvas`.
        picture = pictures.place(look.canvas.value(QStringLiteral("imageFile")).toString(), package);
        if (picture)
            canvas.insert(QStringLiteral("imageFile"), *picture);
    } else if (background == QLatin1String("wallpaper")) {
        // The desktop's picture is read now, on the calling thread. No wallpaper, an empty
        // function and an unreadable picture all lead to a null image and so to no background.
        const QImage desktop = wallpaper && wallpaper->read ? wallpaper->read() : QImage();
        if (!desktop.isNull())
            picture = RecordingLookApply::write(desktop, package, QStringLiteral("wallpaper"));
        if (picture)
            canvas.insert(QStringLiteral("wallpaperFile"), *picture);
    }
    const bool pictured =
        background == QLatin1String("image") || background == QLatin1String("wallpaper");
    // Only the kind of background is changed; a picture name of the project's own stays in the
    // canvas.
    if (pictured && !picture)
        canvas.insert(QStringLiteral("background"), QStringLiteral("none"));
    // Read again after the fallback, so a picture that failed doesn't count as a choice. A look
    // with "image" whose file is missing ends as "none", and the flag is then true only if the
    // project had it set before. Neither flag ever goes from true to false here.
    const QString given = canvas.value(QStringLiteral("background")).toString();
    canvas.insert(QStringLiteral("backgroundChosen"),
                  own.value(QStringLiteral("backgroundChosen")).toBool() ||
                      (!given.isEmpty() && given != QLatin1String("none")));
    canvas.insert(QStringLiteral("frameChosen"),
                  own.value(QStringLiteral("frameChosen")).toBool() || lookFrames);
    project.edits.insert(QStringLiteral("canvas"), canvas);

    // Replaces just the "look" entry of a part, so whatever else the project stores there, beside
    // its look, survives.
    const auto setLook = [&project](const char* part, const QJsonObject& value) {
        QJsonObject track = project.edits.value(QLatin1String(part)).toObject();
        track.insert(QStringLiteral("look"), value);
        project.edits.insert(QLatin1String(part), track);
    };
    // Captions get their look with either value of `parts`, and an empty one replaces an earlier
    // look as well.
    setLook("captions", look.captions);
    if (parts != RecordingLookApply::Parts::all)
        return;
    // Camera and pointer styles replace the whole entry, unlike captions and keys, where only the
    // look inside it changes. Each is given only if the project has something to show it on.
    if (look.camera && project.camera())
        project.edits.insert(QStringLiteral("camera"), *look.camera);
    if (look.pointer && !project.pointerInVideo && project.pointerFile)
        project.edits.insert(QStringLiteral("pointer"), *look.pointer);
    if (look.keys && project.keysFile)
        setLook("keys", *look.keys);
}

namespace {

QString pictureOf(const QJsonObject& look)
{
    // Each missing step gives an empty object or string, so a look without a picture yields an
    // empty name.
    return look.value(QStringLiteral("canvas")).toObject().value(QStringLiteral("imageFile")).toString();
}

// Names compared as the user sees them: canonically equivalent texts are the same.
QSet<QString> namesOf(const RecordingLookLibrary& library, const std::optional<QUuid>& except)
{
    QSet<QString> names;
    // A look being renamed is passed as `except`, so its own present name doesn't count as taken.
    for (const RecordingLook& look : RecordingLook::saved(library))
        if (!except || look.id != *except)
            names.insert(look.name.normalized(QString::NormalizationForm_C));
    return names;
}

bool isLineBreak(char32_t c)
{
    // The first range runs from line feed to carriage return, with vertical tab and form feed
    // between them; the rest are the next-line character and Unicode's line and paragraph
    // separators.
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Takes one user-perceived character, which must not be empty. A space that carries a combining
// mark is longer than one unit and is not blank, so trimming leaves it.
bool isBlank(const QString& character)
{
    const QChar c = character.at(0);
    return character.size() == 1 && (c == QLatin1Char('\t') || c.category() == QChar::Separator_Space);
}

} // namespace

namespace RecordingLookEdits {

RecordingLookLibrary deleted(const RecordingLookLibrary& library, const QUuid& id,
                             const RecordingLookPictures& pictures)
{
    RecordingLookLibrary result = library;
    const std::vector<RecordingLook> looks = RecordingLook::saved(library);
    const auto gone = std::find_if(looks.begin(), looks.end(), [&id](const RecordingLook& l) { return l.id == id; });
    // An unknown identifier returns the library unchanged and touches no file.
    if (gone == looks.end())
        return result;
    result.saved.clear();
    QSet<QString> stillNamed;
    // Goes through the stored objects, not the parsed looks, so the entries that stay are kept
    // exactly as stored. Each entry with this identifier goes, or a later duplicate hidden until
    // now would appear in its place.
    for (const QJsonObject& stored : library.saved) {
        if (QUuid::fromString(stored.value(QStringLiteral("id")).toString()) == id)
            continue;
        result.saved.append(stored);
        stillNamed.insert(pictureOf(stored));
    }
    // A picture that another look names too stays for it.
    const QString picture = gone->canvas.value(QStringLiteral("imageFile")).toString();
    // The file is deleted at once, while the library without the look is only returned.
    if (!picture.isEmpty() && !stillNamed.contains(picture))
        pictures.remove(picture);
    if (result.forNewRecordings == id)
        result.forNewRecordings.reset();
    return result;
}

RecordingLookLibrary useForNewRecordings(const RecordingLookLibrary& library, const std::optional<QUuid>& id)
{
    RecordingLookLibrary result = library;
    // The old mark is cleared first and set again only on a match, so an unknown identifier leaves
    // no mark.
    result.forNewRecordings.reset();
    if (id)
        for (const RecordingLook& look : RecordingLook::saved(library))
            if (look.id == *id)
                result.forNewRecordings = id;
    return result;
}

QString suggestedName(const RecordingLookLibrary& library)
{
    const QSet<QString> names = namesOf(library, std::nullopt);
    // Ends because the library holds a finite number of names: with "My look 1" and "My look 3"
    // taken it returns "My look 2". A translation has to keep the %1, or each round would give the
    // same text.
    for (qint64 n = 1;; ++n) {
        const QString name = QCoreApplication::translate("RecordingLook", "My look %1").arg(n);
        if (!names.contains(name.normalized(QString::NormalizationForm_C)))
            return name;
    }
}

QString uniqueName(const QString& given, const RecordingLookLibrary& library, const std::optional<QUuid>& except)
{
    // User-perceived characters, a line break (a carriage return with its line feed too) as one
    // space.
    QStringList characters;
    // Works on whole graphemes, so neither trimming nor cutting can split an emoji or part a
    // letter from its accent.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, given);
    for (qsizetype start = 0; start < given.size();) {
        qsizetype end = finder.toNextBoundary();
        // toNextBoundary() gives -1 when there is no further boundary; taking the rest then makes
        // sure the loop moves on and ends.
        if (end <= start)
            end = given.size();
        const QString character = given.mid(start, end - start);
        // Only the first code point of a grapheme is tested, joined from two units if it is a
        // surrogate pair. A carriage return with its line feed is one grapheme, so it becomes one
        // space.
        characters.append(isLineBreak(character.at(0).isHighSurrogate() && character.size() > 1
                                          ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                          : character.at(0).unicode())
                              ? QStringLiteral(" ")
                              : character);
        start = end;
    }
    // Trimmed after the replacement, so line breaks at either end go as well.
    while (!characters.isEmpty() && isBlank(characters.front()))
        characters.removeFirst();
    while (!characters.isEmpty() && isBlank(characters.back()))
        characters.removeLast();
    const QString name = characters.mid(0, 80).join(QString());
    if (name.isEmpty())
        return suggestedName(library);
    const QSet<QString> names = namesOf(library, except);
    if (!names.contains(name.normalized(QString::NormalizationForm_C)))
        return name;
    // Counts from 2, as the bare name stands for the first: with "Blue" and "Blue 2" taken, "Blue"
    // becomes "Blue 3".
    for (qint64 n = 2;; ++n) {
        const QString numbered = name + QLatin1Char(' ') + QString::number(n);
        if (!names.contains(numbered.normalized(QString::NormalizationForm_C)))
            return numbered;
    }
}

} // namespace RecordingLookEdits
