/*
 * Checks the JSON coding layer: which values count as integers, reals and UUIDs, how an optional
 * field is written and read, and how a failure names the place where it happened. Inner and Outer
 * are small structs whose field tables and Coding specialisations drive the generic encodeFields
 * and decodeFields. Outer holds a list and a map of Inner, so error paths can be checked through
 * both kinds of nesting.
 */
#include "settings/json_coding.h"
#include "settings_test_support.h"

#include <QtNumeric>

#include <gtest/gtest.h>

namespace {

using testing_support::json;

TEST(JsonCoding, WholeNumbersAreToldApartFromReals)
{
    struct Case {
        const char* text;
        std::optional<qint64> expected;
    };
    // The value decides, not the spelling: 60.0 is read as 60, while 60.5 has a fraction and 1e300
    // is far beyond qint64. Strings, booleans and null aren't converted.
    const Case cases[] = {
        {"60", 60},
        {"-7", -7},
        {"60.0", 60},
        {"9007199254740993", 9007199254740993LL}, // beyond a double's exact range
        {"60.5", std::nullopt},
        {"1e300", std::nullopt},
        {"\"60\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[60]", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeJson<qint64>(json(c.text)), c.expected) << c.text;

    // JSON text has no spelling for NaN or infinity, so these values are built directly.
    EXPECT_FALSE(decodeJson<qint64>(QJsonValue(qQNaN())));
    EXPECT_FALSE(decodeJson<qint64>(QJsonValue(qInf())));
    // This is 2 to the power of 63, one more than the largest qint64. A double holds it exactly,
    // so a range check has to exclude the bound itself or the conversion would overflow.
    EXPECT_FALSE(decodeJson<qint64>(QJsonValue(9223372036854775808.0)));
    // The largest int is accepted and the next number is refused instead of wrapping round to a
    // negative one.
    EXPECT_EQ(decodeJson<int>(json("2147483647")), 2147483647);
    EXPECT_FALSE(decodeJson<int>(json("2147483648")));
}

TEST(JsonCoding, IntegersAreWrittenAsIntegersAndRealsAsDoubles)
{
    const QJsonValue integer = encodeJson(qint64(60));
    EXPECT_EQ(integer.toVariant().typeId(), QMetaType::LongLong);
    const QJsonValue real = encodeJson(0.5);
    EXPECT_EQ(real.toVariant().typeId(), QMetaType::Double);
}

TEST(JsonCoding, RealsMustBeFinite)
{
    // A whole number is accepted as a real, although a real with a fraction is refused as an
    // integer.
    EXPECT_EQ(decodeJson<double>(json("60")), 60.0);
    EXPECT_EQ(decodeJson<double>(json("0.05")), 0.05);
    EXPECT_FALSE(decodeJson<double>(json("\"1.0\"")));
    EXPECT_FALSE(decodeJson<double>(QJsonValue(qQNaN())));

    QString error;
    // A failed encoding returns an undefined value, which is distinct from JSON null, and puts the
    // reason in the optional error argument.
    EXPECT_TRUE(encodeJson(qInf(), &error).isUndefined());
    EXPECT_FALSE(error.isEmpty());
}

TEST(JsonCoding, UuidsUseTheUpperCaseTextualForm)
{
    // QUuid's own toString() gives lower case with braces by default, so the coding has to produce
    // the stored form itself.
    const QUuid id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    EXPECT_EQ(encodeJson(id).toString(), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(decodeJson<QUuid>(json("\"e621e1f8-c36c-495a-93fc-0c247a3e6e5f\"")), id);
    // The null UUID is a valid value. QUuid::fromString() returns the same null for text it can't
    // parse, so the decoder must tell this case from "not a uuid", which yields nothing.
    EXPECT_EQ(decodeJson<QUuid>(json("\"00000000-0000-0000-0000-000000000000\"")), QUuid());
    // QUuid itself can read the form with braces, but the coding refuses it.
    EXPECT_FALSE(decodeJson<QUuid>(json("\"{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}\"")));
    EXPECT_FALSE(decodeJson<QUuid>(json("\"not a uuid\"")));
}

struct Inner {
    bool on = true;
    double speed = 1.0;
};
struct Outer {
    qint64 count = 3;
    QList<Inner> items;
    QMap<QString, Inner> byName;
    std::optional<QString> note;
};

const auto innerFields = std::tuple{field("on", &Inner::on), field("speed", &Inner::speed)};
// Only note is marked omittable; a missing count, items or byName makes the decoding fail,
// whatever default the member has.
const auto outerFields = std::tuple{
    field("count", &Outer::count),
    field("items", &Outer::items),
    field("byName", &Outer::byName),
    field("note", &Outer::note, Presence::omittable),
};

} // namespace

// A specialisation can't be declared inside the unnamed namespace when the primary template lies
// outside it, so that namespace is closed here and reopened below. It must also come before the
// first use that would instantiate Coding for the type.
template <> struct Coding<Inner> {
    static QJsonValue encode(const Inner& value, CodingContext& context)
    {
        return encodeFields(value, innerFields, context);
    }
    static std::optional<Inner> decode(const QJsonValue& json, CodingContext& context)
    {
        return decodeFields<Inner>(json, innerFields, context);
    }
};
template <> struct Coding<Outer> {
    static QJsonValue encode(const Outer& value, CodingContext& context)
    {
        return encodeFields(value, outerFields, context);
    }
    static std::optional<Outer> decode(const QJsonValue& json, CodingContext& context)
    {
        // The same context is handed down through the nested fields, which is how a failure inside
        // an Inner gets a path that begins at Outer.
        return decodeFields<Outer>(json, outerFields, context);
    }
};

namespace {

TEST(JsonCoding, ErrorsNameTheKeyPathOfTheFirstFailure)
{
    struct Case {
        const char* text;
        const char* path;
    };
    // In the third case the first item is good and the second has the number 1 where a boolean
    // belongs. List positions count from zero, so the path is items[1].on. Map keys are joined
    // with a dot, and a missing key is named just like one with a bad value.
    const Case cases[] = {
        {R"({"items": [], "byName": {}})", "count"},
        {R"({"count": 1.5, "items": [], "byName": {}})", "count"},
        {R"({"count": 1, "items": [{"on": true, "speed": 1}, {"on": 1, "speed": 1}],
             "byName": {}})",
         "items[1].on"},
        {R"({"count": 1, "items": [], "byName": {"1452:61": {"on": true}}})",
         "byName.1452:61.speed"},
        {R"({"count": 1, "items": [], "byName": {}, "note": 5})", "note"},
    };
    for (const Case& c : cases) {
        // A new context for each case, so that no path is left over from the failure before.
        CodingContext context;
        EXPECT_FALSE(Coding<Outer>::decode(json(c.text), context)) << c.text;
        EXPECT_EQ(context.errorPath(), QString::fromUtf8(c.path)) << c.text;
    }
}

TEST(JsonCoding, OmittableFieldsAreLeftOutWhenEmptyAndReadAbsentOrNullAsNone)
{
    Outer outer;
    outer.items = {Inner{false, 0.5}};
    QJsonObject encoded = encodeJson(outer).toObject();
    EXPECT_FALSE(encoded.contains(QStringLiteral("note")));
    EXPECT_EQ(encoded.value(QStringLiteral("items")), json(R"([{"on": false, "speed": 0.5}])"));

    for (const char* text : {R"({"count": 1, "items": [], "byName": {}})",
                             R"({"count": 1, "items": [], "byName": {}, "note": null})"}) {
        const std::optional<Outer> decoded = decodeJson<Outer>(json(text));
        ASSERT_TRUE(decoded) << text;
        EXPECT_FALSE(decoded->note);
    }
    outer.note = QStringLiteral("kept");
    encoded = encodeJson(outer).toObject();
    EXPECT_EQ(decodeJson<Outer>(encoded)->note, QStringLiteral("kept"));
}

TEST(JsonCoding, AFailedEncodingNamesTheKey)
{
    Outer outer;
    // NaN can't be encoded, and here it sits inside a map entry, so the path has to include the
    // map key.
    outer.byName.insert(QStringLiteral("mouse"), Inner{true, qQNaN()});
    QString error;
    EXPECT_TRUE(encodeJson(outer, &error).isUndefined());
    // Only the start is compared, because the rest of the message is free text.
    EXPECT_TRUE(error.startsWith(QStringLiteral("byName.mouse.speed"))) << error.toStdString();
}

} // namespace
