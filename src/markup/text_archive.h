#pragma once

#include "markup/rich_text.h"

#include <QByteArray>

#include <optional>

// Rich text in the keyed-archive form of an attributed string (a binary property list of
// "$archiver", "$top" and "$objects" whose objects refer to each other by UID), as markup
// documents carry it. Written: the text, and per run its font, foreground colour, paragraph
// alignment, underline, stroke colour and width, and the editor's own attributes
// "TavelinVerticalAlignment", "TavelinTextBackground" and "TavelinTextBackgroundColor".
//
// Read as untrusted data: only the classes of attributed strings and of those attributes'
// values (strings, numbers, dictionaries, arrays, fonts, colours, paragraph styles with their
// tab stops, shadows, URLs) may appear anywhere in the archive; every reference must lie in the
// object list and never lead back into an object being read; the runs must cover the text
// exactly. Anything else, or a root that is not an attributed string, reads as nothing.
// Attributes this system does not use are skipped.
namespace TextArchive {

QByteArray encode(const RichText& text);
std::optional<RichText> decode(const QByteArray& data);

// The keys of the editor's own attributes.
inline constexpr char verticalKey[] = "TavelinVerticalAlignment";
inline constexpr char backgroundKey[] = "TavelinTextBackground";
inline constexpr char backgroundColorKey[] = "TavelinTextBackgroundColor";

} // namespace TextArchive
