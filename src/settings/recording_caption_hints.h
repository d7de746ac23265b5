#pragma once

#include <QString>
#include <QStringList>

// The words to recognise for automatic captions as the user types them in the recorder
// settings: one word or phrase a line. The settings keep the parsed list.
namespace RecordingCaptionHints {

constexpr int most = 100;

// The lines trimmed of spaces and tabs, empty ones and repeats (whatever their letter case)
// left out, at most the first 100. A comma does not separate entries.
QStringList parse(const QString& text);

} // namespace RecordingCaptionHints
