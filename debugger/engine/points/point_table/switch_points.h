// Switch points: internal points at program entries and exits, call points,
// the starts and ends of statement ranges and scopes and the in-program
// calls, built per program node from its debug information. Five session
// switches decide which groups are planted; each group is named by the mask
// of the point kinds it controls.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/points/point_table/switch_settings.h"

namespace debugengine {

struct frm_frame;

// Switch point kinds (the point kinds 1-9 and 18 of the point tables).
enum : uint16_t {
  kSwitchEntry = 1, kSwitchExit = 2, kRangeStart = 3, kRangeEnd = 4, kCallPoint = 5,
  kScopeStart = 6, kScopeEnd = 7, kInProgramCall = 8, kInProgramEnd = 9, kReturnPoint = 18,
};

// Switch point flags: bit 0 planted, bit 1 the statement there is of kind
// 382, bits 2-15 the kind.
inline constexpr uint16_t kSwitchPlanted = 0x1;
inline constexpr uint16_t kSwitchKind382 = 0x2;

struct sw_point {
  sw_point* next;  // the program's list
  uint32_t offset;
  int16_t section;
  uint16_t flags;
  int32_t value;   // entry ordinal, range kind, scope or statement number; kind 18 a count
};

inline uint16_t sw_kind(const sw_point* point) { return static_cast<uint16_t>(point->flags >> 2); }
inline bool sw_planted(const sw_point* point) { return (point->flags & kSwitchPlanted) != 0; }
inline sw_point* sw_list(prg_node* program) { return static_cast<sw_point*>(program->switch_points); }

// The group codes of the five switches, switch bit 0 first.
inline constexpr uint16_t kSwitchCodes[] = {7, 24, 96, 384, 1536};
inline constexpr uint16_t kAllGroups = 0x7FF;
// The end kinds a restricted plant leaves out.
inline constexpr uint16_t kRestrictedMask = 0xFAAF;

// ---- entries ----

// A new entry in pool 3 (memory shortage ends the call with -3).
sw_point* sw_create(int16_t section, uint32_t offset, uint16_t kind, int32_t value, uint16_t flags);
void sw_free_chain(sw_point* point);
// Into the list in (section, offset) order, searching from `hint` when it
// lies before the place.
void sw_insert(prg_node* program, sw_point* point, sw_point* hint);
// 1 when the entry was on the list and is off it now.
int sw_unlink(prg_node* program, sw_point* point);
sw_point* sw_find_at(prg_node* program, int16_t section, uint32_t offset);
sw_point* sw_find_next_at(const sw_point* point);
// The mask bit of a point by its kind and value.
uint16_t sw_mask_bit(const sw_point* point);

// ---- the session switches ----

void ses_set_switches(uint16_t mask, uint16_t value);
uint16_t ses_test_switch(uint16_t code);

// ---- building and planting ----

void ses_build_switch_points(prg_node* root);
void ses_free_switch_points(prg_node* root);
void ses_apply_to_unit(prg_node* root, uint16_t mask, uint16_t value);
void ses_apply_mask(prg_node* program, uint16_t mask, bool restricted, bool plant);
void ses_plant_point(prg_node* program, sw_point* point, bool plant);
void ses_toggle_partner(prg_node* program, sw_point* point, bool plant);
void ses_apply_switches_at_frame(uint32_t thread);
// Plants the groups whose switch is on and lifts the others in `program`,
// restricted or not (a program entry or exit).
void ses_apply_switches(prg_node* program, bool restricted);
// The debug-information change hook of category 1.
void ses_unit_listener(uint16_t code, prg_node* root);

// ---- check hooks ----

// Categories 11-17; mode 0 the hold-flag table (the other slot cleared),
// mode 2 both; anything else changes nothing.
void ses_set_check_hook(uint16_t category, check_hook callback, uint16_t mode);
int ses_call_check_hooks(uint16_t code, uint16_t reason, uint32_t thread, frm_frame* frame);

}  // namespace debugengine
