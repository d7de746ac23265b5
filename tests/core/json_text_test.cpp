#include "core/json_text.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

// What Qt's own writer gives, each "/" then escaped: the text the stored files have always had.
QByteArray qtCompactText(const QJsonObject& object)
{
    QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return text.replace("/", "\\/");
}

QString fromUnits(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar*>(units.begin()), qsizetype(units.size()));
}

} // namespace

TEST(JsonText, writesTheTextQtsWriterGivesWithSlashesEscaped)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    const QList<QJsonValue> values = {
        QJsonValue(),
        true,
        false,
        0,
        -1,
        qint64(9007199254740993),
        std::numeric_limits<qint64>::min(),
        std::numeric_limits<qint64>::max(),
        0.5,
        -0.0,
        2.0,
        1e4,
        1e5,
        120000.0,
        1200000.0,
        1e20,
        1e21,
        12345678901234567890.0,
        123456789012345.0,
        0.001,
        1.0 / 3.0,
        1e-7,
        0.0001,
        tiny,
        std::numeric_limits<double>::max(),
        QString(),
        QStringLiteral("plain"),
        QStringLiteral("/home/user/A \"quoted\" \\ name/"),
        QStringLiteral("tab\tnew\nline\rfeed\fback\b bell\a nul") + QChar(0) + QChar(0x1f),
        QStringLiteral("é ü ß € 日本 \U0001F600"),
        fromUnits({u'a', 0xd800, u'b'}),    // a high surrogate alone
        fromUnits({u'a', 0xdc00}),          // a low surrogate alone
        fromUnits({0xd83d}),                // a high surrogate at the end
        fromUnits({0xdbff, 0xdfff, 0x7f, 0x80, 0x7ff, 0x800, 0xffff}),
        QJsonArray(),
        QJsonObject(),
        QJsonArray{1, "two/", QJsonArray{3.5, QJsonObject{{"k", "v"}}}, QJsonValue()},
        QJsonObject{{"b", 1}, {"a/", QJsonObject{{"z", QJsonArray{}}}}, {"é", 2.25}},
    };
    for (const QJsonValue& value : values) {
        const QJsonObject object{{"value", value}, {"key \" / é", value}, {"list", QJsonArray{value, value}}};
        const QByteArray expected = qtCompactText(object);
        EXPECT_EQ(compactJsonWithEscapedSlashes(object), expected);
        EXPECT_EQ(compactFiniteJsonWithEscapedSlashes(object), expected);
        EXPECT_EQ(compactJsonWithEscapedSlashes(QJsonArray{value, object}),
                  QJsonDocument(QJsonArray{value, object}).toJson(QJsonDocument::Compact).replace("/", "\\/"));
    }

    // A long text of every kind of unit, past any first guess of the room it needs.
    QString mixed;
    for (int i = 0; i < 20000; ++i)
        mixed += QChar(char16_t(i % 3 == 0 ? 1 + i % 31 : i % 3 == 1 ? 0x100 + i : u'/'));
    const QJsonObject long_{{"text", mixed}, {"again", mixed}};
    EXPECT_EQ(compactJsonWithEscapedSlashes(long_), qtCompactText(long_));

    // Lists of objects whose keys differ, or agree, place by place.
    const QJsonObject lists{
        {"items", QJsonArray{QJsonObject{{"a", 1}, {"b", 2}}, QJsonObject{{"a", 3}, {"c", 4}},
                             QJsonObject{{"b", 5}}, QJsonObject{{"a", 6}, {"b", 7}, {"é", 8}},
                             QJsonObject{{"a", QJsonObject{{"a", 9}, {"ab", 10}}}, {"é", 11}}}}};
    EXPECT_EQ(compactJsonWithEscapedSlashes(lists), qtCompactText(lists));
}

TEST(JsonText, writesEveryKindOfUnitAtEveryPlaceAmongPlainOnesAsQtsWriterDoes)
{
    // Plain text is taken several units at a time: each other unit, and the first and last
    // plain ones, at each place of such a step and past it.
    const QList<QString> units = {
        fromUnits({u' '}), fromUnits({u'~'}), fromUnits({0x7f}), fromUnits({u'"'}),
        fromUnits({u'\\'}), fromUnits({u'/'}), fromUnits({u'\n'}), fromUnits({0x1f}),
        fromUnits({0}), fromUnits({0x80}), fromUnits({0x7ff}), fromUnits({0x800}),
        fromUnits({0x801f}), fromUnits({0xffff}), fromUnits({0xd800}), fromUnits({0xdc00}),
        fromUnits({0xd83d, 0xde00}),
    };
    // Each text twice: the first lies among more bytes, the last ends them.
    for (const QString& unit : units)
        for (int before = 0; before <= 17; ++before) {
            const QString text = QString(before, u'a') + unit + QString(17 - before, u'b');
            const QJsonObject object{{"text", text}, {"then", text}};
            EXPECT_EQ(compactJsonWithEscapedSlashes(object), qtCompactText(object))
                << "unit " << int(unit.at(0).unicode()) << " after " << before;
        }
    // ASCII texts of every length up to past two steps, alone and among others, one of them
    // followed by a key of 65 ("A") bytes.
    for (int length = 0; length <= 40; ++length) {
        const QString text = QString(length, u'x');
        const QString escaping = QString(length, u'x') + u'/';
        const QJsonObject object{{"a", text}, {QString(65, u'k'), escaping}, {"b", escaping}, {QString(length, u'k'), text}};
        EXPECT_EQ(compactJsonWithEscapedSlashes(object), qtCompactText(object)) << "length " << length;
        EXPECT_EQ(compactJsonWithEscapedSlashes(QJsonObject{{"last", text}}),
                  qtCompactText(QJsonObject{{"last", text}})) << "length " << length;
    }
}

TEST(JsonText, writesEveryNumberAsQtsWriterDoes)
{
    // Numbers of every magnitude and length of digits, negative ones too.
    std::mt19937_64 random(163);
    QJsonArray numbers;
    for (int i = 0; i < 20000; ++i) {
        quint64 bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            numbers.append(any);
        numbers.append(double(qint64(random() % 2000001) - 1000000) / std::pow(10.0, int(random() % 12)));
        numbers.append(double(random() % 100000) * std::pow(10.0, int(random() % 40) - 20));
    }
    for (int exponent = -325; exponent <= 308; ++exponent)
        for (const double mantissa : {1.0, -1.0, 2.5, 123.0, 99999.0})
            numbers.append(mantissa * std::pow(10.0, exponent));
    // Decimals of 13 to 17 significant digits with up to 10 decimals, and the doubles beside
    // them: short decimals are found without the library's search only up to 15 digits.
    for (int digits = 13; digits <= 17; ++digits)
        for (int decimals = 0; decimals <= 10; ++decimals)
            for (int i = 0; i < 200; ++i) {
                const double low = std::pow(10.0, digits - 1);
                const double whole = low + double(random() % quint64(9 * low));
                const double decimal = whole / std::pow(10.0, decimals);
                for (const double near : {decimal, std::nextafter(decimal, 0.0), std::nextafter(decimal, HUGE_VAL)}) {
                    numbers.append(near);
                    numbers.append(-near);
                }
            }
    for (const double edge : {1e15, 1e15 - 1, 1e15 + 1, 999999999999999.9, 99999999999999.99, 0.1 + 0.2,
                              1e-8, 1.5e-8, 0.00000001234, 9007199254740991.0, 9007199254740992.0, 4503599627370495.5})
        numbers.append(edge);
    const QJsonObject object{{"numbers", numbers}};
    EXPECT_EQ(compactJsonWithEscapedSlashes(object), qtCompactText(object));
}

TEST(JsonText, aNumberThatIsNotFiniteIsNullOrRefusedAtAnyDepth)
{
    for (const double number : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const QJsonObject object{{"deep", QJsonArray{1, QJsonObject{{"n", number}}}}, {"ok", 2}};
        EXPECT_EQ(compactJsonWithEscapedSlashes(object), QByteArray(R"({"deep":[1,{"n":null}],"ok":2})"));
        EXPECT_FALSE(compactFiniteJsonWithEscapedSlashes(object).has_value());
    }
}
