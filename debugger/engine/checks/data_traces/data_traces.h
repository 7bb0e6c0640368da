// Data traces: one COBOL data item of the program under debug watched for
// one thread or for all threads while the program runs. Each trace keeps
// one record per watched thread with the item's last image; the run stops
// when a value changes, and the changed records go to the front end in
// the stop record's DTE with their new images.
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/engine/checks/data_checks/data_checks.h"
#include "debugger/engine/debugengine.h"
#include "debugger/engine/evaluation/display/item_display.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

struct frm_frame;

inline constexpr uint16_t kTraceCategory = 14;

// Data states other than the data checks': 0 the value changed at the last
// evaluation, 1 it was taken and has not changed; 3 set, not taken yet.
inline constexpr uint16_t kTraceChanged = 0, kTraceTaken = 1;

// An item image kept in session pool 1: DAT, DNM, ONM and the value bytes.
// No DAT: no image.
struct dtr_image {
  uint32_t* dat;
  uint32_t dat_length;
  text_list* names;
  text_list* classes;
  uint8_t* data;
  uint32_t data_length;
};

struct dtr_record {
  dtr_record* next;
  uint32_t thread;
  uint8_t flags;  // kRecordUnavailable, kRecordReport, kRecordReported
  uint16_t state;
  dtr_image image;
};

struct dtr_entry {
  dtr_entry* next;
  parsed_cmd* operand;  // the analysed operand (pool 1)
  dtr_record* records;
  uint16_t id;
  uint16_t flags;  // bit 0: bit 0 of the format given at the setting, used by every later fetch
};

// DBQ_DTR's outputs besides the ID.
struct dtr_outputs {
  program_name_record** program;
  uint32_t* generation;
  caller_name_list** dnm;
  caller_name_list** onm;
  uint32_t** dat;
  void** data;
  uint32_t* thread;
  uint16_t* state;
};

// ---- images ----
// The fetched image copied into session pool 1: 0, or 100 (nothing kept).
int dtr_keep_image(const item_image& fetched, dtr_image* kept);
void dtr_free_image(dtr_image* image);
// True when the value bytes or their length differ.
bool dtr_value_differs(const dtr_image& a, const dtr_image& b);
// The image into the caller's memory: DAT, DNM, ONM (null when none) and
// the data area.
void dtr_image_to_caller(const dtr_image& image, caller_name_list** dnm, caller_name_list** onm, uint32_t** dat,
                         void** data);
// The trace's item fetched on `thread` with `format`: 0 with the image in
// *kept (pool 1), 1 with *state the message's data state, 100.
int dtr_fetch(const parsed_cmd* operand, uint16_t format, uint32_t thread, dtr_image* kept, uint16_t* state);

// ---- entries and records ----
int dtr_set_now(const parsed_cmd* operand, uint16_t format, uint16_t id, bool fill, const dtr_outputs& out);
// One per-thread record; `image` (may be null) is copied. 0, or 100.
int dtr_add_record(const msg_rec* message, const parsed_cmd* operand, uint16_t format, uint16_t id,
                   const item_image* image, uint32_t thread, dtr_entry* entry);
int dtr_make_dts(const parsed_cmd* deferred, DTS** dts);
// The state lines as a DTS in the caller's memory; null for none.
DTS* dtr_state_list(const std::vector<dts_entry>& made);
// The record's item fetched again on `thread` (an operand with object
// operations analysed again first): its new image (none when it could
// not be taken) and state. 0, or 100.
int dtr_fetch_record(const dtr_entry* entry, uint32_t thread, dtr_image* fresh, uint16_t* state);
int dtr_evaluate_all(const uint32_t* thread, DTE** dte);
void dtr_make_dte(const uint32_t* thread, DTE** dte);
// DDTR: 1 done, 0 not found (3889 queued).
int dtr_delete(const parsed_cmd* operand);
void dtr_free_entry(dtr_entry* entry);
void dtr_free_record(dtr_record* record);
// The entries' list emptied (kept in session memory), the hooks cleared.
void dtr_forget_all();
bool dtr_id_in_use(uint16_t id);
// The state a record without examination gets on `thread`: 0x8000 with
// NOEFFECT, 2 inside a thread event or not in the table, else `otherwise`.
uint16_t dtr_unexamined_state(uint32_t thread, uint16_t otherwise);

// ---- stop handlers ----
int evt_collect_dtrace(uint32_t thread, EVT* evt);
int dtr_check_hook(uint16_t code, uint16_t value, uint32_t thread, frm_frame* frame);
void dtr_report_hook(uint16_t event, uint32_t thread);
void dtr_module_hook(uint16_t code, prg_node* root);

}  // namespace debugengine
