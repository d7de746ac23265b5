/*
 * Turns rich text into a keyed archive in binary property list form and back. The writer grows a
 * flat object table in which parts point at each other by index, then wraps it in the archive's
 * header, so the root's index must be known before its contents are. The reader works in the
 * opposite direction: it checks the header and the class records, then follows references from the
 * root through the text, attribute dictionaries and run list. Damage to that structure makes
 * decoding return nothing, while an unusable attribute value only leaves that attribute unset.
 */
#include "markup/text_archive.h"

#include "platform/binary_property_list.h"
#include "platform/property_list_node.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <map>

namespace {

using platform::PropertyList::Node;
namespace Bplist = platform::BinaryPropertyList;

// The writer and the reader's key comparison share these constants, so changing one also stops
// previously written archives from yielding that attribute.
constexpr char fontKey[] = "NSFont";
constexpr char colorKey[] = "NSColor";
constexpr char paragraphKey[] = "NSParagraphStyle";
constexpr char underlineKey[] = "NSUnderline";
constexpr char strokeColorKey[] = "NSStrokeColor";
constexpr char strokeWidthKey[] = "NSStrokeWidth";

// Every class an archive of rich text may hold.
const QSet<QString>& archiveClasses()
{
    // A class the writer starts to use must be added here too, or decode refuses what encode
    // produced. Some entries, such as NSShadow and NSURL, have no reading code; admitting them
    // lets text that carries them decode with those attributes ignored.
    static const QSet<QString> classes{
        QStringLiteral("NSAttributedString"),
        QStringLiteral("NSMutableAttributedString"),
        QStringLiteral("NSString"),
        QStringLiteral("NSMutableString"),
        QStringLiteral("NSDictionary"),
        QStringLiteral("NSMutableDictionary"),
        QStringLiteral("NSArray"),
        QStringLiteral("NSMutableArray"),
        QStringLiteral("NSFont"),
        QStringLiteral("NSColor"),
        QStringLiteral("NSParagraphStyle"),
        QStringLiteral("NSMutableParagraphStyle"),
        QStringLiteral("NSTextTab"),
        QStringLiteral("NSShadow"),
        QStringLiteral("NSNumber"),
        QStringLiteral("NSURL"),
        QStringLiteral("NSObject"),
    };
    return classes;
}

// The kind stays at the node's default, whereas the dictionary and array helpers below set theirs.
Node scalarNode(QVariant value)
{
    Node node;
    node.value = std::move(value);
    return node;
}

// Keys and items are parallel lists: the item at a position belongs to the key at the same
// position, which is how member() looks values up.
Node dictionaryNode(std::vector<std::pair<QString, Node>> entries)
{
    Node node;
    node.kind = Node::Kind::dictionary;
    for (auto& [key, item] : entries) {
        node.keys.push_back(key);
        node.items.push_back(std::move(item));
    }
    return node;
}

Node arrayNode(std::vector<Node> items)
{
    Node node;
    node.kind = Node::Kind::array;
    node.items = std::move(items);
    return node;
}

QString colourComponent(double value)
{
    return QString::number(value, 'g', 9);
}

// --- writing ---

class ArchiveWriter {
public:
    // Index 0 is taken by the "$null" placeholder that keyed archives reserve for a null
    // reference, so real objects start at 1.
    ArchiveWriter() { objects_.push_back(scalarNode(QStringLiteral("$null"))); }

    // The returned index is the object's reference for good, because the table only grows at its
    // end until finish() takes it.
    quint64 add(Node node)
    {
        objects_.push_back(std::move(node));
        return objects_.size() - 1;
    }

    // Gives the index of the class record for this name, creating it on first use so that ten
    // colours share one record. The chain, from the class up to its root class, matters only on
    // that first call.
    quint64 classOf(const QString& name, const QStringList& chain)
    {
        const auto found = classes_.find(name);
        if (found != classes_.end())
            return found->second;
        std::vector<Node> names;
        for (const QString& entry : chain)
            names.push_back(scalarNode(entry));
        const quint64 index =
            add(dictionaryNode({{QStringLiteral("$classname"), scalarNode(name)},
                                {QStringLiteral("$classes"), arrayNode(std::move(names))}}));
        classes_.emplace(name, index);
        return index;
    }

    quint64 string(const QString& text) { return add(scalarNode(text)); }

    // The components are stored as text in the order red, green, blue, alpha: opaque red becomes
    // "1 0 0 1" followed by a zero byte. Converting to RGB first lets a colour held in another
    // model, such as HSV, be written the same way.
    quint64 colour(const QColor& colour)
    {
        const QColor rgb = colour.toRgb();
        const QString components =
            colourComponent(rgb.redF()) + u' ' + colourComponent(rgb.greenF()) + u' ' +
            colourComponent(rgb.blueF()) + u' ' + colourComponent(rgb.alphaF());
        QByteArray bytes = components.toLatin1();
        bytes.append('\0');
        const quint64 cls = classOf(QStringLiteral("NSColor"),
                                    {QStringLiteral("NSColor"), QStringLiteral("NSObject")});
        // Colour space 1 is one of the two values for which the reader looks under NSRGB, so the
        // number and the key have to agree.
        return add(dictionaryNode({{QStringLiteral("NSColorSpace"), scalarNode(qint64(1))},
                                   {QStringLiteral("NSRGB"), scalarNode(bytes)},
                                   {QStringLiteral("$class"), Bplist::uidNode(cls)}}));
    }

    // The name is an object of its own, reached by reference, while the size sits directly in the
    // font's dictionary. The reader uses just these two and ignores the flags.
    quint64 font(const TextFont& font)
    {
        const quint64 name = string(font.name);
        const quint64 cls = classOf(QStringLiteral("NSFont"),
                                    {QStringLiteral("NSFont"), QStringLiteral("NSObject")});
        return add(dictionaryNode({{QStringLiteral("NSName"), Bplist::uidNode(name)},
                                   {QStringLiteral("NSSize"), scalarNode(font.size)},
                                   {QStringLiteral("NSfFlags"), scalarNode(qint64(16))},
                                   {QStringLiteral("$class"), Bplist::uidNode(cls)}}));
    }

    // The enumerator's number goes into the archive as it is and the reader casts it back, so the
    // numbering of TextAlignment is part of the stored format and has to stay within the reader's
    // 0 to 4.
    quint64 paragraph(TextAlignment alignment)
    {
        const quint64 cls =
            classOf(QStringLiteral("NSMutableParagraphStyle"),
                    {QStringLiteral("NSMutableParagraphStyle"), QStringLiteral("NSParagraphStyle"),
                     QStringLiteral("NSObject")});
        return add(dictionaryNode({{QStringLiteral("NSAlignment"), scalarNode(qint64(alignment))},
                                   {QStringLiteral("$class"), Bplist::uidNode(cls)}}));
    }

    // Writes one attribute dictionary as two parallel lists of references. An attribute that is
    // not set gets no entry at all, which is how it comes back unset rather than as a zero or
    // default value.
    quint64 attributes(const TextAttributes& a)
    {
        std::vector<Node> keys;
        std::vector<Node> values;
        // The value is already in the table when this runs, since its index is the argument; the
        // key string is added after it. The order in the table is irrelevant because both are
        // found by index.
        auto put = [&](const char* key, quint64 value) {
            keys.push_back(Bplist::uidNode(string(QString::fromLatin1(key))));
            values.push_back(Bplist::uidNode(value));
        };
        if (a.font)
            put(fontKey, font(*a.font));
        if (a.foreground)
            put(colorKey, colour(*a.foreground));
        if (a.alignment)
            put(paragraphKey, paragraph(*a.alignment));
        if (a.underline)
            put(underlineKey, add(scalarNode(*a.underline)));
        if (a.strokeColor)
            put(strokeColorKey, colour(*a.strokeColor));
        if (a.strokeWidth)
            put(strokeWidthKey, add(scalarNode(*a.strokeWidth)));
        if (a.vertical)
            put(TextArchive::verticalKey, add(scalarNode(*a.vertical)));
        if (a.background)
            put(TextArchive::backgroundKey, add(scalarNode(*a.background)));
        if (a.backgroundColor)
            put(TextArchive::backgroundColorKey, colour(*a.backgroundColor));
        const quint64 cls = classOf(QStringLiteral("NSDictionary"),
                                    {QStringLiteral("NSDictionary"), QStringLiteral("NSObject")});
        // With no attribute set, both lists are still written, empty, because the reader treats a
        // dictionary lacking either one as damaged.
        return add(dictionaryNode({{QStringLiteral("NS.keys"), arrayNode(std::move(keys))},
                                   {QStringLiteral("NS.objects"), arrayNode(std::move(values))},
                                   {QStringLiteral("$class"), Bplist::uidNode(cls)}}));
    }

    // Has to be the last call on a writer: the object table is moved into the result, and indices
    // handed out earlier no longer refer to anything in it.
    QByteArray finish(quint64 root)
    {
        return Bplist::write(dictionaryNode({
            {QStringLiteral("$version"), scalarNode(qint64(100000))},
            {QStringLiteral("$archiver"), scalarNode(QStringLiteral("NSKeyedArchiver"))},
            {QStringLiteral("$top"),
             dictionaryNode({{QStringLiteral("root"), Bplist::uidNode(root)}})},
            {QStringLiteral("$objects"), arrayNode(std::move(objects_))},
        }));
    }

    // Lets encode() replace the root placeholder. Go through the index at that moment instead of
    // holding a reference, since a later add() may reallocate the table.
    std::vector<Node>& objects() { return objects_; }

private:
    // The position in this list is the number other objects use to refer to an entry.
    std::vector<Node> objects_;
    // Class name to the index of its record in objects_.
    std::map<QString, quint64> classes_;
};

// Writes seven bits per byte, lowest first, with the top bit set while more bytes follow: 300
// becomes AC 02.
void appendVarint(QByteArray& out, quint64 value)
{
    // The test comes at the end so that 0 still produces one byte; attribute index 0 occurs in
    // every run list.
    do {
        quint8 byte = value & 0x7F;
        value >>= 7;
        if (value != 0)
            byte |= 0x80;
        out.append(char(byte));
    } while (value != 0);
}

// --- reading ---

class ArchiveReader {
public:
    explicit ArchiveReader(const Node& root) : root_(root) {}

    // Checks the outer layout before looking at any object: the archiver's name, a "$top"
    // dictionary and an "$objects" array.
    std::optional<RichText> read()
    {
        if (root_.kind != Node::Kind::dictionary)
            return std::nullopt;
        const Node* archiver = member(root_, "$archiver");
        const Node* top = member(root_, "$top");
        const Node* objects = member(root_, "$objects");
        if (!archiver || archiver->value.toString() != QLatin1String("NSKeyedArchiver") ||
            archiver->value.typeId() != QMetaType::QString || !top || !objects ||
            objects->kind != Node::Kind::array || top->kind != Node::Kind::dictionary)
            return std::nullopt;
        // This has to be set before the class check and before any Entered is built, as both go
        // through the pointer.
        objects_ = &objects->items;
        // One class outside the list rejects the archive as a whole, before any object is
        // interpreted.
        if (!classesAllowed())
            return std::nullopt;
        const Node* rootRef = member(*top, "root");
        if (!rootRef)
            return std::nullopt;
        const std::optional<quint64> rootIndex = Bplist::uidOf(*rootRef);
        if (!rootIndex)
            return std::nullopt;
        return attributedString(*rootIndex);
    }

private:
    // Guards one object being read: its reference in range and not already being read.
    class Entered {
    public:
        Entered(ArchiveReader& reader, quint64 index) : reader_(reader), index_(index)
        {
            // The order of the tests counts. The range and cycle tests come first, so a refused
            // reference costs no budget; once the budget of 1,048,576 entries is used up, further
            // entries fail.
            ok_ = index < reader.objects_->size() && !reader.reading_.contains(index) &&
                  --reader.budget_ >= 0;
            if (ok_)
                reader.reading_.insert(index);
        }
        ~Entered()
        {
            // Only the guard that set the mark clears it. A guard refused because its object is
            // already being read must leave the outer guard's mark in place, or a cycle would get
            // through on the next attempt.
            if (ok_)
                reader_.reading_.remove(index_);
        }
        // A copy would clear the mark a second time, possibly while the object is still being
        // read.
        Entered(const Entered&) = delete;
        Entered& operator=(const Entered&) = delete;
        explicit operator bool() const { return ok_; }
        // Valid only after the guard has tested true; otherwise the index may lie outside the
        // table.
        const Node& node() const { return reader_.objects_->at(index_); }

    private:
        ArchiveReader& reader_;
        quint64 index_;
        bool ok_ = false;
    };

    // Gives null for a missing key and also for a node that is not a dictionary, so callers can
    // ask without checking the kind first. If a key occurs twice, the first one counts.
    static const Node* member(const Node& dictionary, const char* key)
    {
        if (dictionary.kind != Node::Kind::dictionary)
            return nullptr;
        for (std::size_t i = 0; i < dictionary.keys.size(); ++i) {
            if (dictionary.keys[i] == QLatin1String(key))
                return &dictionary.items[i];
        }
        return nullptr;
    }

    // A missing key and a value that is no reference give the same empty result. The index is not
    // range-checked here; Entered does that when the object is read.
    std::optional<quint64> reference(const Node& dictionary, const char* key) const
    {
        const Node* ref = member(dictionary, key);
        return ref ? Bplist::uidOf(*ref) : std::nullopt;
    }

    // Every class record in the archive names an admitted class.
    bool classesAllowed() const
    {
        // Goes through the whole table, so a record that the root never leads to is checked as
        // well. Objects without "$classname" are passed over.
        for (const Node& object : *objects_) {
            const Node* name = member(object, "$classname");
            if (!name)
                continue;
            if (name->value.typeId() != QMetaType::QString ||
                !archiveClasses().contains(name->value.toString()))
                return false;
        }
        return true;
    }

    // The class name of an object, through its "$class" reference.
    QString classOf(const Node& object)
    {
        // Any failure gives an empty name, which matches none of the names callers compare with,
        // so an object without a usable class is refused like one of the wrong class.
        const std::optional<quint64> ref = reference(object, "$class");
        if (!ref)
            return {};
        Entered cls(*this, *ref);
        if (!cls)
            return {};
        const Node* name = member(cls.node(), "$classname");
        return name && name->value.typeId() == QMetaType::QString ? name->value.toString()
                                                                  : QString();
    }

    // Accepts a bare string, as this writer stores them, or a string object holding its text under
    // NS.string or, failing that, as UTF-8 under NS.bytes.
    std::optional<QString> string(quint64 index)
    {
        Entered entry(*this, index);
        if (!entry)
            return std::nullopt;
        const Node& node = entry.node();
        if (node.kind == Node::Kind::scalar && node.value.typeId() == QMetaType::QString)
            return node.value.toString();
        const QString cls = classOf(node);
        if (cls != QLatin1String("NSString") && cls != QLatin1String("NSMutableString"))
            return std::nullopt;
        const Node* text = member(node, "NS.string");
        if (text && text->value.typeId() == QMetaType::QString)
            return text->value.toString();
        const Node* bytes = member(node, "NS.bytes");
        if (bytes && bytes->value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(bytes->value.toByteArray());
        return std::nullopt;
    }

    std::optional<double> number(quint64 index)
    {
        Entered entry(*this, index);
        if (!entry)
            return std::nullopt;
        const Node& node = entry.node();
        if (node.kind != Node::Kind::scalar)
            return std::nullopt;
        // The type is checked before converting because a QVariant holding the text "12" would
        // also convert to a number. Booleans count as 0 or 1.
        switch (node.value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Bool: {
            const double value = node.value.toDouble();
            return std::isfinite(value) ? std::optional(value) : std::nullopt;
        }
        default:
            return std::nullopt;
        }
    }

    std::optional<qint64> integer(quint64 index)
    {
        const std::optional<double> value = number(index);
        // Whole numbers up to 1e15 lie below 2^53, so a double holds them exactly and the cast
        // cannot overflow. 3.0 gives 3, while 3.5 gives nothing.
        if (!value || std::trunc(*value) != *value || std::abs(*value) > 1e15)
            return std::nullopt;
        return qint64(*value);
    }

    // The references of an NSArray, or of an NSDictionary's keys and objects.
    std::optional<std::vector<quint64>> references(const Node& array)
    {
        // One bad item fails the whole list. Skipping it would shift the later ones and pair keys
        // with the wrong values.
        if (array.kind != Node::Kind::array)
            return std::nullopt;
        std::vector<quint64> refs;
        for (const Node& item : array.items) {
            const std::optional<quint64> ref = Bplist::uidOf(item);
            if (!ref || *ref >= objects_->size())
                return std::nullopt;
            refs.push_back(*ref);
        }
        return refs;
    }

    // Returns indices only; the caller reads the items after the guard on the array has been
    // released.
    std::optional<std::vector<quint64>> arrayItems(quint64 index)
    {
        Entered entry(*this, index);
        if (!entry)
            return std::nullopt;
        const QString cls = classOf(entry.node());
        if (cls != QLatin1String("NSArray") && cls != QLatin1String("NSMutableArray"))
            return std::nullopt;
        const Node* items = member(entry.node(), "NS.objects");
        return items ? references(*items) : std::nullopt;
    }

    std::optional<QColor> colour(quint64 index)
    {
        Entered entry(*this, index);
        if (!entry || classOf(entry.node()) != QLatin1String("NSColor"))
            return std::nullopt;
        const Node& node = entry.node();
        const Node* space = member(node, "NSColorSpace");
        if (!space)
            return std::nullopt;
        bool ok = false;
        // The colour space decides which key holds the components and how many are expected: three
        // or four for RGB and for NSComponents, one or two for NSWhite, the last one being an
        // optional alpha.
        const qint64 kind = space->value.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        const char* key = kind == 1 || kind == 2   ? "NSRGB"
                          : kind == 3 || kind == 4 ? "NSWhite"
                                                   : "NSComponents";
        const Node* bytes = member(node, key);
        if (!bytes || bytes->value.typeId() != QMetaType::QByteArray)
            return std::nullopt;
        QByteArray text = bytes->value.toByteArray();
        // The text may end in a zero byte, as the writer's does; that byte and anything after it
        // are dropped before the numbers are parsed.
        const qsizetype nul = text.indexOf('\0');
        if (nul >= 0)
            text.truncate(nul);
        std::vector<double> parts;
        // Collapsing whitespace first keeps doubled spaces from yielding empty parts. An empty
        // text still yields one empty part, which fails to convert and so refuses the colour.
        for (const QByteArray& part : text.simplified().split(' ')) {
            const double value = part.toDouble(&ok);
            if (!ok || !std::isfinite(value))
                return std::nullopt;
            // Components outside the range are pulled in rather than refused: 1.2 becomes 1 and
            // -0.1 becomes 0.
            parts.push_back(std::clamp(value, 0.0, 1.0));
        }
        // A single grey value fills all three channels, so "0.5" gives mid grey with alpha 1.
        if (kind == 3 || kind == 4) {
            if (parts.empty() || parts.size() > 2)
                return std::nullopt;
            return QColor::fromRgbF(float(parts[0]), float(parts[0]), float(parts[0]),
                                    float(parts.size() > 1 ? parts[1] : 1.0));
        }
        if (parts.size() < 3 || parts.size() > 4)
            return std::nullopt;
        return QColor::fromRgbF(float(parts[0]), float(parts[1]), float(parts[2]),
                                float(parts.size() > 3 ? parts[3] : 1.0));
    }

    std::optional<TextFont> font(quint64 index)
    {
        Entered entry(*this, index);
        if (!entry || classOf(entry.node()) != QLatin1String("NSFont"))
            return std::nullopt;
        const std::optional<quint64> nameRef = reference(entry.node(), "NSName");
        const Node* size = member(entry.node(), "NSSize");
        if (!nameRef || !size)
            return std::nullopt;
        const std::optional<QString> name = string(*nameRef);
        bool ok = false;
        const double points = size->value.toDouble(&ok);
        // A size of 0 is accepted, as is anything up to 10000; a negative or larger size, or an
        // empty name, leaves the font unset.
        if (!name || name->isEmpty() || !ok || !std::isfinite(points) || points < 0 ||
            points > 10000)
            return std::nullopt;
        return TextFont{*name, points};
    }

    // Two kinds of failure differ here. An object that is no paragraph style leaves the alignment
    // unset, while a paragraph style with a missing or unusable alignment counts as natural.
    std::optional<TextAlignment> alignment(quint64 index)
    {
        Entered entry(*this, index);
        if (!entry)
            return std::nullopt;
        const QString cls = classOf(entry.node());
        if (cls != QLatin1String("NSParagraphStyle") &&
            cls != QLatin1String("NSMutableParagraphStyle"))
            return std::nullopt;
        const Node* value = member(entry.node(), "NSAlignment");
        if (!value)
            return TextAlignment::natural;
        bool ok = false;
        const qint64 number = value->value.toLongLong(&ok);
        // The range test has to precede the cast below, which would otherwise produce a value that
        // is no alignment.
        if (!ok || number < 0 || number > 4)
            return TextAlignment::natural;
        return TextAlignment(number);
    }

    // One attribute dictionary; false when it is damaged.
    bool attributes(quint64 index, TextAttributes& out)
    {
        Entered entry(*this, index);
        if (!entry)
            return false;
        const QString cls = classOf(entry.node());
        if (cls != QLatin1String("NSDictionary") && cls != QLatin1String("NSMutableDictionary"))
            return false;
        const Node* keysNode = member(entry.node(), "NS.keys");
        const Node* valuesNode = member(entry.node(), "NS.objects");
        if (!keysNode || !valuesNode)
            return false;
        const auto keys = references(*keysNode);
        const auto values = references(*valuesNode);
        // Keys and values are paired by position, so lists of different lengths cannot be matched
        // up.
        if (!keys || !values || keys->size() != values->size())
            return false;
        for (std::size_t i = 0; i < keys->size(); ++i) {
            // A key that cannot be read as text damages the dictionary, but a readable key that
            // none of the branches knows is skipped. If a key occurs twice, the later value wins,
            // even when it is unusable and clears the earlier one.
            const std::optional<QString> key = string((*keys)[i]);
            if (!key)
                return false;
            const quint64 value = (*values)[i];
            // A value of the wrong kind leaves that attribute unset.
            if (*key == QLatin1String(fontKey)) {
                out.font = font(value);
            } else if (*key == QLatin1String(colorKey)) {
                out.foreground = colour(value);
            } else if (*key == QLatin1String(paragraphKey)) {
                out.alignment = alignment(value);
            } else if (*key == QLatin1String(underlineKey)) {
                out.underline = integer(value);
            } else if (*key == QLatin1String(strokeColorKey)) {
                out.strokeColor = colour(value);
            } else if (*key == QLatin1String(strokeWidthKey)) {
                out.strokeWidth = number(value);
            } else if (*key == QLatin1String(TextArchive::verticalKey)) {
                out.vertical = number(value);
            } else if (*key == QLatin1String(TextArchive::backgroundKey)) {
                out.background = integer(value);
            } else if (*key == QLatin1String(TextArchive::backgroundColorKey)) {
                out.backgroundColor = colour(value);
            }
        }
        return true;
    }

    // Handles the three layouts encode() writes: text without attributes, one dictionary for all
    // of it, and an array of dictionaries with a run list that points into it.
    std::optional<RichText> attributedString(quint64 index)
    {
        Entered entry(*this, index);
        if (!entry)
            return std::nullopt;
        const Node& node = entry.node();
        const QString cls = classOf(node);
        if (cls != QLatin1String("NSAttributedString") &&
            cls != QLatin1String("NSMutableAttributedString"))
            return std::nullopt;
        const std::optional<quint64> stringRef = reference(node, "NSString");
        if (!stringRef)
            return std::nullopt;
        const std::optional<QString> text = string(*stringRef);
        if (!text)
            return std::nullopt;
        RichText rich;
        rich.text = *text;
        const std::optional<quint64> attributesRef = reference(node, "NSAttributes");
        // Missing attributes are fine for empty text or when there is no run list either. A run
        // list with no dictionaries to point to means the archive is damaged.
        if (!attributesRef)
            return rich.text.isEmpty() || !member(node, "NSAttributeInfo")
                       ? std::optional(RichText::plain(*text))
                       : std::nullopt;
        const std::optional<quint64> infoRef = reference(node, "NSAttributeInfo");
        if (!infoRef) {
            // One dictionary for the whole text.
            TextAttributes whole;
            if (!attributes(*attributesRef, whole))
                return std::nullopt;
            return RichText::plain(*text, whole);
        }
        const std::optional<std::vector<quint64>> dictionaries = arrayItems(*attributesRef);
        if (!dictionaries)
            return std::nullopt;
        // The dictionaries are decoded once up front and copied into the runs, so a dictionary
        // used by many runs is not read again for each of them.
        std::vector<TextAttributes> table(dictionaries->size());
        for (std::size_t i = 0; i < dictionaries->size(); ++i) {
            if (!attributes((*dictionaries)[i], table[i]))
                return std::nullopt;
        }
        QByteArray info;
        {
            Entered infoEntry(*this, *infoRef);
            if (!infoEntry || infoEntry.node().value.typeId() != QMetaType::QByteArray)
                return std::nullopt;
            info = infoEntry.node().value.toByteArray();
        }
        // Pairs of (run length, attribute index), each a little-endian base-128 number.
        qsizetype at = 0;
        // Reads one number and moves past it; AC 02 gives 44 + 2 * 128 = 300. At most nine bytes
        // are taken, 63 bits, so the shift stays within the 64-bit value. Data that ends in
        // mid-number, or a ninth byte that still announces another, fails.
        auto next = [&](quint64& value) {
            value = 0;
            for (int shift = 0; shift < 63; shift += 7) {
                if (at >= info.size())
                    return false;
                const auto byte = quint8(info.at(at++));
                value |= quint64(byte & 0x7F) << shift;
                if (!(byte & 0x80))
                    return true;
            }
            return false;
        };
        // Text units assigned to runs so far, counted in UTF-16 units like the size of the
        // QString.
        qsizetype covered = 0;
        while (at < info.size()) {
            quint64 length = 0;
            quint64 which = 0;
            // The length is compared with what is left of the text instead of being added first,
            // so a huge length cannot overflow. This also keeps the remainder from going negative
            // in the next round.
            if (!next(length) || !next(which) || which >= table.size() ||
                length > quint64(rich.text.size() - covered))
                return std::nullopt;
            rich.runs.append({qsizetype(length), table[which]});
            covered += qsizetype(length);
        }
        // The runs must cover the text exactly: for five units, runs of 3 and 1 are refused.
        if (covered != rich.text.size())
            return std::nullopt;
        rich.normalise();
        return rich;
    }

    // Held by reference, so the parsed tree has to outlive the reader.
    const Node& root_;
    // Points into the tree behind root_; null until read() has checked the header.
    const std::vector<Node>* objects_ = nullptr;
    // Indices of the objects being read at this moment, not of those already done. A font or class
    // record shared by several objects can therefore be read again, while a reference back to an
    // enclosing object is refused.
    QSet<quint64> reading_;
    // Objects read in all; each is read a bounded number of times.
    qint64 budget_ = 1 << 20;
};

} // namespace

namespace TextArchive {

// The number of runs picks the layout: none writes the text alone, one writes a single dictionary,
// and more write an array plus a run list.
QByteArray encode(const RichText& text)
{
    ArchiveWriter writer;
    // The root first, filled in once its parts are known.
    const quint64 root = writer.add(Node());
    const quint64 string = writer.string(text.text);
    std::vector<std::pair<QString, Node>> entries{
        {QStringLiteral("NSString"), Bplist::uidNode(string)}};
    // The length of a single run is not stored, and decoding applies its attributes to the whole
    // text, so that run is expected to span all of it.
    if (text.runs.size() == 1) {
        entries.emplace_back(QStringLiteral("NSAttributes"),
                             Bplist::uidNode(writer.attributes(text.runs.first().attributes)));
    } else if (text.runs.size() > 1) {
        std::vector<Node> dictionaries;
        QByteArray info;
        QList<TextAttributes> table;
        for (const TextRun& run : text.runs) {
            // Equal attributes share one dictionary. Runs of 3, 2 and 4 units where the first and
            // last look alike give two dictionaries and the list 3 0, 2 1, 4 0.
            qsizetype which = table.indexOf(run.attributes);
            if (which < 0) {
                which = table.size();
                table.append(run.attributes);
                // Appended in step with the table, so an index into one is also the index into the
                // other.
                dictionaries.push_back(Bplist::uidNode(writer.attributes(run.attributes)));
            }
            // Length first, then index, the order in which the reader takes them.
            appendVarint(info, quint64(run.length));
            appendVarint(info, quint64(which));
        }
        const quint64 cls = writer.classOf(QStringLiteral("NSArray"),
                                           {QStringLiteral("NSArray"), QStringLiteral("NSObject")});
        const quint64 array = writer.add(
            dictionaryNode({{QStringLiteral("NS.objects"), arrayNode(std::move(dictionaries))},
                            {QStringLiteral("$class"), Bplist::uidNode(cls)}}));
        entries.emplace_back(QStringLiteral("NSAttributes"), Bplist::uidNode(array));
        entries.emplace_back(QStringLiteral("NSAttributeInfo"),
                             Bplist::uidNode(writer.add(scalarNode(info))));
    }
    const quint64 cls =
        writer.classOf(QStringLiteral("NSAttributedString"),
                       {QStringLiteral("NSAttributedString"), QStringLiteral("NSObject")});
    entries.emplace_back(QStringLiteral("$class"), Bplist::uidNode(cls));
    // The placeholder is replaced only now, when the indices of all parts are known; references to
    // the root stay valid because its index does not change.
    writer.objects()[root] = dictionaryNode(std::move(entries));
    return writer.finish(root);
}

// Gives nothing both for data that is no readable property list and for a list that is no rich
// text archive. The parsed tree is a local here, so it lives through the whole read.
std::optional<RichText> decode(const QByteArray& data)
{
    const std::optional<Node> root = Bplist::read(data);
    if (!root)
        return std::nullopt;
    return ArchiveReader(*root).read();
}

} // namespace TextArchive
