// The flow trace: every statement any thread runs, recorded at points of
// category 13 in a chain of blocks that keeps at least the last "number to
// keep" entries; and statement notification, which stops the next
// statement run on a thread in the EFFECT state within DBQ_MODE's depth
// switch and range-level limit. The same points serve both.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/points/run_control/flow_state.h"

namespace debugengine {

struct frm_frame;

// Entries a buffer keeps at most: a number to keep of 0 is this many.
inline constexpr uint16_t kKeepMost = 65535;
inline constexpr uint16_t kBlockEntries = 1000;

struct ftr_entry {
  prg_node* program;
  stmt_pos* position;      // a copy in pool 1 with its names
  uint32_t generation;
  uint16_t range_level;
  uint32_t depth;
  uint8_t named;           // 1 when the position carries a section or paragraph name
  uint32_t sys_thread_id;
  uint32_t thread;
};

struct ftr_block {
  ftr_block* older;  // null for the oldest
  ftr_block* newer;  // null for the newest
  uint16_t used;
  uint16_t room;
  ftr_entry entries[1];  // `room` of them
};

// Kind 1 starts the buffer (DBQ_FTR) with `keep` entries to keep, kind 0
// switches notification on; 1 done, 0 memory shortage.
int ftr_start(uint16_t kind, uint16_t keep);
// Kind 1 stops the buffer (message 3920 when there is none), kind 0
// switches notification off.
void ftr_stop(uint16_t kind);
// The category-13 point handler: 1 stop, 0 go on.
int ftr_record(uint32_t thread, prg_node* program, uint16_t section, uint32_t offset, EVT* evt);
// The category's check, report and change hooks.
int ftr_check_hook(uint16_t code, uint16_t value, uint32_t thread, frm_frame* frame);
void ftr_report_hook(uint16_t event, uint32_t thread);
void ftr_module_hook(uint16_t code, prg_node* root);
// The whole buffer, with its counts and the wrap flag.
void ftr_free_buffer();
// A chain of blocks from `block` towards the older ones, with the position
// copies of their used entries.
void ftr_free_blocks(ftr_block* block);
// A zero-filled block for min(keep, 1000) entries (pool 1), or null.
ftr_block* ftr_new_block(uint16_t keep);
// The position copies of the block's used entries.
void ftr_free_entries(ftr_block* block);

// Notification's limits from DBQ_MODE (kinds 3 and 6) and the back
// trace's (kinds 5 and 8).
uint16_t ftr_notify_level_limit();
bool ftr_depth_switch();
uint16_t bktr_level_limit();
bool bktr_follow_depth();

}  // namespace debugengine
