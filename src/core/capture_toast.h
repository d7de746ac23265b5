#pragma once

#include <QString>

#include <optional>

// The transient notice of the capture features. Until its panel exists, a notice goes to the
// log; in a test run nothing is shown and the last message is kept for the test to read.
// Main thread only.
class CaptureToast final {
public:
    static CaptureToast& shared();

    void show(const QString& message);

    // The last message shown in a test run, if any since the last clear.
    const std::optional<QString>& lastMessage() const { return lastMessage_; }
    void clearLastMessage() { lastMessage_.reset(); }

private:
    CaptureToast() = default;

    std::optional<QString> lastMessage_;
};
