// A data name of a data query taken as the operand of a data trace: the
// subcommand text "DTRACE name, IN(program)" built with its token table,
// parsed and analysed for one thread and, when asked, one call level, so
// that the queries resolve and evaluate names exactly as DTR does.
#pragma once

#include <cstdint>

#include "debugger/engine/debugengine.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

inline constexpr uint16_t kThreadUnreadable = 53268;
inline constexpr uint16_t kNotObjectReference = 53262;

// The analysed operand of `data_name` in the program `program` names, at
// call level `level` (0 none) on `thread` (0 the selected one): 0 with
// *analysed (work pool 0); 1 refused (53267 no thread, 53268 a thread
// unknown or ended, 53264 no name, 53265 a name too long or one the token
// table cannot place, 53253 an invalid or too long program name record,
// 53254 a program not loaded, or the parser's and the analysis's own
// messages); 100 when work memory fails.
int qry_parse_data_operand(const char* data_name, const program_name_record* program, uint32_t level,
                           uint32_t thread, parsed_cmd** analysed);

// The object reference `data_name` names: 0 with its descriptor (the item,
// work pool 0), its value when `with_value` (read through the runtime in
// the debuggee; else null) and the program it was analysed in; 1 refused (qry_parse_data_operand's messages, the
// evaluation's message, 53262 with the name for an item that is no object
// reference); 100.
struct qry_object_ref {
  const value_object_ref* value = nullptr;
  const item_desc* item = nullptr;
  prg_node* program = nullptr;
  uint32_t thread = 0;
};
// Reference kinds of an object reference's descriptor (bits 2-3): 0 a
// universal reference, 1 and 3 a class the type names (3 its factory), 2
// the class being defined.
inline constexpr uint16_t kRefUniversal = 0, kRefFactoryOf = 3;
inline uint16_t qry_reference_kind(const item_desc* item) { return item->object_ref_kind >> 2 & 0x3; }

int qry_evaluate_object_ref(const char* data_name, const program_name_record* program, uint32_t level,
                            uint32_t thread, bool with_value, qry_object_ref* found);

}  // namespace debugengine
