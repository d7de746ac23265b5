#pragma once

#include "settings/enum_names.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The markup editor's tools, in toolbar order. The stored name (id) of a tool is its case name.
enum class MarkupTool {
    select,
    pen,
    highlighter,
    line,
    arrow,
    shapes,
    rectangle,
    ellipse,
    text,
    blur,
    spotlight,
    magnifier,
    counter,
    emoji,
    eraser,
    crop,
};

template <> struct EnumNames<MarkupTool> {
    static constexpr std::array table{
        std::pair{MarkupTool::select, "select"},
        std::pair{MarkupTool::pen, "pen"},
        std::pair{MarkupTool::highlighter, "highlighter"},
        std::pair{MarkupTool::line, "line"},
        std::pair{MarkupTool::arrow, "arrow"},
        std::pair{MarkupTool::shapes, "shapes"},
        std::pair{MarkupTool::rectangle, "rectangle"},
        std::pair{MarkupTool::ellipse, "ellipse"},
        std::pair{MarkupTool::text, "text"},
        std::pair{MarkupTool::blur, "blur"},
        std::pair{MarkupTool::spotlight, "spotlight"},
        std::pair{MarkupTool::magnifier, "magnifier"},
        std::pair{MarkupTool::counter, "counter"},
        std::pair{MarkupTool::emoji, "emoji"},
        std::pair{MarkupTool::eraser, "eraser"},
        std::pair{MarkupTool::crop, "crop"},
    };
};

namespace MarkupTools {

// All tools in toolbar order.
const std::vector<MarkupTool>& all();
QString id(MarkupTool tool);
// The tool stored under exactly this id (case-sensitive), or nothing.
std::optional<MarkupTool> fromId(const QString& id);
// The symbol catalogue's name of the tool's button picture.
QString symbol(MarkupTool tool);
// The help text of the tool's button, translated.
QString title(MarkupTool tool);
// The tool's short caption, translated.
QString label(MarkupTool tool);
// The tools that drag out a shape (line, arrow, shapes, rectangle, ellipse, blur, spotlight,
// magnifier): the one they drew stays selected, and a selected annotation's handles work with them.
bool drawsShapes(MarkupTool tool);

} // namespace MarkupTools
