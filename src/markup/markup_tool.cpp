/*
 * Gives each markup tool its stored name, its button picture and its translated texts, and finds a
 * tool again from a stored name. Names come from the EnumNames table beside the enum; the texts
 * come from the table here, indexed by the tool's enum value. A tool added or moved in the enum
 * therefore needs its row added or moved here too, or the tools after it show their neighbours'
 * texts.
 */
#include "markup/markup_tool.h"

#include <QCoreApplication>

namespace MarkupTools {

namespace {

struct ToolText {
    const char* symbol;
    const char* title;
    const char* label;
};

// Row n belongs to enum value n: MarkupTool::line is 3 and reads the "line.diagonal" row. The size
// comes from the names table, so a surplus row fails to compile, while a lacking one leaves null
// pointers at the end. QT_TRANSLATE_NOOP just marks the strings; title() and label() look them up
// under the same "MarkupTool" context.
constexpr std::array<ToolText, EnumNames<MarkupTool>::table.size()> toolTexts{{
    {"cursorarrow",
     QT_TRANSLATE_NOOP("MarkupTool", "Select and move (A); double-click text to edit it"),
     QT_TRANSLATE_NOOP("MarkupTool", "Select")},
    {"pencil.tip", QT_TRANSLATE_NOOP("MarkupTool", "Pen"), QT_TRANSLATE_NOOP("MarkupTool", "Pen")},
    {"highlighter", QT_TRANSLATE_NOOP("MarkupTool", "Highlighter"),
     QT_TRANSLATE_NOOP("MarkupTool", "Highlight")},
    {"line.diagonal", QT_TRANSLATE_NOOP("MarkupTool", "Line"),
     QT_TRANSLATE_NOOP("MarkupTool", "Line")},
    {"arrow.up.right", QT_TRANSLATE_NOOP("MarkupTool", "Arrow"),
     QT_TRANSLATE_NOOP("MarkupTool", "Arrow")},
    {"square.on.circle",
     QT_TRANSLATE_NOOP("MarkupTool", "Shapes: lines, arrows, callouts and marks"),
     QT_TRANSLATE_NOOP("MarkupTool", "Shapes")},
    {"rectangle", QT_TRANSLATE_NOOP("MarkupTool", "Rectangle"),
     QT_TRANSLATE_NOOP("MarkupTool", "Box")},
    {"circle", QT_TRANSLATE_NOOP("MarkupTool", "Ellipse"),
     QT_TRANSLATE_NOOP("MarkupTool", "Circle")},
    {"textformat", QT_TRANSLATE_NOOP("MarkupTool", "Text box: draw a box, then type"),
     QT_TRANSLATE_NOOP("MarkupTool", "Text")},
    {"square.grid.3x3.fill", QT_TRANSLATE_NOOP("MarkupTool", "Blur or pixelate"),
     QT_TRANSLATE_NOOP("MarkupTool", "Blur")},
    {"flashlight.on.fill",
     QT_TRANSLATE_NOOP("MarkupTool", "Spotlight: darkens everything but the area drawn"),
     QT_TRANSLATE_NOOP("MarkupTool", "Spotlight")},
    {"plus.magnifyingglass", QT_TRANSLATE_NOOP("MarkupTool", "Magnifier: enlarges a detail"),
     QT_TRANSLATE_NOOP("MarkupTool", "Magnify")},
    {"1.circle", QT_TRANSLATE_NOOP("MarkupTool", "Number"),
     QT_TRANSLATE_NOOP("MarkupTool", "Number")},
    {"face.smiling", QT_TRANSLATE_NOOP("MarkupTool", "Emoji sticker"),
     QT_TRANSLATE_NOOP("MarkupTool", "Emoji")},
    {"eraser", QT_TRANSLATE_NOOP("MarkupTool", "Eraser: removes the drawings it touches"),
     QT_TRANSLATE_NOOP("MarkupTool", "Eraser")},
    {"crop", QT_TRANSLATE_NOOP("MarkupTool", "Crop"), QT_TRANSLATE_NOOP("MarkupTool", "Crop")},
}};

} // namespace

const std::vector<MarkupTool>& all()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const std::vector<MarkupTool> tools = allCases<MarkupTool>();
    return tools;
}

QString id(MarkupTool tool)
{
    return rawValue(tool);
}

std::optional<MarkupTool> fromId(const QString& id)
{
    return fromRawValue<MarkupTool>(id);
}

QString symbol(MarkupTool tool)
{
    return QString::fromLatin1(toolTexts[size_t(tool)].symbol);
}

QString title(MarkupTool tool)
{
    // Looked up anew on each call, so a translator installed later takes effect the next time the
    // title is asked for.
    return QCoreApplication::translate("MarkupTool", toolTexts[size_t(tool)].title);
}

QString label(MarkupTool tool)
{
    return QCoreApplication::translate("MarkupTool", toolTexts[size_t(tool)].label);
}

bool drawsShapes(MarkupTool tool)
{
    switch (tool) {
    case MarkupTool::line:
    case MarkupTool::arrow:
    case MarkupTool::shapes:
    case MarkupTool::rectangle:
    case MarkupTool::ellipse:
    case MarkupTool::blur:
    case MarkupTool::spotlight:
    case MarkupTool::magnifier:
        return true;
    // Tools not listed above, such as select, pen, text and crop, end here, and so does a new tool
    // until it gets a case.
    default:
        return false;
    }
}

} // namespace MarkupTools
