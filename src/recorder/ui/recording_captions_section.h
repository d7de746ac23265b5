#pragma once

class PrefsStore;
class QGroupBox;

// The "Captions" section of the recorder settings: the words to recognise for automatic
// captions (names, brands, web addresses), one per line. The editor keeps exactly what is
// typed; the settings keep the parsed list (`RecordingCaptionHints::parse`), written only when
// it differs from the stored one. Until the first edit the editor shows the stored list and
// follows it. Main thread.
namespace RecordingCaptionsSection {

QGroupBox* make(PrefsStore& store);

} // namespace RecordingCaptionsSection
