/*
 * Converts property lists between bytes and QVariant by way of a tree of nodes. Reading builds the
 * tree with the binary reader or, for XML, with libplist, and then derives the QVariant form from
 * it; writing goes the other way. A decoded document keeps both forms, so encoding over it can
 * reuse the nodes whose values are unchanged and carry along those that QVariant cannot express.
 * The conversions into nodes count depth from 1 at the root, and a failure anywhere inside fails
 * the whole conversion.
 */
#include "platform/property_list.h"

#include "platform/binary_property_list.h"
#include "platform/property_list_node.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace platform::PropertyList {

namespace {

namespace Binary = BinaryPropertyList;

// Frees a node together with all its children, so it may own only a root or a node not yet
// attached to a parent.
struct PlistDeleter {
    void operator()(void* node) const { plist_free(static_cast<plist_t>(node)); }
};
using Plist = std::unique_ptr<void, PlistDeleter>;

// For the dictionary keys and XML text that libplist allocates with malloc, which delete must not
// release.
struct MallocDeleter {
    void operator()(char* text) const { std::free(text); }
};
using MallocText = std::unique_ptr<char, MallocDeleter>;

// The integer types a property list accepts here; the char types are left out, so fromValue
// refuses them.
bool isInteger(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Expects an integer type. It tells which of toULongLong and toLongLong reads the value without
// changing it.
bool isUnsigned(int typeId)
{
    return typeId == QMetaType::UInt || typeId == QMetaType::ULong ||
           typeId == QMetaType::ULongLong || typeId == QMetaType::UShort;
}

// --- From QVariant values to nodes -----------------------------------------------------------

std::optional<Node> fromValue(const QVariant& value, int depth)
{
    const int type = value.typeId();
    Node node;
    // Tested by its registered type id. Its entries keep the order given, while the QVariantMap
    // branch below yields them sorted by key.
    if (type == qMetaTypeId<OrderedDictionary>()) {
        // Only containers check the depth: a container at depth 256 is accepted, and so are the
        // scalars in it, which arrive here with depth 257.
        if (depth > maxDepth)
            return std::nullopt;
        node.kind = Node::Kind::dictionary;
        for (const auto& [key, entry] : value.value<OrderedDictionary>().entries) {
            auto item = fromValue(entry, depth + 1);
            if (!item)
                return std::nullopt;
            node.keys.push_back(key);
            node.items.push_back(std::move(*item));
        }
        return node;
    }
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList ||
        type == QMetaType::QVariantMap) {
        if (depth > maxDepth)
            return std::nullopt;
        if (type == QMetaType::QVariantMap) {
            node.kind = Node::Kind::dictionary;
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) {
                auto item = fromValue(it.value(), depth + 1);
                if (!item)
                    return std::nullopt;
                node.keys.push_back(it.key());
                node.items.push_back(std::move(*item));
            }
        } else {
            node.kind = Node::Kind::array;
            for (const QVariant& element : value.toList()) {
                auto item = fromValue(element, depth + 1);
                if (!item)
                    return std::nullopt;
                node.items.push_back(std::move(*item));
            }
        }
        return node;
    }
    if (type == QMetaType::QDateTime) {
        const QDateTime date = value.toDateTime();
        // A valid QDateTime can still lie outside the range a property list date can be read back
        // from, so the date is taken to seconds and back as a test.
        if (!date.isValid() || !Binary::dateAt(Binary::secondsOf(date)).isValid())
            return std::nullopt;
    } else if (type != QMetaType::QString && type != QMetaType::Bool && !isInteger(type) &&
               type != QMetaType::Double && type != QMetaType::Float &&
               type != QMetaType::QByteArray) {
        return std::nullopt;
    }
    // `stored` stays empty, because a value that comes from QVariant has no original bytes to
    // reuse.
    node.value = value;
    return node;
}

// --- From nodes to QVariant values -----------------------------------------------------------

// The QVariant form of a node; invalid for what has none. Items without one are skipped.
QVariant toValue(const Node& node, bool* skipped = nullptr)
{
    switch (node.kind) {
    case Node::Kind::scalar:
        // The flag is only ever set, never cleared, so one variable gathers the result of the
        // whole recursion.
        if (!node.value.isValid() && skipped)
            *skipped = true;
        return node.value;
    case Node::Kind::set:
        // A set is skipped whole, even when its items would have a QVariant form.
        if (skipped)
            *skipped = true;
        return {};
    case Node::Kind::array: {
        QVariantList list;
        list.reserve(static_cast<qsizetype>(node.items.size()));
        // Skipped items leave no gap: a stored list of 1, a UID and 3 becomes a list of 1 and 3.
        for (const Node& item : node.items) {
            QVariant value = toValue(item, skipped);
            if (value.isValid())
                list.append(std::move(value));
        }
        return list;
    }
    case Node::Kind::dictionary: {
        QVariantMap map;
        // When a key occurs twice, the later item that has a QVariant form wins.
        for (size_t i = 0; i < node.items.size(); ++i) {
            QVariant value = toValue(node.items[i], skipped);
            if (value.isValid())
                map.insert(node.keys[i], std::move(value));
        }
        return map;
    }
    }
    return {};
}

// Whether two property-list values are the same value of the same kind: 1 and 1.0 differ,
// an int and a qint64 of one value do not; reals compare bit for bit; dates by their instant.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Invalid means "no QVariant form", so two invalid values do not count as equal and such a
    // node is never taken for a match.
    if (!a.isValid() || !b.isValid())
        return false;
    const int ta = a.typeId();
    const int tb = b.typeId();
    if (isInteger(ta) || isInteger(tb)) {
        if (!isInteger(ta) || !isInteger(tb))
            return false;
        // Values above the qint64 maximum are told apart first. Otherwise the unsigned
        // 9223372036854775808 would wrap to the lowest qint64 and seem equal to it.
        const bool bigA =
            isUnsigned(ta) && a.toULongLong() > quint64(std::numeric_limits<qint64>::max());
        const bool bigB =
            isUnsigned(tb) && b.toULongLong() > quint64(std::numeric_limits<qint64>::max());
        return bigA == bigB &&
               (bigA ? a.toULongLong() == b.toULongLong() : a.toLongLong() == b.toLongLong());
    }
    const auto isReal = [](int t) { return t == QMetaType::Double || t == QMetaType::Float; };
    if (isReal(ta) || isReal(tb)) {
        // Comparing bits makes 0.0 and -0.0 differ and lets a NaN equal an identical NaN. Floats
        // are widened first, so 0.1f differs from the double 0.1.
        return isReal(ta) && isReal(tb) &&
               std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    }
    const auto isList = [](int t) {
        return t == QMetaType::QVariantList || t == QMetaType::QStringList;
    };
    if (isList(ta) || isList(tb)) {
        if (!isList(ta) || !isList(tb))
            return false;
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        // With both end iterators given, std::equal also returns false for lists of different
        // lengths.
        return std::equal(la.begin(), la.end(), lb.begin(), lb.end(), sameValue);
    }
    if (ta != tb)
        return false;
    if (ta == QMetaType::QVariantMap) {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        // Both maps iterate in key order and have the same size, so walking them side by side
        // compares matching keys.
        for (auto ia = ma.begin(), ib = mb.begin(); ia != ma.end(); ++ia, ++ib) {
            if (ia.key() != ib.key() || !sameValue(ia.value(), ib.value()))
                return false;
        }
        return true;
    }
    return a == b;
}

// The node for `value` written where `previous` was read: `previous` itself when it holds the
// same value; for two dictionaries, each key merged alone, keeping the keys `previous` holds
// without a QVariant form (unless `dropped` names them); otherwise a new node.
std::optional<Node> over(const QVariant& value, const Node* previous, int depth,
                         const QSet<QString>& dropped = {})
{
    if (!previous)
        return fromValue(value, depth);
    // Equality is judged on the QVariant form, so a stored list of 1, a UID and 3 matches a new
    // list of 1 and 3 and is kept with its UID. With keys to drop, the node cannot be reused
    // whole, and the merge below decides key by key.
    if (dropped.isEmpty() && sameValue(toValue(*previous), value)) {
        // Reuse does not bypass validation: what fromValue refuses is refused here too.
        if (!fromValue(value, depth))
            return std::nullopt;
        return *previous;
    }
    // Only dictionaries merge. A changed list is built anew, which loses any items it held without
    // a QVariant form.
    if (value.typeId() != QMetaType::QVariantMap || previous->kind != Node::Kind::dictionary)
        return fromValue(value, depth);
    if (depth > maxDepth)
        return std::nullopt;

    // The pointers lead into `previous`, which stays unchanged while they are used. For a repeated
    // key the last item is the one found.
    QHash<QString, const Node*> before;
    for (size_t i = 0; i < previous->items.size(); ++i)
        before.insert(previous->keys[i], &previous->items[i]);
    Node node;
    node.kind = Node::Kind::dictionary;
    const QVariantMap map = value.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        // A key that is new has a null previous node and is built from its value alone. `dropped`
        // is not passed down, so it affects the top level only.
        auto item = over(it.value(), before.value(it.key()), depth + 1);
        if (!item)
            return std::nullopt;
        node.keys.push_back(it.key());
        node.items.push_back(std::move(*item));
    }
    // An absent key that had a QVariant form was removed by the caller and stays removed; one
    // without a form was never shown, so its absence says nothing and it is kept. Stored a=1,
    // b=UID, c=2 with the new value a=1 gives a, then b, and no c.
    for (size_t i = 0; i < previous->items.size(); ++i) {
        const QString& key = previous->keys[i];
        if (!map.contains(key) && !dropped.contains(key) &&
            !toValue(previous->items[i]).isValid()) {
            node.keys.push_back(key);
            node.items.push_back(previous->items[i]);
        }
    }
    return node;
}

// --- XML, through libplist ----------------------------------------------------------------------

// Whether elements nest no deeper than `limit` in XML text. Comments, processing instructions
// and character data are passed over; a tag is anything else between '<' and '>'.
bool xmlNestsWithin(const QByteArray& text, int limit)
{
    int depth = 0;
    qsizetype at = 0;
    const auto skipPast = [&](const char* end) {
        const qsizetype found = text.indexOf(end, at);
        // A missing end marker moves to the end of the text, which finishes the loop.
        at = found < 0 ? text.size() : found + qsizetype(std::strlen(end));
    };
    while ((at = text.indexOf('<', at)) >= 0) {
        const QByteArrayView rest = QByteArrayView(text).sliced(at);
        // Comments and CDATA sections come before the general "<!" case, because they may contain
        // '>' before their real end.
        if (rest.startsWith("<!--")) {
            skipPast("-->");
        } else if (rest.startsWith("<![CDATA[")) {
            skipPast("]]>");
        } else if (rest.startsWith("</")) {
            --depth;
            skipPast(">");
        } else if (rest.startsWith("<?") || rest.startsWith("<!")) {
            skipPast(">");
        } else {
            const qsizetype close = text.indexOf('>', at);
            if (close < 0)
                return true; // not well formed; the parser refuses it
            // A self-closing tag adds no level; the increment runs only for an opening tag. With a
            // limit of 2, a third element opened inside two others returns false.
            if (text[close - 1] != '/' && ++depth > limit)
                return false;
            at = close + 1;
        }
    }
    return true;
}

// A binary UID object, so that a UID read from XML can be written back.
QByteArray uidObject(quint64 uid)
{
    // The size doubles through 1, 2, 4 and 8 bytes until the number fits. Stopping at 8 also keeps
    // the shift below 64 bits, beyond which it would be undefined.
    int size = 1;
    while (size < 8 && (uid >> (8 * size)) != 0)
        size *= 2;
    // The low bits of the marker hold the size less one, and the number follows with its highest
    // byte first: 300 needs two bytes and gives 0x81 0x01 0x2C.
    QByteArray bytes(1, char(0x80 | (size - 1)));
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(char((uid >> shift) & 0xFF));
    return bytes;
}

// Copies a libplist tree into `out` without taking ownership of it. `budget` is shared by the
// whole recursion and falls by one for each node; on false, `out` may be half filled and must be
// discarded.
bool fromPlist(plist_t plist, int depth, int& budget, Node& out)
{
    if (--budget < 0)
        return false;
    switch (plist_get_node_type(plist)) {
    case PLIST_BOOLEAN: {
        uint8_t flag = 0;
        plist_get_bool_val(plist, &flag);
        out.value = QVariant(flag != 0);
        return true;
    }
    case PLIST_UINT: {
        // XML integers: negative ones come as their two's complement.
        uint64_t number = 0;
        plist_get_uint_val(plist, &number);
        out.value = QVariant(static_cast<qint64>(number));
        return true;
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(plist, &number);
        out.value = QVariant(number);
        return true;
    }
    case PLIST_STRING: {
        // By pointer and length: the string may hold U+0000.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(plist, &length);
        out.value = QVariant(QString::fromUtf8(text, text ? static_cast<qsizetype>(length) : 0));
        return true;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(plist, &length);
        // The pointer still belongs to the libplist node, so the bytes are copied.
        out.value = QVariant(QByteArray(bytes, bytes ? static_cast<qsizetype>(length) : 0));
        return true;
    }
    case PLIST_DATE: {
        int32_t sec = 0;
        int32_t usec = 0;
        plist_get_date_val(plist, &sec, &usec);
        out.value = Binary::dateAt(double(sec) + double(usec) / 1e6);
        return true;
    }
    case PLIST_UID: {
        uint64_t uid = 0;
        plist_get_uid_val(plist, &uid);
        // `value` is left invalid, so toValue skips the UID and reports it, while the stored bytes
        // let the binary writer put it back.
        out.stored = uidObject(uid);
        return true;
    }
    case PLIST_ARRAY: {
        if (depth > maxDepth)
            return false;
        out.kind = Node::Kind::array;
        const uint32_t count = plist_array_get_size(plist);
        for (uint32_t i = 0; i < count; ++i) {
            out.items.emplace_back();
            // The reference to the last item stays valid during the call, since the recursion adds
            // only to that item's own vectors.
            if (!fromPlist(plist_array_get_item(plist, i), depth + 1, budget, out.items.back()))
                return false;
        }
        return true;
    }
    case PLIST_DICT: {
        if (depth > maxDepth)
            return false;
        out.kind = Node::Kind::dictionary;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(plist, &iter);
        // The iterator is a malloc block apart from the tree, so it needs its own guard for the
        // early returns.
        std::unique_ptr<void, decltype(&std::free)> iterGuard(iter, &std::free);
        while (true) {
            char* rawKey = nullptr;
            plist_t child = nullptr;
            plist_dict_next_item(plist, iter, &rawKey, &child);
            MallocText key(rawKey);
            // A null child marks the end of the dictionary; it is the loop's only successful way
            // out.
            if (!child)
                return true;
            out.keys.push_back(QString::fromUtf8(key.get()));
            out.items.emplace_back();
            if (!fromPlist(child, depth + 1, budget, out.items.back()))
                return false;
        }
    }
    // A node of any other type makes the whole document unreadable rather than being skipped.
    default:
        return false;
    }
}

// The nesting is measured on the raw text first, so libplist never parses text that fails the
// test.
std::optional<Node> readXml(const QByteArray& data)
{
    // The root's <plist> element and a scalar's own element add two levels to the containers.
    if (!xmlNestsWithin(data, maxDepth + 2))
        return std::nullopt;
    plist_t raw = nullptr;
    plist_from_xml(data.constData(), static_cast<uint32_t>(data.size()), &raw);
    // Takes ownership at once, so every return below frees the tree; null here means the parse
    // failed.
    Plist root(raw);
    if (!root)
        return std::nullopt;
    Node node;
    int budget = Binary::maxNodes;
    if (!fromPlist(root.get(), 1, budget, node))
        return std::nullopt;
    return node;
}

// The result has no parent yet: the caller either owns it or hands it to a container.
Plist toPlist(const Node& node)
{
    switch (node.kind) {
    case Node::Kind::array:
    case Node::Kind::set: {
        Plist array(plist_new_array());
        // release() passes the child to the array, which frees it later; keeping ownership here
        // too would free it twice.
        for (const Node& item : node.items)
            plist_array_append_item(array.get(), toPlist(item).release());
        return array;
    }
    case Node::Kind::dictionary: {
        Plist dict(plist_new_dict());
        for (size_t i = 0; i < node.items.size(); ++i)
            plist_dict_set_item(dict.get(), node.keys[i].toUtf8().constData(),
                                toPlist(node.items[i]).release());
        return dict;
    }
    case Node::Kind::scalar:
        break;
    }
    const QVariant& value = node.value;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Plist(plist_new_bool(value.toBool() ? 1 : 0));
    case QMetaType::Double:
    case QMetaType::Float:
        return Plist(plist_new_real(value.toDouble()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return Plist(plist_new_data(bytes.constData(), static_cast<uint64_t>(bytes.size())));
    }
    case QMetaType::QDateTime: {
        // Whole seconds and the microseconds after them.
        const qint64 ms = qint64(std::llround(Binary::secondsOf(value.toDateTime()) * 1000.0));
        // Rounds down, so the microseconds are never negative: -1.5 s is -1500 ms, which gives -2
        // s and 500000 microseconds.
        const qint64 sec = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        return Plist(plist_new_date(static_cast<int32_t>(sec),
                                    static_cast<int32_t>((ms - sec * 1000) * 1000)));
    }
    case QMetaType::QString:
        return Plist(plist_new_string(value.toString().toUtf8().constData()));
    default:
        // Integers; negative ones travel as their two's complement, as XML integers do.
        return Plist(plist_new_uint(isUnsigned(value.typeId())
                                        ? value.toULongLong()
                                        : static_cast<uint64_t>(value.toLongLong())));
    }
}

// `raw` stays null when libplist produces no text, which becomes an empty result. Otherwise the
// text is copied before its guard frees it.
std::optional<QByteArray> writeXml(const Node& root)
{
    Plist plist = toPlist(root);
    char* raw = nullptr;
    uint32_t length = 0;
    plist_to_xml(plist.get(), &raw, &length);
    MallocText text(raw);
    if (!text)
        return std::nullopt;
    return QByteArray(text.get(), static_cast<qsizetype>(length));
}

// Whatever does not look binary is tried as XML, whose parser then decides.
std::optional<Node> readNode(const QByteArray& data)
{
    if (data.isEmpty())
        return std::nullopt;
    return Binary::isBinary(data) ? Binary::read(data) : readXml(data);
}

} // namespace

// Builds the full tree and discards it, so it applies the very rules encode does, at the cost of a
// conversion.
bool isValue(const QVariant& value)
{
    return fromValue(value, 1).has_value();
}

std::optional<QByteArray> encode(const QVariantMap& dictionary, Format format)
{
    const auto root = fromValue(dictionary, 1);
    if (!root)
        return std::nullopt;
    if (format == Format::xml)
        return writeXml(*root);
    return Binary::write(*root);
}

// A default-constructed `previous` has no tree, and everything is then built anew. The output is
// binary even if `previous` was read from XML.
std::optional<QByteArray> encodeOver(const QVariantMap& dictionary, const Document& previous,
                                     const QSet<QString>& dropped)
{
    const auto root = over(dictionary, previous.root_.get(), 1, dropped);
    if (!root)
        return std::nullopt;
    return Binary::write(*root);
}

// Searches the stored keys, not `values_`, so it also finds a key whose value was skipped.
bool Document::storesKey(const QString& key) const
{
    return root_ && std::find(root_->keys.begin(), root_->keys.end(), key) != root_->keys.end();
}

std::optional<Document> decodeDocument(const QByteArray& data)
{
    auto root = readNode(data);
    if (!root || root->kind != Node::Kind::dictionary)
        return std::nullopt;
    Document document;
    // The values must be derived before the next line moves the tree away. Copies of the document
    // then share that one constant tree.
    document.values_ = toValue(*root, &document.skipped_).toMap();
    document.root_ = std::make_shared<const Node>(std::move(*root));
    return document;
}

std::optional<QVariantMap> decode(const QByteArray& data)
{
    auto document = decodeDocument(data);
    if (!document)
        return std::nullopt;
    return document->values();
}

} // namespace platform::PropertyList
