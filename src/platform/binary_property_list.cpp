#include "platform/binary_property_list.h"

#include "platform/property_list.h"

#include <QDateTime>
#include <QTimeZone>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace platform::BinaryPropertyList {

using PropertyList::Node;

namespace {

constexpr char signature[] = "bplist00";
constexpr quint64 signatureSize = 8;
constexpr quint64 trailerSize = 32;
// Dates within this many milliseconds of 2001 convert to seconds and back to the same
// millisecond (a double's rounding stays well under half a millisecond there).
constexpr qint64 dateRangeMs = 1'000'000'000'000'000;

// Object markers: the high nibble is the type, the low one a size or a count.
enum Marker : quint8 {
    simple = 0x0,
    integer = 0x1,
    real = 0x2,
    date = 0x3,
    data = 0x4,
    ascii = 0x5,
    utf16 = 0x6,
    uid = 0x8,
    array = 0xA,
    set = 0xC,
    dictionary = 0xD,
};
constexpr quint8 nullByte = 0x00;
constexpr quint8 falseByte = 0x08;
constexpr quint8 trueByte = 0x09;
constexpr quint8 fillByte = 0x0F;
constexpr quint8 countFollows = 0xF;

const QDateTime& referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

quint64 bigEndian(const uchar* bytes, quint64 size)
{
    quint64 value = 0;
    for (quint64 i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

double doubleFrom(quint64 bits)
{
    return std::bit_cast<double>(bits);
}

class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : data_(reinterpret_cast<const uchar*>(bytes.constData())),
          size_(static_cast<quint64>(bytes.size()))
    {}

    std::optional<Node> read()
    {
        if (size_ < signatureSize + 2 + trailerSize ||
            std::memcmp(data_, signature, signatureSize) != 0)
            return std::nullopt;
        const uchar* trailer = data_ + size_ - trailerSize;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objects_ = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        table_ = bigEndian(trailer + 24, 8);
        const quint64 tableEnd = size_ - trailerSize;
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || objects_ == 0 ||
            top >= objects_ || table_ <= signatureSize || table_ > tableEnd ||
            objects_ > (tableEnd - table_) / offsetSize_)
            return std::nullopt;
        Node root;
        if (!object(top, 1, root))
            return std::nullopt;
        return root;
    }

private:
    // Whether `length` bytes from `start` lie inside the object area (before the offset table).
    bool fits(quint64 start, quint64 length) const
    {
        return start <= table_ && length <= table_ - start;
    }

    bool offsetOf(quint64 ref, quint64& offset) const
    {
        if (ref >= objects_)
            return false;
        offset = bigEndian(data_ + table_ + ref * offsetSize_, offsetSize_);
        return offset >= signatureSize && offset < table_;
    }

    // The count of a data, string or container object at `offset`, and where its content starts.
    bool count(quint64 offset, quint64& count, quint64& start) const
    {
        const quint8 low = data_[offset] & 0xF;
        if (low != countFollows) {
            count = low;
            start = offset + 1;
            return true;
        }
        if (!fits(offset + 1, 1))
            return false;
        const quint8 marker = data_[offset + 1];
        if ((marker >> 4) != integer || (marker & 0xF) > 3)
            return false;
        const quint64 size = quint64(1) << (marker & 0xF);
        if (!fits(offset + 2, size))
            return false;
        count = bigEndian(data_ + offset + 2, size);
        start = offset + 2 + size;
        return true;
    }

    void keep(Node& out, quint64 offset, quint64 end, QVariant value) const
    {
        out.kind = Node::Kind::scalar;
        out.value = std::move(value);
        out.stored = QByteArray(reinterpret_cast<const char*>(data_ + offset),
                                static_cast<qsizetype>(end - offset));
    }

    bool string(quint8 type, quint64 offset, QVariant& value, quint64& end) const
    {
        quint64 length = 0;
        quint64 start = 0;
        if (!count(offset, length, start))
            return false;
        const uchar* text = data_ + start;
        if (type == ascii) {
            if (!fits(start, length))
                return false;
            value = QString::fromLatin1(reinterpret_cast<const char*>(text),
                                        static_cast<qsizetype>(length));
            end = start + length;
            return true;
        }
        if (length > (table_ - start) / 2)
            return false;
        QString units(static_cast<qsizetype>(length), Qt::Uninitialized);
        for (quint64 i = 0; i < length; ++i)
            units[static_cast<qsizetype>(i)] =
                QChar(char16_t((text[2 * i] << 8) | text[2 * i + 1]));
        value = units;
        end = start + 2 * length;
        return true;
    }

    bool key(quint64 ref, QString& out)
    {
        quint64 offset = 0;
        if (--budget_ < 0 || !offsetOf(ref, offset))
            return false;
        const quint8 type = data_[offset] >> 4;
        if (type != ascii && type != utf16)
            return false;
        QVariant value;
        quint64 end = 0;
        if (!string(type, offset, value, end))
            return false;
        out = value.toString();
        return true;
    }

    bool scalar(quint64 offset, Node& out) const
    {
        const quint8 marker = data_[offset];
        const quint8 type = marker >> 4;
        const quint8 low = marker & 0xF;
        const uchar* body = data_ + offset + 1;
        switch (type) {
        case simple:
            if (marker == falseByte || marker == trueByte)
                keep(out, offset, offset + 1, QVariant(marker == trueByte));
            else if (marker == nullByte || marker == fillByte)
                keep(out, offset, offset + 1, QVariant());
            else
                return false;
            return true;
        case integer: {
            if (low > 4 || !fits(offset + 1, quint64(1) << low))
                return false;
            const quint64 size = quint64(1) << low;
            QVariant value;
            if (size < 8) {
                value = QVariant(static_cast<qint64>(bigEndian(body, size)));
            } else if (size == 8) {
                value = QVariant(static_cast<qint64>(bigEndian(body, 8)));
            } else {
                // Sixteen bytes: a 64-bit unsigned value, or a sign-extended negative one; any
                // other 128-bit value has no QVariant form.
                const quint64 high = bigEndian(body, 8);
                const quint64 lowBits = bigEndian(body + 8, 8);
                const auto asSigned = static_cast<qint64>(lowBits);
                if (high == 0 && asSigned >= 0)
                    value = QVariant(asSigned);
                else if (high == 0)
                    value = QVariant(static_cast<qulonglong>(lowBits));
                else if (high == ~quint64(0) && asSigned < 0)
                    value = QVariant(asSigned);
            }
            keep(out, offset, offset + 1 + size, std::move(value));
            return true;
        }
        case real:
            if (low == 2 && fits(offset + 1, 4)) {
                const auto bits = static_cast<quint32>(bigEndian(body, 4));
                keep(out, offset, offset + 5, QVariant(double(std::bit_cast<float>(bits))));
                return true;
            }
            if (low == 3 && fits(offset + 1, 8)) {
                keep(out, offset, offset + 9, QVariant(doubleFrom(bigEndian(body, 8))));
                return true;
            }
            return false;
        case date:
            if (low != 3 || !fits(offset + 1, 8))
                return false;
            keep(out, offset, offset + 9, dateAt(doubleFrom(bigEndian(body, 8))));
            return true;
        case data: {
            quint64 length = 0;
            quint64 start = 0;
            if (!count(offset, length, start) || !fits(start, length))
                return false;
            keep(out, offset, start + length,
                 QByteArray(reinterpret_cast<const char*>(data_ + start),
                            static_cast<qsizetype>(length)));
            return true;
        }
        case ascii:
        case utf16: {
            QVariant value;
            quint64 end = 0;
            if (!string(type, offset, value, end))
                return false;
            keep(out, offset, end, std::move(value));
            return true;
        }
        case uid:
            if (!fits(offset + 1, low + 1u))
                return false;
            keep(out, offset, offset + 2 + low, QVariant());
            return true;
        default:
            return false;
        }
    }

    bool object(quint64 ref, int depth, Node& out)
    {
        quint64 offset = 0;
        if (--budget_ < 0 || !offsetOf(ref, offset))
            return false;
        const quint8 type = data_[offset] >> 4;
        if (type != array && type != set && type != dictionary)
            return scalar(offset, out);

        if (depth > PropertyList::maxDepth)
            return false;
        quint64 items = 0;
        quint64 start = 0;
        if (!count(offset, items, start))
            return false;
        const quint64 refs = type == dictionary ? 2 : 1;
        if (items > (table_ - start) / refSize_ / refs)
            return false;
        const uchar* refAt = data_ + start;
        auto nextRef = [&] {
            const quint64 value = bigEndian(refAt, refSize_);
            refAt += refSize_;
            return value;
        };
        out.kind = type == array ? Node::Kind::array
                   : type == set ? Node::Kind::set
                                 : Node::Kind::dictionary;
        out.items.reserve(items);
        if (type == dictionary) {
            out.keys.resize(items);
            for (quint64 i = 0; i < items; ++i) {
                if (!key(nextRef(), out.keys[i]))
                    return false;
            }
        }
        for (quint64 i = 0; i < items; ++i) {
            out.items.emplace_back();
            if (!object(nextRef(), depth + 1, out.items.back()))
                return false;
        }
        return true;
    }

    const uchar* data_;
    quint64 size_;
    quint64 offsetSize_ = 0;
    quint64 refSize_ = 0;
    quint64 objects_ = 0;
    quint64 table_ = 0;
    int budget_ = maxNodes;
};

// The fewest of 1, 2, 4 or 8 bytes that hold `value`.
int sizeFor(quint64 value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFF)
        return 4;
    return 8;
}

class Writer {
public:
    QByteArray write(const Node& root)
    {
        add(root);
        const auto objectCount = static_cast<quint64>(entries_.size());
        refSize_ = sizeFor(objectCount - 1);
        out_.append(signature, signatureSize);
        std::vector<quint64> offsets;
        offsets.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            offsets.push_back(static_cast<quint64>(out_.size()));
            if (entry.key)
                writeString(*entry.key);
            else
                writeNode(*entry.node, entry.refs);
        }
        const auto table = static_cast<quint64>(out_.size());
        const int offsetSize = sizeFor(table);
        for (quint64 offset : offsets)
            appendBigEndian(offset, offsetSize);
        out_.append(6, '\0');
        out_.append(char(offsetSize));
        out_.append(char(refSize_));
        appendBigEndian(objectCount, 8);
        appendBigEndian(0, 8);
        appendBigEndian(table, 8);
        return out_;
    }

private:
    struct Entry {
        const Node* node = nullptr;
        const QString* key = nullptr;
        std::vector<quint64> refs;
    };

    // Numbers the objects, each container before its items; keys are objects of their own.
    quint64 add(const Node& node)
    {
        const quint64 index = entries_.size();
        entries_.push_back({&node, nullptr, {}});
        if (node.kind == Node::Kind::scalar)
            return index;
        std::vector<quint64> refs;
        refs.reserve(node.items.size() + node.keys.size());
        for (const QString& key : node.keys) {
            refs.push_back(entries_.size());
            entries_.push_back({nullptr, &key, {}});
        }
        for (const Node& item : node.items)
            refs.push_back(add(item));
        entries_[index].refs = std::move(refs);
        return index;
    }

    void appendBigEndian(quint64 value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            out_.append(char((value >> shift) & 0xFF));
    }

    void appendMarker(quint8 type, quint64 count)
    {
        if (count < countFollows) {
            out_.append(char((type << 4) | count));
            return;
        }
        out_.append(char((type << 4) | countFollows));
        appendInteger(count);
    }

    void appendInteger(quint64 bits)
    {
        // Non-negative values up to 32 bits take their fewest bytes; others take 8, negative
        // ones as their two's complement.
        const int size = sizeFor(bits);
        out_.append(char((integer << 4) | std::countr_zero(unsigned(size))));
        appendBigEndian(bits, size);
    }

    void appendDouble(quint8 marker, double value)
    {
        out_.append(char(marker));
        appendBigEndian(std::bit_cast<quint64>(value), 8);
    }

    void writeString(const QString& text)
    {
        const bool isAscii =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
        if (isAscii) {
            appendMarker(ascii, static_cast<quint64>(text.size()));
            out_.append(text.toLatin1());
            return;
        }
        appendMarker(utf16, static_cast<quint64>(text.size()));
        for (QChar c : text)
            appendBigEndian(c.unicode(), 2);
    }

    void writeValue(const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::Bool:
            out_.append(char(value.toBool() ? trueByte : falseByte));
            return;
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort: {
            const quint64 number = value.toULongLong();
            if (number > quint64(std::numeric_limits<qint64>::max())) {
                out_.append(char((integer << 4) | 4));
                appendBigEndian(0, 8);
                appendBigEndian(number, 8);
                return;
            }
            appendInteger(number);
            return;
        }
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
            appendInteger(static_cast<quint64>(value.toLongLong()));
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            appendDouble((real << 4) | 3, value.toDouble());
            return;
        case QMetaType::QDateTime:
            appendDouble((date << 4) | 3, secondsOf(value.toDateTime()));
            return;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            appendMarker(data, static_cast<quint64>(bytes.size()));
            out_.append(bytes);
            return;
        }
        default:
            writeString(value.toString());
            return;
        }
    }

    void writeNode(const Node& node, const std::vector<quint64>& refs)
    {
        switch (node.kind) {
        case Node::Kind::scalar:
            if (!node.stored.isEmpty())
                out_.append(node.stored);
            else
                writeValue(node.value);
            return;
        case Node::Kind::array:
        case Node::Kind::set:
            appendMarker(node.kind == Node::Kind::array ? array : set, node.items.size());
            break;
        case Node::Kind::dictionary:
            appendMarker(dictionary, node.items.size());
            break;
        }
        for (quint64 ref : refs)
            appendBigEndian(ref, refSize_);
    }

    std::vector<Entry> entries_;
    QByteArray out_;
    int refSize_ = 1;
};

} // namespace

bool isBinary(const QByteArray& data)
{
    return data.startsWith(QByteArrayView(signature, signatureSize));
}

std::optional<Node> read(const QByteArray& data)
{
    return Reader(data).read();
}

QByteArray write(const Node& root)
{
    return Writer().write(root);
}

Node uidNode(quint64 value)
{
    int size = 1;
    while (size < 8 && (value >> (8 * size)) != 0)
        ++size;
    Node node;
    node.stored.append(char((quint8(uid) << 4) | (size - 1)));
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
        node.stored.append(char((value >> shift) & 0xFF));
    return node;
}

std::optional<quint64> uidOf(const Node& node)
{
    if (node.kind != Node::Kind::scalar || node.stored.isEmpty())
        return std::nullopt;
    const auto marker = quint8(node.stored.at(0));
    const int size = (marker & 0xF) + 1;
    if ((marker >> 4) != quint8(uid) || size > 8 || node.stored.size() != size + 1)
        return std::nullopt;
    return bigEndian(reinterpret_cast<const uchar*>(node.stored.constData()) + 1, quint64(size));
}

double secondsOf(const QDateTime& date)
{
    return static_cast<double>(referenceDate().msecsTo(date)) / 1000.0;
}

QVariant dateAt(double seconds)
{
    if (!std::isfinite(seconds) || std::fabs(seconds) * 1000.0 > double(dateRangeMs))
        return {};
    return QVariant(referenceDate().addMSecs(std::llround(seconds * 1000.0)));
}

} // namespace platform::BinaryPropertyList
