#pragma once

#include "platform/displays.h"
#include "windows/layout_zone.h"

#include <QtGlobal>

#include <optional>

// The offer of other windows for the rest of a display after a snap to a half or a third. Until
// the feature exists, the stand-in logs "Fill suggestions: not available yet". Main thread only.
class FillSuggest {
public:
    FillSuggest() = default;
    virtual ~FillSuggest() = default;
    Q_DISABLE_COPY_MOVE(FillSuggest)

    // The installed instance, else the stand-in.
    static FillSuggest& shared();
    // Installs `instance` (nullptr: the stand-in again); the caller keeps it.
    static void install(FillSuggest* instance);

    // Offers windows for `region` of `screen`, leaving out the window just snapped (nothing when
    // its number is unknown).
    virtual void offer(LayoutZone region, const platform::Display& screen,
                       std::optional<quint32> excluding);
};
