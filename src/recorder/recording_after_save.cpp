#include "recorder/recording_after_save.h"

#include "core/capture_toast.h"
#include "core/log.h"
#include "platform/pasteboard.h"
#include "platform/suite.h"
#include "platform/workspace.h"
#include "recorder/recording_saver.h"

#include <QCoreApplication>
#include <QFileInfo>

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

bool RecordingOpener::open(const QUrl& url)
{
    if (busy_.exchange(true))
        return false;
    const bool local = url.isLocalFile();
    bool started = local ? workspace_.openFile(url.toLocalFile()) : workspace_.openUrl(url, {});
    if (!started && local && QFileInfo(url.toLocalFile()).isDir()) {
        // A folder, where the desktop has no program for folders: the suite's explorer.
        started = workspace_.launchApplication(platform::Suite::explorerIdentifier(), {url.toLocalFile()});
    } else if (!started && local) {
        // The desktop has no program for it: said on screen, not only in the log.
        CaptureToast::shared().show(
            QCoreApplication::translate("RecordingOpener", "No program plays videos here."));
    }
    if (!started)
        Log::error(QStringLiteral("Recording: the video couldn't be opened: ") + url.toDisplayString());
    busy_ = false;
    return started;
}

bool RecordingOpener::openFolder(const RecordingPrefs& prefs)
{
    return open(QUrl::fromLocalFile(RecordingFolders::destination(prefs)));
}
