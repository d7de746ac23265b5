/*
 * Puts file lists on the pasteboard as a plain URI list and as a list headed by "copy" or "cut",
 * and reads either form back. Reading tries the headed form first and falls back to the URI list
 * with its separate cut marker. The shared set in CutItems follows along: a write fills or empties
 * it, and a read that finds no cut empties it. hasFiles uses the same parsing but leaves that set
 * alone.
 */
#include "explorer/panes/file_clipboard.h"

#include "explorer/panes/cut_items.h"
#include "platform/file_system.h"
#include "platform/pasteboard.h"
#include "platform/platform.h"

#include <QDir>
#include <QSet>

namespace {

const QString uriListType = QStringLiteral("text/uri-list");
const QString copiedFilesType = QStringLiteral("x-special/gnome-copied-files");
const QString cutMarkerType = QStringLiteral("application/x-kde-cutselection");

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

FileClipboard::Contents contentsOnPasteboard()
{
    FileClipboard::Contents contents;
    if (const auto copied = pasteboard().data(copiedFilesType)) {
        QList<QByteArray> lines = copied->split('\n');
        // Taking the action off the front leaves only URIs for localFiles; an unknown action falls
        // through to the plain list.
        const QByteArray action = lines.isEmpty() ? QByteArray() : lines.takeFirst().trimmed();
        if (action == "cut" || action == "copy") {
            // From here this form decides alone: "copy" followed by a remote address gives an
            // empty result, and the URI list is not tried.
            contents.urls = localFiles(lines).value_or(QStringList());
            contents.isCut = action == "cut" && !contents.urls.isEmpty();
            return contents;
        }
    }
    if (const auto list = pasteboard().data(uriListType)) {
        contents.urls = localFiles(list->split('\n')).value_or(QStringList());
        const auto marker = pasteboard().data(cutMarkerType);
        contents.isCut = marker && marker->trimmed() == "1" && !contents.urls.isEmpty();
    }
    return contents;
}

} // namespace

namespace FileClipboard {

void write(const QStringList& urls, bool cut)
{
    QByteArray uriList;
    QByteArray copied = cut ? "cut" : "copy";
    QSet<QString> standardized;
    for (const QString& path : urls) {
        const QByteArray encoded = platform::fileUrl(path);
        uriList += encoded + "\r\n";
        // The line break goes before each URI, so the text ends without one: "copy", then a line
        // per file.
        copied += '\n' + encoded;
        // Cleaned as localFiles cleans what it reads, so "/a//b" is remembered as "/a/b".
        standardized.insert(QDir::cleanPath(path));
    }
    QList<platform::Pasteboard::Form> forms = {
        {copiedFilesType, copied},
        {uriListType, uriList},
    };
    if (cut)
        forms.append({cutMarkerType, QByteArray("1")});
    pasteboard().setData(forms);
    CutItems::shared().setUrls(cut ? standardized : QSet<QString>());
}

Contents read()
{
    Contents contents = contentsOnPasteboard();
    if (!contents.isCut)
        CutItems::shared().setUrls({});
    return contents;
}

bool hasFiles()
{
    return !contentsOnPasteboard().urls.isEmpty();
}

void consumeCut()
{
    // Read afresh, so files that are no longer there as a cut are not written back.
    const Contents contents = contentsOnPasteboard();
    if (contents.isCut)
        write(contents.urls, false);
    CutItems::shared().setUrls({});
}

} // namespace FileClipboard
