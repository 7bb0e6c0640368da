// DBQ_GDAT and DBQ_GRCL: a data item's attribute records, and the class an
// object reference is declared for, with the data name analysed as a data
// trace's operand would be.
#include <cstring>

#include "debugger/engine/evaluation/access/item_parts.h"
#include "debugger/engine/program_model/data/program_names.h"
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_copies.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/queries/data_operand.h"
#include "debugger/engine/entries/queries/program_names.h"
#include "debugger/engine/entries/queries/query_frame.h"
#include "debugger/engine/entries/queries/query_lookups.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoMemory = 100;
constexpr uint8_t kDescribing = 0x02;  // eval_state bit 1: attributes are described, no value read
constexpr uint16_t kNoMessage = 19102;
constexpr uint16_t kNoRecords = 19103;
constexpr uint16_t kUnexpectedStatus = 19104;

// Evaluation state bit 1 set while the item is described, cleared on every
// way out.
struct describing_hold {
  describing_hold() { ses_operand().eval_state |= kDescribing; }
  ~describing_hold() { ses_operand().eval_state &= static_cast<uint8_t>(~kDescribing); }
  describing_hold(const describing_hold&) = delete;
  describing_hold& operator=(const describing_hold&) = delete;
};

// A work-memory shortage leaves the call with -3; 0 and 1 pass.
int16_t checked(int status) {
  if (status == kNoMemory) leave_call(-3);
  return static_cast<int16_t>(status);
}

int16_t item_records_of(const char* data_name, uint16_t format, const program_name_record* program, uint32_t level,
                        uint32_t thread, caller_name_list** dnm, caller_name_list** onm, uint32_t** dat) {
  parsed_cmd* operand = nullptr;
  if (const int16_t refused = checked(qry_parse_data_operand(data_name, program, level, thread, &operand));
      refused != 0)
    return refused;
  ses_operand().eval_state &= static_cast<uint8_t>(~0x01);
  item_result result;
  uint16_t status;
  {
    describing_hold describing;
    const item_modes modes{0, 1, static_cast<uint8_t>(format != 0 ? 1 : 0), 0};
    status = cnv_evaluate_item(operand->in_qual->program, operand->level, qry_thread(thread), operand->condition,
                               modes, operand->operand_text, &result);
  }
  if (status == 1) {
    if (result.message == nullptr) svc_abort(kNoMessage);
    svc_report_message(result.message);
    svc_free_msg_rec(result.message);
    return 1;
  }
  checked(status);
  if (status != 0) svc_abort(kUnexpectedStatus);
  if (result.records.dat == nullptr || result.records.dat_length == 0) svc_abort(kNoRecords);
  if (result.desc != nullptr) qry_free_items(result.desc);
  auto* copy = static_cast<uint32_t*>(alloc_or_leave(result.records.dat_length, kCallerPool, 0, 0));
  std::memcpy(copy, result.records.dat, result.records.dat_length);
  *dat = copy;
  if (result.records.names != nullptr) svc_copy_name_list(result.records.names, dnm);
  svc_copy_str_list(result.records.classes, onm);
  return 0;
}

// The declared class is the answer: the object itself is not read, so a
// reference whose object the runtime cannot reach now still names it.

int16_t reference_class(const char* data_name, const program_name_record* program, uint32_t level, uint32_t thread,
                        char** class_name, uint16_t* object_kind) {
  qry_object_ref found;
  if (const int16_t refused = checked(qry_evaluate_object_ref(data_name, program, level, thread, false, &found));
      refused != 0)
    return refused;
  const uint16_t kind = qry_reference_kind(found.item);
  if (kind == kRefUniversal || found.item->class_name == nullptr) return 0;
  *object_kind = kind == kRefFactoryOf ? 0 : 1;
  name_record* name = nullptr;
  if (svc_copy_name(found.item->class_name, kWorkPool, &name) != 0) leave_call(-3);
  if (rec_find_repository(found.program, 1, kWorkPool, &name) == kNoMemory) leave_call(-3);
  *class_name = qry_caller_copy(name_bytes(name), name->length);
  nam_free(name);
  return 0;
}

}  // namespace

DEBUGENGINE_EXPORT int16_t DBQ_GDAT(dbq_session* handle, ERR** err, const char* data_name, uint32_t format_slot,
                                    const program_name_record* program, uint32_t level, uint32_t thread,
                                    caller_name_list** dnm, caller_name_list** onm, uint32_t** dat) {
  const auto format = static_cast<uint16_t>(format_slot);
  return run_query(
      kQueryItem, handle, err, dnm != nullptr && onm != nullptr && dat != nullptr, true,
      [&](entry_trace& trace) {
        trace.value(kTraceString, data_name, "DataName");
        trace.value(kTraceWord, &format, "DataAttributeFormat");
        trace.value(kTraceNameRecord, program, "ProgramName");
        trace.value(kTraceNumber, &level, "ProgramLevel");
        trace.value(kTraceNumber, &thread, "ThreadID");
      },
      [&]() -> int16_t {
        *dnm = *onm = nullptr;
        *dat = nullptr;
        return item_records_of(data_name, format, program, level, thread, dnm, onm, dat);
      },
      [&](entry_trace& trace) {
        trace.value(kTraceDnm, *dnm, "DNM");
        trace.value(kTraceOnm, *onm, "ONM");
        trace.value(kTraceDat, *dat, "DAT");
      });
}

DEBUGENGINE_EXPORT int16_t DBQ_GRCL(dbq_session* handle, ERR** err, const char* data_name,
                                    const program_name_record* program, uint32_t level, uint32_t thread,
                                    char** class_name, uint16_t* object_kind) {
  return run_query(
      kQueryReferenceClass, handle, err, class_name != nullptr && object_kind != nullptr, true,
      [&](entry_trace& trace) {
        trace.value(kTraceString, data_name, "DataName");
        trace.value(kTraceNameRecord, program, "ProgramName");
        trace.value(kTraceNumber, &level, "ProgramLevel");
        trace.value(kTraceNumber, &thread, "ThreadID");
      },
      [&]() -> int16_t {
        *class_name = nullptr;
        *object_kind = 0;
        return reference_class(data_name, program, level, thread, class_name, object_kind);
      },
      [&](entry_trace& trace) {
        trace.value(kTraceString, *class_name, "ClassName");
        trace.value(kTraceWord, object_kind, "ObjectKind");
      });
}

}  // namespace debugengine
