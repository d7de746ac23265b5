#pragma once

// What every fuzz target shares: the input as Qt bytes, a stop that libFuzzer reports as a
// finding, and the input as a file for readers that take a path.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzz_input {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A broken promise of the code under test.
[[noreturn]] inline void finding()
{
    __builtin_trap();
}

inline void expect(bool holds)
{
    if (!holds)
        finding();
}

// A folder of its own for the whole run, emptied by its owner.
inline const QTemporaryDir& folder()
{
    static const QTemporaryDir made;
    return made;
}

// Writes `bytes` to `name` in the run's folder and gives its path.
inline QString file(const QString& name, const QByteArray& bytes)
{
    const QString path = folder().filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        finding();
    return path;
}

} // namespace fuzz_input
