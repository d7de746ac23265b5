// The history entry: its JSON form (compact, upper-case ids, dates in seconds since 2001, no
// nulls), strict whole decoding, previews and picture hashes.
#include "clipboard/clip_entry.h"
#include "support/test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The id and the date are fixed, so two calls with the same kind give equal entries; the equality
// test relies on that. The 456 milliseconds make the round trip prove that fractions of a second
// survive.
ClipEntry entryOf(ClipEntry::Kind kind)
{
    ClipEntry entry;
    entry.id = QUuid::fromString(QStringLiteral("{1b4e28ba-2fa1-11d2-883f-0016d3cca427}"));
    entry.kind = kind;
    entry.date = QDateTime(QDate(2026, 5, 4), QTime(10, 20, 30, 456), Qt::UTC);
    return entry;
}

struct RoundTripCase {
    const char* name;
    ClipEntry entry;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of a dump of the object's bytes.
void PrintTo(const RoundTripCase& value, std::ostream* out)
{
    *out << value.name;
}


std::vector<RoundTripCase> roundTripCases()
{
    ClipEntry text = entryOf(ClipEntry::Kind::text);
    text.text = QStringLiteral("  line one\nligne deux é 漢字 \"quoted\" / \\ \t ");
    text.sourceApp = QStringLiteral("Notes");
    ClipEntry pinnedEmpty = entryOf(ClipEntry::Kind::text);
    // The text is set to a null string rather than left unset. It must be written as an empty
    // string, since the round trip allows no null in the JSON.
    pinnedEmpty.text = QString();
    pinnedEmpty.pinned = true;
    ClipEntry image = entryOf(ClipEntry::Kind::image);
    image.imageHash = ClipEntry::hash("png bytes");
    ClipEntry legacyImage = entryOf(ClipEntry::Kind::image);
    // The length is passed because the data holds a zero byte, at which a plain C string would end
    // after 8 of the 11 bytes.
    legacyImage.imagePNG = QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11);
    ClipEntry files = entryOf(ClipEntry::Kind::files);
    files.files = QStringList{QStringLiteral("/home/a/Report.pdf"), QStringLiteral("/tmp/b c/d")};
    // The kind is files but no list is set, so a missing field must come back as missing.
    ClipEntry noFiles = entryOf(ClipEntry::Kind::files);
    ClipEntry controls = entryOf(ClipEntry::Kind::text);
    // Mixes characters that JSON has to escape with one outside the 16-bit range, which a QString
    // holds as a surrogate pair.
    controls.text = QString::fromUtf8("\x01\x08\x0c\x1f\x7f\r\n end \xe2\x80\xa8 \xf0\x9f\x98\x80");
    controls.sourceApp = QStringLiteral("App \"quoted\" \\ name");
    // A text entry that also carries files: fields are kept whatever the kind says.
    controls.files = QStringList{QStringLiteral("/odd\tpath/\"x\"")};
    ClipEntry early = entryOf(ClipEntry::Kind::text);
    // Lies before 2001, so its seconds are negative, and the extra millisecond gives that negative
    // number a fraction.
    early.date = QDateTime(QDate(1990, 1, 1), QTime(0, 0, 0, 1), Qt::UTC);
    return {{"text", text},           {"pinned_empty_text", pinnedEmpty},
            {"image", image},         {"legacy_image", legacyImage},
            {"files", files},         {"kind_without_fields", noFiles},
            {"before_reference", early},  {"control_characters", controls}};
}

class ClipEntryRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(ClipEntryRoundTrip, decodesToTheSameEntryAndWritesNoNulls)
{
    const ClipEntry& entry = GetParam().entry;
    // Two copies of the entry make the encoder write a separator between elements and the decoder
    // read past the first one.
    const QByteArray json = ClipJson::encode({entry, entry});
    // Holds for texts with line breaks too, because these must appear as escapes inside the
    // string.
    EXPECT_FALSE(json.contains('\n'));
    EXPECT_FALSE(json.contains("null"));
    // entryOf() parses the id from lower-case digits, so finding it in capitals shows that the
    // encoder changes the case.
    EXPECT_TRUE(json.contains("\"1B4E28BA-2FA1-11D2-883F-0016D3CCA427\""));
    const auto decoded = ClipJson::decode(json);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2);
    EXPECT_EQ(decoded->at(0), entry);
}

// The name becomes part of the test's name, so it must be unique here and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, ClipEntryRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipEntryJson, writesDatesAsSecondsSince2001AndKindsByName)
{
    ClipEntry entry = entryOf(ClipEntry::Kind::files);
    // One and a half seconds after the reference moment, midnight UTC on 1 January 2001, hence the
    // 1.5 below.
    entry.date = QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC);
    const QJsonObject object = QJsonDocument::fromJson(ClipJson::encode({entry})).array()[0].toObject();
    EXPECT_DOUBLE_EQ(object.value("date").toDouble(), 1.5);
    EXPECT_EQ(object.value("kind").toString(), "files");
    // An unset list leaves its key out, whereas pinned is written even when false: a missing key
    // would give an undefined value, which differs from false.
    EXPECT_FALSE(object.contains("files"));
    EXPECT_EQ(object.value("pinned"), QJsonValue(false));
}

TEST(ClipEntryJson, escapesAreReadAndAKeyGivenTwiceCountsByItsLastValue)
{
    // In a raw string the compiler leaves the escapes alone, so the decoder has to resolve them.
    // In the expected texts below the compiler does it.
    const QByteArray json = R"([{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":"text","date":2,"pinned":true,"pinned":false,"text":"caf\u00e9 \ud83d\ude00 \"\\\/\n\t","sourceApp":"Note\u0073"}])";
    const auto decoded = ClipJson::decode(json);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(0).text, QStringLiteral("caf\u00e9 \U0001F600 \"\\/\n\t"));
    EXPECT_EQ(decoded->at(0).sourceApp, QStringLiteral("Notes"));
    EXPECT_FALSE(decoded->at(0).pinned);
    EXPECT_EQ(decoded->at(0).date, ClipEntry::fromSecondsSinceReference(2));
}

TEST(ClipEntryJson, aLoneSurrogateIsWrittenAsAQuestionMarkAndTheListStaysReadable)
{
    ClipEntry entry = entryOf(ClipEntry::Kind::text);
    // The first half of a surrogate pair without its second half has no UTF-8 form. One question
    // mark takes its place, so the neighbouring letters stay and the list can still be decoded.
    entry.text = QStringLiteral("a") + QChar(0xd800) + QStringLiteral("b");
    const auto decoded = ClipJson::decode(ClipJson::encode({entry}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at(0).text, QStringLiteral("a?b"));
}

struct DecodeCase {
    const char* name;
    QByteArray json;
    bool readable;
};

void PrintTo(const DecodeCase& value, std::ostream* out)
{
    *out << value.name;
}


// A depth of 3 gives "[[[]]]". Great depths check that the decoder refuses such input instead of
// exhausting the stack.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

// The closing brace is left off so that a case can append more fields, each beginning with a
// comma, before closing the object.
const char* const goodObject = R"({"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":"text","date":3.5,"pinned":false)";

QByteArray objectWith(const char* extra)
{
    return "[" + QByteArray(goodObject) + extra + "}]";
}

// One faulty element makes the whole list unreadable, so nothing is decoded in part. An unknown
// key is skipped, yet its value must still be well formed and not too deep. Null counts as absent
// for an optional field, while id, kind, date and pinned are required with their exact types. The
// truncated case loses its last two characters, "}]".
std::vector<DecodeCase> decodeCases()
{
    return {
        {"empty_array", "[]", true},
        {"complete", objectWith(""), true},
        {"unknown_key_ignored", objectWith(R"(,"colour":"red")"), true},
        {"null_optional_is_absent", objectWith(R"(,"text":null)"), true},
        {"lower_case_id", R"([{"id":"1b4e28ba-2fa1-11d2-883f-0016d3cca427","kind":"text","date":0,"pinned":true}])", true},
        {"no_pinned", R"([{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":"text","date":0}])", false},
        {"no_id", R"([{"kind":"text","date":0,"pinned":false}])", false},
        {"no_date", R"([{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":"text","pinned":false}])", false},
        {"unknown_kind", R"([{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":"sound","date":0,"pinned":false}])", false},
        {"id_not_uuid", R"([{"id":"../../etc/passwd","kind":"text","date":0,"pinned":false}])", false},
        {"id_not_hex", R"([{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA42G","kind":"text","date":0,"pinned":false}])", false},
        {"id_hyphen_moved", R"([{"id":"1B4E28B-A2FA1-11D2-883F-0016D3CCA427","kind":"text","date":0,"pinned":false}])", false},
        {"id_in_braces", R"([{"id":"{1B4E28BA-2FA1-11D2-883F-0016D3CCA427}","kind":"text","date":0,"pinned":false}])", false},
        {"date_as_text", R"([{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":"text","date":"0","pinned":false}])", false},
        {"date_far_away", R"([{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":"text","date":1e300,"pinned":false}])", false},
        {"pinned_as_number", R"([{"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","kind":"text","date":0,"pinned":1}])", false},
        {"text_as_number", objectWith(R"(,"text":5)"), false},
        {"files_with_number", objectWith(R"(,"files":["/a",2])"), false},
        {"files_as_text", objectWith(R"(,"files":"/a")"), false},
        {"picture_not_base64", objectWith(R"(,"imagePNG":"***")"), false},
        {"one_bad_among_good", "[" + QByteArray(goodObject) + "}," + "{\"id\":1}]", false},
        {"object_not_array", QByteArray(goodObject) + "}", false},
        {"element_not_object", "[1]", false},
        {"truncated", objectWith("").chopped(2), false},
        {"nested_10000_deep", nested(10000), false},
        {"nested_deep_under_unknown_key", objectWith(",\"colour\":" + nested(5000)), false},
        {"escapes_and_surrogate_pairs", objectWith(R"(,"text":"caf\u00e9 \ud83d\ude00 \"\\\/\n")"), true},
        {"lone_surrogate_escape", objectWith(R"(,"text":"\ud83d")"), false},
        {"bad_utf8_in_text", objectWith(",\"text\":\"\xc3\x28\""), false},
        {"text_after_the_array", "[]x", false},
        {"not_json", "\xff\xfe garbage", false},
    };
}

class ClipJsonDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(ClipJsonDecode, readsAWholeValidArrayOnly)
{
    // Compares success only; the decoded values are checked by the round-trip and escape tests.
    EXPECT_EQ(ClipJson::decode(GetParam().json).has_value(), GetParam().readable);
}

INSTANTIATE_TEST_SUITE_P(Texts, ClipJsonDecode, ::testing::ValuesIn(decodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipEntry, previewsShowTheTextTheWordImageOrTheFileNames)
{
    ClipEntry text = entryOf(ClipEntry::Kind::text);
    text.text = QStringLiteral(" as copied ");
    ClipEntry image = entryOf(ClipEntry::Kind::image);
    ClipEntry files = entryOf(ClipEntry::Kind::files);
    files.files = QStringList{QStringLiteral("/home/a/Report.pdf"), QStringLiteral("/srv/photos")};
    // Texts are shown with their outer spaces, files by the last part of their paths joined with a
    // comma and a space. An entry whose field is unset has an empty preview.
    const std::pair<ClipEntry, QString> cases[] = {
        {text, QStringLiteral(" as copied ")},
        {entryOf(ClipEntry::Kind::text), QString()},
        {image, QStringLiteral("Image")},
        {files, QStringLiteral("Report.pdf, photos")},
        {entryOf(ClipEntry::Kind::files), QString()},
    };
    for (const auto& [entry, preview] : cases)
        EXPECT_EQ(entry.preview(), preview);
}

TEST(ClipEntry, equalityTakesDateAndPinIntoAccount)
{
    const ClipEntry entry = entryOf(ClipEntry::Kind::text);
    ClipEntry pinned = entry;
    pinned.pinned = true;
    ClipEntry later = entry;
    // One millisecond, the smallest step of a QDateTime, is enough to make two entries differ.
    later.date = entry.date.addMSecs(1);
    EXPECT_EQ(entry, entryOf(ClipEntry::Kind::text));
    EXPECT_NE(entry, pinned);
    EXPECT_NE(entry, later);
}

TEST(ClipEntry, hashIsLowerCaseHexSha256)
{
    // The well-known SHA-256 example for "abc": 32 bytes written as 64 hex digits.
    EXPECT_EQ(ClipEntry::hash("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

} // namespace
