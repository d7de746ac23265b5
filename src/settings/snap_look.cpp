/*
 * Ties the three JSON keys to their members and builds the coding from them.
 */
#include "settings/snap_look.h"

#include "settings/json_coding.h"

namespace {

const auto snapLookFields = std::tuple{
    field("id", &SnapLook::id),
    field("name", &SnapLook::name),
    field("framing", &SnapLook::framing),
};

} // namespace

TAVELIN_FIELD_CODING(SnapLook, snapLookFields)
