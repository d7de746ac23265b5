#pragma once

#include "explorer/panes/cancel_flag.h"
#include "explorer/panes/file_item.h"

#include <QList>
#include <QString>

// Finds the files below a folder whose contents hold a text: a scan of the text files there
// (no search index is kept). Case is ignored; files that look binary, and files larger than
// `largestFile`, are not read.
namespace ContentSearch {

constexpr qint64 largestFile = 8 * 1024 * 1024;

// At most `limit` files below `folder` whose text contains `text`, in the order they are met
// (depth first, links not followed); hidden items and everything in hidden folders only when
// `showHidden`. Empty for an empty text, and as soon as `cancel` is raised. Blocking; any
// thread.
QList<FileItem> run(const QString& text, const QString& folder, bool showHidden, int limit,
                    const CancelFlag& cancel);

// Whether `contents` is text (no NUL byte in its first 8 KiB) that contains `text`, ignoring
// case.
bool matches(const QByteArray& contents, const QString& text);

} // namespace ContentSearch
