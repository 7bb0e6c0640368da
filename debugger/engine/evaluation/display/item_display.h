// DBQ_LIST's work: one data item of the program under debug shown as its
// program, generation, attribute records and the bytes of its value.
#pragma once

#include <cstdint>

#include "debugger/engine/program_model/attribute_records/attribute_records.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"

namespace debugengine {

// The four result objects of an item in work pool 0.
struct item_image {
  item_records records;
  uint8_t* data = nullptr;
  uint32_t data_length = 0;
};

// The analysed operand's item evaluated for `thread`: 0, 1 with the
// evaluation's message, 100. `format` 0 expands a group into its members.
uint16_t cmd_fetch_item_image(prg_node* program, const level_rec* level, expr_node* tree, uint16_t format,
                              const counted_text* text, uint32_t thread, item_image* image, msg_rec** message);

// The caller's outputs of DBQ_LIST.
struct list_outputs {
  program_name_record** program;
  uint32_t* generation;
  caller_name_list** names;
  caller_name_list** classes;
  uint32_t** dat;
  void** data;
};

// The outputs' trace lines, in LIST's order (DTR's too).
class entry_trace;
void trace_list_outputs(entry_trace& trace, const list_outputs& out);

// The analysed LIST operand into the outputs (caller memory): 0, 1 (its
// message queued; the program name and generation written), 100.
uint16_t cmd_list_item(const parsed_cmd* operand, uint16_t format, const list_outputs& out);

}  // namespace debugengine
