// The member entries of an expanded group: one per subordinate item in
// the order of the data description, nested groups expanded in place
// unless marked not expandable, the names into DNM and the declared class
// names of object references into ONM.
#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/access/item_parts.h"
#include "debugger/engine/program_model/attribute_records/attribute_records.h"
#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/item_descriptors/desc_fields.h"
#include "debugger/engine/program_model/item_descriptors/item_descriptors.h"
#include "debugger/engine/operands/syntax/record_frees.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint16_t kNoParent = 18902;
constexpr uint16_t kMemberWalkStatus = 18903;
constexpr uint16_t kNoMemberKind = 18904;
constexpr uint16_t kMemberDescriptor = 18905;
constexpr uint8_t kCatTableLevel = 25;
constexpr uint8_t kUnnamedMember = 0x04;  // record's second flag byte

// The record's storage offset and the offset variable members before it
// add: 0, or -1 without memory.
int placed_offset(prg_node* program, const uint8_t* record, uint32_t* offset) {
  const uint8_t* storage = dd_storage(record);
  *offset = storage != nullptr ? dd_storage_offset(storage) : 0;
  if (!dd_in_table(record)) return 0;
  uint32_t shift = 0;
  const uint16_t status = rec_occurs_offset(program, record, nullptr, &shift);
  if (status == 100) return -1;
  // A count that cannot be read, or lies outside its bounds, moves nothing.
  if (status == 0) *offset += shift;
  return 0;
}

// The innermost table level of the chain, or null.
const item_desc* innermost_table(const item_desc* chain) {
  const item_desc* found = nullptr;
  for (const item_desc* d = chain; d != nullptr; d = d->next)
    if (d->category == kCatTableLevel) found = d;
  return found;
}

// Skips the records below a group that is not expanded: the last one, or
// the group itself when it has none. 1, or 0 without memory.
int skip_members(prg_node* program, uint8_t* group, uint8_t** last) {
  *last = group;
  const uint8_t level = dd_level(group);
  for (;;) {
    uint8_t* next = nullptr;
    const uint16_t status = rec_member_list(program, dd_self(*last), level, &next);
    if (status == 1) return 1;
    if (status == 100) return 0;
    if (status != 0) svc_abort(kMemberWalkStatus);
    if (*last != group) svc_free(*last);
    *last = next;
  }
}

class member_entry {
 public:
  member_entry(member_walk& walk, uint8_t* record) : walk_(walk), record_(record) {}
  ~member_entry() {
    if (chain_ != nullptr) opr_free_item_desc(chain_);
    if (numbers_ != nullptr) svc_free(numbers_);
  }
  member_entry(const member_entry&) = delete;
  member_entry& operator=(const member_entry&) = delete;

  // Appends the entry (and a nested group's members); *resume is the
  // record the walk goes on after. 1, or 0 without memory.
  int write(uint8_t** resume) {
    *resume = record_;
    prg_node* program = walk_.program;
    uint32_t offset = 0;
    if (cnv_member_offset(program, record_, walk_.object, &offset) != 0) return 0;
    const uint32_t name_index = walk_.names->list->count;
    counted_text* name = nullptr;
    if ((dd_second_flags(record_) & kUnnamedMember) == 0) {
      name = txt_make(0, dd_name_length(record_), dd_name(record_));
      if (name == nullptr) return 0;
    }
    if (!walk_.names->add(name)) return 0;
    const uint16_t built = cnv_make_item_desc(program, record_, walk_.object, &chain_);
    if (built == 100) return 0;
    // A count or length the debuggee cannot give leaves the chain with
    // lengths 0: the member is still described.
    if (built > 4 || chain_ == nullptr) svc_abort(kMemberDescriptor);
    if (cnv_make_num_attr(record_, &numbers_) != 0) return 0;
    const item_desc* item = acc_item(chain_);
    word_run& w = *walk_.words;
    if (!w.add({offset, name_index})) return 0;
    const item_desc* table = innermost_table(chain_);
    if (dd_own_occurs(dd_occurs(record_)) && table != nullptr) {
      if (!w.add({1, 1, table->upper_bound, nam_item_length(table, 0)})) return 0;
    } else if (!w.add(0)) {
      return 0;
    }
    const category_form& form = cnv_category_form(item->category);
    const uint32_t flags = form.member_kind != 4 ? cnv_flags_word(item) : 0;
    const uint32_t length = cnv_unit_length(item);
    switch (form.member_kind) {
      case 1: return w.add({0, flags, length}) ? 1 : 0;
      case 2: return w.add({0, flags, length, item->bit_offset}) ? 1 : 0;
      case 3: {
        uint32_t numeric = 0, digits = 0;
        cnv_numeric_layout_words(numbers_, item, &numeric, &digits);
        return w.add({0, flags, length, numeric, digits}) ? 1 : 0;
      }
      case 4: return group(item, resume);
      case 5: {
        uint32_t word = 0;
        counted_text* class_name = nullptr;
        if (cnv_object_layout_word(item, &word, &class_name) == 0) return 0;
        const uint32_t class_index = walk_.classes->list != nullptr ? walk_.classes->list->count : 0;
        if (!walk_.classes->add(class_name)) return 0;
        return w.add({0, flags, length, word, class_index}) ? 1 : 0;
      }
      case 6: return w.add({0, flags, length, cnv_text_layout_word(numbers_, item)}) ? 1 : 0;
      default: svc_abort(kNoMemberKind);
    }
  }

 private:
  int group(const item_desc* item, uint8_t** resume) {
    word_run& w = *walk_.words;
    if ((item->flags_2 & 0x01) != 0) {
      if (!w.add({0, cnv_flags_word(item), cnv_unit_length(item), cnv_group_layout_word(item)})) return 0;
      return skip_members(walk_.program, record_, resume);
    }
    const uint32_t count_at = w.count;
    if (!w.add({0, cnv_unit_length(item), cnv_group_layout_word(item)})) return 0;
    uint32_t members = 0;
    uint8_t* last = nullptr;
    if (cnv_describe_members(walk_, record_, dd_level(record_), &members, &last) == 0) return 0;
    w.words[count_at] = members;
    if (last != nullptr) *resume = last;
    return 1;
  }

  member_walk& walk_;
  uint8_t* record_;
  item_desc* chain_ = nullptr;
  num_attr* numbers_ = nullptr;
};

}  // namespace

int cnv_member_offset(prg_node* program, const uint8_t* member, const value_object_ref*, uint32_t* offset) {
  if (!dd_has_parent(member)) svc_abort(kNoParent);
  const uint8_t* parent = dd_record(program, dd_parent(member));
  if (parent == nullptr) svc_abort(kNoParent);
  uint32_t own = 0, above = 0;
  if (placed_offset(program, member, &own) != 0 || placed_offset(program, parent, &above) != 0) return -1;
  const uint8_t* storage = dd_storage(member);
  *offset = storage != nullptr && dd_downward(storage) ? above - own : own - above;
  return 0;
}

int cnv_describe_members(member_walk& walk, const uint8_t* record, uint8_t level, uint32_t* members,
                         uint8_t** last) {
  *members = 0;
  *last = nullptr;
  dbi_ref after = dd_self(record);
  for (;;) {
    uint8_t* member = nullptr;
    const uint16_t status = rec_member_list(walk.program, after, level, &member);
    if (status == 1) return 1;
    if (status == 100) return 0;
    if (status != 0) svc_abort(kMemberWalkStatus);
    uint8_t* resume = member;
    {
      member_entry entry(walk, member);
      if (entry.write(&resume) == 0) return 0;
    }
    ++*members;
    after = dd_self(resume);
    if (*last != nullptr) svc_free(*last);
    if (resume != member) svc_free(member);
    *last = resume;
  }
}

}  // namespace debugengine
