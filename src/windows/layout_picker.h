#pragma once

#include <QtGlobal>

// The picker of saved window layouts. Until the feature exists, the stand-in logs "Layout picker:
// not available yet" and answers with nothing. Main thread only.
class LayoutPicker {
public:
    LayoutPicker() = default;
    virtual ~LayoutPicker() = default;
    Q_DISABLE_COPY_MOVE(LayoutPicker)

    // The installed instance, else the stand-in.
    static LayoutPicker& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(LayoutPicker* instance);

    virtual void toggle();
};
