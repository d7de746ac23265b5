#include "core/json_text.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The shortest text that reads back as `number` (finite), as Qt's writer gives it: the shorter
// of the fixed and the scientific forms, the fixed one on a tie, a fixed one padded with zeros
// past the digits that tell the number apart, and 0 for either zero.
char* shortestNumber(double number, char* out)
{
    if (number == 0) {
        *out++ = '0';
        return out;
    }
    char scientific[32];
    const char* const end =
        std::to_chars(scientific, scientific + sizeof scientific, number, std::chars_format::scientific).ptr;
    const char* at = scientific;
    if (*at == '-') {
        *out++ = '-';
        ++at;
    }
    const char* const mark = static_cast<const char*>(std::memchr(at, 'e', size_t(end - at)));
    char digits[24];
    int count = 0;
    for (const char* c = at; c < mark; ++c)
        if (*c != '.')
            digits[count++] = *c;
    int exponent = 0;
    std::from_chars(mark + (mark[1] == '+' ? 2 : 1), end, exponent);
    const qsizetype scientificLength = end - at;
    const qsizetype fixedLength = exponent >= 0
                                      ? std::max(count, exponent + 1) + (count > exponent + 1 ? 1 : 0)
                                      : 1 - exponent + count;
    if (scientificLength < fixedLength) {
        std::memcpy(out, at, size_t(scientificLength));
        return out + scientificLength;
    }
    if (exponent >= 0) {
        for (int i = 0; i <= exponent || i < count; ++i) {
            if (i == exponent + 1)
                *out++ = '.';
            *out++ = i < count ? digits[i] : '0';
        }
        return out;
    }
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -exponent - 1; ++i)
        *out++ = '0';
    std::memcpy(out, digits, size_t(count));
    return out + count;
}

// Writes the text straight into one buffer: the keys and values are read from the containers
// Qt's JSON types share with CBOR, without a document or a second pass for the escaped slashes.
// The text is the one QJsonDocument::toJson(Compact) gives, slashes escaped.
class CompactWriter {
public:
    explicit CompactWriter(qsizetype expected) { text_.resize(std::max<qsizetype>(expected, 256)); }

    // A value or a reference to one inside its container (whose type is read without a copy).
    template <typename Value>
    void value(const Value& value)
    {
        switch (value.type()) {
        case QCborValue::True:
            put("true", 4);
            break;
        case QCborValue::False:
            put("false", 5);
            break;
        case QCborValue::Integer: {
            char* out = room(24);
            used_ = std::to_chars(out, out + 24, value.toInteger()).ptr - text_.constData();
            break;
        }
        case QCborValue::Double: {
            const double number = value.toDouble();
            if (std::isfinite(number)) {
                char* out = room(32);
                used_ = shortestNumber(number, out) - text_.constData();
            } else {
                finite_ = false;
                put("null", 4);
            }
            break;
        }
        case QCborValue::String:
            string(value.toString());
            break;
        case QCborValue::Array:
            array(value.toArray());
            break;
        case QCborValue::Map:
            map(value.toMap());
            break;
        default:
            put("null", 4);
        }
    }

    void array(const QCborArray& array)
    {
        put('[');
        bool first = true;
        for (auto it = array.cbegin(); it != array.cend(); ++it) {
            if (!first)
                put(',');
            first = false;
            value(*it);
        }
        put(']');
    }

    // The maps of one list mostly share their keys, in the same order: the text of the key met
    // last at each place is kept, and a key equal to it is not made into a string again.
    void map(const QCborMap& map)
    {
        put('{');
        qsizetype place = 0;
        for (auto it = map.cbegin(); it != map.cend(); ++it, ++place) {
            if (place > 0)
                put(',');
            const QCborValue key = it.key();
            if (place >= qsizetype(keys_.size()))
                keys_.resize(size_t(place) + 1);
            Key& known = keys_[size_t(place)];
            if (known.key != key) {
                const qsizetype before = used_;
                string(key.toString());
                known.key = key;
                known.text = QByteArray(text_.constData() + before, used_ - before);
            } else {
                put(known.text.constData(), known.text.size());
            }
            put(':');
            value(it.value());
        }
        put('}');
    }

    bool finite() const { return finite_; }
    QByteArray take()
    {
        text_.resize(used_);
        return std::move(text_);
    }

private:
    struct Key {
        QCborValue key;
        QByteArray text; // quoted and escaped
    };

    // Room for `length` more bytes at the end of the text.
    char* room(qsizetype length)
    {
        if (used_ + length > text_.size())
            text_.resize(std::max(2 * text_.size(), used_ + length));
        return text_.data() + used_;
    }
    void put(char c)
    {
        *room(1) = c;
        ++used_;
    }
    void put(const char* bytes, qsizetype length)
    {
        std::memcpy(room(length), bytes, size_t(length));
        used_ += length;
    }

    // How many of the eight units from `in` on, counted from the first, are plain ASCII
    // characters in a row (8 when all are).
    static std::size_t plainRun(const char16_t* in)
    {
#if defined(__SSE2__)
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        // Below 0x20 or above 0x7f: the signed compare on units less 0x20 (as a signed 16-bit
        // lane) finds both, units from 0x8000 up being negative.
        const __m128i shifted = _mm_sub_epi16(units, _mm_set1_epi16(0x20));
        const __m128i outside = _mm_or_si128(_mm_cmplt_epi16(shifted, _mm_setzero_si128()),
                                             _mm_cmpgt_epi16(shifted, _mm_set1_epi16(0x7f - 0x20)));
        const __m128i escaped = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16('"')),
                                                          _mm_cmpeq_epi16(units, _mm_set1_epi16('\\'))),
                                             _mm_cmpeq_epi16(units, _mm_set1_epi16('/')));
        const unsigned stops = unsigned(_mm_movemask_epi8(_mm_or_si128(outside, escaped)));
        return stops == 0 ? 8 : std::size_t(__builtin_ctz(stops)) / 2;
#else
        std::size_t count = 0;
        while (count < 8 && in[count] < 0x80 && plain[in[count]])
            ++count;
        return count;
#endif
    }

    // `count` (at most eight) plain ASCII units as bytes.
    static void narrow(const char16_t* in, std::size_t count, char* out)
    {
#if defined(__SSE2__)
        if (count == 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
            return;
        }
#endif
        for (std::size_t i = 0; i < count; ++i)
            out[i] = char(in[i]);
    }

    static char hexDigit(unsigned digit) { return char(digit < 10 ? '0' + digit : 'a' + digit - 10); }

    // A string in quotes: the escapes JSON needs, "/" escaped, the rest in UTF-8; a surrogate
    // without its pair (no UTF-8 exists for it) as its \u escape. Long strings go in blocks, each
    // with room for its longest form (six bytes a unit).
    void string(const QString& string)
    {
        constexpr qsizetype block = 4096;
        const char16_t* in = reinterpret_cast<const char16_t*>(string.constData());
        const char16_t* const end = in + string.size();
        put('"');
        while (in != end) {
            const char16_t* const stop = in + std::min<qsizetype>(end - in, block);
            char* out = room(6 * (stop - in));
            while (in < stop) {
                if (stop - in >= 8) {
                    // Eight units at once while all are plain ASCII, the most of every string.
                    const std::size_t plainUnits = plainRun(in);
                    narrow(in, plainUnits, out);
                    in += plainUnits;
                    out += plainUnits;
                    if (plainUnits == 8)
                        continue;
                }
                const char16_t unit = *in++;
                if (unit < 0x80) {
                    if (plain[unit]) {
                        *out++ = char(unit);
                        continue;
                    }
                    *out++ = '\\';
                    switch (unit) {
                    case u'"':
                    case u'\\':
                    case u'/':
                        *out++ = char(unit);
                        break;
                    case u'\b':
                        *out++ = 'b';
                        break;
                    case u'\f':
                        *out++ = 'f';
                        break;
                    case u'\n':
                        *out++ = 'n';
                        break;
                    case u'\r':
                        *out++ = 'r';
                        break;
                    case u'\t':
                        *out++ = 't';
                        break;
                    default:
                        *out++ = 'u';
                        *out++ = '0';
                        *out++ = '0';
                        *out++ = hexDigit(unit >> 4);
                        *out++ = hexDigit(unit & 0xf);
                    }
                } else if (unit < 0x800) {
                    *out++ = char(0xc0 | (unit >> 6));
                    *out++ = char(0x80 | (unit & 0x3f));
                } else if (!QChar::isSurrogate(unit)) {
                    *out++ = char(0xe0 | (unit >> 12));
                    *out++ = char(0x80 | ((unit >> 6) & 0x3f));
                    *out++ = char(0x80 | (unit & 0x3f));
                } else if (QChar::isHighSurrogate(unit) && in != end && QChar::isLowSurrogate(*in)) {
                    // The pair may end past the block: its four bytes fit the room of two units.
                    const char32_t point = QChar::surrogateToUcs4(unit, *in++);
                    *out++ = char(0xf0 | (point >> 18));
                    *out++ = char(0x80 | ((point >> 12) & 0x3f));
                    *out++ = char(0x80 | ((point >> 6) & 0x3f));
                    *out++ = char(0x80 | (point & 0x3f));
                } else {
                    *out++ = '\\';
                    *out++ = 'u';
                    for (int shift = 12; shift >= 0; shift -= 4)
                        *out++ = hexDigit((unit >> shift) & 0xf);
                }
            }
            used_ = out - text_.constData();
        }
        put('"');
    }

    // The ASCII characters written as they are.
    static constexpr auto plain = [] {
        std::array<bool, 0x80> table{};
        for (char16_t c = 0x20; c < 0x80; ++c)
            table[c] = c != u'"' && c != u'\\' && c != u'/';
        return table;
    }();

    QByteArray text_; // its size is the room made; `used_` bytes of it are written
    qsizetype used_ = 0;
    std::vector<Key> keys_;
    bool finite_ = true;
};

} // namespace

QByteArray compactJsonWithEscapedSlashes(const QJsonObject& value)
{
    CompactWriter writer(value.size() * 16);
    writer.map(QCborMap::fromJsonObject(value));
    return writer.take();
}

QByteArray compactJsonWithEscapedSlashes(const QJsonArray& value)
{
    CompactWriter writer(value.size() * 16);
    writer.array(QCborArray::fromJsonArray(value));
    return writer.take();
}

std::optional<QByteArray> compactFiniteJsonWithEscapedSlashes(const QJsonObject& value)
{
    CompactWriter writer(value.size() * 16);
    writer.map(QCborMap::fromJsonObject(value));
    if (!writer.finite())
        return std::nullopt;
    return writer.take();
}
