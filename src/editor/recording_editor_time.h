#pragma once

#include <QString>

// How the editor writes a time: "m:ss.t" below one hour and "h:mm:ss.t" from one hour on,
// tenths cut, not rounded. Negative and non-finite times show as "0:00.0", times from
// 359,999 s on as "99:59:59.0". Any thread.
namespace RecordingEditorTime {

QString text(double seconds);

} // namespace RecordingEditorTime
