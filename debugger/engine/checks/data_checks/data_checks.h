// Data checks: conditions on the data of the program under debug, watched
// for one thread or for all threads while the program runs. Each check
// keeps one record per watched thread with the thread's data state; the
// run stops when a state changes, and the changed records go to the front
// end in the stop record's DCE.
#pragma once

#include <cstdint>
#include <vector>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

struct frm_frame;

inline constexpr uint16_t kCheckCategory = 15;

// Data states.
enum : uint16_t {
  kCheckHolds = 0,
  kCheckFails = 1,
  kCheckNotExaminable = 2,
  kCheckNotEvaluated = 3,
  kCheckOtherThread = 0x4000,
  kCheckNoEffect = 0x8000,
  kCheckOtherNoEffect = 0xC000,
};

// Record flags.
enum : uint8_t {
  kRecordUnavailable = 0x01,  // the program is unloaded or being rerun: not evaluated
  kRecordReport = 0x02,       // goes into the next DCE
  kRecordReported = 0x04,     // reported, and kept so after some stop kinds
};

struct dchk_record {
  dchk_record* next;
  uint32_t thread;
  uint8_t flags;
  uint16_t state;
  uint16_t truth;  // 1 when the condition held at the last evaluation
  // The session's data moment and the thread's attributes of that
  // evaluation (`evaluated` 0 before the first).
  uint8_t evaluated = 0;
  uint16_t attributes = 0;
  uint32_t moment = 0;
};

struct dchk_entry {
  dchk_entry* next;
  parsed_cmd* operand;  // the analysed operand (pool 1)
  dchk_record* records;
  uint16_t id;
};

// ---- states ----
// The data state of an evaluation message number (internal error for a
// number the table does not hold).
uint16_t dchk_message_state(uint16_t number);
// The selected thread's state for a check naming another thread.
uint16_t dchk_other_thread_state();
// The check's state on `thread` now: its condition evaluated when the
// thread can be examined in the EFFECT state, else 2 or 0x8000; with
// `reanalyse` an operand with object operations is analysed again first.
// 0, or 100 on memory shortage; *truth gets the truth value.
int dchk_evaluate_record(const parsed_cmd* operand, uint32_t thread, bool reanalyse, uint16_t* state,
                         uint16_t* truth);
// The record's state and truth value on its thread now, for the caller to
// store in it: those of its last evaluation when nothing the condition
// reads can have changed since (the same data moment and thread
// attributes, no object operations to analyse again), else evaluated as
// `dchk_evaluate_record` does. A statement point at a program entry thus
// costs one evaluation, not one for the entry and one for the statement.
int dchk_current_state(dchk_record* record, const parsed_cmd* operand, uint16_t* state, uint16_t* truth);
// The operand as analysed again: the operand itself when it has no object
// operations (or `reanalyse` is false), else its analysis in work memory,
// naming `thread` unless it is 0 (null after the analysis queued
// messages). 0, or 100.
int dchk_operand_for(const parsed_cmd* operand, uint32_t thread, bool reanalyse, parsed_cmd** used);

// ---- entries and records ----
// Adds one per-thread record: 0, or 100 (nothing kept).
int dchk_add_record(const msg_rec* message, const parsed_cmd* operand, uint16_t id, uint16_t truth,
                    uint32_t thread, dchk_entry* entry);
// Sets a check whose program is loaded: 0 or 100.
int dchk_set_now(const parsed_cmd* operand, uint16_t id, uint32_t* thread, uint16_t* state);
// The DCS of the check just set (or of the deferred operand): 0 or 100.
int dchk_make_dcs(const parsed_cmd* deferred, DCS** dcs);
// Every check's records evaluated, the DCE of the changes built: 1, or 0
// on memory shortage.
int dchk_evaluate_all(const uint32_t* thread, DCE** dce);
void dchk_make_dce(const uint32_t* thread, DCE** dce);
// The entries as a DCS or DCE in the caller's memory; null with none.
DCS* dchk_state_list(const std::vector<dcs_entry>& made);
// DDCK: 1 done, 0 not found (3729 queued).
int dchk_delete(const parsed_cmd* operand);
// The entries' list emptied (kept in session memory), the hooks cleared.
void dchk_forget_all();
void dchk_free_entry(dchk_entry* entry);
// True when the ID is held by a check set or waiting.
bool dchk_id_in_use(uint16_t id);

// ---- stop handlers ----
// True after a stop of reason 9, 11, 12 or 14, after which a reported
// record is reported again while its state stays.
bool dchk_repeat_stop();
int evt_collect_datachk(uint32_t thread, EVT* evt);
int dchk_check_hook(uint16_t code, uint16_t value, uint32_t thread, frm_frame* frame);
void dchk_report_hook(uint16_t event, uint32_t thread);
void dchk_module_hook(uint16_t code, prg_node* root);

}  // namespace debugengine
