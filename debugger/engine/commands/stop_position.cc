/*
 * Fills the record of where a thread stands: address, module, program, statement, names and unit.
 * The fill goes from the general to the particular and returns as soon as a level is unknown,
 * leaving the remaining fields zero. Texts are copied into the caller's pool, and a shortage of
 * memory there leaves the call with -3.
 */
#include "debugger/engine/commands/stop_position.h"

#include <cstring>

#include "debugger/engine/commands/stop_statement.h"
#include "debugger/engine/debuginfo/debug_units.h"
#include "debugger/engine/frames/frames.h"
#include "debugger/engine/modules/statement_positions.h"
#include "debugger/engine/points/switch_points.h"
#include "debugger/engine/queries/statement_position.h"
#include "debugger/engine/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/session/entry_frame.h"
#include "debugger/engine/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kNullRecordOrThread = 14001;

// The work position's names freed however the fill ends.
struct position_release {
  stmt_pos* position;
  ~position_release() { svc_free_position(position); }
};

char* name_copy(const name_record* name, uint16_t pool) {
  char* copy = svc_name_to_cstr(name, pool);
  if (copy == nullptr) leave_call(-3);
  return copy;
}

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
  // Searches from the end, so only the part after the last dot goes: "A.B.C" gives "A.B". Without
  // a dot the whole name is kept.
  for (size_t i = length; i > 0; --i)
    if (bytes[i - 1] == '.') {
      length = i - 1;
      break;
    }
  return copy_bytes(bytes, length, pool);
}

constexpr uint16_t kRangeLevelSwitch = 384;

// The statement the stop stands at: its SPO, whether the stop is at its
// first byte, its section and paragraph names; and, while the program is
// the thread's innermost, its range level and generation.
void fill_statement(RPO* rpo, uint32_t thread, prg_node* program, uint16_t section, uint32_t offset,
                    uint16_t pool) {
  stmt_pos position{};
  thr_stop_statement(program, static_cast<int16_t>(section), offset, &position, 14005, 14006);
  // The names belong to the work position and are released on return, which is why the record gets
  // copies of them.
  position_release release{&position};
  qry_stmt_position(&position, &rpo->statement);
  // Exact equality is needed: a stop at offset 0x44 in a statement starting at 0x40 gives 0.
  rpo->statement_start = position.code_offset == offset ? 1 : 0;
  if (position.section_name != nullptr) rpo->section_name = name_copy(position.section_name, pool);
  if (position.paragraph_name != nullptr) rpo->paragraph_name = name_copy(position.paragraph_name, pool);
  frm_frame* frame = frm_next_program(thread, nullptr);
  // When another program is innermost, its frame says nothing about this one, so range level and
  // generation stay 0.
  if (frame == nullptr || frame->program != program) return;
  if (ses_test_switch(kRangeLevelSwitch) != 0) rpo->range_level = thr_range_level(frame, &position);
  rpo->generation = frm_count_generation(frame, nullptr);
}

void fill_unit(RPO* rpo, prg_node* program) {
  prg_node* root = prg_root(program);
  rpo->language = root->language;
  rpo->unit_id = root->unit.tu_ordinal;
  // A root's parent is the load module, not another program node, hence the cast. Without a parent
  // the module ID stays 0.
  if (root->parent != nullptr) rpo->module_id = reinterpret_cast<const load_module*>(root->parent)->id;
}

}  // namespace

uint16_t thr_fill_rpo(RPO* rpo, uint32_t thread, uint16_t pool, uint16_t thread_only) {
  if (rpo == nullptr || thread == 0) svc_abort(kNullRecordOrThread);
  // Every early return below relies on this clearing, and so does the other overload, which passes
  // fresh storage.
  std::memset(rpo, 0, sizeof *rpo);
  rpo->thread = thread;
  if (thread_only != 0) return 0;
  tgt_location* location = nullptr;
  void* program = nullptr;
  uint16_t section = 0;
  uint32_t offset = 0;
  if (thr_stop_details(thread, &location, &program, &section, &offset) == 0) return 0;
  rpo->address = location->address;
  // The address is already set and is all that a stop outside a known module or program reports.
  if (location->module == nullptr || program == nullptr) return 0;
  rpo->module_name = svc_text_to_cstr(location->module, pool);
  if (rpo->module_name == nullptr) leave_call(-3);
  if (location->section != nullptr) rpo->program_name = program_of_section(location->section, pool);
  rpo->offset = offset;
  auto* node = static_cast<prg_node*>(program);
  fill_statement(rpo, thread, node, section, offset, pool);
  fill_unit(rpo, node);
  return rpo->statement_start;
}

uint16_t thr_fill_rpo(uint32_t thread, RPO** rpo, uint16_t thread_only, uint16_t pool) {
  auto* record = static_cast<RPO*>(svc_alloc(sizeof(RPO), pool, 0, 0));
  if (record == nullptr) leave_call(-3);
  *rpo = record;
  // The two overloads take pool and thread_only in opposite order, and as both are uint16_t the
  // compiler would not notice a swap.
  return thr_fill_rpo(record, thread, pool, thread_only);
}

}  // namespace debugengine
