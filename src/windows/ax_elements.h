#pragma once

#include <QtGlobal>

#include <optional>

// Accessibility elements of other programs' windows. Until the feature exists, the stand-in logs
// "Accessibility: not available yet" and answers with nothing. Main thread only.
class AXElements {
public:
    AXElements() = default;
    virtual ~AXElements() = default;
    Q_DISABLE_COPY_MOVE(AXElements)

    // The installed instance, else the stand-in.
    static AXElements& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(AXElements* instance);

    virtual std::optional<qint64> focusedWindow(qint64 pid);
    virtual std::optional<qint64> closeButton(qint64 window);
    virtual void press(qint64 element);
    virtual void pressHistoryItem(qint64 pid, bool forward);
};
