#pragma once

#include "core/capture_library.h"
#include "platform/folder_events.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The screenshot history of the shell: a folder of PNG pictures, one per screenshot taken or
// picture imported, named by the moment it was stored ("yyyyMMdd-HHmmss-SSS.png", local time),
// with the markup document ("<name>.snapdoc") of an edited picture beside it. `items` lists
// every regular file of the folder whose extension is exactly "png", newest (greatest name)
// first; links are neither listed nor followed. The history is held to the settings' limit,
// read at every `add` (see effectiveLimit). Pruning and deleting remove only the library's
// own files: regular files named in its pattern, with their markup documents. The folder is
// watched, so files added or removed by other programs show at once. Installed as core's
// CaptureLibrary. Main thread only.
class CaptureHistory final : public QObject, public CaptureLibrary {
    Q_OBJECT
public:
    // What the history reads and whom it asks: the folder, the limit (at every add), the clock,
    // the folder events (may be null: not watched), and the window's neighbours (each may be
    // empty: the action is not offered or does nothing).
    struct Context {
        QString folder;
        std::function<qint64()> historyLimit;
        std::function<QDateTime()> now;
        platform::FolderEvents* folderEvents = nullptr;
        // Opens a picture of the library in the markup editor, which writes back into `path`.
        std::function<void(const QImage& picture, const QString& path)> edit;
        // Shows a file in the file manager.
        std::function<void(const QString& path)> reveal;
        // Opens a folder in the file manager.
        std::function<void(const QString& path)> openFolder;
    };

    explicit CaptureHistory(Context context, QObject* parent = nullptr);
    ~CaptureHistory() override;

    // The settings folder's "Screenshots", the settings' limit, the wall clock, the installed
    // platform's folder events and file manager.
    static Context platformContext();

    // The library folder, made with its parents on every read (a failure is ignored).
    QString directory() const;
    QStringList items() const override { return items_; }
    void reload() override;
    void show() override;

    // Stores the picture as a new PNG named by the current moment (a later millisecond when
    // that name is taken: nothing is ever replaced) and prunes to the limit. The new file's
    // path, or nothing when the picture cannot be encoded or written.
    std::optional<QString> add(const QImage& picture);
    // The same for a picture already encoded as PNG.
    std::optional<QString> addPng(const QByteArray& png);
    // Deletes one picture of the library's own and its markup document; false when `path` is
    // not such a picture.
    bool remove(const QString& path);
    // Deletes every picture of the library's own (with their markup documents), then reloads.
    void deleteAll();
    // Reads the first picture of a file (what the folder's name says is never used as a path)
    // and stores it under a fresh library name; opens it in the editor when `open`. The stored
    // copy, or nothing when the file holds no readable picture.
    std::optional<QString> importImage(const QString& path, bool open);
    // Asks for picture files and imports them; the last one stored opens in the editor.
    void chooseAndImport(QWidget* parent);
    // Opens the picture in the markup editor; false when it cannot be read.
    bool edit(const QString& path);
    void reveal(const QString& path) const;
    void openFolder() const;
    bool canEdit() const { return bool(context_.edit); }

    // How many pictures the history keeps for the settings' limit: that many, though at least
    // the one just stored (a 0 would take it from under the capture that goes on with it);
    // nothing is pruned for a negative limit, which only a hand-edited file can hold.
    static std::optional<qint64> effectiveLimit(qint64 limit);
    // The name a picture stored at `moment` gets.
    static QString nameFor(const QDateTime& moment);
    // Whether the file name is one the library gives its pictures.
    static bool isOwnName(const QString& fileName);
    // The moment in a file's name, or nothing when the name is not of the library's form.
    static std::optional<QDateTime> dateOf(const QString& path);
    // The paths whose search text holds every blank-separated word of the query (letter case
    // aside), in their order; all of them for a query without words. The search text is the
    // base name and, for a dated name, the long and short dates in the user's, French and
    // British forms and the time as HH:mm.
    static QStringList filter(const QStringList& paths, const QString& query);
    static QString searchText(const QString& path);
    // Reads a picture file for showing, refusing what is not a picture or is larger than
    // `maxPixels` pixels; scaled to fit `fit` when it is not empty. Any thread.
    static QImage readPicture(const QString& path, QSize fit = {},
                              qint64 maxPixels = 100'000'000);

    // The window, once shown.
    QWidget* window() const;

signals:
    // `items` changed.
    void itemsChanged();

private:
    void prune();
    void watchFolder();
    std::optional<QString> writeNew(const QByteArray& png);

    Context context_;
    QStringList items_;
    std::unique_ptr<platform::FolderEvents::Watch> watch_;
    QPointer<QWidget> window_;
};
