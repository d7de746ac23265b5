#pragma once

// Texts that name the Mac's own things (the Mac, macOS, the Finder, System Settings) say them
// only on the Mac; elsewhere they say what this system has ("your computer", "the system's
// language", the suite's explorer). Any thread, once a platform is installed.
namespace SystemWords {

// Whether the texts may name the Mac's own things here.
bool onMac();

} // namespace SystemWords
