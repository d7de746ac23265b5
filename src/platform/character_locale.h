#pragma once

#include <QString>

namespace platform {

// The C library's character-type locale (LC_CTYPE), which decides how the multibyte names of
// files and archive entries decode.

// Whether the current character locale is a UTF-8 one.
bool isUtf8CharacterLocale();
// Makes the character locale a UTF-8 one that this system has, keeping the user's own when it
// is one already, and gives its name (empty when the system has none). Not safe while other
// threads use the locale: the programs call it once as they start, before any such thread.
QString useUtf8CharacterLocale();

// For its lifetime, the calling thread's character locale is the plain "C" one (other threads
// keep theirs): a name an archive library writes then goes as its bytes, not declared UTF-8.
class PlainCharacterLocaleScope {
public:
    PlainCharacterLocaleScope();
    ~PlainCharacterLocaleScope();
    PlainCharacterLocaleScope(const PlainCharacterLocaleScope&) = delete;
    PlainCharacterLocaleScope& operator=(const PlainCharacterLocaleScope&) = delete;

private:
    void* plain_;    // the C library's locale_t
    void* previous_;
};

} // namespace platform
