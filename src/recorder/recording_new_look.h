#pragma once

#include "recorder/recording_project.h"
#include "settings/recording_look_library.h"
#include "settings/recording_prefs.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class ScreenCapture;
}

// One saved look: the canvas, the camera bubble's, pointer's and key overlay's styles when the
// look carries them, and the captions' look. Each part is kept as its owner stores it.
struct RecordingLook {
    QUuid id = QUuid::createUuid();
    QString name;
    QJsonObject canvas;
    std::optional<QJsonObject> camera;
    std::optional<QJsonObject> pointer;
    QJsonObject captions;
    std::optional<QJsonObject> keys;

    bool operator==(const RecordingLook&) const = default;

    // Lenient in every part: a missing, null or damaged id is a new one, the name "My look", a
    // damaged canvas or caption look their defaults, a damaged optional part absent. None only
    // for a value that is not an object.
    static std::optional<RecordingLook> fromJson(const QJsonValue& value);
    // The optional parts only when present.
    QJsonObject toJson() const;
    // The library's looks in order, those that do not read left out and later ones whose id
    // was seen before dropped.
    static std::vector<RecordingLook> saved(const RecordingLookLibrary& library);
};

// The folder where saved looks keep their own copies of their background pictures, named by
// their bare file names in the looks' canvases.
struct RecordingLookPictures {
    QString folder;

    bool operator==(const RecordingLookPictures&) const = default;

    // "Look pictures" in the settings folder; under a test run a folder in the temporary
    // folder instead. Not made here.
    static RecordingLookPictures standard();
    // Not empty, no "/", no leading ".": a name that stays inside the folder and is not hidden.
    static bool isPlain(const QString& name);
    // Copies the picture `name` of the folder into `project` as "background-XXXXXXXX.ext"; the
    // copy's name, or none for a name that is not plain, a missing picture or a failed copy.
    std::optional<QString> place(const QString& name, const QString& project) const;
    // Copies the picture file `picture` into the folder (made when missing) as
    // "look-XXXXXXXX.ext"; the copy's name, or none (logged).
    std::optional<QString> keep(const QString& picture) const;
    // Deletes the picture `name` of the folder; nothing for a name that is not plain, and a
    // failure is not told.
    void remove(const QString& name) const;
    // The folder's path of a plain name; empty for any other name.
    QString pathOf(const QString& name) const;
};

// Pictures that a look brings into a project.
namespace RecordingLookApply {
// Copies `picture` into the existing folder `project` as prefix + "-" + 8 hexadecimal digits +
// the picture's extension in lower case ("png" without one), never replacing a file. The name,
// or none (logged).
std::optional<QString> copy(const QString& picture, const QString& project, const QString& prefix);
// The same for a picture held in memory, written as PNG.
std::optional<QString> write(const QImage& picture, const QString& project, const QString& prefix);

// What a look changes in a new project besides its canvas and caption look.
enum class Parts { canvasAndCaptions, all };

// What can go wrong when a look is given to a project: its picture, or the desktop's, could
// not be given, and the look was applied without a background.
enum class Problem { missingPicture, unreadableWallpaper };
QString text(Problem problem);
} // namespace RecordingLookApply

// The edits of the saved looks: each takes the library and gives the changed one.
namespace RecordingLookEdits {
// Without the look `id`, and without its picture unless another saved look names it too; the
// mark for new recordings goes with the look.
RecordingLookLibrary deleted(const RecordingLookLibrary& library, const QUuid& id,
                             const RecordingLookPictures& pictures);
// The mark moved to `id`, or taken away for none or an id that no saved look has.
RecordingLookLibrary useForNewRecordings(const RecordingLookLibrary& library, const std::optional<QUuid>& id);
// "My look N" for the smallest N that no saved look is named.
QString suggestedName(const RecordingLookLibrary& library);
// The name to store: line breaks made spaces, spaces and tabs trimmed from the ends, at most 80
// characters, the suggested name for nothing left, numbered (" 2", " 3"...) while another look
// than `except` has it.
QString uniqueName(const QString& name, const RecordingLookLibrary& library, const std::optional<QUuid>& except);
} // namespace RecordingLookEdits

// The desktop's picture as a look was asked for with it: what named it then, and what reads
// the picture so named, called where the look is given to a project (with the project's other
// file work, off the main thread).
struct RecordingDesktopPicture {
    QString source;
    std::function<QImage()> read;
};

// The look that new recordings get: the saved look marked for them, the pictures folder its
// picture comes from and, for a desktop-picture background, the desktop's picture as it was
// named when the look was asked for.
struct RecordingNewLook {
    RecordingLook look;
    RecordingLookPictures pictures;
    std::optional<RecordingDesktopPicture> wallpaper;

    // None when no look is marked or no saved look has the mark. What names the desktop's
    // picture is asked of `screens` only for a look whose background is the desktop picture;
    // the picture itself is read only as the look is given.
    static std::optional<RecordingNewLook> current(const RecordingPrefs& prefs,
                                                   std::shared_ptr<platform::ScreenCapture> screens);
    // The same with the installed platform's screens.
    static std::optional<RecordingNewLook> current(const RecordingPrefs& prefs);

    // Gives the look to `project`, whose package folder `package` exists: the look's canvas
    // with the project's crop, frame title and address and picture names kept, its picture
    // copied into the package (a background whose picture cannot be copied becomes none), the
    // caption look, and with `Parts::all` the camera style when the project has a camera track,
    // the pointer style when the pointer lies apart from the video, the key overlay's look when
    // the project has recorded keys.
    void applyTo(RecordingProject& project, const QString& package,
                 RecordingLookApply::Parts parts) const;
};
