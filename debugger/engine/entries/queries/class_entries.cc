// DBQ_GPCL: the parent classes of a class, named as the program that asks
// knows them through its repository paragraph.
#include <cstring>

#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/data_names.h"
#include "debugger/engine/entries/queries/program_names.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/entries/queries/query_lookups.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint16_t kClassNotFound = 53263;
constexpr uint32_t kClasses = 8;

// Replaces the name by its alias in the program's repository (none keeps
// it); work memory failing leaves the call.
void through_repository(prg_node* program, uint16_t direction, name_record** name) {
  // The call may put another record behind `name`, so callers must go on with, and free, the
  // pointer they have afterwards.
  if (rec_find_repository(program, direction, kWorkPool, name) == 100) leave_call(-3);
}

// A parent list of rec_parent_classes, freed when it goes out of scope.
struct parents_hold {
  name_node* list = nullptr;
  parents_hold() = default;
  parents_hold(const parents_hold&) = delete;
  parents_hold& operator=(const parents_hold&) = delete;
  ~parents_hold() { rec_name_list_free(list); }
};

int16_t parent_classes(const char* class_name, prg_node* program, uint32_t thread, NME** nme) {
  name_record* name = class_name == nullptr ? nullptr : qry_work_name(class_name);
  // A null record has two causes. A text of 70,000 bytes gets 4 from qry_check_name and falls
  // through to the "class not found" refusal; with any other answer the null means work memory
  // failed.
  if (class_name != nullptr && name == nullptr && qry_check_name(class_name) != 4) leave_call(-3);
  prg_node* found = nullptr;
  if (name != nullptr) {
    // Direction 0 turns the name as the asking program writes it into the one the search needs;
    // direction 1 below goes the other way for the answer.
    through_repository(program, 0, &name);
    const int searched = prg_find_by_name(qry_thread(thread), name, nullptr, kClasses, &found);
    nam_free(name);
    if (searched == kNameShortOfMemory) leave_call(-3);
    // Whatever the search may have stored is dropped unless it reported a find, so the test below
    // covers a null name, a name too long and an unknown class alike.
    if (searched != kNameFound) found = nullptr;
  }
  if (found == nullptr) {
    const char* shown = class_name == nullptr ? "" : class_name;
    svc_add_message(kClassNotFound, "%.*s", static_cast<int>(std::strlen(shown)), shown);
    return 1;
  }
  parents_hold parents;
  uint16_t value = 0;
  switch (rec_parent_classes(found, &value, &parents.list)) {
    case 0: break;
    case 100: leave_call(-3);
    default: svc_abort(19080);
  }
  // Counted first because the list is one block with its entries inside. A class without parents
  // returns 0 and leaves the caller's pointer null.
  size_t count = 0;
  for (const name_node* at = parents.list; at != nullptr; at = at->next) ++count;
  if (count == 0) return 0;
  const uint16_t entries = qry_list_count(count);
  auto* out = static_cast<NME*>(alloc_or_leave(static_cast<uint32_t>(list_size<NME>(entries)), kCallerPool, 1, 0));
  out->count = entries;
  size_t i = 0;
  for (const name_node* at = parents.list; at != nullptr; at = at->next) {
    name_record* parent = nullptr;
    // The repository lookup may replace the record it is given, so it works on a copy; the
    // original stays in the list, which the hold frees.
    if (svc_copy_name(at->name, kWorkPool, &parent) != 0) leave_call(-3);
    // Two steps in this order: the class's own repository resolves the name it uses for its
    // parent, then the asking program's repository gives the name that program uses. Swapped, the
    // second program would be asked about a name only the class knows.
    through_repository(found, 0, &parent);
    through_repository(program, 1, &parent);
    out->entries[i++] = qry_caller_copy(name_bytes(parent), parent->length);
    nam_free(parent);
  }
  *nme = out;
  return 0;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GPCL(dbq_session* handle, ERR** err, const char* class_name,
                                    const program_name_record* program, uint32_t thread, NME** nme) {
  return run_query(
      kQueryParentClasses, handle, err, nme != nullptr, true,
      [&](entry_trace& trace) {
        trace.value(kTraceString, class_name, "ClassName");
        trace.value(kTraceNameRecord, program, "ProgramName");
        trace.value(kTraceNumber, &thread, "ThreadID");
      },
      [&]() -> int16_t {
        *nme = nullptr;
        // A null node ends the query with 1 before any class is searched.
        prg_node* node = qry_program_node(program, thread);
        return node == nullptr ? 1 : parent_classes(class_name, node, thread, nme);
      },
      [&](entry_trace& trace) { trace.value(kTraceNme, *nme, "NME"); });
}

}  // namespace debugengine
