#include "core/json_text.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

// One pass over the text: QByteArray::replace inserts at each match and moves the rest every time.
QByteArray slashesEscaped(QByteArray text)
{
    const auto slashes = std::count(text.cbegin(), text.cend(), '/');
    if (slashes == 0)
        return text;
    QByteArray escaped(text.size() + qsizetype(slashes), Qt::Uninitialized);
    char* out = escaped.data();
    for (const char c : std::as_const(text)) {
        if (c == '/')
            *out++ = '\\';
        *out++ = c;
    }
    return escaped;
}

} // namespace

QByteArray compactJsonWithEscapedSlashes(const QJsonObject& value)
{
    return slashesEscaped(QJsonDocument(value).toJson(QJsonDocument::Compact));
}

QByteArray compactJsonWithEscapedSlashes(const QJsonArray& value)
{
    return slashesEscaped(QJsonDocument(value).toJson(QJsonDocument::Compact));
}
