/*
 * Checks how a marked-up picture is stored as a binary property list, and the archive that holds
 * its styled text. Helpers build a sample document with known values, which a test encodes and
 * then either decodes straight back or takes apart as a QVariantMap, edits at one path and decodes
 * again, through rawOf, edited and decodeRaw. Where key order or object references matter, the
 * tests edit or read a Node tree instead, because a QVariantMap sorts its keys. The remaining
 * tests cover files on disk, the largest picture and a second reader, Python's plistlib. Tests
 * that address annotations by index depend on the order of allKinds.
 */
#include "markup/snap_document.h"
#include "markup/text_archive.h"
#include "platform/binary_property_list.h"
#include "platform/property_list.h"
#include "platform/property_list_node.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using platform::PropertyList::Node;
namespace Bplist = platform::BinaryPropertyList;

// One half-transparent pixel off the centre of a plain picture makes lost alpha, a shifted row or
// a flipped axis show up when two pictures are compared.
QImage docPicture(int width = 40, int height = 30)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30));
    picture.setPixelColor(3, 4, QColor(250, 0, 0, 128));
    return picture;
}

// Gives three runs of 8, 9 and 4 characters, where the first and third share their attributes. The
// newline and the accented letters check that run lengths count characters of the text, and the
// damage cases of the TextArchive test rely on these lengths.
RichText styledText()
{
    TextAttributes first;
    // A family that is not expected to be installed, so the name has to survive without a matching
    // font on the system.
    first.font = TextFont::named(QStringLiteral("Some Missing Family"), 30, true, true);
    first.foreground = QColor(255, 0, 0);
    first.alignment = TextAlignment::center;
    first.underline = 1;
    first.strokeColor = QColor(0, 0, 255);
    // The width is negative so that its sign has to survive the archive too.
    first.strokeWidth = -4;
    first.vertical = 0.5;
    first.background = 2;
    first.backgroundColor = QColor(255, 255, 0);
    TextAttributes second;
    second.font = TextFont::system(18);
    second.foreground = QColor(0, 128, 0);
    RichText text = RichText::plain(QStringLiteral("Bonjour "), first);
    text.append(QStringLiteral("le monde\n"), second);
    text.append(QStringLiteral("déjà"), first);
    return text;
}

// Sets the fields shared by the kinds to values other than plain zeros, then adds the payload of
// the given kind. The fractions used (1.5, 2.25, 4.5, 0.25) are exact in binary, so the tests can
// compare them with EXPECT_EQ.
Annotation docAnnotation(AnnotationKind kind)
{
    Annotation a;
    a.kind = kind;
    a.points = {{1.5, 2.25}, {30, 20}};
    // Half and a quarter fall between 8-bit steps: 0.5 * 255 = 127.5 and 0.25 * 255 = 63.75,
    // stored as 80 and 40 in hexadecimal. The Python script expects exactly "#8040FFFF" from this
    // line.
    a.color = QColor::fromRgbF(0.5f, 0.25f, 1.0f, 1.0f);
    a.width = 4.5;
    a.style.arrow = AnnotationStyle::Arrow::double_;
    a.style.fill = AnnotationStyle::Fill::translucent;
    a.style.dashed = true;
    switch (kind) {
    case AnnotationKind::text:
        a.text = styledText();
        break;
    case AnnotationKind::counter:
        a.number = 42;
        break;
    case AnnotationKind::emoji:
        a.emoji = QStringLiteral("\U0001F600");
        break;
    case AnnotationKind::image:
        a.image = docPicture(8, 6);
        break;
    case AnnotationKind::shape:
        a.shape = SnapShape::star;
        a.adjustments = {0.25, 0.75};
        a.rotation = 0.5;
        break;
    // The other kinds get no payload here; they are told apart by their kind alone.
    default:
        break;
    }
    return a;
}

// The order is part of the tests: the round trip reads the text at index 0 and hides the pen at
// index 5, and the Python script expects text first and 13 entries. Append a new kind at the end
// and raise that count.
const QList<AnnotationKind> allKinds{
    AnnotationKind::text,        AnnotationKind::counter, AnnotationKind::emoji,
    AnnotationKind::image,       AnnotationKind::shape,   AnnotationKind::pen,
    AnnotationKind::highlighter, AnnotationKind::arrow,   AnnotationKind::rectangle,
    AnnotationKind::ellipse,     AnnotationKind::blur,    AnnotationKind::spotlight,
    AnnotationKind::magnifier,
};

// The framing stays at its defaults, which the key test and the Python script check. The point
// scale of 2 is a whole number on purpose, because it still has to be stored as a real.
SnapDocument sampleDocument(const QList<Annotation>& annotations = {})
{
    SnapDocument document;
    document.picture = docPicture();
    document.annotations = annotations;
    document.pointScale = 2;
    return document;
}

// The stored dictionary of a document, to take apart.
QVariantMap rawOf(const SnapDocument& document)
{
    // A helper that returns a value cannot use ASSERT_TRUE, so a failed encode is recorded here
    // and the caller goes on with an empty map.
    const std::optional<QByteArray> bytes = document.encode();
    EXPECT_TRUE(bytes);
    return platform::PropertyList::decode(bytes.value_or(QByteArray())).value_or(QVariantMap());
}

// The way back from rawOf: the map is written as a property list first, so an edit meets the same
// decoding path as a stored document. An empty result means the document was refused.
std::optional<SnapDocument> decodeRaw(const QVariantMap& raw)
{
    const std::optional<QByteArray> bytes = platform::PropertyList::encode(raw);
    EXPECT_TRUE(bytes);
    return SnapDocument::decode(bytes.value_or(QByteArray()));
}

// Changes the path `keys` leads to (through dictionaries and list indices written as numbers).
void editAt(QVariant& value, QStringList keys, const std::function<void(QVariant&)>& change)
{
    // The path is used up, so `value` is the place to change. For {"annotations", "0", "color"}
    // the recursion passes a map, a list and a map before it gets here.
    if (keys.isEmpty()) {
        change(value);
        return;
    }
    const QString key = keys.takeFirst();
    // Any key that parses as a number is taken for a list index, so a dictionary key made of
    // digits cannot be reached through this helper.
    bool isIndex = false;
    const int index = key.toInt(&isIndex);
    if (isIndex) {
        QVariantList list = value.toList();
        // The index must already exist; operator[] does not grow the list.
        editAt(list[index], keys, change);
        // toList() and toMap() hand out copies, so each level has to store its changed copy back
        // or the edit is lost on the way up.
        value = list;
    } else {
        QVariantMap map = value.toMap();
        QVariant inner = map.value(key);
        editAt(inner, keys, change);
        // An invalid QVariant left behind by `change` means "delete this key". A key that was
        // absent also starts out invalid, so the same path can add one, as the "future" key does
        // in the tolerance test.
        if (inner.isValid())
            map.insert(key, inner);
        else
            map.remove(key);
        value = map;
    }
}

// Works on a copy and returns it, so one intact `raw` can serve many cases without their edits
// adding up.
QVariantMap edited(QVariantMap raw, const QStringList& path,
                   const std::function<void(QVariant&)>& change)
{
    QVariant root = raw;
    editAt(root, path, change);
    return root.toMap();
}

// The CRC-32 that PNG puts behind each chunk, computed bit by bit: the register starts as all ones
// and is inverted at the end. Inside the loop, 0 - (crc & 1) is all ones when the low bit is set
// and zero otherwise, so the constant is mixed in without a branch.
quint32 pngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        // The cast keeps a byte of 0x80 or more from being sign-extended into the upper bits of
        // the register.
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims a size it does not carry.
QByteArray pngClaiming(quint32 width, quint32 height)
{
    QByteArray png = *SnapDocument::png(docPicture(2, 2));
    // PNG stores its numbers with the highest byte first: 100000 is 0x000186A0 and is written as
    // 00 01 86 A0.
    auto put = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    // A PNG starts with 8 signature bytes, then the header chunk's length at 8 and its type at 12.
    // The width therefore lies at 16 and the height at 20.
    put(16, width);
    put(20, height);
    // Must come after both sizes are written. The checksum covers the 4 type bytes and 13 data
    // bytes from 12 up to 29; left stale, the picture could be refused for its checksum and the
    // claimed size would go untested.
    put(29, pngCrc(png.mid(12, 17)));
    return png;
}

// Compares field by field with EXPECT, so one run names every field that differs. Colours are
// compared as 8-bit rgba because that is the precision the document stores.
void expectSameAnnotation(const Annotation& a, const Annotation& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.color.rgba(), b.color.rgba());
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.style, b.style);
    EXPECT_EQ(a.hidden, b.hidden);
    EXPECT_EQ(a.rotation, b.rotation);
    EXPECT_EQ(a.adjustments, b.adjustments);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.number, b.number);
    EXPECT_EQ(a.emoji, b.emoji);
    // QImage counts pictures of different formats as unequal even when their pixels match, so both
    // sides are brought to one format first.
    EXPECT_EQ(a.image.convertToFormat(QImage::Format_ARGB32),
              b.image.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(a.shape, b.shape);
}

// The Node tree of a text archive, to damage.
Node archiveTree(const RichText& text)
{
    // Dereferenced without a check: the text given must encode to an archive that reads back.
    return *Bplist::read(TextArchive::encode(text));
}

// Returns a reference into `tree`, so damage done through it is what gets written afterwards.
// `keys` and `items` run in parallel: keys[i] names items[i].
Node& archiveObjects(Node& tree)
{
    for (std::size_t i = 0; i < tree.keys.size(); ++i) {
        if (tree.keys[i] == QLatin1String("$objects"))
            return tree.items[i];
    }
    return tree;
}

// Gives null when the key is absent. Callers that dereference the result directly rely on the key
// being there; the class name case tests it, because not every object has one. The pointer goes
// stale once the dictionary's items are resized.
Node* memberOf(Node& dictionary, const char* key)
{
    for (std::size_t i = 0; i < dictionary.keys.size(); ++i) {
        if (dictionary.keys[i] == QLatin1String(key))
            return &dictionary.items[i];
    }
    return nullptr;
}

} // namespace

TEST(SnapDocument, EveryKindRoundTrips)
{
    QList<Annotation> annotations;
    for (AnnotationKind kind : allKinds)
        annotations.append(docAnnotation(kind));
    // Index 5 is the pen, so the hidden flag is carried both as true and as false.
    annotations[5].hidden = true;
    SnapDocument document = sampleDocument(annotations);
    document.framing.background.kind = Framing::Background::Kind::gradient;
    document.framing.background.gradient = 3;
    document.framing.padding = 0.1;
    document.framing.corners = Framing::Corners::rounded;
    document.framing.format = Framing::Format::wide;
    // Replaces the sample's 2 with a fraction, which would not survive being stored as an integer.
    document.pointScale = 1.5;

    const std::optional<QByteArray> bytes = document.encode();
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(Bplist::isBinary(*bytes));
    const std::optional<SnapDocument> back = SnapDocument::decode(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, 1);
    EXPECT_EQ(back->picture.convertToFormat(QImage::Format_ARGB32),
              document.picture.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(back->framing, document.framing);
    EXPECT_EQ(back->pointScale, 1.5);
    // Has to stop the test on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(back->annotations.size(), annotations.size());
    for (qsizetype i = 0; i < annotations.size(); ++i) {
        SCOPED_TRACE(i);
        expectSameAnnotation(back->annotations[i], annotations[i]);
    }
    // A font this system lacks keeps its name.
    EXPECT_EQ(back->annotations[0].text.runs.first().attributes.font->name,
              QStringLiteral("Some Missing Family-BoldItalic"));
}

// QVariantMap::keys() comes back sorted, so the expected lists are alphabetical and the shape and
// counter lists are sorted after their extra keys are added. Comparing whole lists also catches a
// key that should not be there.
TEST(SnapDocument, StoresExactlyTheKeysOfEachRecord)
{
    const QVariantMap raw = rawOf(
        sampleDocument({docAnnotation(AnnotationKind::pen), docAnnotation(AnnotationKind::shape),
                        docAnnotation(AnnotationKind::counter)}));
    EXPECT_EQ(raw.keys(),
              (QStringList{"annotations", "framing", "picture", "pointScale", "version"}));
    // The stored types matter as well as the values: the version is an integer, while the point
    // scale of 2 must still be a real.
    EXPECT_EQ(raw.value("version").typeId(), QMetaType::LongLong);
    EXPECT_EQ(raw.value("pointScale").typeId(), QMetaType::Double);
    // The default framing: background "none" with an empty payload, smooth, auto.
    const QVariantMap framing = raw.value("framing").toMap();
    EXPECT_EQ(framing.value("background").toMap(), (QVariantMap{{"none", QVariantMap()}}));
    EXPECT_EQ(framing.value("corners"), "smooth");
    EXPECT_EQ(framing.value("format"), "auto");
    EXPECT_EQ(framing.value("blur").typeId(), QMetaType::Double);

    const QVariantList annotations = raw.value("annotations").toList();
    const QStringList common{"color", "hidden", "kind", "points", "style", "width"};
    // An unrotated pen stroke has neither "rotation" nor "adjustments".
    EXPECT_EQ(annotations[0].toMap().keys(), common);
    QStringList shapeKeys = common;
    shapeKeys << "adjustments"
              << "rotation"
              << "shape";
    shapeKeys.sort();
    EXPECT_EQ(annotations[1].toMap().keys(), shapeKeys);
    QStringList counterKeys = common;
    counterKeys << "number";
    counterKeys.sort();
    EXPECT_EQ(annotations[2].toMap().keys(), counterKeys);
    // A point is stored as a plain list of two numbers, x then y.
    EXPECT_EQ(annotations[0].toMap().value("points").toList().first().toList(),
              (QVariantList{1.5, 2.25}));
}

// The style record is the one dictionary whose stored key order is its own: arrow, fill,
// dashed, redact, square.
TEST(SnapDocument, StoresTheStyleKeysInTheirOrder)
{
    const std::optional<QByteArray> bytes =
        sampleDocument({docAnnotation(AnnotationKind::rectangle)}).encode();
    ASSERT_TRUE(bytes);
    // Read as a Node tree because decoding to a QVariantMap would sort the keys and hide the order
    // under test.
    const std::optional<Node> tree = Bplist::read(*bytes);
    ASSERT_TRUE(tree);
    const auto member = [](const Node& dictionary, const QString& key) -> const Node* {
        for (size_t i = 0; i < dictionary.keys.size(); ++i)
            if (dictionary.keys[i] == key)
                return &dictionary.items[i];
        return nullptr;
    };
    const Node* annotations = member(*tree, "annotations");
    // Both conditions guard the lines below: a null pointer or an empty list must end the test
    // before items[0] is used.
    ASSERT_TRUE(annotations && annotations->items.size() == 1);
    const Node* style = member(annotations->items[0], "style");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->keys, (std::vector<QString>{"arrow", "fill", "dashed", "redact", "square"}));
    // Values are looked up by position, which is valid once the keys above are known to be in
    // order. The enumerator double_ is stored without its underscore.
    EXPECT_EQ(style->items[0].value, QVariant("double"));
    EXPECT_EQ(style->items[1].value, QVariant("translucent"));
    EXPECT_EQ(style->items[2].value, QVariant(true));
}

TEST(SnapDocument, ColoursKeepEightBitsRoundingHalvesUp)
{
    Annotation a = docAnnotation(AnnotationKind::rectangle);
    a.color = QColor::fromRgbF(0.5f, 0.0f, 1.0f, 0.5f);
    const QVariantMap raw = rawOf(sampleDocument({a}));
    // 0.5 * 255 = 127.5 rounds up to 128, which is 80 in hexadecimal. The digits are red, green,
    // blue and then alpha, so the half shows up in the first pair and in the last.
    EXPECT_EQ(raw.value("annotations").toList().first().toMap().value("color"), "#8000FF80");
    const std::optional<SnapDocument> back = decodeRaw(raw);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->annotations.first().color.red(), 128);
    // What comes back is 128 / 255 = 0.50196 and not the original 0.5; the tolerance is narrow
    // enough to tell the two apart.
    EXPECT_NEAR(back->annotations.first().color.redF(), 128 / 255.0, 1e-4);
    // Six digits and no "#" read too.
    const auto six =
        decodeRaw(edited(raw, {"annotations", "0", "color"}, [](QVariant& v) { v = "00FF00"; }));
    ASSERT_TRUE(six);
    // With six digits there is no alpha pair, and the colour is expected to be opaque.
    EXPECT_EQ(six->annotations.first().color, QColor(0, 255, 0));
}

// Each case makes one edit to a valid document and expects no document at all, not a partly filled
// one. Compare the later tests, where unknown keys are ignored and a bad payload costs just its
// own annotation.
TEST(SnapDocument, DamagedDocumentsAreRefusedWhole)
{
    const QVariantMap raw = rawOf(sampleDocument({docAnnotation(AnnotationKind::rectangle)}));
    // Leaves an invalid QVariant, which editAt turns into removing the key.
    const auto remove = [](QVariant& v) { v = QVariant(); };
    struct Case {
        const char* name;
        QStringList path;
        std::function<void(QVariant&)> change;
    };
    const QList<Case> cases{
        {"annotation without hidden", {"annotations", "0", "hidden"}, remove},
        {"hidden of the wrong type", {"annotations", "0", "hidden"}, [](QVariant& v) { v = 1; }},
        {"colour not hexadecimal",
         {"annotations", "0", "color"},
         [](QVariant& v) { v = "#GG0000"; }},
        {"style without square", {"annotations", "0", "style", "square"}, remove},
        {"point of one number",
         {"annotations", "0", "points", "0"},
         [](QVariant& v) { v = QVariantList{1.0}; }},
        {"number of the wrong type", {"annotations", "0", "number"}, [](QVariant& v) { v = "7"; }},
        {"format 2:1", {"framing", "format"}, [](QVariant& v) { v = "2:1"; }},
        {"unknown corners", {"framing", "corners"}, [](QVariant& v) { v = "square"; }},
        {"two background cases",
         {"framing", "background"},
         [](QVariant& v) {
             // Two known cases at once are ambiguous and refuse the document, whereas one known
             // case beside an unknown key is accepted in the tolerance test.
             v = QVariantMap{{"color", QVariantMap{{"_0", "#FF0000FF"}}},
                             {"gradient", QVariantMap{{"_0", 1}}}};
         }},
        {"no background case",
         {"framing", "background"},
         [](QVariant& v) {
             v = QVariantMap{{"sparkle", QVariantMap()}};
         }},
        {"framing without border", {"framing", "border"}, remove},
        {"padding not a number", {"framing", "padding"}, [](QVariant& v) { v = qQNaN(); }},
        {"shadow infinite", {"framing", "shadow"}, [](QVariant& v) { v = qInf(); }},
        {"no version", {"version"}, remove},
        {"version a string", {"version"}, [](QVariant& v) { v = "1"; }},
        {"no point scale", {"pointScale"}, remove},
        {"annotations not a list", {"annotations"}, [](QVariant& v) { v = QVariantMap(); }},
        {"picture not a picture", {"picture"}, [](QVariant& v) { v = QByteArray("not a png"); }},
        {"picture claiming 100000 x 100000",
         {"picture"},
         [](QVariant& v) { v = pngClaiming(100000, 100000); }},
        {"no picture", {"picture"}, remove},
    };
    // The control: the unedited map must decode by the same route, or the refusals below would
    // prove nothing.
    ASSERT_TRUE(decodeRaw(raw));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeRaw(edited(raw, c.path, c.change)));
    }
    // Truncated anywhere, or not a property list at all.
    const QByteArray bytes = *sampleDocument().encode();
    // Cuts at nothing, at 8 bytes (the length of "bplist00"), in the middle and one byte short of
    // the end.
    for (qsizetype cut : {qsizetype(0), qsizetype(8), bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(SnapDocument::decode(bytes.left(cut))) << cut;
    EXPECT_FALSE(SnapDocument::decode("{\"version\": 1}"));
}

TEST(SnapDocument, TolerantWhereTheFormatIs)
{
    const QVariantMap raw = rawOf(sampleDocument({docAnnotation(AnnotationKind::rectangle)}));
    const auto version7 = decodeRaw(edited(raw, {"version"}, [](QVariant& v) { v = 7; }));
    ASSERT_TRUE(version7);
    // A later version number is accepted and handed on as stored, not reset to 1.
    EXPECT_EQ(version7->version, 7);
    EXPECT_EQ(version7->annotations.size(), 1);
    // A gradient beside an unknown key loads the gradient; unknown keys anywhere are ignored.
    QVariantMap extra = edited(raw, {"framing", "background"}, [](QVariant& v) {
        v = QVariantMap{{"gradient", QVariantMap{{"_0", 2}}}, {"sparkle", QVariantMap()}};
    });
    extra = edited(extra, {"annotations", "0", "future"}, [](QVariant& v) { v = "x"; });
    extra.insert("future", 1);
    const auto loaded = decodeRaw(extra);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->framing.background.kind, Framing::Background::Kind::gradient);
    EXPECT_EQ(loaded->framing.background.gradient, 2);
    // Reals may be stored as integers.
    EXPECT_TRUE(decodeRaw(edited(raw, {"pointScale"}, [](QVariant& v) { v = 2; })));
    // The framing's numbers are taken as stored, past what the style panel offers too.
    QVariantMap far = edited(raw, {"framing", "padding"}, [](QVariant& v) { v = 1e9; });
    far = edited(far, {"framing", "border"}, [](QVariant& v) { v = -3.0; });
    far = edited(far, {"framing", "cornerRadius"}, [](QVariant& v) { v = 1e308; });
    const auto farRead = decodeRaw(far);
    ASSERT_TRUE(farRead);
    EXPECT_EQ(farRead->framing.padding, 1e9);
    EXPECT_EQ(farRead->framing.border, -3);
    // Close to the largest double but still finite. Infinity and NaN in the framing refuse the
    // document in the test above.
    EXPECT_EQ(farRead->framing.cornerRadius, 1e308);
    EXPECT_EQ(farRead->annotations.size(), 1);
}

TEST(SnapDocument, SingleAnnotationsAreDroppedOrDefaulted)
{
    Annotation before = docAnnotation(AnnotationKind::rectangle);
    Annotation after = docAnnotation(AnnotationKind::ellipse);
    // The pen at index 1 is the one each drop case damages. It stands between a rectangle and an
    // ellipse, so the test can see that its neighbours stay and close up.
    const QVariantMap raw = rawOf(sampleDocument({before, docAnnotation(AnnotationKind::pen), after,
                                                  docAnnotation(AnnotationKind::counter),
                                                  docAnnotation(AnnotationKind::emoji)}));
    const auto remove = [](QVariant& v) { v = QVariant(); };
    struct Case {
        const char* name;
        QString kind;
        const char* payload;
        std::function<void(QVariant&)> change;
    };
    // Each case gives the pen another kind and then edits the payload key that kind needs. A null
    // payload means the kind alone is changed. A pen has no "shape", "text" or "image" key to
    // begin with, so `remove` just keeps it absent.
    const QList<Case> drops{
        {"unknown kind", "arrowhead", nullptr, {}},
        {"shape without its shape", "shape", "shape", remove},
        {"unknown library shape", "shape", "shape", [](QVariant& v) { v = "hexagon"; }},
        {"text without its archive", "text", "text", remove},
        {"text archive of a plain string", "text", "text",
         [](QVariant& v) {
             // The archive stays well formed, but its root now points at a plain string where a
             // styled one is expected.
             Node tree = archiveTree(styledText());
             // Object 2 is the root's plain string.
             *memberOf(*memberOf(tree, "$top"), "root") = Bplist::uidNode(2);
             v = Bplist::write(tree);
         }},
        {"image without its picture", "image", "image", remove},
        {"image that is no picture", "image", "image", [](QVariant& v) { v = QByteArray("x"); }},
        {"point not a number", "pen", "points",
         [](QVariant& v) {
             // Still a pair, so the document as a whole stands and the annotation alone is
             // dropped; a point with one number refuses the document instead.
             v = QVariantList{QVariantList{qQNaN(), 1.0}};
         }},
    };
    for (const Case& c : drops) {
        SCOPED_TRACE(c.name);
        QVariantMap damaged =
            edited(raw, {"annotations", "1", "kind"}, [&](QVariant& v) { v = c.kind; });
        if (c.payload)
            damaged = edited(damaged, {"annotations", "1", c.payload}, c.change);
        const auto loaded = decodeRaw(damaged);
        ASSERT_TRUE(loaded);
        // Four of five are left, and the ellipse has moved from index 2 to 1.
        ASSERT_EQ(loaded->annotations.size(), 4);
        EXPECT_EQ(loaded->annotations[0].kind, AnnotationKind::rectangle);
        EXPECT_EQ(loaded->annotations[1].kind, AnnotationKind::ellipse);
    }
    // A counter without a number is 1; an emoji without its emoji the thumbs-up.
    QVariantMap bare = edited(raw, {"annotations", "3", "number"}, remove);
    bare = edited(bare, {"annotations", "4", "emoji"}, remove);
    const auto loaded = decodeRaw(bare);
    ASSERT_TRUE(loaded);
    // Nothing is dropped here, so the indices are those of `raw`. The sample uses 42 and another
    // emoji, which lets the defaults be told from the stored values.
    EXPECT_EQ(loaded->annotations[3].number, 1);
    EXPECT_EQ(loaded->annotations[4].emoji, QStringLiteral("\U0001F44D"));
}

TEST(TextArchive, RoundTripsRunsAndRefusesDamagedArchives)
{
    const RichText text = styledText();
    ASSERT_EQ(text.runs.size(), 3);
    EXPECT_EQ(TextArchive::decode(TextArchive::encode(text)), text);
    // An empty text has an archive of its own and must come back as an empty text, not as a
    // refusal.
    EXPECT_EQ(TextArchive::decode(TextArchive::encode(RichText())), RichText());
    const RichText plain = RichText::plain(QStringLiteral("one run"), text.runs[1].attributes);
    EXPECT_EQ(TextArchive::decode(TextArchive::encode(plain)), plain);

    // Each damage, applied to the archive's objects (1 is the root string object).
    struct Case {
        const char* name;
        std::function<void(Node& objects)> damage;
    };
    const QList<Case> cases{
        {"string reference out of range",
         [](Node& objects) { *memberOf(objects.items[1], "NSString") = Bplist::uidNode(9999); }},
        {"run past the end of the text",
         [](Node& objects) {
             const quint64 info = *Bplist::uidOf(*memberOf(objects.items[1], "NSAttributeInfo"));
             QByteArray bytes = objects.items[info].value.toByteArray();
             // The first byte is the length of the first run. Raising 8 to 13 makes the runs add
             // up to 26 characters over a text of 21.
             bytes[0] = char(bytes[0] + 5);
             objects.items[info].value = bytes;
             // A node whose value is changed by hand in these cases also has its `stored` emptied;
             // keep the two together when adding a case.
             objects.items[info].stored.clear();
         }},
        {"attribute index out of range",
         [](Node& objects) {
             const quint64 info = *Bplist::uidOf(*memberOf(objects.items[1], "NSAttributeInfo"));
             QByteArray bytes = objects.items[info].value.toByteArray();
             // The second byte is the attribute index of the first run, and three runs cannot need
             // anything near 100 attribute sets.
             bytes[1] = char(100);
             objects.items[info].value = bytes;
             objects.items[info].stored.clear();
         }},
        {"attributes array holding itself",
         [](Node& objects) {
             const quint64 array = *Bplist::uidOf(*memberOf(objects.items[1], "NSAttributes"));
             // A reference loop: following the array's first element leads back to the array. The
             // decoder has to give up here instead of recursing without end.
             memberOf(objects.items[array], "NS.objects")->items[0] = Bplist::uidNode(array);
         }},
        {"root referring to itself",
         [](Node& objects) { *memberOf(objects.items[1], "NSString") = Bplist::uidNode(1); }},
        {"a class outside the allowed ones",
         [](Node& objects) {
             for (Node& object : objects.items) {
                 // Objects without a class name give null and are skipped, so the object that
                 // names NSFont is renamed and the rest of the archive stays intact.
                 if (Node* name = memberOf(object, "$classname");
                     name && name->value == QStringLiteral("NSFont")) {
                     name->value = QStringLiteral("NSSecretThing");
                     name->stored.clear();
                 }
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh tree for each case, so that one damage does not hide behind another.
        Node tree = archiveTree(text);
        c.damage(archiveObjects(tree));
        EXPECT_FALSE(TextArchive::decode(Bplist::write(tree)));
    }
    EXPECT_FALSE(TextArchive::decode(QByteArray()));
    EXPECT_FALSE(TextArchive::decode(QByteArray("bplist00")));
}

TEST(SnapDocument, FilesAreCappedAndWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Just the extension changes, so a picture and its document sit side by side under the same
    // name.
    EXPECT_EQ(SnapDocument::pathFor(dir.filePath("20250101-120000-000.png")),
              dir.filePath("20250101-120000-000.snapdoc"));
    const QString path = dir.filePath("a.snapdoc");
    const QByteArray first = *sampleDocument({docAnnotation(AnnotationKind::pen)}).encode();
    ASSERT_TRUE(SnapDocument::writeFile(path, first));
    const auto read = SnapDocument::read(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->annotations.size(), 1);
    EXPECT_FALSE(SnapDocument::read(dir.filePath("missing.snapdoc")));

    // A write that cannot finish leaves the earlier file as it was (the superuser writes
    // anywhere, so only another user can see it fail).
    if (::geteuid() != 0) {
        // Without write permission on the directory no new file can be created in it, yet the
        // existing file itself stays writable. An implementation that overwrote it in place would
        // therefore succeed and fail this test.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        QString error;
        EXPECT_FALSE(SnapDocument::writeFile(path, QByteArray("other"), &error));
        EXPECT_FALSE(error.isEmpty());
        // Permissions must be given back before the rest runs: the next part creates a file here,
        // and QTemporaryDir has to remove the directory at the end.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile check(path);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), first);
        check.close();
    }

    // A file past the cap is not read at all.
    QFile big(dir.filePath("big.snapdoc"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(first);
    // One byte past the cap is the smallest size that must be refused.
    ASSERT_TRUE(big.resize(SnapDocument::maxFileBytes + 1));
    big.close();
    EXPECT_FALSE(SnapDocument::read(big.fileName()));
}

// The editor resizes a picture up to the framing's largest canvas; the picture such a resize
// left behind must open again with its document.
TEST(SnapDocument, ThePictureOfTheLargestResizeDecodes)
{
    // At 4 bytes a pixel, the full width leaves largestBytes / 4 / largestSide rows. Integer
    // division rounds down, so the picture does not exceed the byte budget.
    const QSize largest(Framing::largestSide,
                        int(Framing::largestBytes / 4 / Framing::largestSide));
    QImage picture(largest, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    const std::optional<QByteArray> bytes = SnapDocument::png(picture);
    ASSERT_TRUE(bytes);
    // Frees the pixels before decoding, so that two pictures of the largest size are not held in
    // memory at once.
    picture = QImage();
    const std::optional<QImage> decoded = SnapDocument::decodePicture(*bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), largest);
}

TEST(SnapDocument, PythonsPlistlibReadsWhatWeWrite)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.snapdoc");
    QList<Annotation> annotations;
    for (AnnotationKind kind : allKinds)
        annotations.append(docAnnotation(kind));
    ASSERT_TRUE(SnapDocument::writeFile(path, *sampleDocument(annotations).encode()));
    // The raw string leaves escapes such as \x89 and \n for Python to interpret. The script
    // follows the archive's references by hand, from $top through $objects to the string and its
    // class, and relies on the sample's default framing and on the order of allKinds.
    const char* script = R"(
import plistlib, sys
with open(sys.argv[1], 'rb') as f:
    doc = plistlib.load(f)
assert doc['version'] == 1 and isinstance(doc['pointScale'], float)
assert doc['picture'][:8] == b'\x89PNG\r\n\x1a\n'
assert doc['framing']['background'] == {'none': {}}
kinds = [a['kind'] for a in doc['annotations']]
assert kinds[0] == 'text' and len(kinds) == 13, kinds
assert doc['annotations'][1]['color'] == '#8040FFFF', doc['annotations'][1]['color']
archive = plistlib.loads(doc['annotations'][0]['text'])
assert archive['$archiver'] == 'NSKeyedArchiver'
objects = archive['$objects']
root = objects[archive['$top']['root'].data]
assert objects[root['NSString'].data] == 'Bonjour le monde\ndéjà'
cls = objects[root['$class'].data]
assert cls['$classname'] == 'NSAttributedString'
print('ok')
)";
    QProcess process;
    // The arguments go to the process as a list without a shell, so the path needs no quoting; the
    // script sees it as sys.argv[1].
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    ASSERT_TRUE(process.waitForFinished(60000));
    // A failed assertion in the script ends it with a nonzero code, and its traceback is added to
    // the test's message.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Printed by the script's last line, so it shows that the checks were run to the end.
    EXPECT_EQ(process.readAllStandardOutput().trimmed(), "ok");
}
