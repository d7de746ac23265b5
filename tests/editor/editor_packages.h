#pragma once

#include "editor/recording_editor_model.h"
#include "recorder/recording_library.h"
#include "recorder/recording_project.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

struct RecordingPointerTrack;
class QImage;

// Project packages for the editor's tests: a real little movie and its project.
namespace editor_testing {

// "<folder>/<name>.tavelincapture" with "recording.mov" of `seconds` (160 × 96, `fps` pictures
// a second, picture i painted with its number i) and its project (edits: `edits` laid over the
// defaults). The package's path.
QString makePackage(const QString& folder, const QString& name, double seconds = 3,
                    const QJsonObject& edits = {}, int fps = 10);
// The number painted into picture i of a package's movie (ten a second), read back from a
// picture of it at its own size.
int paintedNumber(const QImage& image);
// A real sound file of `seconds` of a quiet tone, as the recorder writes one.
void writeSound(const QString& path, double seconds = 1);
// Every file of the folder, at any depth, with its bytes.
QMap<QString, QByteArray> filesOf(const QString& folder);
RecordingProject readProject(const QString& package);
// Gives `package` the pointer track `pointer`, recorded apart from the picture, with its cursor
// pictures as "cursors/<id>.png", and the project the scale `pixelsPerPoint`.
void writePointerTrack(const QString& package, const RecordingPointerTrack& pointer,
                       const std::map<qint64, QImage>& cursors, double pixelsPerPoint);
// The editor's model of `package`, once its load has ended.
std::unique_ptr<RecordingEditorModel> loadedModel(const QString& package);

// A recordings library over `folder`, its index in that folder and its Trash the platform's,
// installed as the program's while it lives.
class InstalledLibrary {
public:
    explicit InstalledLibrary(const QString& folder);
    ~InstalledLibrary();
    InstalledLibrary(const InstalledLibrary&) = delete;
    InstalledLibrary& operator=(const InstalledLibrary&) = delete;

    RecordingLibrary& library() { return *library_; }
    // The index as it is on the disk once the library's queue has done its work.
    QStringList index();

private:
    std::unique_ptr<RecordingLibrary> library_;
    QString indexPath_;
};

// A PNG file at `path` whose header says `size` (8-bit grey) and whose pixel data stops after a
// few rows: a few hundred bytes that read as a picture of that size until it is decoded.
void writeHugePng(const QString& path, QSize size);

} // namespace editor_testing
