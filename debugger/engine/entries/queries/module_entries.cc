// DBQ_GLMI, DBQ_GTUI, DBQ_GLMN, DBQ_GOMN: the load modules, the units of
// one, a module's names and load range, and a unit's object module name.
#include "debugger/engine/debug_info/modules/load_modules.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/entries/queries/query_lookups.h"
#include "debugger/engine/entries/queries/unit_query.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/api_threads.h"

namespace debugengine {
namespace {

TID* unit_list(const load_module* record) {
  uint32_t count = 0;
  for (auto* root = static_cast<prg_node*>(record->first_unit); root != nullptr; root = root->next) ++count;
  auto* list =
      static_cast<TID*>(alloc_or_leave(static_cast<uint32_t>(sizeof(uint16_t) * (count + 1)), kCallerPool, 1, 0));
  list->count = static_cast<uint16_t>(count);
  uint16_t at = 0;
  for (auto* root = static_cast<prg_node*>(record->first_unit); root != nullptr; root = root->next)
    list->ids[at++] = root->unit.tu_ordinal;
  return list;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GLMI(dbq_session* handle, ERR** err, LID** lid) {
  return run_query(
      kQueryLoadModules, handle, err, lid != nullptr, false, [](entry_trace&) {},
      [&]() -> int16_t {
        *lid = ses_build_lid(kCallerPool);
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceLid, *lid, "ロードモジュールID一覧"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_GTUI(dbq_session* handle, ERR** err, uint32_t module_slot, TID** tid) {
  const uint16_t module_id = static_cast<uint16_t>(module_slot);
  return run_query(
      kQueryUnits, handle, err, tid != nullptr, true,
      [&](entry_trace& trace) { trace.value(kTraceWord, &module_id, "ロードモジュールID"); },
      [&]() -> int16_t {
        load_module* record = qry_find_module(module_id);
        if (record == nullptr) return 1;
        *tid = unit_list(record);
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceTid, *tid, "翻訳単位ID一覧"); });
}

DEBUGENGINE_EXPORT int16_t DBQ_GLMN(dbq_session* handle, ERR** err, uint32_t module_slot, char** file_name,
                                    char** path_name, uint64_t* start_address, uint64_t* end_address) {
  const uint16_t module_id = static_cast<uint16_t>(module_slot);
  const bool places = file_name != nullptr && path_name != nullptr && start_address != nullptr && end_address != nullptr;
  return run_query(
      kQueryModuleName, handle, err, places, true,
      [&](entry_trace& trace) { trace.value(kTraceWord, &module_id, "ロードモジュールID"); },
      [&]() -> int16_t {
        load_module* record = qry_find_module(module_id);
        if (record == nullptr) return 1;
        char* file = qry_caller_string(record->file_name);
        char* path = qry_caller_string(record->path_name);
        *file_name = file;
        *path_name = path;
        *start_address = record->start_address;
        *end_address = record->end_address;
        return 0;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceString, *file_name, "ロードモジュールファイル名");
        trace.value(kTraceString, *path_name, "ロードモジュールパス名");
        trace.value(kTraceAddress, start_address, "ロード開始アドレス");
        trace.value(kTraceAddress, end_address, "ロード終了アドレス");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_GOMN(dbq_session* handle, ERR** err, uint32_t module_slot, uint32_t unit_slot,
                                    char** object_name) {
  return run_unit_query(
      kQueryObjectModuleName, handle, err, object_name != nullptr, module_slot, unit_slot,
      [&](load_module*, prg_node* root) -> int16_t {
        *object_name = qry_caller_string(root->dbi_name);
        return 0;
      },
      [&](entry_trace& trace) { trace.value(kTraceString, *object_name, "オブジェクトモジュール名"); });
}

}  // namespace debugengine
