// DBQ_GCDL: the data an object holds as one of its classes defines them,
// the object taken from a reference item named as a data trace's operand
// would be, the class part asked of the runtime in the debuggee, the items
// of the sections asked read one by one in that part.
#include <cstring>
#include <vector>

#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/class_data_items.h"
#include "debugger/engine/entries/queries/data_names.h"
#include "debugger/engine/entries/queries/data_operand.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/entries/queries/query_lookups.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/program_model/runtime_requests/runtime_requests.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoMemory = 100;
constexpr uint16_t kClassNotFound = 53263;
constexpr uint16_t kNoClassData = 53266;
constexpr uint16_t kRuntimeCannot = 4393;
constexpr uint16_t kFactoryAnswer = 19125;
constexpr uint16_t kClassAnswer = 19126;
constexpr uint16_t kSectionAnswer = 19127;

// RequestSection's bits and the section codes they select, in list order.
struct section_bit {
  uint16_t bit;
  uint8_t code;
};
constexpr section_bit kSections[] = {{0x8000, 1}, {0x4000, 2}, {0x2000, 3}, {0x1000, 4}, {0x0800, 6}};

// The session's scope list cleared at the start (what it points at went
// with the last call's work pool) and freed on every way out.
struct scope_hold {
  scope_hold() { ses_operand().scopes = nullptr; }
  ~scope_hold() { nam_free_scope_list(); }
  scope_hold(const scope_hold&) = delete;
  scope_hold& operator=(const scope_hold&) = delete;
};

// The class item chains of the sections (pool 3), freed on every way out.
struct section_items {
  std::vector<std::pair<uint8_t, class_item*>> chains;
  section_items() = default;
  section_items(const section_items&) = delete;
  section_items& operator=(const section_items&) = delete;
  ~section_items() {
    for (auto& [code, chain] : chains)
      if (chain != nullptr) svc_free_chain(chain);
  }
  size_t count() const {
    size_t n = 0;
    for (const auto& [code, chain] : chains)
      for (const class_item* at = chain; at != nullptr; at = at->next) ++n;
    return n;
  }
};

int refuse_class(const char* class_name) {
  const char* shown = class_name == nullptr ? "" : class_name;
  svc_add_message(kClassNotFound, "%.*s", static_cast<int>(std::strlen(shown)), shown);
  return 1;
}

int16_t class_data(const char* class_name, uint16_t sections, const char* data_name,
                   const program_name_record* program, uint32_t level, uint32_t thread, CDL** cdl) {
  scope_hold scopes;
  qry_object_ref found;
  switch (qry_evaluate_object_ref(data_name, program, level, thread, true, &found)) {
    case 0: break;
    case kNoMemory: leave_call(-3);
    default: return 1;
  }
  // A null reference (or one whose object is gone) holds no data.
  if (found.value->reference == 0 || found.value->gone != 0) return 0;
  name_record* name = class_name == nullptr ? nullptr : qry_work_name(class_name);
  if (name == nullptr) {
    if (class_name != nullptr && qry_check_name(class_name) != 4) leave_call(-3);
    return refuse_class(class_name);
  }
  if (rec_find_repository(found.program, 0, kWorkPool, &name) == kNoMemory) leave_call(-3);
  object_reference reference{};
  reference.header = reinterpret_cast<OBJECT_HEADER*>(static_cast<uintptr_t>(found.value->reference));
  uint16_t holds = 0;
  switch (rtq_factory_data(reference, name, &holds)) {
    case 0: break;
    case 1: case 2: holds = 0; break;
    case kRequestsImpossible: svc_add_message(kRuntimeCannot, ""); return 1;
    case kNoMemory: leave_call(-3);
    default: svc_abort(kFactoryAnswer);
  }
  if (holds == 0) {
    svc_add_message(kNoClassData, "%.*s%.*s", static_cast<int>(std::strlen(data_name)), data_name,
                    static_cast<int>(std::strlen(class_name)), class_name);
    return 1;
  }
  prg_node* part = nullptr;
  switch (prg_find_class(0, name, qry_reference_kind(found.item) == kRefFactoryOf ? 1 : 0, &part)) {
    case 0: break;
    case 5: return refuse_class(class_name);
    case 8: case 9: return 0;
    case kNoMemory: leave_call(-3);
    default: svc_abort(kClassAnswer);
  }
  section_items items;
  for (const section_bit& s : kSections) {
    if ((sections & s.bit) == 0) continue;
    class_item* chain = nullptr;
    const uint16_t listed = rec_class_data(part, s.code, 0, &chain);
    if (listed == kNoMemory) leave_call(-3);
    if (listed != 0) svc_abort(kSectionAnswer);
    items.chains.emplace_back(s.code, chain);
  }
  const size_t count = items.count();
  if (count == 0) return 0;
  const uint16_t entries = qry_list_count(count);
  auto* out = static_cast<CDL*>(alloc_or_leave(static_cast<uint32_t>(list_size<CDL>(entries)), kCallerPool, 1, 0));
  out->count = entries;
  // The items lie in the object's part of the class asked for.
  value_object_ref object = *found.value;
  object.second_name = name;
  size_t i = 0;
  for (const auto& [code, chain] : items.chains)
    for (const class_item* at = chain; at != nullptr; at = at->next)
      qry_class_data_entry(*at, code, &object, found.thread, &out->entries[i++]);
  *cdl = out;
  return 0;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GCDL(dbq_session* handle, ERR** err, const char* class_name, uint32_t section_slot,
                                    const char* data_name, const program_name_record* program, uint32_t level,
                                    uint32_t thread, CDL** cdl) {
  const auto sections = static_cast<uint16_t>(section_slot);
  return run_query(
      kQueryClassData, handle, err, cdl != nullptr, true,
      [&](entry_trace& trace) {
        trace.value(kTraceString, class_name, "ClassName");
        trace.value(kTraceWord, &sections, "RequestSection");
        trace.value(kTraceString, data_name, "DataName");
        trace.value(kTraceNameRecord, program, "ProgramName");
        trace.value(kTraceNumber, &level, "ProgramLevel");
        trace.value(kTraceNumber, &thread, "ThreadID");
      },
      [&]() -> int16_t {
        *cdl = nullptr;
        return class_data(class_name, sections, data_name, program, level, thread, cdl);
      },
      [&](entry_trace& trace) { trace.value(kTraceCdl, *cdl, "CDL"); });
}

}  // namespace debugengine
