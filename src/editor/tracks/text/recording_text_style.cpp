/*
 * Turns each text preset into plain data: a complete look, sample words, a translated name and a
 * fixed key. Nothing here keeps state apart from one constant list, so the functions can be called
 * in any order. They are tied together only by the enum: a new preset needs an entry in the list,
 * in the key table and in each switch. Without its own case it would get the code preset's sample
 * and name, and a look with only the shared values.
 */
#include "editor/tracks/text/recording_text_style.h"

#include <QCoreApplication>

namespace {

using TextStyle = RecordingTextStyle;
using StyleLook = RecordingTextLook;

} // namespace

namespace RecordingTextStyles {

const std::vector<TextStyle>& all()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The list is written by hand and does not grow with the enum.
    static const std::vector<TextStyle> styles{TextStyle::title,   TextStyle::subtitle,  TextStyle::lowerThird, TextStyle::label,
                                           TextStyle::callout, TextStyle::bigNumber, TextStyle::quote,      TextStyle::code};
    return styles;
}

RecordingTextLook look(TextStyle style)
{
    const RecordingColour white{1, 1, 1, 1};
    const RecordingColour ink{0.11, 0.11, 0.14, 1};
    // A field that neither the shared lines nor the case sets keeps the value a new look is made
    // with, as the line height and letter spacing of the label do.
    StyleLook look;
    // Shared starting values, set before the switch so that a case can replace them. Callout,
    // quote and code replace the colour and title replaces the glow, while outline and opacity
    // stay at 0 and 1 for all the presets.
    look.colour = white;
    look.outline = 0;
    look.glow = 0;
    look.opacity = 1;
    switch (style) {
    case TextStyle::title:
        look.weight = 0.56;
        look.size = 96;
        look.lineHeight = 1.05;
        look.letterSpacing = -0.01;
        // The colour and opacity below are stored although the shape is none; changing only the
        // shape later leaves them in place.
        look.background = StyleLook::Background::none;
        look.backgroundColour = {0, 0, 0, 1};
        look.backgroundOpacity = 0.7;
        look.shadow = 0.6;
        look.glow = 0.2;
        look.glowColour = {0.06, 0.05, 0.10, 1};
        break;
    case TextStyle::subtitle:
        look.weight = 0.23;
        look.size = 44;
        look.lineHeight = 1.2;
        look.background = StyleLook::Background::box;
        look.backgroundColour = {0.07, 0.07, 0.09, 1};
        look.backgroundOpacity = 0.72;
        break;
    case TextStyle::lowerThird:
        look.weight = 0.4;
        look.size = 50;
        look.lineHeight = 1.2;
        look.alignment = StyleLook::Alignment::left;
        look.background = StyleLook::Background::box;
        look.backgroundColour = {0.09, 0.08, 0.14, 1};
        look.backgroundOpacity = 0.88;
        look.shadow = 0.3;
        // Only this preset sets a size and colour for the role, and only its sample has a second
        // line to show them on.
        look.roleSize = 0.62;
        look.roleColour = RecordingColour{0.80, 0.72, 1, 1};
        break;
    case TextStyle::label:
        look.weight = 0.3;
        look.size = 34;
        look.background = StyleLook::Background::pill;
        look.backgroundColour = {0.45, 0.30, 0.98, 1};
        look.backgroundOpacity = 1;
        look.shadow = 0.25;
        break;
    case TextStyle::callout:
        look.weight = 0.3;
        look.size = 38;
        // Dark letters are needed because the box behind them is white; the shared white would
        // make them vanish.
        look.colour = ink;
        look.background = StyleLook::Background::box;
        look.backgroundColour = white;
        look.backgroundOpacity = 1;
        look.arrow = StyleLook::Arrow::down;
        look.shadow = 0.5;
        break;
    case TextStyle::bigNumber:
        look.weight = 0.62;
        look.size = 200;
        look.lineHeight = 0.95;
        look.letterSpacing = -0.03;
        // Only the kind of fill is chosen here; the gradient itself is not set, so it is whatever
        // a new look carries.
        look.fill = StyleLook::Fill::gradient;
        look.shadow = 0.3;
        break;
    case TextStyle::quote:
        look.font = QStringLiteral("system-serif");
        look.weight = 0;
        look.size = 54;
        look.lineHeight = 1.3;
        look.colour = ink;
        look.background = StyleLook::Background::marker;
        look.backgroundColour = {0.86, 0.80, 1, 1};
        look.backgroundOpacity = 1;
        break;
    case TextStyle::code:
        look.font = QStringLiteral("system-monospaced");
        look.weight = 0.23;
        look.size = 36;
        look.lineHeight = 1.35;
        look.alignment = StyleLook::Alignment::left;
        look.colour = {0.90, 0.92, 0.96, 1};
        look.background = StyleLook::Background::box;
        look.backgroundColour = {0.11, 0.12, 0.16, 1};
        look.backgroundOpacity = 0.95;
        break;
    }
    // The switch has no default, which lets a compiler warn when an enumerator has no case.
    return look;
}

QString sample(TextStyle style)
{
    // Words are translated at the moment of the call, so they follow the translator installed
    // then. The context and the English source together are the lookup key: changing either loses
    // the existing translation.
    switch (style) {
    case TextStyle::title:
        return QCoreApplication::translate("RecordingText", "Your title");
    case TextStyle::subtitle:
        return QCoreApplication::translate("RecordingText", "Your text");
    case TextStyle::lowerThird:
        return QCoreApplication::translate("RecordingText", "Your name\nYour role");
    case TextStyle::label:
        return QCoreApplication::translate("RecordingText", "New");
    case TextStyle::callout:
        return QCoreApplication::translate("RecordingText", "Click here");
    case TextStyle::bigNumber:
        // The number and the code line below are plain literals, the same in every language. This
        // one reads as a 3 followed by a multiplication sign.
        return QStringLiteral("3\u00D7");
    case TextStyle::quote:
        return QCoreApplication::translate("RecordingText", "“A sentence worth remembering.”");
    case TextStyle::code:
        // Leaves the switch instead of returning, so that the function ends in a return on every
        // path.
        break;
    }
    return QStringLiteral("print(\"Hello\")");
}

QString label(TextStyle style)
{
    // Shares its translation context with the samples, so equal English words in both get one
    // translation.
    switch (style) {
    case TextStyle::title:
        return QCoreApplication::translate("RecordingText", "Title");
    case TextStyle::subtitle:
        return QCoreApplication::translate("RecordingText", "Subtitle");
    case TextStyle::lowerThird:
        return QCoreApplication::translate("RecordingText", "Lower third");
    case TextStyle::label:
        return QCoreApplication::translate("RecordingText", "Label");
    case TextStyle::callout:
        return QCoreApplication::translate("RecordingText", "Callout");
    case TextStyle::bigNumber:
        return QCoreApplication::translate("RecordingText", "Big number");
    case TextStyle::quote:
        return QCoreApplication::translate("RecordingText", "Quote");
    case TextStyle::code:
        break;
    }
    return QCoreApplication::translate("RecordingText", "Code");
}

QString raw(TextStyle style)
{
    // Indexed by the enumerator's number, so the order must match the enum exactly: quote is 6 and
    // names[6] is "quote". Inserting a preset in only one of the two shifts every later key.
    // Unlike the label, a key is never translated.
    static const char* const names[] = {"title",   "subtitle",  "lowerThird", "label",
                                        "callout", "bigNumber", "quote",      "code"};
    return QLatin1String(names[int(style)]);
}

} // namespace RecordingTextStyles
