/*
 * Turns a data name and a program name into an analysed operand, and evaluates such an operand to
 * an object reference. qry_parse_data_operand checks thread and names, writes a DTRACE subcommand
 * as text with a token table beside it, and sends it through the ordinary parser and analysis.
 * qry_evaluate_object_ref builds on that result and accepts only items of the two object
 * categories. Both return 0 on success, 1 for a refusal raised here and 100 when memory fails.
 */
#include "debugger/engine/entries/queries/data_operand.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "debugger/engine/evaluation/access/item_parts.h"
#include "debugger/engine/operands/analysis/operand_analysis.h"
#include "debugger/engine/operands/analysis/subcommand_codes.h"
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/subcommand_block.h"
#include "debugger/engine/operands/syntax/subcommand_parser.h"
#include "debugger/engine/entries/queries/data_names.h"
#include "debugger/engine/entries/queries/program_names.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/services/messages.h"
#include "debugger/engine/points/stops/api_threads.h"
#include "debugger/engine/points/stops/run_state.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoMemory = 100;
constexpr size_t kTokenReach = 0xFFFF;  // offsets and lengths of the token table are 16-bit
constexpr char kHead[] = "DTRACE ";
constexpr char kJoin[] = ", IN(";
constexpr uint16_t kNoEvaluationMessage = 19100;
constexpr uint16_t kUnexpectedEvaluation = 19101;

int refuse(uint16_t number) {
  svc_add_message(number, "");
  return 1;
}

int refuse_name(uint16_t number, const char* text) {
  svc_add_message(number, "%.*s", static_cast<int>(std::strlen(text)), text);
  return 1;
}

// Thread attribute bits of a thread whose data cannot be read: in a
// thread event (ended or ending) or not in the table.
constexpr uint16_t kUnreadable = 0x0008 | 0x0100;

bool readable_thread(uint32_t thread) {
  // Without a thread table no thread is readable, and the attributes are not asked for.
  if (ses_run().threads == nullptr) return false;
  // Either bit is enough to refuse the thread.
  return (thr_attributes(thread) & kUnreadable) == 0;
}

// The records the analysis reads beside the parse: the call level and the
// one thread (work pool 0).
int attach_level_and_thread(parsed_cmd* parsed, uint32_t level, uint32_t thread) {
  // Level 0 means no level was given: no record is made and the parse keeps the level it has.
  if (level != 0) {
    auto* made = static_cast<level_rec*>(svc_alloc(sizeof(level_rec), kWorkPool, 1, 0));
    if (made == nullptr) return kNoMemory;
    made->kind_code = kLevelRecord;
    made->kind = 1;
    made->level = level;
    parsed->level = made;
  }
  auto* item = static_cast<thread_item*>(svc_alloc(sizeof(thread_item), kWorkPool, 1, 0));
  auto* list = static_cast<thread_list*>(svc_alloc(sizeof(thread_list), kWorkPool, 1, 0));
  if (item == nullptr || list == nullptr) return kNoMemory;
  item->thread = thread;
  *list = {kThreadListRecord, kThreadNumber, item};
  parsed->thread_keyword = list;
  return 0;
}

}  // namespace

int qry_parse_data_operand(const char* data_name, const program_name_record* program, uint32_t level,
                           uint32_t thread, parsed_cmd** analysed) {
  *analysed = nullptr;
  // From here on the resolved thread is used, not the caller's argument; 0 after resolving means
  // there is no thread to read on.
  const uint32_t asked = qry_thread(thread);
  if (asked == 0) return refuse(kNoThread);
  if (!readable_thread(asked)) return refuse(kThreadUnreadable);
  switch (qry_check_name(data_name)) {
    case 0: break;
    case 4: return refuse_name(kBadDataName, data_name);
    default: return refuse(kNoDataName);
  }
  if (!qry_valid_name_record(program)) return refuse(kInvalidProgramName);
  char* program_text = qry_program_text(program);
  if (program_text == nullptr) return kNoMemory;
  // Both texts are copied into strings, so the pool block can go at once and the exits below have
  // nothing to free; the program text is needed again for the last refusal.
  const std::string name_part = data_name;
  const std::string program_part = program_text;
  svc_free(program_text);
  // Token 0 (the data name) and token 1 (the IN operand) by 16-bit offset
  // and length: a text that would not fit is refused, never wrapped.
  const size_t in_offset = sizeof kHead - 1 + name_part.size() + 2;
  // The 4 counts "IN(" and ")". For name A and program P the text is "DTRACE A, IN(P)": token 0
  // has offset 7 and length 1, token 1 has offset 7 + 1 + 2 = 10 and length 5.
  const size_t in_length = program_part.size() + 4;
  // This bound covers the name's own length as well, as the offset is always larger, so all four
  // casts below keep their values.
  if (in_offset > kTokenReach) return refuse_name(kBadDataName, data_name);
  if (in_length > kTokenReach) return refuse(kInvalidProgramName);
  const std::string text = kHead + name_part + kJoin + program_part + ")";
  struct {
    const char* text;
    uint16_t form;
    uint16_t count;
    subcmd_token tokens[2];
  } block{text.c_str(), kBlockForm, 2,
          {{static_cast<uint16_t>(sizeof kHead - 1), static_cast<uint16_t>(name_part.size())},
           {static_cast<uint16_t>(in_offset), static_cast<uint16_t>(in_length)}}};
  // The parser receives this local block through a plain pointer and reads it as a subcmd_block,
  // so the tokens must begin at the same offset in both.
  static_assert(offsetof(decltype(block), tokens) == offsetof(subcmd_block, tokens));
  void* parsed = nullptr;
  if (const int status = opr_parse_subcommand(kCmdDtr, &block, 0, &parsed); status != 0) return status;
  auto* cmd = static_cast<parsed_cmd*>(parsed);
  // Level and thread are not part of the text, so they are attached after the parse, and before
  // the analysis that reads them.
  if (attach_level_and_thread(cmd, level, asked) != 0) return kNoMemory;
  parsed_cmd* resolved = nullptr;
  parsed_cmd* deferred = nullptr;
  msg_rec* message = nullptr;
  const int status = opr_analyze(cmd, &resolved, &deferred, &message);
  // Freed whatever the status is; the caller of this method gets the status alone.
  if (message != nullptr) svc_free_msg_rec(message);
  if (status != 0) return status;
  if (resolved == nullptr || resolved->in_qual == nullptr || resolved->in_qual->program == nullptr) {
    // The program is not loaded: the operand would wait for it.
    return refuse_name(kProgramNotFound, program_part.c_str());
  }
  *analysed = resolved;
  return 0;
}

int qry_evaluate_object_ref(const char* data_name, const program_name_record* program, uint32_t level,
                            uint32_t thread, bool with_value, qry_object_ref* found) {
  *found = qry_object_ref{};
  parsed_cmd* operand = nullptr;
  if (const int status = qry_parse_data_operand(data_name, program, level, thread, &operand); status != 0)
    return status;
  const uint32_t asked = qry_thread(thread);
  ses_operand().eval_state &= static_cast<uint8_t>(~0x01);
  // Not put under a hold that frees it: on success the caller's record goes on pointing at the
  // value and the descriptor.
  item_result result;
  const uint16_t status = cnv_evaluate_item(operand->in_qual->program, operand->level, asked, operand->condition,
                                            item_modes{static_cast<uint8_t>(with_value ? 1 : 0), 0, 1, 0}, operand->operand_text, &result);
  if (status == 1) {
    if (result.message == nullptr) svc_abort(kNoEvaluationMessage);
    // Reported before it is freed, so the front end sees the evaluator's own reason, and the 1
    // returned needs no further message.
    svc_report_message(result.message);
    svc_free_msg_rec(result.message);
    return 1;
  }
  if (status == kNoMemory) return kNoMemory;
  if (status != 0) svc_abort(kUnexpectedEvaluation);
  // A missing descriptor and an item of another category get the same refusal, with the data name
  // as its text.
  const item_desc* item = result.desc == nullptr ? nullptr : acc_item(result.desc);
  if (item == nullptr || (item->category != kCatObjectRef && item->category != kCatObjectItem))
    return refuse_name(kNotObjectReference, data_name);
  const value_object_ref* value = nullptr;
  if (with_value) {
    // The kind is checked before the value is used as an object reference. Without `with_value`
    // this is skipped and the value handed back is null, so callers must not read through it.
    value = static_cast<const value_object_ref*>(result.value);
    if (value == nullptr || value->kind != kValueObjectRef) svc_abort(kUnexpectedEvaluation);
  }
  *found = {value, item, operand->in_qual->program, asked};
  return 0;
}

}  // namespace debugengine
