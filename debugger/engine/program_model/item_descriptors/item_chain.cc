// The descriptor chain of an item: its table levels, outermost first, then
// the item itself with its category, lengths, flags and code class.
#include <cstring>

#include "debugger/engine/program_model/data/data_access.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/int_target.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/program_model/item_descriptors/link_guard.h"
#include "debugger/engine/program_model/item_descriptors/type_categories.h"
#include "debugger/engine/debug_info/names/scope_lists.h"
#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kMissingArgument = 18504;
constexpr uint16_t kNoTableLevel = 18505;
constexpr uint16_t kUnexpectedStatus = 18507;
constexpr uint16_t kLinkLoop = 18508;
constexpr uint16_t kLinkNotFound = 18509;
constexpr uint16_t kNoContainingTable = 18510;
constexpr uint16_t kNoClassRecord = 18511;
constexpr uint16_t kNoClassDefinition = 18512;
constexpr uint16_t kIndexWithoutStorage = 18513;

constexpr uint8_t kCatTableLevel = 25;
constexpr uint8_t kCatIndex = '=';
constexpr uint8_t kCopiedFlag = 0x20;      // flags 1
constexpr uint8_t kGroupFlag = 0x80;       // flags 1
constexpr uint8_t kBitItemFlag = 0x10;     // flags 1
constexpr uint8_t kNotExpandable = 0x01;   // flags 2
constexpr uint8_t kLengthByItem = 0x02;    // flags 2
constexpr uint8_t kNationalSpace = 0x04;   // flags 2

// Links the new descriptor at the end before its fields are filled. A builder that fails halfway
// can therefore just return: cnv_make_item_desc frees whatever hangs on the chain.
item_desc* append(item_desc** chain) {
  auto* made = static_cast<item_desc*>(svc_alloc(sizeof(item_desc), kWorkPool, 1, 0));
  if (made == nullptr) return nullptr;
  made->kind_code = kItemDescRecord;
  while (*chain != nullptr) chain = &(*chain)->next;
  *chain = made;
  return made;
}

// build_item compares this count before and after build_tables to see whether a level was really
// added.
uint32_t levels(const item_desc* chain) {
  uint32_t n = 0;
  for (; chain != nullptr; chain = chain->next) ++n;
  return n;
}

uint32_t storage_length(const uint8_t* record) {
  const uint8_t* storage = dd_storage(record);
  return storage == nullptr ? 0 : dd_stored_length(storage);
}

// The current length of a variable-size group when the session asks for
// it: 0 with *length; 1 the length cannot be read now, 2 it is out of
// range (the storage length stays in *length); 100.
uint16_t current_length(prg_node* program, const uint8_t* record, uint32_t* length) {
  *length = storage_length(record);
  // Without the option the storage length stands and the group counts as described.
  if ((ses_operand().item_options & kOptionCurrentLength) == 0) return kDescBuilt;
  const scope_entry* entry = cnv_scope_entry(program);
  const data_access_scope access(program, entry != nullptr ? entry->frame : nullptr);
  const uint16_t variable = rec_check_variable(program, record);
  if (variable == kDataNoMemory) return kDescNoMemory;
  // A check that fails for a reason other than memory also leaves the storage length in place,
  // with success as the status.
  if (variable != 0) return kDescBuilt;
  uint32_t current = 0;
  switch (rec_item_length(program, record, nullptr, &current)) {
    case kDataDone: *length = current; return kDescBuilt;
    case kDataCountOutOfRange: return kDescGroupLength;
    case kDataNoMemory: return kDescNoMemory;
    default: return kDescNotAvailable;
  }
}

// The record `link` names from `record`, in pool 3, and its program.
uint16_t linked_record(prg_node* program, const uint8_t* record, uint32_t link, bool relative, prg_node** owner,
                       uint8_t** copy) {
  // The copy belongs to the caller, who frees it with svc_free. A link that finds no record is an
  // internal error; other failures are reported as lack of memory.
  const uint16_t found = rec_depending_item(program, record, link, relative, owner, copy);
  if (found == 1) svc_abort(kLinkNotFound);
  return found == 0 ? kDescBuilt : kDescNoMemory;
}

// The count of a table level: the DEPENDING ON object's value within the
// minimum and the maximum; the maximum without a usable object.
uint16_t occurrences(prg_node* program, const uint8_t* record, const uint8_t* occurs, const value_object_ref* object,
                     uint32_t* count) {
  *count = dd_max_occurs(occurs);
  if (!dd_depending(occurs)) return kDescBuilt;
  prg_node* owner = nullptr;
  uint8_t* copy = nullptr;
  const uint16_t found =
      rec_depending_item(program, record, dd_depending_link(occurs), dd_depending_relative(occurs), &owner, &copy);
  if (found == kDataNoMemory) return kDescNoMemory;
  if (found != 0) return kDescBuilt;
  uint16_t status = kDescBuilt;
  // cnv_fetch_int_value ends with an internal error when the program is not on the scope list.
  // Testing first keeps the maximum instead.
  if (cnv_scope_entry(owner) != nullptr) {
    int32_t value = 0;
    status = cnv_fetch_int_value(owner, copy, object, &value);
    if (status == kDescBuilt) {
      // The comparison is made in 64 bits so that a negative value stays below the minimum. With
      // limits 1 and 10, a value of -3 or 0 gives 1, 7 gives 7, and 12 leaves the 10 set at the
      // start.
      const int64_t v = value;
      if (v < int64_t{dd_min_occurs(occurs)}) *count = dd_min_occurs(occurs);
      else if (v <= int64_t{dd_max_occurs(occurs)}) *count = static_cast<uint32_t>(v);
    }
  }
  svc_free(copy);
  return status;
}

// The group that contains the record: it lies before it.
const uint8_t* containing_group(prg_node* program, const uint8_t* record) {
  // Requiring the parent to lie strictly before the record makes each step outward go to a lower
  // position, so a record that names itself or a later one as its parent is caught here.
  if (!dd_has_parent(record) || dd_parent(record) >= dd_self(record)) svc_abort(kNoContainingTable);
  const uint8_t* parent = dd_record(program, dd_parent(record));
  if (parent == nullptr) svc_abort(kNoContainingTable);
  return parent;
}

// Appends one level for each table around the record and one for the record itself if it repeats.
// The recursion into the containing group comes before the append, which puts outer levels first:
// for an item inside B (5 times) inside A (3 times) the chain gets A, then B.
uint16_t build_tables(prg_node* program, const uint8_t* record, const value_object_ref* object, item_desc** chain) {
  link_guard guard(kLinkLoop);
  const uint8_t* occurs = dd_occurs(record);
  if (!dd_own_occurs(occurs) && !dd_containing_occurs(occurs)) return kDescBuilt;
  uint16_t status = kDescBuilt;
  if (dd_containing_occurs(occurs)) {
    status = build_tables(program, containing_group(program, record), object, chain);
    // Only lack of memory stops the walk. An outer count that is not available is remembered in
    // status, and the inner levels are still added so that the chain stays complete.
    if (status == kDescNoMemory) return status;
  }
  // A record that merely lies in a table adds no level of its own.
  if (!dd_own_occurs(occurs)) return status;
  item_desc* level = append(chain);
  if (level == nullptr) return kDescNoMemory;
  level->category = kCatTableLevel;
  level->lower_bound = 1;
  level->declared_maximum = dd_max_occurs(occurs);
  level->declared_length = storage_length(record);
  level->length = level->declared_length;
  if (dd_copied_flag(record)) level->flags_1 |= kCopiedFlag;
  const dd_type type = dd_type_part(record);
  if (type.code == kTypeBit) {
    level->flags_1 |= kBitItemFlag;
    level->bit_offset = dd_first_bit(dd_storage(record));
  }
  if (type.code == kTypeVariableGroup) {
    uint32_t length = 0;
    const uint16_t got = current_length(program, record, &length);
    if (got == kDescNoMemory) return got;
    // A current length that cannot be had is not reported for a table level; the storage length
    // set above stays.
    if (got == kDescBuilt) level->length = length;
  }
  const uint16_t counted = occurrences(program, record, occurs, object, &level->upper_bound);
  if (counted == kDescNoMemory) return counted;
  // The status of this level goes before that of the outer ones.
  return counted != kDescBuilt ? counted : status;
}

// Both lengths from the item that holds the length: its status (1 or 4
// when it has no address, 3 when it cannot be read or holds 0).
uint16_t length_from_item(prg_node* program, const uint8_t* record, uint32_t* length) {
  *length = 0;
  prg_node* owner = nullptr;
  uint8_t* copy = nullptr;
  if (linked_record(program, record, dd_length_link(record), dd_length_link_relative(record), &owner, &copy) != 0)
    return kDescNoMemory;
  // The length item may belong to another program than the item it describes, so the frame is
  // looked up for the owner.
  const scope_entry* entry = cnv_scope_entry(owner);
  if (entry == nullptr) {
    // The copy is freed first because the call after it ends in an internal error when there is no
    // entry.
    svc_free(copy);
    cnv_required_scope_entry(owner);
  }
  data_ref* ref = nullptr;
  item_desc* chain = nullptr;
  const uint16_t resolved = cnv_resolve_for_frame(copy, owner, entry->frame, &ref, &chain);
  // cnv_resolve_for_frame made its own copy of the record, so this one is no longer needed. When
  // it fails for memory it gives neither reference nor chain, and nothing else is left to free.
  svc_free(copy);
  if (resolved == kDescNoMemory) return resolved;
  uint16_t status = resolved;
  // Statuses 1 and 4 come with address 0, so the value is fetched only after a full success. A
  // value that is refused, cut, zero or negative becomes kDescLengthZero, and *length stays 0.
  if (resolved == kDescBuilt) {
    int32_t value = 0;
    const uint16_t read = cnv_item_to_int32(chain, ref, cnv_plain_code_class(owner), &value);
    if (read == 100) status = kDescNoMemory;
    else if (read != 0 || value <= 0) status = kDescLengthZero;
    else *length = static_cast<uint32_t>(value);
  }
  opr_free_data_ref(ref);
  opr_free_item_desc(chain);
  return status;
}

// The class name of an object reference: the class-name record its type
// part links, or the innermost class definition on the scope list.
uint16_t reference_class(prg_node* program, const dd_type& type, item_desc* desc) {
  // The three two-bit fields of the form byte move to new places: bits 5-6 to 2-3, bits 3-4 to
  // 4-5, and bits 1-2 to 6-7. A form of 0x2A holds 1 in each field and gives 0x04, 0x10 and 0x40,
  // together 0x54.
  const uint8_t kind = type.form >> 5 & 0x3;
  desc->object_ref_kind = static_cast<uint16_t>(kind << 2 | (type.form >> 3 & 0x3) << 4 | (type.form >> 1 & 0x3) << 6);
  // Kinds 1 and 3 must link a class-name record, kind 2 takes its name from the scope list, and
  // kind 0 gets no class name.
  if (kind == 1 || kind == 3) {
    const uint8_t* named = dd_record(program, type.class_link);
    if (named == nullptr) svc_abort(kNoClassRecord);
    desc->class_name = svc_make_name(dd_name_length(named), 0, dd_name(named), kWorkPool);
    return desc->class_name == nullptr ? kDescNoMemory : kDescBuilt;
  }
  if (kind == 2) {
    // The scan starts at entry 0 and stops at the first program of level 1, so the order of the
    // list decides which class is taken. Entries without a program are skipped.
    const scope_list* list = ses_operand().scopes;
    for (uint32_t n = 0; list != nullptr && n < list->level_count; ++n)
      if (list->entries[n].program != nullptr && list->entries[n].program->level == 1)
        return svc_copy_name(list->entries[n].program->name, kWorkPool, &desc->class_name) == 0 ? kDescBuilt
                                                                                               : kDescNoMemory;
    svc_abort(kNoClassDefinition);
  }
  return kDescBuilt;
}

// build_index and build_item call each other, hence the declaration ahead.
uint16_t build_item(prg_node* program, const uint8_t* record, const value_object_ref* object, item_desc** chain);

// An index name: its own descriptor, then the chain of the table it
// indexes.
uint16_t build_index(prg_node* program, const uint8_t* record, const value_object_ref* object, item_desc** chain) {
  const uint8_t* storage = dd_storage(record);
  if (storage == nullptr) svc_abort(kIndexWithoutStorage);
  item_desc* index = append(chain);
  if (index == nullptr) return kDescNoMemory;
  index->category = kCatIndex;
  index->length = index->declared_length = dd_stored_length(storage);
  // The index takes its code class from its own program, while the table's chain is built in the
  // program that owns the table.
  index->code_class = cnv_plain_code_class(program);
  prg_node* owner = nullptr;
  uint8_t* table = nullptr;
  if (linked_record(program, record, dd_related_link(record), false, &owner, &table) != 0) return kDescNoMemory;
  const uint16_t status = build_item(owner, table, object, chain);
  svc_free(table);
  return status;
}

// Appends the table levels, then the item. Except for lack of memory, a problem does not stop the
// build: it is kept as the status while the remaining descriptors are still made.
uint16_t build_item(prg_node* program, const uint8_t* record, const value_object_ref* object, item_desc** chain) {
  // The count is shared by the whole thread, so it also catches loops that come back through
  // cnv_make_item_desc, such as a length item whose own length is held by itself.
  link_guard guard(kLinkLoop);
  uint16_t status = kDescBuilt;
  if (dd_in_table(record)) {
    // The chain may already hold an index descriptor from build_index, so a non-empty chain would
    // not prove that a level was added.
    const uint32_t before = levels(*chain);
    status = build_tables(program, record, object, chain);
    if (status == kDescNoMemory) return status;
    // Of the failures that let the build go on, a table level can report only an unavailable
    // count.
    if (status != kDescBuilt && status != kDescNotAvailable) svc_abort(kUnexpectedStatus);
    if (levels(*chain) == before) svc_abort(kNoTableLevel);
  }
  if (dd_kind(record) == 8) {
    const uint16_t indexed = build_index(program, record, object, chain);
    // The index descriptor and the table's chain are complete here, so the ordinary item part
    // below is skipped.
    return indexed != kDescBuilt ? indexed : status;
  }
  const dd_type type = dd_type_part(record);
  const uint32_t stored = storage_length(record);
  const type_category kind = cnv_type_category(type.code, stored);
  item_desc* desc = append(chain);
  if (desc == nullptr) return kDescNoMemory;
  desc->category = kind.category;
  desc->flags_1 = kind.flags_1;
  desc->flags_2 = kind.flags_2;
  if (dd_copied_flag(record)) desc->flags_1 |= kCopiedFlag;
  if (type.code == kTypeBit) desc->bit_offset = dd_first_bit(dd_storage(record));
  if ((type.code == kTypeGroup || type.code == kTypeVariableGroup) && dd_group_flag(record)) desc->flags_1 |= kGroupFlag;
  if (type.code == kTypeGroup && dd_not_expandable(record)) desc->flags_2 |= kNotExpandable;
  if (type.code == kTypeObjectItem) desc->object_ref_kind = 1;
  if (type.code == kTypeObjectReference && reference_class(program, type, desc) != kDescBuilt) return kDescNoMemory;

  // The status of the item's own length is kept apart from that of the table levels, so that
  // neither overwrites the other before the final choice.
  uint16_t own = kDescBuilt;
  // A length held by another item takes precedence over the type. If it cannot be had, both
  // lengths are 0.
  if (dd_length_by_item(record)) {
    desc->flags_2 |= kLengthByItem;
    own = length_from_item(program, record, &desc->length);
    desc->declared_length = desc->length;
  } else if (type.code == kTypeVariableGroup) {
    // Only the length follows the current size. A group with 200 bytes of storage that now uses
    // 120 gets length 120 and declared length 200.
    own = current_length(program, record, &desc->length);
    desc->declared_length = stored;
  } else if (type.code == kTypeObjectItem) {
    desc->length = desc->declared_length = 8;
  } else {
    desc->length = desc->declared_length = stored;
  }
  if (own == kDescNoMemory) return own;

  // Text is coded by the record's own code-set byte, other items by their program.
  if (kind.text) {
    desc->code_class = cnv_text_code_class(record);
    if (dd_national_space(record)) desc->flags_2 |= kNationalSpace;
  } else {
    desc->code_class = cnv_plain_code_class(program);
  }
  // A length problem hides a table problem: with 3 from the length item and 1 from a table, the
  // caller sees 3.
  return own != kDescBuilt ? own : status;
}

}  // namespace

// Gives the finished chain to the caller, who frees it with opr_free_item_desc, also on statuses 1
// to 4. The object context is passed down only to read DEPENDING ON objects.
uint16_t cnv_make_item_desc(prg_node* program, const uint8_t* record, const value_object_ref* object,
                            item_desc** chain) {
  if (program == nullptr || record == nullptr || chain == nullptr) svc_abort(kMissingArgument);
  *chain = nullptr;
  item_desc* built = nullptr;
  const uint16_t status = build_item(program, record, object, &built);
  // A half-built chain is freed here and *chain stays null.
  if (status == kDescNoMemory) {
    if (built != nullptr) opr_free_item_desc(built);
    return status;
  }
  const scope_list* list = ses_operand().scopes;
  // The session bits mark table levels and item alike. A header byte of 0x20 adds 0x40 to flags 2,
  // 0x60 adds 0xC0, and 0x40 alone adds nothing.
  if (list != nullptr && (list->header[1] & 0x20) != 0)
    for (item_desc* d = built; d != nullptr; d = d->next)
      d->flags_2 |= static_cast<uint8_t>(0x40 | ((list->header[1] & 0x40) != 0 ? 0x80 : 0));
  *chain = built;
  return status;
}

}  // namespace debugengine
