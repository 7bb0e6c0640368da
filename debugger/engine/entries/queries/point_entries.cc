// DBQ_GOPI: how a breakpoint subcommand was given, from the record its
// subcommand ID keeps.
#include <cstring>

#include "debugger/engine/points/breakpoints/point_book.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/entries/queries/query_lookups.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoSuchSubcommand = 53256;

// The statement kinds as an STC in the caller's memory; null for none.
STC* kinds_of(const code_list* kinds) {
  // A null list and an empty one both answer null, so an STC handed out has at least one entry.
  if (kinds == nullptr || kinds->count == 0) return nullptr;
  auto* stc = static_cast<STC*>(alloc_or_leave(static_cast<uint32_t>(list_size<STC>(kinds->count)), kCallerPool, 1, 0));
  stc->count = kinds->count;
  // The codes are copied, so the caller's STC holds nothing that points into the subcommand's
  // record.
  std::memcpy(stc->entries, list_codes(const_cast<code_list*>(kinds)), sizeof(uint16_t) * kinds->count);
  return stc;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GOPI(dbq_session* handle, ERR** err, uint32_t id_slot, uint16_t* break_kind,
                                    STC** stc, char** condition, uint32_t* interval) {
  // Just the low 16 bits of the slot count: 0x10005 is looked up as 5, and 0x10000 is refused like
  // 0.
  const auto id = static_cast<uint16_t>(id_slot);
  const bool places = break_kind != nullptr && stc != nullptr && condition != nullptr && interval != nullptr;
  return run_query(
      kQueryPointOperand, handle, err, places, true,
      [&](entry_trace& trace) { trace.value(kTraceWord, &id, "サブコマンドID"); },
      [&]() -> int16_t {
        // ID 0 is not looked up; it gets the same message as an ID without a record.
        const subid_record* record = id == 0 ? nullptr : subid_find(id);
        if (record == nullptr) {
          svc_add_message(kNoSuchSubcommand, "");
          return 1;
        }
        // Both caller blocks are made before the four results are stored, so a shortage in
        // kinds_of leaves the call with the caller's places still unwritten.
        STC* kinds = kinds_of(record->stmt_kinds);
        // A subcommand without a condition gives a null text, not an empty one.
        char* text = record->condition == nullptr ? nullptr : qry_caller_string(record->condition);
        *stc = kinds;
        *condition = text;
        *break_kind = record->location_kind;
        *interval = record->interval;
        return 0;
      },
      [&](entry_trace& trace) {
        trace.value(kTraceWord, break_kind, "ブレーク種別");
        trace.value(kTraceStc, *stc, "文種別一覧");
        trace.value(kTraceString, *condition, "条件式");
        trace.value(kTraceNumber, interval, "ブレーク間隔");
      });
}

}  // namespace debugengine
