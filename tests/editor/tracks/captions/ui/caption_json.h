#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

namespace caption_testing {

// A stored caption from `start` to `end` whose words share the span equally, each spoken for
// `spoken` of its share.
inline QJsonObject captionJson(double start, double end, const QStringList& words, double spoken = 1)
{
    QJsonArray list;
    const double step = (end - start) / double(words.size());
    for (qsizetype i = 0; i < words.size(); ++i)
        list.append(QJsonObject{{"text", words.at(i)}, {"start", start + double(i) * step},
                                {"end", start + (double(i) + spoken) * step}});
    return {{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"start", start}, {"end", end}, {"words", list}};
}

} // namespace caption_testing
