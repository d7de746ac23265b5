#pragma once

#include <QList>
#include <QString>

class PrefsStore;
class QWidget;
class RecordingLibrary;

// The library's and the Editor recordings' sections of the capture role's recorder settings:
// "Recordings" (how many the library holds, the library window and the video import) and
// "Editor recordings" (frame rate, what follows a recording, the pointer kept apart, key
// presses, voice cleanup, automatic zooms and their factor), every control written into the
// recording settings at once. Main thread.
namespace RecordingLibrarySections {

QList<QWidget*> make(PrefsStore& store, RecordingLibrary& library);
// The zoom factor as the sections show it: rounded to one decimal, "2×", "2.5×".
QString zoomText(double factor);

} // namespace RecordingLibrarySections
