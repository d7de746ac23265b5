#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The kinds of new document the New menu makes. The raw value is the case's name.
class NewFileKind final {
public:
    enum Value : std::uint8_t {
        text,
        markdown,
        richText,
        html,
        json,
        csv,
        word,
        excel,
        powerPoint
    };
    static constexpr std::array<Value, 9> all = {text, markdown, richText, html,      json,
                                                 csv,  word,     excel,    powerPoint};
    // The New menu's three groups, in order.
    static constexpr std::array<std::array<Value, 3>, 3> menuGroups = {
        {{text, markdown, richText}, {html, json, csv}, {word, excel, powerPoint}}};

    NewFileKind() = delete;

    // "text", "markdown", "richText"...
    static QString rawValue(Value kind);
    static std::optional<Value> fromRawValue(const QString& raw);
    // The kind's name in default file names: "Text Document", "Excel Workbook"...
    static QString name(Value kind);
    // "txt", "md", "rtf", "html", "json", "csv", "docx", "xlsx", "pptx".
    static QString fileExtension(Value kind);
    // "New " + name + "." + extension: "New Text Document.txt".
    static QString defaultFileName(Value kind);
    // The kind whose extension is `extension` in lower case; none for any other.
    static std::optional<Value> fromFileExtension(const QString& extension);
};
