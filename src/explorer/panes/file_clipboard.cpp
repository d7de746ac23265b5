#include "explorer/panes/file_clipboard.h"

#include "explorer/panes/cut_items.h"
#include "platform/file_system.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"

#include <QDir>
#include <QSet>

#include <optional>

namespace {

const QString uriListType = QStringLiteral("text/uri-list");
const QString copiedFilesType = QStringLiteral("x-special/gnome-copied-files");

// The pasteboard's change count right after the explorer's last cut was written (with the
// pasteboard it was written to); none after a copy, or once that cut has been pasted. Only in
// memory: a cut is never a pasteboard form.
struct CutMark {
    const platform::Pasteboard* board;
    qint64 changeCount;
};
std::optional<CutMark> cutMark;

platform::Pasteboard& pasteboard()
{
    return platform::Platform::current().pasteboard();
}

// The paths of a list of URIs, a line each (blank lines and comments skipped); nothing when
// one of them is not a local file.
std::optional<QStringList> localFiles(const QList<QByteArray>& lines)
{
    QStringList paths;
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Read by hand: QUrl would turn the bytes of a name that is not UTF-8 into U+FFFD.
        const QString path = platform::pathOfFileUrl(line);
        if (path.isEmpty())
            return std::nullopt;
        paths.append(QDir::cleanPath(path));
    }
    return paths;
}

// The files on the pasteboard, whoever wrote them; never a cut.
QStringList filesOnPasteboard()
{
    if (const auto copied = pasteboard().data(copiedFilesType)) {
        QList<QByteArray> lines = copied->split('\n');
        const QByteArray action = lines.isEmpty() ? QByteArray() : lines.takeFirst().trimmed();
        if (action == "cut" || action == "copy")
            return localFiles(lines).value_or(QStringList());
    }
    if (const auto list = pasteboard().data(uriListType))
        return localFiles(list->split('\n')).value_or(QStringList());
    return {};
}

} // namespace

namespace FileClipboard {

void write(const QStringList& urls, bool cut)
{
    // The same plain file URLs for a copy and a cut, in both the desktop's spellings.
    QByteArray uriList;
    QByteArray copied = "copy";
    QSet<QString> standardized;
    for (const QString& path : urls) {
        const QByteArray encoded = platform::fileUrl(path);
        uriList += encoded + "\r\n";
        copied += '\n' + encoded;
        standardized.insert(QDir::cleanPath(path));
    }
    pasteboard().setData({
        {copiedFilesType, copied},
        {uriListType, uriList},
    });
    if (cut)
        cutMark = CutMark{&pasteboard(), pasteboard().changeCount()};
    else
        cutMark.reset();
    CutItems::shared().setUrls(cut ? standardized : QSet<QString>());
}

Contents read()
{
    Contents contents;
    contents.urls = filesOnPasteboard();
    contents.isCut = cutMark && cutMark->board == &pasteboard()
                     && cutMark->changeCount == pasteboard().changeCount();
    if (!contents.isCut)
        CutItems::shared().setUrls({});
    return contents;
}

bool hasFiles()
{
    return !filesOnPasteboard().isEmpty();
}

void consumeCut()
{
    cutMark.reset();
    CutItems::shared().setUrls({});
}

} // namespace FileClipboard
