#include "editor/tracks/text/recording_text_style.h"

#include <QCoreApplication>

namespace {

using Style = RecordingTextStyle;
using Look = RecordingTextLook;

} // namespace

namespace RecordingTextStyles {

const std::vector<Style>& all()
{
    static const std::vector<Style> styles{Style::title,   Style::subtitle,  Style::lowerThird, Style::label,
                                           Style::callout, Style::bigNumber, Style::quote,      Style::code};
    return styles;
}

RecordingTextLook look(Style style)
{
    const RecordingColour white{1, 1, 1, 1};
    const RecordingColour ink{0.11, 0.11, 0.14, 1};
    Look look;
    look.colour = white;
    look.outline = 0;
    look.glow = 0;
    look.opacity = 1;
    switch (style) {
    case Style::title:
        look.weight = 0.56;
        look.size = 96;
        look.lineHeight = 1.05;
        look.letterSpacing = -0.01;
        look.background = Look::Background::none;
        look.backgroundColour = {0, 0, 0, 1};
        look.backgroundOpacity = 0.7;
        look.shadow = 0.6;
        look.glow = 0.2;
        look.glowColour = {0.06, 0.05, 0.10, 1};
        break;
    case Style::subtitle:
        look.weight = 0.23;
        look.size = 44;
        look.lineHeight = 1.2;
        look.background = Look::Background::box;
        look.backgroundColour = {0.07, 0.07, 0.09, 1};
        look.backgroundOpacity = 0.72;
        break;
    case Style::lowerThird:
        look.weight = 0.4;
        look.size = 50;
        look.lineHeight = 1.2;
        look.alignment = Look::Alignment::left;
        look.background = Look::Background::box;
        look.backgroundColour = {0.09, 0.08, 0.14, 1};
        look.backgroundOpacity = 0.88;
        look.shadow = 0.3;
        look.roleSize = 0.62;
        look.roleColour = RecordingColour{0.80, 0.72, 1, 1};
        break;
    case Style::label:
        look.weight = 0.3;
        look.size = 34;
        look.background = Look::Background::pill;
        look.backgroundColour = {0.45, 0.30, 0.98, 1};
        look.backgroundOpacity = 1;
        look.shadow = 0.25;
        break;
    case Style::callout:
        look.weight = 0.3;
        look.size = 38;
        look.colour = ink;
        look.background = Look::Background::box;
        look.backgroundColour = white;
        look.backgroundOpacity = 1;
        look.arrow = Look::Arrow::down;
        look.shadow = 0.5;
        break;
    case Style::bigNumber:
        look.weight = 0.62;
        look.size = 200;
        look.lineHeight = 0.95;
        look.letterSpacing = -0.03;
        look.fill = Look::Fill::gradient;
        look.shadow = 0.3;
        break;
    case Style::quote:
        look.font = QStringLiteral("system-serif");
        look.weight = 0;
        look.size = 54;
        look.lineHeight = 1.3;
        look.colour = ink;
        look.background = Look::Background::marker;
        look.backgroundColour = {0.86, 0.80, 1, 1};
        look.backgroundOpacity = 1;
        break;
    case Style::code:
        look.font = QStringLiteral("system-monospaced");
        look.weight = 0.23;
        look.size = 36;
        look.lineHeight = 1.35;
        look.alignment = Look::Alignment::left;
        look.colour = {0.90, 0.92, 0.96, 1};
        look.background = Look::Background::box;
        look.backgroundColour = {0.11, 0.12, 0.16, 1};
        look.backgroundOpacity = 0.95;
        break;
    }
    return look;
}

QString sample(Style style)
{
    switch (style) {
    case Style::title:
        return QCoreApplication::translate("RecordingText", "Your title");
    case Style::subtitle:
        return QCoreApplication::translate("RecordingText", "Your text");
    case Style::lowerThird:
        return QCoreApplication::translate("RecordingText", "Your name\nYour role");
    case Style::label:
        return QCoreApplication::translate("RecordingText", "New");
    case Style::callout:
        return QCoreApplication::translate("RecordingText", "Click here");
    case Style::bigNumber:
        return QStringLiteral("3\u00D7");
    case Style::quote:
        return QCoreApplication::translate("RecordingText", "“A sentence worth remembering.”");
    case Style::code:
        break;
    }
    return QStringLiteral("print(\"Hello\")");
}

QString label(Style style)
{
    switch (style) {
    case Style::title:
        return QCoreApplication::translate("RecordingText", "Title");
    case Style::subtitle:
        return QCoreApplication::translate("RecordingText", "Subtitle");
    case Style::lowerThird:
        return QCoreApplication::translate("RecordingText", "Lower third");
    case Style::label:
        return QCoreApplication::translate("RecordingText", "Label");
    case Style::callout:
        return QCoreApplication::translate("RecordingText", "Callout");
    case Style::bigNumber:
        return QCoreApplication::translate("RecordingText", "Big number");
    case Style::quote:
        return QCoreApplication::translate("RecordingText", "Quote");
    case Style::code:
        break;
    }
    return QCoreApplication::translate("RecordingText", "Code");
}

QString raw(Style style)
{
    static const char* const names[] = {"title",   "subtitle",  "lowerThird", "label",
                                        "callout", "bigNumber", "quote",      "code"};
    return QLatin1String(names[int(style)]);
}

} // namespace RecordingTextStyles
