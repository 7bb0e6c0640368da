// What the two resolutions of data names share: the parts an operand is
// built from, their hand-over or release, the descriptor statuses as
// messages, aliases followed and the scope list of a class put in place
// for a while.
#pragma once

#include <cstdint>

#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/parsed_records.h"
#include "debugger/engine/operands/syntax/value_records.h"

namespace debugengine {

struct ref_parts {
  data_ref* ref = nullptr;
  item_desc* chain = nullptr;
  num_attr* numeric = nullptr;
};

// The start of a resolution into `operand`: its kind and form 2 set, the
// message place cleared, a new data reference among the parts: 0, or 100.
// A missing operand, message place or session scope list is an internal
// error.
uint16_t cnv_begin_resolution(operand_rec* operand, msg_rec** message, ref_parts* parts);

// Whether the record is an EDIT- attribute item: a special register whose
// name begins with "EDIT" and goes on.
bool cnv_is_edit_item(const uint8_t* record);

// Puts the parts into the operand by the result: 0 all; 1 the parts the
// item options keep (descriptor and data reference, or the descriptor
// alone when partly resolved operands are kept); 100 none. What is not
// kept is freed. The result is returned.
uint16_t cnv_settle_operand(operand_rec* operand, ref_parts* parts, uint16_t result);

// The descriptor builder's status as the resolution's answer: 0, the
// message of statuses 1-4 (form 1) handed back, 100.
uint16_t cnv_descriptor_answer(uint16_t status, msg_rec** message, prg_node* program, const expr_node* node);

// Follows alias records (kind 6) to the record they stand for, the copy
// and its program replaced, *followed set when one was: 0 or 100. A chain
// of aliases that loops back is an internal error.
uint16_t cnv_follow_aliases(prg_node** program, uint8_t** record, bool* followed);

// Follows the aliases from the record of the parts' data reference (flag
// 0x20 when one was followed), the record and `owner` replaced: 0 or 100.
uint16_t cnv_take_aliases(prg_node** owner, ref_parts* parts);

// The scope-list entry of `owner` (program, frame, invocation status) into
// the parts' data reference, then the numeric attributes and the
// descriptor chain of its record: the descriptor builder's status.
uint16_t cnv_describe_item(prg_node* owner, const value_object_ref* object, ref_parts* parts);

// The session's scope list replaced by that of a class program while the
// object lives; the replaced list comes back on every way out.
class scope_swap {
 public:
  scope_swap() = default;
  ~scope_swap();
  scope_swap(const scope_swap&) = delete;
  scope_swap& operator=(const scope_swap&) = delete;
  // 0, or 100 (the saved list is back).
  int enter(prg_node* program);

 private:
  scope_list* saved_ = nullptr;
  bool entered_ = false;
};

}  // namespace debugengine
