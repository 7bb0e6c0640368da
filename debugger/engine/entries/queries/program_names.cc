#include "debugger/engine/entries/queries/program_names.h"

#include <cstring>
#include <string>

#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/data_names.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/points/stops/run_state.h"
#include "debugger/engine/program_model/threads/thread_table.h"

namespace debugengine {
namespace {

constexpr uint32_t kProgramKinds = 6;     // programs and nested programs
constexpr uint32_t kClassOrMethod = 1544;  // classes and methods
constexpr uint32_t kEntryNames = 0x80000002;  // outermost programs and their secondary entries

uint16_t form_of(uint16_t kind) { return static_cast<uint16_t>((kind >> 8) & 0xF); }
bool program_family(uint16_t kind) { return (kind & 0xF000) == 0x1000; }

}  // namespace

uint32_t qry_thread(uint32_t thread) {
  if (thread != 0) return thread;
  const thr_table* table = ses_run().threads;
  return table == nullptr ? 0 : table->selected_thread;
}

bool qry_valid_name_record(const program_name_record* record) {
  if (record == nullptr || record->first == nullptr) return false;
  const uint16_t kind = record->kind;
  if (kind < 0x1000 || kind > 0x2FFF || kind == 0x1200 || kind == 0x1300) return false;
  const uint16_t form = form_of(kind);
  if (form == 4 || ((kind >> 4) & 0xF) == 1) return false;
  return (record->second != nullptr) == (form == 1);
}

char* qry_program_text(const program_name_record* record) {
  std::string text = record->first;
  const uint16_t form = form_of(record->kind);
  if (form != 0) {
    text += program_family(record->kind) ? "." : ":";
    if (form == 1 && record->second != nullptr)
      text += record->second;
    else if (!program_family(record->kind))
      text += form == 2 ? "FACTORY" : "OBJECT";
  }
  auto* copy = static_cast<char*>(svc_alloc(static_cast<uint32_t>(text.size() + 1), kWorkPool, 0, 0));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

namespace {

// Program kinds by name among the kinds of `program_mask` (with the
// second name when `with_second`), class kinds by their form: the search's
// result. A name longer than any name can be names nothing.
int search(const program_name_record* record, uint32_t thread, uint32_t program_mask, bool with_second,
           prg_node** found) {
  if (qry_check_name(record->first) == 4 || (record->second != nullptr && qry_check_name(record->second) == 4))
    return kNameNotFound;
  name_record* first = qry_work_name(record->first);
  name_record* second = record->second == nullptr ? nullptr : qry_work_name(record->second);
  int result = kNameShortOfMemory;
  const uint16_t form = form_of(record->kind);
  if (first == nullptr || (record->second != nullptr && second == nullptr))
    result = kNameShortOfMemory;
  else if (program_family(record->kind))
    result = prg_find_by_name(thread, first, with_second ? second : nullptr, program_mask, found);
  else if (form <= 1)
    result = prg_find_by_name(thread, first, second, kClassOrMethod, found);
  else
    result = prg_find_class(thread, first, form == 2 ? 1 : 0, found);
  if (first != nullptr) nam_free(first);
  if (second != nullptr) nam_free(second);
  return result;
}

// The search of qry_resolve_program and qry_resolve_entry; the text of the
// not-found message is `shown`'s.
int resolve(const program_name_record* record, uint32_t thread, uint32_t program_mask, bool with_second,
            const program_name_record* shown, prg_node** found) {
  *found = nullptr;
  const int result = search(record, thread, program_mask, with_second, found);
  if (result == kNameShortOfMemory) return 100;
  if (result == kNameFound && *found != nullptr) return 0;
  *found = nullptr;
  char* text = qry_program_text(shown);
  if (text == nullptr) return 100;
  svc_add_message(kProgramNotFound, "%.*s", static_cast<int>(std::strlen(text)), text);
  svc_free(text);
  return 1;
}

}  // namespace

int qry_resolve_program(const program_name_record* record, uint32_t thread, prg_node** found) {
  *found = nullptr;
  if (!qry_valid_name_record(record)) {
    svc_add_message(kInvalidProgramName, "");
    return 1;
  }
  const uint32_t asked = qry_thread(thread);
  if (asked == 0) {
    svc_add_message(kNoThread, "");
    return 1;
  }
  return resolve(record, asked, kProgramKinds, record->kind == 0x1100, record, found);
}

int qry_resolve_entry(const program_name_record* record, uint32_t thread, prg_node** found) {
  *found = nullptr;
  const uint32_t asked = qry_thread(thread);
  if (asked == 0) {
    svc_add_message(kNoThread, "");
    return 1;
  }
  if (!qry_valid_name_record(record)) {
    svc_add_message(kInvalidProgramName, "");
    return 1;
  }
  // A program's first name is an entry name of an outermost program; the
  // message names it as a plain program.
  const program_name_record plain{record->first, nullptr, 0x1000};
  const bool program = program_family(record->kind);
  return resolve(record, asked, kEntryNames, false, program ? &plain : record, found);
}

namespace {

prg_node* node_or_leave(int resolved, prg_node* found) {
  if (resolved == 100) leave_call(-3);
  return resolved == 0 ? found : nullptr;
}

}  // namespace

prg_node* qry_program_node(const program_name_record* record, uint32_t thread) {
  prg_node* found = nullptr;
  // The search runs first: an argument list leaves its order to the compiler.
  const int resolved = qry_resolve_program(record, thread, &found);
  return node_or_leave(resolved, found);
}

prg_node* qry_entry_node(const program_name_record* record, uint32_t thread) {
  prg_node* found = nullptr;
  // The search runs first: an argument list leaves its order to the compiler.
  const int resolved = qry_resolve_entry(record, thread, &found);
  return node_or_leave(resolved, found);
}

}  // namespace debugengine
