#pragma once

#include <optional>

class CodingContext;
class QJsonValue;

// How a value is written to and read from the settings file's JSON (json_coding.h). Each
// coded type has one specialisation with:
//   static QJsonValue encode(const T&, CodingContext&);
//   static std::optional<T> decode(const QJsonValue&, CodingContext&);
// Decoding is strict: the first value of a wrong type fails the whole value, and the context
// records which key it was.
template <class T> struct Coding;

// Declares the coding of a type whose encode and decode are defined in its source file.
#define TAVELIN_DECLARE_CODING(Type)                                                               \
    template <> struct Coding<Type> {                                                              \
        static QJsonValue encode(const Type& value, CodingContext& context);                       \
        static std::optional<Type> decode(const QJsonValue& json, CodingContext& context);         \
    }
