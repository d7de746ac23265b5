#pragma once

#include <QStringList>

// Files on the desktop's pasteboard, in the forms other file managers read and write: a URI
// list, and the copied-files form. A cut and a copy put the same plain file URLs there: the
// cut is remembered only in this program, by the pasteboard's change count after it was
// written, and stays a cut only while nothing (this program or another) has written since.
// Whatever another program wrote, even its own cut, is pasted as a copy. Main thread only.
namespace FileClipboard {

struct Contents {
    QStringList urls; // absolute paths, in the order written
    bool isCut = false;
};

// Puts the files (absolute paths) on the pasteboard, cut or copied; the cut ones are
// remembered in `CutItems`, and a copy ends the dimming of an earlier cut.
void write(const QStringList& urls, bool cut);
// The files on the pasteboard, and whether they were cut. Nothing when it holds anything
// but local files. Without a cut, `CutItems` is emptied.
Contents read();
// Whether the pasteboard holds at least one file; reads nothing else.
bool hasFiles();
// A paste of a cut moves once: the cut is forgotten (pasting the same pasteboard again
// copies), the pasteboard is left as it is, and nothing is dimmed any more.
void consumeCut();

} // namespace FileClipboard
