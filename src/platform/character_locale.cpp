/*
 * Moves the process to a UTF-8 character locale by trying candidates in turn, or a single thread
 * to the plain "C" locale for the life of a scope object.
 */
#include "platform/character_locale.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <strings.h>

namespace platform {

bool isUtf8CharacterLocale()
{
    const char* codeset = ::nl_langinfo(CODESET);
    return codeset && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0);
}

QString useUtf8CharacterLocale()
{
    if (isUtf8CharacterLocale())
        return QString::fromLocal8Bit(std::setlocale(LC_CTYPE, nullptr));
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    // Copied because a later setlocale call may overwrite the string this pointer refers to.
    const std::string previous = current ? current : "C";
    // The user's settings may name one for the character types alone.
    for (const char* name : {"", "C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
        const char* set = std::setlocale(LC_CTYPE, name);
        // A successful call is not enough: "" takes the locale from the environment, which may
        // name another codeset.
        if (set && isUtf8CharacterLocale())
            return QString::fromLocal8Bit(set);
    }
    std::setlocale(LC_CTYPE, previous.c_str());
    return QString();
}

PlainCharacterLocaleScope::PlainCharacterLocaleScope()
    : plain_(::newlocale(LC_CTYPE_MASK, "C", locale_t(nullptr))),
      previous_(plain_ ? ::uselocale(locale_t(plain_)) : nullptr)
{}

// The thread gets its earlier locale back before the plain one is freed, since freeing a locale
// still in use is undefined.
PlainCharacterLocaleScope::~PlainCharacterLocaleScope()
{
    if (!plain_)
        return;
    ::uselocale(locale_t(previous_));
    ::freelocale(locale_t(plain_));
}

} // namespace platform
