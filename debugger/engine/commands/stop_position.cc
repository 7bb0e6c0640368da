#include "debugger/engine/commands/stop_position.h"

#include <cstring>

#include "debugger/engine/debuginfo/debug_units.h"
#include "debugger/engine/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/session/entry_frame.h"
#include "debugger/engine/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr uint16_t kNullRecordOrThread = 14001;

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
  if (root->level == 0 && root->parent != nullptr)
    rpo->module_id = reinterpret_cast<const load_module*>(root->parent)->id;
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
  // The statement, its ranges and the program's generation come from the
  // statement records and the call-stack frames.
  fill_unit(rpo, static_cast<const prg_node*>(program));
  return 0;
}

uint16_t thr_fill_rpo(uint32_t thread, RPO** rpo, uint16_t thread_only, uint16_t pool) {
  auto* record = static_cast<RPO*>(svc_alloc(sizeof(RPO), pool, 0, 0));
  if (record == nullptr) leave_call(-3);
  *rpo = record;
  return thr_fill_rpo(record, thread, pool, thread_only);
}

}  // namespace debugengine
