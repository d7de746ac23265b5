#pragma once

#include <QFont>

// The system's text styles the views name ("headline", "callout", "caption"...), one mapping
// for the whole suite. Each is the body font (a view's own font, which follows the
// application's) at the style's size in proportion to it; the headline is the body size in
// bold.
enum class TextStyle {
    largeTitle,
    title,
    title2,
    title3,
    headline,
    subheadline,
    body,
    callout,
    footnote,
    caption,
    smallCaption,
};

namespace TextStyles {

// The style's size over the body's.
qreal scale(TextStyle style);
// `body` in the style.
QFont font(TextStyle style, const QFont& body);

} // namespace TextStyles
