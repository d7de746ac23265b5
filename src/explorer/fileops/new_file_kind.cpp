/*
 * Describes each kind of new document by one table row. A kind finds its row by index, a text by a
 * search through `all`. So the rows must keep the enum's order, and a kind added there needs a row
 * here and a place in `all`.
 */
#include "explorer/fileops/new_file_kind.h"

namespace {

struct KindFacts {
    const char* raw;
    const char* name;
    const char* extension;
};

constexpr std::array<KindFacts, 9> kindFacts = {{
    {"text", "Text Document", "txt"},
    {"markdown", "Markdown Document", "md"},
    {"richText", "Rich Text Document", "rtf"},
    {"html", "HTML Document", "html"},
    {"json", "JSON File", "json"},
    {"csv", "CSV File", "csv"},
    {"word", "Word Document", "docx"},
    {"excel", "Excel Workbook", "xlsx"},
    {"powerPoint", "PowerPoint Presentation", "pptx"},
}};

const KindFacts& factsOf(NewFileKind::Value kind)
{
    // `json` is 4 and so takes the fifth row; nothing checks the bounds.
    return kindFacts[size_t(kind)];
}

} // namespace

QString NewFileKind::rawValue(Value kind)
{
    return QLatin1String(factsOf(kind).raw);
}

std::optional<NewFileKind::Value> NewFileKind::fromRawValue(const QString& raw)
{
    for (Value kind : all) {
        if (raw == QLatin1String(factsOf(kind).raw))
            return kind;
    }
    return std::nullopt;
}

QString NewFileKind::name(Value kind)
{
    return QLatin1String(factsOf(kind).name);
}

QString NewFileKind::fileExtension(Value kind)
{
    return QLatin1String(factsOf(kind).extension);
}

QString NewFileKind::defaultFileName(Value kind)
{
    return QLatin1String("New ") + name(kind) + QLatin1Char('.') + fileExtension(kind);
}

std::optional<NewFileKind::Value> NewFileKind::fromFileExtension(const QString& extension)
{
    // Only the input is lowered, so the table's extensions must be lower case: "DOCX" gives
    // `word`, while ".docx" with its dot gives nothing.
    const QString lower = extension.toLower();
    for (Value kind : all) {
        if (lower == QLatin1String(factsOf(kind).extension))
            return kind;
    }
    return std::nullopt;
}
