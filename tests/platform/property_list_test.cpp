/*
 * Feeds the property list reader and writer with data made in three ways: binary files put
 * together byte by byte, trees written by libplist, and fixed hex from another writer. Hand-made
 * data goes from Object records through binaryPlist() to the decoder, mostly to check that
 * damaged, cyclic or too deep input is refused. Other tests go from decodeDocument() through an
 * edited values() map to encodeOver() with the same document, to check that what the map cannot
 * show, such as UIDs and fine date fractions, survives. libplist reads the result where the map
 * would hide a difference.
 */
#include "platform/property_list.h"

#include <QDateTime>
#include <QTimeZone>

#include <bit>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <plist/plist.h>

namespace {

namespace PropertyList = platform::PropertyList;

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc());
}

// A binary property list made by hand: each object's head (marker and count) and the indexes
// of the objects it refers to. Object 0 is the root.
struct Object {
    QByteArray head;
    // Object indexes, not offsets. For a dictionary all keys come first, then all values: two
    // pairs are {key, key, value, value}.
    std::vector<quint64> refs;
};

// Most significant byte first, as the format stores its numbers: bigEndian(0x0102, 2) starts with
// shift 8 and gives 01 02. A value wider than size loses its high bytes.
QByteArray bigEndian(quint64 value, int size)
{
    QByteArray bytes;
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
    return bytes;
}

int sizeFor(quint64 value)
{
    return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : value <= 0xFFFFFFFF ? 4 : 8;
}

// Writes header, objects, offset table and 32-byte trailer in that order, noting each offset as
// its object is added. A single empty array gives eight header bytes, the object A0 at offset 8
// and a table at 9 holding 08. References are not checked, which lets tests make cycles and
// indexes past the end. At least one object is needed, because the reference size comes from the
// last index.
QByteArray binaryPlist(const std::vector<Object>& objects)
{
    // Sized by the largest index, not the count: 256 objects still take one byte, since the last
    // index is 255.
    const int refSize = sizeFor(objects.size() - 1);
    QByteArray data("bplist00");
    std::vector<quint64> offsets;
    for (const Object& object : objects) {
        offsets.push_back(data.size());
        data.append(object.head);
        for (quint64 ref : object.refs)
            data.append(bigEndian(ref, refSize));
    }
    const quint64 table = data.size();
    // The table lies after all objects, so a size that holds its offset holds every object's
    // offset too.
    const int offsetSize = sizeFor(table);
    for (quint64 offset : offsets)
        data.append(bigEndian(offset, offsetSize));
    data.append(QByteArray(6, '\0'));
    data.append(char(offsetSize));
    data.append(char(refSize));
    data.append(bigEndian(objects.size(), 8));
    data.append(bigEndian(0, 8));
    data.append(bigEndian(table, 8));
    return data;
}

// Counts below 15 sit in the low half of the marker, so (0xD, 1) gives D1. From 15 on that half is
// F and the count follows as an integer object: 0x13 announces eight bytes, so 15 is written as DF
// 13 and then 00 00 00 00 00 00 00 0F.
QByteArray containerHead(quint8 type, quint64 count)
{
    if (count < 15)
        return QByteArray(1, char((type << 4) | count));
    QByteArray head(1, char((type << 4) | 0xF));
    head.append(char(0x13));
    head.append(bigEndian(count, 8));
    return head;
}

// {"a": [[[...]]]}: a root dictionary holding `arrays` arrays nested in each other.
QByteArray nestedArrays(int arrays)
{
    // Object 1 is the key: 0x51 marks an ASCII string of one character. The literal is split
    // because the hex escape would otherwise take the following a as another digit.
    std::vector<Object> objects{{containerHead(0xD, 1), {1, 2}},
                                {QByteArray("\x51"
                                            "a"),
                                 {}}};
    for (int i = 0; i < arrays; ++i) {
        const bool last = i == arrays - 1;
        objects.push_back({containerHead(0xA, last ? 0 : 1), {}});
        // The array is already in the list, so size() is the index of the next one: after object 2
        // is added it is 3. The innermost array holds nothing and ends the chain. At least one
        // array is needed, as the root refers to object 2.
        if (!last)
            objects.back().refs.push_back(objects.size());
    }
    return binaryPlist(objects);
}

// 0x33 marks a date: an eight-byte double of seconds from 2001-01-01 UTC, negative before it.
// bit_cast keeps the exact bits, so a test can look for the same nine bytes later.
QByteArray dateObject(double seconds)
{
    return QByteArray(1, char(0x33)) + bigEndian(std::bit_cast<quint64>(seconds), 8);
}

// plist_free releases a node with everything below it, so only roots are held in a Plist; nodes
// added to a parent belong to that parent.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Plist = std::unique_ptr<void, PlistDeleter>;

// Binary data written by libplist, for values our QVariant form does not show.
QByteArray libplistBinary(const Plist& root)
{
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &raw, &length);
    QByteArray data(raw, length);
    std::free(raw);
    return data;
}

// The result is null when libplist cannot read the data, so callers check it or pass it on with
// care for null.
Plist libplistRead(const QByteArray& data)
{
    plist_t raw = nullptr;
    plist_from_bin(data.constData(), static_cast<uint32_t>(data.size()), &raw);
    return Plist(raw);
}

// --- Damaged and hostile data -----------------------------------------------------------------

struct HostileCase {
    const char* name;
    QByteArray data;
    std::optional<QVariantMap> expected; // nothing: unreadable
};

std::vector<HostileCase> hostileCases()
{
    using namespace Qt::StringLiterals;
    // Each name becomes part of a test name, so it must be unique and hold only letters, digits or
    // underscores. The depth limit counts the root dictionary: maxDepth - 1 arrays are just
    // allowed, maxDepth are one too many. In the cycle, object 2 is an array whose only reference
    // is 2; referenceOutOfRange asks for object 7 where there are two.
    return {
        // A UTF-16 string holding U+0000 (once aborted inside libplist's string getter).
        {"nulInUtf16String",
         QByteArray::fromHex("62706c6973743030d1010251616200610000080b0d00000000000001010000000000"
                             "00000300000000000000000000000000000012"),
         QVariantMap{{u"a"_s, QString(u"a\0"_s)}}},
        // The same in a key.
        {"nulInUtf16Key",
         QByteArray::fromHex("62706c6973743030d1010262006100005162080b1000000000000001010000000000"
                             "00000300000000000000000000000000000012"),
         QVariantMap{{QString(u"a\0"_s), u"b"_s}}},
        // {"a": "keep", "u": UID 1}: the UID is skipped, the rest is read.
        {"uidBesideAString",
         QByteArray::fromHex("62706c6973743030d20102030451615175546b6565708001080d0f111600000000000"
                             "00101000000000000000500000000000000000000000000000018"),
         QVariantMap{{u"a"_s, u"keep"_s}}},
        {"deepestNesting", nestedArrays(PropertyList::maxDepth - 1),
         std::nullopt /* checked apart: the value is deep */},
        {"oneLevelTooDeep", nestedArrays(PropertyList::maxDepth), std::nullopt},
        {"fiveThousandLevels", nestedArrays(5'000), std::nullopt},
        {"fiftyThousandLevels", nestedArrays(50'000), std::nullopt},
        // An array that holds itself.
        {"cycle",
         binaryPlist({{containerHead(0xD, 1), {1, 2}},
                      {"\x51"
                       "a",
                       {}},
                      {containerHead(0xA, 1), {2}}}),
         std::nullopt},
        {"notAPropertyList", QByteArray("not a property list"), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"signatureOnly", QByteArray("bplist00"), std::nullopt},
        {"rootIsAnArray", binaryPlist({{containerHead(0xA, 0), {}}}), std::nullopt},
        {"keyIsNotAString", binaryPlist({{containerHead(0xD, 1), {1, 1}}, {"\x10\x01", {}}}),
         std::nullopt},
        {"referenceOutOfRange",
         binaryPlist({{containerHead(0xD, 1), {1, 7}},
                      {"\x51"
                       "a",
                       {}}}),
         std::nullopt},
        {"countBeyondTheData", binaryPlist({{containerHead(0xD, 1'000'000'000), {}}}),
         std::nullopt},
        {"stringBeyondTheData",
         binaryPlist({{containerHead(0xD, 1), {1, 2}},
                      {"\x51"
                       "a",
                       {}},
                      {"\x6F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", {}}}),
         std::nullopt},
        {"unknownMarker",
         binaryPlist({{containerHead(0xD, 1), {1, 2}},
                      {"\x51"
                       "a",
                       {}},
                      {"\x70", {}}}),
         std::nullopt},
    };
}

class HostileData : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileData, IsReadOrRefusedWithoutHarm)
{
    const HostileCase& input = GetParam();
    const auto decoded = PropertyList::decode(input.data);
    if (std::string(input.name) == "deepestNesting") {
        ASSERT_TRUE(decoded.has_value());
        QVariant value = decoded->value(QStringLiteral("a"));
        int arrays = 0;
        // Walks down the first items, counting each list once. The innermost list is empty and
        // gives an invalid QVariant, whose type ends the loop.
        while (value.typeId() == QMetaType::QVariantList) {
            ++arrays;
            const QVariantList list = value.toList();
            value = list.isEmpty() ? QVariant() : list.first();
        }
        EXPECT_EQ(arrays, PropertyList::maxDepth - 1);
        return;
    }
    // Both sides are optional, so this also tells a refusal from an empty dictionary.
    EXPECT_EQ(decoded, input.expected);
}

INSTANTIATE_TEST_SUITE_P(PropertyList, HostileData, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyList, SharedObjectsThatExpandWithoutEndAreRefused)
{
    // Forty arrays, each holding the next one twice: a trillion values once expanded.
    std::vector<Object> objects{{containerHead(0xD, 1), {1, 2}},
                                {"\x51"
                                 "a",
                                 {}}};
    // size() is read before the push, so + 1 is the array after the new one: at first it is 2, and
    // object 2 refers twice to 3. The last array, object 41, refers to 42, the boolean pushed
    // after the loop. The data is only 209 bytes long, so its length gives no hint of the 2^40
    // values.
    for (int i = 0; i < 40; ++i)
        objects.push_back({containerHead(0xA, 2), {objects.size() + 1, objects.size() + 1}});
    objects.push_back({"\x09", {}});
    EXPECT_FALSE(PropertyList::decode(binaryPlist(objects)).has_value());
}

TEST(PropertyList, XmlNestedTooDeeplyIsRefused)
{
    // Closing tags match the opening ones, so depth is the only thing wrong. The dict counts as
    // one level here as in the binary form, hence maxDepth - 1 arrays pass.
    const auto xml = [](int arrays) {
        return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>" +
               QByteArray("<array>").repeated(arrays) + QByteArray("</array>").repeated(arrays) +
               "</dict></plist>";
    };
    EXPECT_TRUE(PropertyList::decode(xml(PropertyList::maxDepth - 1)).has_value());
    EXPECT_FALSE(PropertyList::decode(xml(PropertyList::maxDepth)).has_value());
    EXPECT_FALSE(PropertyList::decode(xml(50'000)).has_value());
}

TEST(PropertyList, ValuesNestedTooDeeplyAreNotPropertyListValues)
{
    // nested(1) holds one empty list, and each further count wraps it once more. isValue() and
    // encode() are held to the same limit as decode(), so a value too deep to be read again is not
    // written either.
    const auto nested = [](int lists) {
        QVariant value = QVariantList();
        for (int i = 1; i < lists; ++i)
            value = QVariantList{value};
        return QVariantMap{{QStringLiteral("a"), value}};
    };
    // The root dictionary counts as one level.
    EXPECT_TRUE(PropertyList::isValue(nested(PropertyList::maxDepth - 1)));
    EXPECT_TRUE(PropertyList::encode(nested(PropertyList::maxDepth - 1)).has_value());
    EXPECT_FALSE(PropertyList::isValue(nested(PropertyList::maxDepth)));
    EXPECT_FALSE(PropertyList::encode(nested(PropertyList::maxDepth)).has_value());
}

// --- Dates ------------------------------------------------------------------------------------

class DateRoundTrip : public ::testing::TestWithParam<QDateTime> {};

TEST_P(DateRoundTrip, ComesBackTheSameAndIsStoredTheSame)
{
    // Dates are stored as binary seconds, where many milliseconds have no exact form: 2000-12-31
    // 00:00:00.004 is -86399.996. Cutting instead of rounding could lose a millisecond, so the
    // date is rewritten six times and compared with the first bytes in each round.
    const QVariantMap values{{QStringLiteral("d"), GetParam()}};
    const auto first = PropertyList::encode(values);
    ASSERT_TRUE(first.has_value());
    QByteArray data = *first;
    for (int rewrite = 0; rewrite < 6; ++rewrite) {
        const auto document = PropertyList::decodeDocument(data);
        ASSERT_TRUE(document.has_value());
        EXPECT_EQ(document->values().value(QStringLiteral("d")).toDateTime(), GetParam())
            << "after " << rewrite << " rewrites";
        // Written again as a value read (fresh) and over what was read.
        const auto fresh = PropertyList::encode(document->values());
        ASSERT_TRUE(fresh.has_value());
        EXPECT_EQ(*fresh, *first);
        // The next round reads this output, so small errors would add up and show.
        data = *PropertyList::encodeOver(document->values(), *document);
        EXPECT_EQ(data, *first);
    }
}

// Instants on both sides of 2001, where the stored number changes sign, with fractions close to a
// full second, then dates before 1970 and far ahead. 2106-02-07 06:28:15 is the last second an
// unsigned 32-bit count from 1970 can hold.
INSTANTIATE_TEST_SUITE_P(
    PropertyList, DateRoundTrip,
    ::testing::Values(utc(2000, 12, 31, 0, 0, 0, 4), utc(2000, 12, 31, 23, 59, 59, 999),
                      utc(2000, 12, 31, 23, 59, 59, 1), utc(2000, 12, 31, 23, 59, 58, 500),
                      utc(2001, 1, 1, 0, 0, 0, 0), utc(2001, 1, 1, 0, 0, 0, 1),
                      utc(2001, 1, 1, 0, 0, 0, 999), utc(1969, 7, 20, 20, 17, 40, 123),
                      utc(1970, 1, 1, 0, 0, 0, 0), utc(1601, 1, 1, 0, 0, 0, 7),
                      utc(2025, 3, 14, 9, 26, 53, 250), utc(2106, 2, 7, 6, 28, 15, 999),
                      utc(9999, 12, 31, 23, 59, 59, 999)));

TEST(PropertyList, EveryMillisecondOfASecondBeforeAndAfter2001ComesBack)
{
    // The first start gives negative stored seconds and the second positive ones, so rounding is
    // tried in both directions.
    for (const QDateTime& start : {utc(2000, 6, 15, 12, 0, 0, 0), utc(2024, 6, 15, 12, 0, 0, 0)}) {
        QVariantMap values;
        for (int ms = 0; ms < 1000; ++ms)
            values.insert(QStringLiteral("d%1").arg(ms, 3, 10, QLatin1Char('0')),
                          start.addMSecs(ms));
        const auto decoded = PropertyList::decode(*PropertyList::encode(values));
        ASSERT_TRUE(decoded.has_value());
        for (auto it = values.begin(); it != values.end(); ++it)
            EXPECT_EQ(decoded->value(it.key()).toDateTime(), it.value().toDateTime())
                << it.value().toDateTime().toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST(PropertyList, DatesFinerThanAMillisecondKeepTheirStoredBytesWhenWrittenBack)
{
    // Finer than the milliseconds of a QDateTime. -0.0004 is -0.4 ms and rounds to 0, so it is
    // read as 2001-01-01 00:00 exactly; -86399.99954321 rounds to -86400000 ms, a full day before.
    // The date read has lost the fraction, so encodeOver() has to take the bytes from the
    // document.
    for (double seconds : {-86'399.99954321, 7.5e8 + 0.000123456, -0.0004}) {
        SCOPED_TRACE(seconds);
        const QByteArray stored = dateObject(seconds);
        const QByteArray data = binaryPlist({{containerHead(0xD, 1), {1, 2}},
                                             {"\x51"
                                              "d",
                                              {}},
                                             {stored, {}}});
        const auto document = PropertyList::decodeDocument(data);
        ASSERT_TRUE(document.has_value());
        const QDateTime read = document->values().value(QStringLiteral("d")).toDateTime();
        EXPECT_EQ(read, QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc())
                            .addMSecs(std::llround(seconds * 1000)));

        QVariantMap values = document->values();
        // The added key makes the map differ from the one read, so the date must be kept on its
        // own account.
        values.insert(QStringLiteral("other"), true);
        const auto written = PropertyList::encodeOver(values, *document);
        ASSERT_TRUE(written.has_value());
        EXPECT_TRUE(written->contains(stored));
    }
}

// --- What the QVariant form skips ---------------------------------------------------------------

TEST(PropertyList, SkippedValuesAreKeptWhenTheDictionaryIsWrittenAgain)
{
    // {"a": "keep", "u": UID 1, "inner": {"x": 1, "uid": UID 2}, "list": [1, UID 3]}
    Plist root(plist_new_dict());
    plist_dict_set_item(root.get(), "a", plist_new_string("keep"));
    plist_dict_set_item(root.get(), "u", plist_new_uid(1));
    plist_t inner = plist_new_dict();
    plist_dict_set_item(inner, "x", plist_new_uint(1));
    plist_dict_set_item(inner, "uid", plist_new_uid(2));
    plist_dict_set_item(root.get(), "inner", inner);
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_uint(1));
    plist_array_append_item(list, plist_new_uid(3));
    plist_dict_set_item(root.get(), "list", list);

    const auto document = PropertyList::decodeDocument(libplistBinary(root));
    ASSERT_TRUE(document.has_value());
    EXPECT_TRUE(document->hasSkippedValues());
    // UIDs have no form in the map: their key is left out, and a list closes up, so [1, UID 3] is
    // shown as [1].
    const QVariantMap shown{
        {QStringLiteral("a"), QStringLiteral("keep")},
        {QStringLiteral("inner"), QVariantMap{{QStringLiteral("x"), qint64(1)}}},
        {QStringLiteral("list"), QVariantList{qint64(1)}}};
    EXPECT_EQ(document->values(), shown);

    // Reads with libplist, since decode() would skip the very value asked for. Returns 0 when a
    // key is missing or the node is no UID, which cannot be mistaken because the UIDs used here
    // start at 1.
    const auto uidAt = [](const QByteArray& data, std::initializer_list<const char*> path) {
        Plist read = libplistRead(data);
        plist_t node = read.get();
        for (const char* key : path)
            node = node ? plist_dict_get_item(node, key) : nullptr;
        uint64_t uid = 0;
        if (node && plist_get_node_type(node) == PLIST_UID)
            plist_get_uid_val(node, &uid);
        return uid;
    };

    // A new key, the rest unchanged: every UID stays.
    QVariantMap values = document->values();
    values.insert(QStringLiteral("b"), 2);
    auto written = PropertyList::encodeOver(values, *document);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(uidAt(*written, {"u"}), 1u);
    EXPECT_EQ(uidAt(*written, {"inner", "uid"}), 2u);
    EXPECT_EQ(PropertyList::decodeDocument(*written)->values().value(QStringLiteral("list")),
              QVariant(QVariantList{qint64(1)}));
    EXPECT_TRUE(PropertyList::decodeDocument(*written)->hasSkippedValues());
    {
        // The map shows one item, so libplist has to tell that the stored list still has both. The
        // given list equals the shown one, and so the stored form is kept.
        Plist read = libplistRead(*written);
        EXPECT_EQ(plist_array_get_size(plist_dict_get_item(read.get(), "list")), 2u);
    }

    // A changed sibling inside "inner" keeps its UID; a changed list is written as given; a
    // skipped key given a value takes it.
    values.insert(QStringLiteral("inner"), QVariantMap{{QStringLiteral("x"), 5}});
    // Differs from the shown list, and list items have no key to match them by, so the UID is not
    // carried over.
    values.insert(QStringLiteral("list"), QVariantList{2});
    values.insert(QStringLiteral("u"), QStringLiteral("now"));
    // Written over the first document again, not over the last output, so the kept UIDs come from
    // the original data.
    written = PropertyList::encodeOver(values, *document);
    ASSERT_TRUE(written.has_value());
    // The given inner map has no uid, yet that is no removal: the reading never showed the key, so
    // its absence says nothing.
    EXPECT_EQ(uidAt(*written, {"inner", "uid"}), 2u);
    const auto again = PropertyList::decodeDocument(*written);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->values().value(QStringLiteral("u")), QVariant(QStringLiteral("now")));
    EXPECT_EQ(again->values().value(QStringLiteral("list")), QVariant(QVariantList{qint64(2)}));
    {
        Plist read = libplistRead(*written);
        EXPECT_EQ(plist_array_get_size(plist_dict_get_item(read.get(), "list")), 1u);
    }

    // Removing a shown key removes it; skipped ones stay.
    values.remove(QStringLiteral("a"));
    written = PropertyList::encodeOver(values, *document);
    EXPECT_FALSE(PropertyList::decode(*written)->contains(QStringLiteral("a")));
}

TEST(PropertyList, AValueOfAnotherKindIsWrittenInItsOwnForm)
{
    // Stored: the integer 1 and the 4-byte real 0.5.
    const QByteArray data = binaryPlist({{containerHead(0xD, 2), {1, 2, 3, 4}},
                                         {"\x51"
                                          "i",
                                          {}},
                                         {"\x51"
                                          "r",
                                          {}},
                                         {"\x10\x01", {}},
                                         {QByteArray::fromHex("223f000000"), {}}});
    // The references 1, 2, 3, 4 are both keys and then both values, so i is the integer and r the
    // real.
    const auto document = PropertyList::decodeDocument(data);
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->values().value(QStringLiteral("i")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(document->values().value(QStringLiteral("r")), QVariant(0.5));

    // Unchanged, the 4-byte real stays 4 bytes; 1.0 given for the integer 1 becomes a real.
    QVariantMap values = document->values();
    // QVariant's == takes 1.0 and the integer 1 as equal, so comparing values alone would keep the
    // integer; the type has to count too.
    values.insert(QStringLiteral("i"), 1.0);
    const auto written = PropertyList::encodeOver(values, *document);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(written->contains(QByteArray::fromHex("223f000000")));
    const auto again = PropertyList::decode(*written);
    EXPECT_EQ(again->value(QStringLiteral("i")).typeId(), QMetaType::Double);
}

// --- Other writers ------------------------------------------------------------------------------

TEST(PropertyList, ReadsWhatAnotherWriterWrote)
{
    // Written by another implementation of the format: negative integers on 8 bytes, an
    // unsigned one beyond 63 bits on 16, text outside ASCII in UTF-16, dates as doubles.
    const QByteArray data = QByteArray::fromHex(
        "62706c6973743030de0102030405060708090a0b0c0d0e0f1213141516191a1b1c1d1e1f2055617272617955"
        "6173636969536269675464617461546461746554646963745566616c736553696e74586e6567617469766553"
        "6f6c64547265616c56737472696e67547472756558756e7369676e6564a21011526672100155706c61696e13"
        "0000082f79cd9000430001ff3341c6c216eea00000d1171855696e6e6572a008102a13fffffffffffffff933"
        "c17e285010000000233fd999999999999a670043007200e8006d00650020271309140000000000000000ffff"
        "ffffffffffff08252b31353a3f444a4e575b60676c75787b7d838c90999ca2a3a4a6afb8c1d0d10000000000"
        "0001010000000000000021000000000000000000000000000000e2");
    const auto decoded = PropertyList::decode(data);
    ASSERT_TRUE(decoded.has_value());
    // Whole numbers are expected as qint64, except 18446744073709551615, which is past its range
    // and comes as qulonglong.
    const QVariantMap expected{
        {QStringLiteral("string"), QStringLiteral("Crème ✓")},
        {QStringLiteral("ascii"), QStringLiteral("plain")},
        {QStringLiteral("int"), qint64(42)},
        {QStringLiteral("negative"), qint64(-7)},
        {QStringLiteral("big"), qint64(9'000'000'000'000)},
        {QStringLiteral("unsigned"), qulonglong(18'446'744'073'709'551'615ULL)},
        {QStringLiteral("real"), 0.4},
        {QStringLiteral("true"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("date"), utc(2025, 3, 14, 9, 26, 53, 250)},
        {QStringLiteral("old"), utc(1999, 12, 31, 23, 59, 59, 0)},
        {QStringLiteral("array"), QVariantList{QStringLiteral("fr"), qint64(1)}},
        {QStringLiteral("dict"), QVariantMap{{QStringLiteral("inner"), QVariantList()}}},
    };
    EXPECT_EQ(*decoded, expected);
    // QVariant's == converts between number types, so the types are compared separately; otherwise
    // a true read as the integer 1 would pass.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(decoded->value(it.key()).typeId(), it.value().typeId()) << qPrintable(it.key());
    // What we write from it reads the same, with libplist too.
    const auto written = PropertyList::encode(*decoded);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(PropertyList::decode(*written), decoded);
    Plist read = libplistRead(*written);
    ASSERT_TRUE(read);
    EXPECT_EQ(plist_dict_get_size(read.get()), static_cast<uint32_t>(expected.size()));
    uint64_t length = 0;
    // The pointer belongs to the node, so it is not freed here and is valid only while read lives.
    EXPECT_STREQ(plist_get_string_ptr(plist_dict_get_item(read.get(), "string"), &length),
                 "Crème ✓");
}

} // namespace
