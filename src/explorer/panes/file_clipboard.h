#pragma once

#include <QStringList>

// Files on the desktop's pasteboard, in the forms other file managers read and write: a URI
// list, and the copied-files form whose first line says "copy" or "cut" (with the marker some
// managers read for a cut). A cut stays a cut only while those files stay on the pasteboard
// as a cut; anything written over them makes it a copy. Main thread only.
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
// A paste of a cut moves once: the same files stay on the pasteboard as a copy, and nothing
// is dimmed any more.
void consumeCut();

} // namespace FileClipboard
