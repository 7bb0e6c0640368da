// Points against the start's maxima (kept only while a maximum is not 0),
// the subcommand IDs of DBQ_BRK with their uses, and the setting errors
// waiting for the next stop (all pool 1).
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"

namespace debugengine {

struct subid_record;
struct set_use;
struct deferred_use;
struct pending_error;

inline constexpr int kSettingErrorLists = 5;  // categories 11, 12, 14, 15, 16

struct point_counts {
  uint16_t breakpoints_set;
  uint16_t breakpoints_deferred;
  uint16_t count_points_set;
  uint16_t count_points_deferred;
  subid_record* subcommand_ids;  // ascending by ID
  set_use* set_uses;             // ascending by ID
  deferred_use* deferred_uses;   // ascending by ID
  pending_error* setting_errors[kSettingErrorLists];
};
// The current session's.
point_counts& ses_points();

}  // namespace debugengine
