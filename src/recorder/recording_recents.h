#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace platform {
class SerialQueue;
} // namespace platform

// The recent recordings of the capture menu: the five newest recordings of the recordings
// folder (movies, GIFs and project packages), scanned on a queue of its own, with a saved
// recording put in front at once. `items` is read and written on the main thread.
class RecordingRecents final : public QObject {
    Q_OBJECT
public:
    static constexpr int limit = 5;

    // One entry of the folder as the scan sees it.
    struct Entry {
        QString path;
        std::optional<QDateTime> created;
        std::optional<QDateTime> modified;
    };

    explicit RecordingRecents(QObject* parent = nullptr);
    ~RecordingRecents() override;

    static RecordingRecents& shared();

    const QStringList& items() const { return items_; }
    void setItems(const QStringList& items);
    // Rescans `folder` (a leading "~" is the home folder) in the background; returns at once.
    // The last scan to finish wins.
    void refresh(const QString& folder);

    // Whether the path's extension (any letter case) is that of a recording.
    static bool isRecording(const QString& path);
    // The newest `limit` of the folder's recordings, not hidden, by creation date, else
    // modification date, else last; equal dates keep the listing order. Blocking.
    static QStringList newest(const QString& folder, int limit);
    static QStringList newestOf(const QList<Entry>& entries, int limit);
    // `path` first, then the others that are not the same file, five at most.
    static QStringList merged(const QString& path, const QStringList& list);
    // The file name; a project package's name without its extension, "(project)" after it.
    static QString title(const QString& path);

signals:
    void itemsChanged();

private:
    QStringList items_;
    std::unique_ptr<platform::SerialQueue> queue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
