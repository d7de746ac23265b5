#pragma once

#include "markup/framing.h"
#include "settings/snap_look.h"

#include <optional>

struct CapturePrefs;

// Saved framings of screenshots, kept in the screenshot settings: the settings hold each look's
// framing as its stored record, read here.
namespace SnapLooks {

// The look's framing read from its record, or nothing with the coder's error: a missing key,
// a value of the wrong type or a number outside its bound fails the look.
std::optional<Framing> framingOf(const SnapLook& look, QString* error = nullptr);
// A new look under a new random id, holding a copy of the framing.
SnapLook make(const QString& name, const Framing& framing);
// The framing every new screenshot gets: that of the first look with the default look's id;
// nothing without a default, when no look has its id, or when that look fails to read.
std::optional<Framing> forNewScreenshot(const CapturePrefs& prefs);
// Removes every look with the id, and the default when it named that look.
void remove(CapturePrefs& prefs, const QUuid& id);

} // namespace SnapLooks
