// The semantic analysis of a parsed subcommand: the operands the user may
// leave out filled in, the state of the thread the command acts on
// checked, the program qualification (IN and PROC) resolved against the
// program trees of the loaded units, one record per PROC entry, and the
// records sorted into those whose programs are loaded now (resolved) and
// those that wait for their program to be loaded (deferred); then the
// locations checked and the scope of name resolution built. Everything
// lives in work pool 0 and dies with the call.
#pragma once

#include <cstdint>

#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// Analysis flags of parsed_cmd.
inline constexpr uint8_t kDeferredRecord = 0x01;
inline constexpr uint8_t kObjectOperation = 0x04;  // run the analysis again when the point is hit
inline constexpr uint8_t kRepeatedAnalysis = 0x08;

// Analyses a private copy of `tree`: 0 done, 1 refused (messages queued),
// 100 memory shortage. *resolved is the copy from the start, so that every
// early return leaves the default-filled copy there; *deferred and
// *message are null unless said. The session's scope list is freed and
// its pointer cleared on every return. A null tree is an internal error.
int opr_analyze(const parsed_cmd* tree, parsed_cmd** resolved, parsed_cmd** deferred, msg_rec** message);

// The operands left out, by subcommand: 0, 1 (message 68) or 100.
int opr_fill_defaults(parsed_cmd* cmd);
// The state of the thread the command acts on: 0, or 1 with the message.
int opr_check_thread_state(const parsed_cmd* cmd);

// The IN qualifier resolved (the program node set, or left null for the
// subcommands that can wait); PROC entries resolved one by one: 0, 1, 100.
int opr_resolve_in(parsed_cmd* cmd);
int opr_resolve_proc(parsed_cmd* cmd);

// One record per PROC entry, then the records sorted into the two lists.
int opr_split_by_proc(parsed_cmd* cmd);
int opr_sort_records(parsed_cmd* cmd, parsed_cmd** resolved, parsed_cmd** deferred);

// The positional thread operand of an analysed command (THL): 1 with the
// thread, 0 for all threads; 0 when the command has none.
int opr_thread_operand(const void* command, uint32_t* thread);
// The CANCEL bits of an analysed RRUN (bit 0 BREAK, 1 COUNT, 2 FTRACE,
// 3 DTRACE, 4 DATACHK); 0 keeps every kind of point.
uint8_t opr_rerun_cancels(const void* command);

// The thread of a THREAD operand (kinds 0 and 1: its first item; kind 2,
// all threads: the selected one); a kind above 2 is an internal error.
uint32_t opr_operand_thread(const thread_list* list);

}  // namespace debugengine
