#include "recorder/recording_after_save.h"

#include "core/log.h"
#include "platform/pasteboard.h"
#include "platform/serial_queue.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "recorder/recording_saver.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <atomic>

RecordingAfterSave RecordingAfterSave::plan(RecordingAfterQuick choice,
                                            const std::optional<QString>& notice, bool recovered)
{
    if (recovered)
        return {Kind::preview, QCoreApplication::translate("RecordingAfterSave", "Video recovered")};
    switch (choice) {
    case RecordingAfterQuick::copy:
        return {Kind::copyAndNotice, notice.value_or(QCoreApplication::translate("RecordingAfterSave", "Video saved and copied"))};
    case RecordingAfterQuick::nothing:
        return notice ? RecordingAfterSave{Kind::notice, *notice} : RecordingAfterSave{};
    case RecordingAfterQuick::preview:
        break;
    }
    return {Kind::preview, notice.value_or(QCoreApplication::translate("RecordingAfterSave", "Video saved"))};
}

namespace RecordingPasteboard {

bool copy(platform::Pasteboard& pasteboard, const QString& path)
{
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    // The file itself, one reference: a paste gets the file, never its path as text.
    return pasteboard.setData({{QStringLiteral("text/uri-list"), uri}});
}

} // namespace RecordingPasteboard

namespace {

// True while an open is under way, anywhere in the process.
std::atomic<bool> openerBusy = false;

} // namespace

platform::SerialQueue& RecordingOpener::queue()
{
    // An open asked for just before the end is started before the desktop it goes through is
    // taken down: the program's end waits for the queue.
    static platform::SerialQueue queue(QStringLiteral("Tavelin.Recording.Open"));
    return queue;
}

bool RecordingOpener::open(const QUrl& url)
{
    if (openerBusy.exchange(true))
        return false;
    platform::Workspace* workspace = &workspace_;
    queue().async([workspace, url] {
        launch(*workspace, url);
        openerBusy = false;
    });
    return true;
}

void RecordingOpener::launch(platform::Workspace& workspace, const QUrl& url)
{
    using Opening = platform::Workspace::Opening;
    const Opening opening = workspace.openAndWait(url, limit);
    if (opening == Opening::opened)
        return;
    if (opening == Opening::late) {
        // Left running: it may still open the file later.
        static_assert(limit == std::chrono::seconds(10), "the log line tells the wait");
        Log::error(QStringLiteral("Recording: the video didn't open within 10 s"));
        return;
    }
    const bool local = url.isLocalFile();
    bool started = false;
    if (local && QFileInfo(url.toLocalFile()).isDir()) {
        // A folder, where the desktop has no program for folders: the suite's explorer.
        started = workspace.launchApplication(platform::Suite::explorerIdentifier(), {url.toLocalFile()});
    }
    if (!started)
        Log::error(QStringLiteral("Recording: the video couldn't be opened: ") + url.toDisplayString());
}

void RecordingOpener::openFolder(const RecordingPrefs& prefs)
{
    platform::Workspace* workspace = &workspace_;
    queue().async([workspace, prefs] {
        const QUrl folder = QUrl::fromLocalFile(RecordingFolders::destination(prefs));
        QMetaObject::invokeMethod(QCoreApplication::instance(), [workspace, folder] {
            RecordingOpener(*workspace).open(folder);
        }, Qt::QueuedConnection);
    });
}
