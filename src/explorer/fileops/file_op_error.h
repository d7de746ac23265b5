#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The one error of the explorer's file operations: a finished sentence for the user (names
// in curly quotes), shown as it stands. Failures of the system keep the system's own sentence
// and its error number.
struct FileOpError {
    QString message;
    int code = 0; // the system's error number (errno); 0 for the explorer's own sentences

    // The system's sentence for an error number ("Permission denied").
    static FileOpError system(int code);
    const QString& localizedDescription() const { return message; }
    bool isSystemError() const { return code != 0; }
};

// What a file operation gives: its value, or the error that ended it.
template <typename T> class FileResult {
public:
    FileResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    FileResult(FileOpError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(state_); }
    T& value() { return std::get<0>(state_); }
    const FileOpError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, FileOpError> state_;
};

template <> class FileResult<void> {
public:
    FileResult() = default;
    FileResult(FileOpError error) : error_(std::move(error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const FileOpError& error() const { return *error_; }

private:
    std::optional<FileOpError> error_;
};
