#include "debugger/engine/entries/commands/stop_position.h"

#include <cstring>

#include "debugger/engine/debug_info/reader/debug_units.h"
#include "debugger/engine/program_model/frames/frames.h"
#include "debugger/engine/debug_info/modules/statement_positions.h"
#include "debugger/engine/points/point_table/switch_points.h"
#include "debugger/engine/entries/queries/statement_position.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/debug_info/statements/statement_search.h"
#include "debugger/engine/debug_info/statements/statement_table.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kNullRecordOrThread = 14001;
constexpr uint16_t kStatementLookup = 14005;
constexpr uint16_t kRangeLevelSwitch = 384;

// A NUL-terminated copy of `length` bytes in `pool`.
char* copy_bytes(const char* bytes, size_t length, uint16_t pool) {
  auto* copy = static_cast<char*>(svc_alloc(static_cast<uint32_t>(length + 1), pool, 0, 0));
  if (copy == nullptr) leave_call(-3);
  std::memcpy(copy, bytes, length);
  copy[length] = '\0';
  return copy;
}

// The program identification name of a code section ("PROGID.text").
char* program_of_section(const counted_text* section, uint16_t pool) {
  const char* bytes = text_bytes(section);
  size_t length = section->length;
  for (size_t i = length; i > 0; --i)
    if (bytes[i - 1] == '.') {
      length = i - 1;
      break;
    }
  return copy_bytes(bytes, length, pool);
}

void fill_unit(RPO* rpo, const prg_node* program) {
  const prg_node* root = program;
  while (root->level != 0 && root->parent != nullptr) root = root->parent;
  rpo->language = root->language;
  if (root->level != 0) return;
  rpo->unit_id = root->unit.tu_ordinal;
  if (root->parent != nullptr) rpo->module_id = reinterpret_cast<const load_module*>(root->parent)->id;
}

// The statement holding the stop offset (else the program's statement 0),
// whether the stop is at its first address, its names, and, when the
// thread's innermost program frame is the program's, its range level and
// the program's generation. Answers the start flag.
uint16_t fill_statement(RPO* rpo, uint32_t thread, prg_node* program, int16_t section, uint32_t offset,
                        uint16_t pool) {
  stmt_pos position{};
  int found = rec_stmt_by_offset(program, section, offset, &position);
  if (found == 1) found = rec_stmt_by_number(program, 0, &position);
  if (found == 100) leave_call(-3);
  if (found != 0) svc_abort(kStatementLookup);
  // The position's names are given back however the fill ends (the
  // caller's allocator or work memory may fail below).
  struct release {
    stmt_pos* position;
    ~release() { svc_free_position(position); }
  } names{&position};
  qry_stmt_position(&position, &rpo->statement);
  rpo->statement_start = position.code_section == section && position.code_offset == offset ? 1 : 0;
  if (position.section_name != nullptr &&
      (rpo->section_name = svc_name_to_cstr(position.section_name, pool)) == nullptr)
    leave_call(-3);
  if (position.paragraph_name != nullptr &&
      (rpo->paragraph_name = svc_name_to_cstr(position.paragraph_name, pool)) == nullptr)
    leave_call(-3);
  if (const frm_frame* frame = frm_next_program(thread, nullptr); frame != nullptr && frame->program == program) {
    if (ses_test_switch(kRangeLevelSwitch) != 0) rpo->range_level = ses_range_level(frame, &position);
    rpo->generation = frm_count_generation(frame, nullptr);
  }
  return rpo->statement_start;
}

}  // namespace

uint16_t thr_fill_rpo(RPO* rpo, uint32_t thread, uint16_t pool, uint16_t thread_only) {
  if (rpo == nullptr || thread == 0) svc_abort(kNullRecordOrThread);
  std::memset(rpo, 0, sizeof *rpo);
  rpo->thread = thread;
  if (thread_only != 0) return 0;
  tgt_location* location = nullptr;
  void* program = nullptr;
  uint16_t statement = 0;
  uint32_t offset = 0;
  if (thr_stop_details(thread, &location, &program, &statement, &offset) == 0) return 0;
  rpo->address = location->address;
  if (location->module == nullptr || program == nullptr) return 0;
  rpo->module_name = svc_text_to_cstr(location->module, pool);
  if (rpo->module_name == nullptr) leave_call(-3);
  if (location->section != nullptr) rpo->program_name = program_of_section(location->section, pool);
  rpo->offset = offset;
  fill_unit(rpo, static_cast<const prg_node*>(program));
  return fill_statement(rpo, thread, static_cast<prg_node*>(program), static_cast<int16_t>(statement), offset, pool);
}

uint16_t thr_fill_rpo(uint32_t thread, RPO** rpo, uint16_t thread_only, uint16_t pool) {
  auto* record = static_cast<RPO*>(svc_alloc(sizeof(RPO), pool, 0, 0));
  if (record == nullptr) leave_call(-3);
  *rpo = record;
  return thr_fill_rpo(record, thread, pool, thread_only);
}

}  // namespace debugengine
