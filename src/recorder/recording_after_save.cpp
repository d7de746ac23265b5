#include "recorder/recording_after_save.h"

#include "core/log.h"
#include "platform/pasteboard.h"
#include "platform/workspace.h"
#include "recorder/recording_saver.h"

#include <QCoreApplication>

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
    return pasteboard.setData({{QStringLiteral("text/uri-list"), uri},
                               {QStringLiteral("text/plain;charset=utf-8"), path.toUtf8()}});
}

} // namespace RecordingPasteboard

bool RecordingOpener::open(const QUrl& url)
{
    if (busy_.exchange(true))
        return false;
    const bool started = url.isLocalFile() ? workspace_.openFile(url.toLocalFile())
                                           : workspace_.openUrl(url, {});
    if (!started)
        Log::error(QStringLiteral("Recording: the video couldn't be opened: ") + url.toDisplayString());
    busy_ = false;
    return started;
}

bool RecordingOpener::openFolder(const RecordingPrefs& prefs)
{
    return open(QUrl::fromLocalFile(RecordingFolders::destination(prefs)));
}
