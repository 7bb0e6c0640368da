// DBQ_LIST: the item the data operand names, read for the selected thread,
// with its attribute records, name lists and data area in the caller's
// memory.
#include <cstring>

#include "debugger/engine/evaluation/access/item_parts.h"
#include "debugger/engine/entries/commands/subcommand_frame.h"
#include "debugger/engine/evaluation/display/item_display.h"
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/program_model/programs/program_tree.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/points/stops/thread_operations.h"

namespace debugengine {
namespace {

constexpr int32_t kCallList = 17;
constexpr subcommand_entry kList{15, kCallList, 14030, false};
constexpr uint16_t kNoOperand = 14031;
constexpr uint16_t kNoMessage = 14032;
constexpr uint16_t kIncomplete = 14033;
constexpr uint16_t kNoDataArea = 14034;
constexpr uint16_t kUnexpectedStatus = 14035;
constexpr uint16_t kNoNamePair = 14036;
constexpr uint16_t kTraceProgramName = 0x0033;

// `length` bytes into the caller's memory (at least one, so that an empty
// area is still a place).
void* caller_copy(const void* bytes, uint32_t length) {
  void* copy = svc_alloc(length != 0 ? length : 1, kCallerPool, 1, 0);
  if (length != 0) std::memcpy(copy, bytes, length);
  return copy;
}

}  // namespace

uint16_t cmd_fetch_item_image(prg_node* program, const level_rec* level, expr_node* tree, uint16_t format,
                              const counted_text* text, uint32_t thread, item_image* image, msg_rec** message) {
  *image = item_image{};
  *message = nullptr;
  ses_operand().eval_state &= static_cast<uint8_t>(~0x01);
  const item_modes modes{1, 1, static_cast<uint8_t>(format != 0 ? 1 : 0), 0};
  item_result result;
  const uint16_t status = cnv_evaluate_item(program, level, thread, tree, modes, text, &result);
  if (status == 1) {
    if (result.message == nullptr) svc_abort(kNoMessage);
    *message = result.message;
    return 1;
  }
  if (status == 100) return 100;
  if (status != 0) svc_abort(kUnexpectedStatus);
  if (result.value == nullptr || result.desc == nullptr || result.records.dat == nullptr) svc_abort(kIncomplete);
  const item_desc* item = result.desc->category == '=' ? result.desc : acc_item(result.desc);
  const uint8_t* bytes = nullptr;
  uint32_t length = 0;
  if (cnv_data_area(result.value, item, &bytes, &length) != 0) svc_abort(kNoDataArea);
  auto* data = static_cast<uint8_t*>(svc_alloc(length != 0 ? length : 1, kWorkPool, 1, 0));
  if (data == nullptr) return 100;
  if (length != 0) std::memcpy(data, bytes, length);
  image->records = result.records;
  image->data = data;
  image->data_length = length;
  svc_free(result.value);
  qry_free_items(result.desc);
  return 0;
}

void trace_list_outputs(entry_trace& trace, const list_outputs& out) {
  trace.value(kTraceProgramName, *out.program, "プログラム名");
  trace.value(kTraceUnsigned32, out.generation, "プログラム世代");
  trace.value(kTraceDat, *out.dat, "データ属性(DAT構造体)");
  trace.value(kTraceDnm, *out.names, "データ名情報(DNM構造体)");
  trace.value(kTraceOnm, *out.classes, "宣言名情報(ONM構造体)");
  trace.value(kTraceDataArea, *out.data, "データ領域");
}

uint16_t cmd_list_item(const parsed_cmd* operand, uint16_t format, const list_outputs& out) {
  if (operand == nullptr || operand->in_qual == nullptr) svc_abort(kNoOperand);
  *out.dat = nullptr;
  *out.names = *out.classes = nullptr;
  *out.data = nullptr;
  prg_node* program = operand->in_qual->program;
  auto* name = static_cast<program_name_record*>(svc_alloc(sizeof(program_name_record), kCallerPool, 1, 0));
  *out.program = name;
  prg_name_pair_record pair{};
  if (prg_name_pair(program, &pair, kCallerPool) != 1) svc_abort(kNoNamePair);
  *name = {pair.first, pair.second, pair.kind_code};
  *out.generation = operand->level != nullptr ? operand->level->level : 0;
  item_image image;
  msg_rec* message = nullptr;
  const uint16_t status = cmd_fetch_item_image(program, operand->level, operand->condition, format,
                                               operand->operand_text, thr_selected(), &image, &message);
  if (status == 1) {
    svc_report_message(message);
    svc_free_msg_rec(message);
    return 1;
  }
  if (status != 0) return status;
  *out.dat = static_cast<uint32_t*>(caller_copy(image.records.dat, image.records.dat_length));
  if (image.records.names != nullptr) svc_copy_name_list(image.records.names, out.names);
  svc_copy_str_list(image.records.classes, out.classes);
  *out.data = caller_copy(image.data, image.data_length);
  return 0;
}

DEBUGENGINE_EXPORT int16_t DBQ_LIST(dbq_session* handle, const void* block, ERR** err, uint16_t format,
                                    program_name_record** program, uint32_t* generation, caller_name_list** dnm,
                                    caller_name_list** onm, uint32_t** dat, void** data) {
  const bool places = program != nullptr && generation != nullptr && dnm != nullptr && onm != nullptr &&
                      dat != nullptr && data != nullptr;
  return run_subcommand(
      kList, handle, block, err, places,
      [&](entry_trace& trace) { trace.value(kTraceWord, &format, "データ属性通知形式"); },
      [&](const analysed_command& command) -> int16_t {
        require_debuggee();
        const list_outputs out{program, generation, dnm, onm, dat, data};
        switch (cmd_list_item(static_cast<const parsed_cmd*>(command.first), format, out)) {
          case 0: return 0;
          case 1: return 1;
          default: return -3;
        }
      },
      [&](entry_trace& trace) {
        trace_list_outputs(trace, {program, generation, dnm, onm, dat, data});
      });
}

}  // namespace debugengine
