/*
 * Evaluates one item of a class's data inside a given object and turns the outcome into an entry
 * of the caller's list. qry_class_data_entry builds a small expression tree from records on its
 * own stack, hands it to the evaluator, then copies names, description and value bytes into the
 * entry. An item without a name, or one whose evaluation answers 1, goes through name_only instead
 * and carries just its name and a status. Results that break the evaluator's expected shape end in
 * svc_abort with a code of their own.
 */
#include "debugger/engine/entries/queries/class_data_items.h"

#include <cstring>

#include "debugger/engine/evaluation/access/item_parts.h"
#include "debugger/engine/program_model/attribute_records/attribute_records.h"
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/evaluation/evaluator/operation_evaluator.h"
#include "debugger/engine/debug_info/names/caller_name_lists.h"
#include "debugger/engine/debug_info/names/listing_mark.h"
#include "debugger/engine/operands/syntax/expression_nodes.h"
#include "debugger/engine/operands/syntax/message_records.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoMemory = 100;
constexpr uint16_t kNoStorageDescription = 34;
constexpr uint8_t kListingMark = 0x10;  // node flags: the item is left out of listings
constexpr uint8_t kCatIndex = '=';
constexpr uint16_t kUnexpectedStatus = 19120;
constexpr uint16_t kNoMessage = 19121;
constexpr uint16_t kIncomplete = 19122;
constexpr uint16_t kNoDataArea = 19123;
constexpr uint16_t kBlockTooLong = 19124;

// The item's own name as the first entry of a DNM: the six parts of a
// data name without object levels, the name the second ("\0name\0\0\0\0\0").
char* name_parts(const uint8_t* record) {
  // For "ABC" the run is 9 bytes: a null for the empty first part, the three letters, then five
  // nulls. Only the letters are written here, so the nulls have to come from the allocation.
  const uint16_t length = dd_name_length(record);
  auto* run = static_cast<char*>(alloc_or_leave(length + 6u, kCallerPool, 1, 0));
  std::memcpy(run + 1, dd_name(record), length);
  return run;
}

// The list has one entry even for a record without a name; that entry is then not filled in and a
// reader must expect null there.
void name_only(cdl_entry* entry, const uint8_t* record, uint16_t status) {
  auto* names = static_cast<caller_name_list*>(alloc_or_leave(caller_name_list_size(1), kCallerPool, 1, 0));
  names->count = 1;
  if (dd_name_length(record) != 0) names->entries[0] = name_parts(record);
  entry->name_only = 1;
  entry->names = names;
  entry->status = status;
}

// The DAT with the value bytes behind it; its first word counts both.
uint32_t* data_block(const item_records& records, const uint8_t* bytes, uint32_t length) {
  // Added in 64 bits so that an overflow shows: 0x20 + 0xFFFFFFF0 gives 0x100000010 and aborts,
  // where a 32-bit sum would wrap to 0x10 and the copies would overrun the block.
  const uint64_t total = uint64_t{records.dat_length} + length;
  if (total > UINT32_MAX) svc_abort(kBlockTooLong);
  auto* block = static_cast<uint32_t*>(alloc_or_leave(static_cast<uint32_t>(total), kCallerPool, 1, 0));
  std::memcpy(block, records.dat, records.dat_length);
  if (length != 0) std::memcpy(reinterpret_cast<uint8_t*>(block) + records.dat_length, bytes, length);
  // Written after the copy, because the copied DAT brings its own first word, which does not count
  // the value bytes.
  block[0] = static_cast<uint32_t>(total);
  return block;
}

// The evaluation's value record and descriptors, freed on every way out.
struct result_hold {
  item_result result;
  result_hold() = default;
  result_hold(const result_hold&) = delete;
  result_hold& operator=(const result_hold&) = delete;
  ~result_hold() {
    if (result.value != nullptr) svc_free(result.value);
    if (result.desc != nullptr) qry_free_items(result.desc);
  }
};

}  // namespace

void qry_class_data_entry(const class_item& item, uint16_t section, const value_object_ref* object, uint32_t thread,
                          cdl_entry* entry) {
  entry->section = section;
  const uint8_t* record = item.record;
  const uint16_t length = dd_name_length(record);
  // An unnamed item cannot be resolved: its (null) name alone.
  if (length == 0) return name_only(entry, record, 0);
  name_record* name = svc_make_name(length, 0, dd_name(record), kWorkPool);
  if (name == nullptr) leave_call(-3);
  // "object::name" with the object as the left side's value, so that the
  // name resolves in the class's scope and its storage in the object's
  // part of that class.
  value_object_ref context = *object;
  data_ref named{};
  named.kind_code = kDataRefRecord;
  named.name = name;
  expr_node name_node{};
  name_node.kind_code = kExprNodeRecord;
  name_node.node_kind = kNodeDataRef;
  name_node.payload = &named;
  operand_rec left{};
  left.kind_code = kOperandRecord;
  left.form = kOperandValue;
  left.payload = &context;
  left.class_program = item.program;
  // The operator node takes the object as its operand and the name as its right side. The nodes
  // point to one another and to locals of this call, so the tree must not outlive it.
  expr_node object_node{};
  object_node.kind_code = kExprNodeRecord;
  object_node.node_kind = kNodeOperator;
  object_node.op = kOpObject;
  object_node.right = &name_node;
  object_node.operand = &left;
  name_node.parent = &object_node;
  if (nam_is_excluded(record, nullptr, nullptr, nullptr) != 0) object_node.flags |= kListingMark;
  ses_operand().eval_state &= static_cast<uint8_t>(~0x01);
  result_hold hold;
  const uint16_t status = cnv_evaluate_item(item.program, nullptr, thread, &object_node,
                                            item_modes{1, 1, 0, 0}, nullptr, &hold.result);
  // Released before the status is looked at, so no exit below has to do it. The tree still points
  // at the name and must not be evaluated again after this.
  nam_free(name);
  if (status == kNoMemory) leave_call(-3);
  if (status == 1) {
    if (hold.result.message == nullptr) svc_abort(kNoMessage);
    // The number is taken out before its record is freed. Number 34 becomes kCdlNoStorage, and
    // every other number becomes kCdlNotReachable.
    const uint16_t number = hold.result.message->number;
    svc_free_msg_rec(hold.result.message);
    return name_only(entry, record, number == kNoStorageDescription ? kCdlNoStorage : kCdlNotReachable);
  }
  if (status != 0) svc_abort(kUnexpectedStatus);
  const item_records& records = hold.result.records;
  if (hold.result.value == nullptr || hold.result.desc == nullptr || records.dat == nullptr) svc_abort(kIncomplete);
  // An index descriptor is used as it stands; for other categories acc_item picks the descriptor
  // that cnv_data_area needs.
  const item_desc* described = hold.result.desc->category == kCatIndex ? hold.result.desc : acc_item(hold.result.desc);
  const uint8_t* bytes = nullptr;
  uint32_t bytes_length = 0;
  if (cnv_data_area(hold.result.value, described, &bytes, &bytes_length) != 0) svc_abort(kNoDataArea);
  entry->data = data_block(records, bytes, bytes_length);
  svc_copy_name_list(records.names, &entry->names);
  entry->names->entries[0] = name_parts(record);
  svc_copy_str_list(records.classes, &entry->classes);
}

}  // namespace debugengine
