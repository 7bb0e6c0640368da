// The linkage items that overlap the area a LINK check watches.
#include <initializer_list>
#include <utility>

#include "debugger/engine/program_model/data/data_items.h"
#include "debugger/engine/program_model/data/data_lists.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint32_t kLinkageRecord = 20;

// Whether [a, a + a_length) and [b, b + b_length) overlap: one starts
// inside the other.
bool overlap(uint64_t a, uint64_t a_length, uint64_t b, uint64_t b_length) {
  // Written with differences because a start plus a length could wrap. [100, 110) and [110, 120)
  // do not overlap: 110 - 100 is 10, not below 10.
  return (a >= b && a - b < b_length) || (b >= a && b - a < a_length);
}

// The code addresses of the linkage record's statements: 0, 1 passed, 100.
uint16_t statement_range(prg_node* program, const uint8_t* linkage, uint64_t* first, uint64_t* last) {
  for (auto [n, out] : {std::pair{get_u32(linkage + 4), first}, std::pair{get_u32(linkage + 8), last}}) {
    const uint16_t answer = rec_stmt_address(program, n, out);
    // The answer 1 tells the caller to pass over this linkage record; lack of memory ends the
    // whole walk.
    if (answer != 0) return answer == 1 ? 1 : kDataNoMemory;
  }
  return 0;
}

// A new check for an overlapping item, appended at the chain's end and
// marked: false when memory ran out (the copy is freed).
bool append_check(link_check* check, uint8_t* item, uint64_t address, uint32_t length, const uint8_t* linkage) {
  // Takes over `item`: the chain holds it on success and it is freed here on failure, so the
  // caller must not free it afterwards.
  auto* added = static_cast<link_check*>(svc_alloc(sizeof(link_check), kSessionPool, 1, 0));
  if (added == nullptr) {
    svc_free(item);
    return false;
  }
  added->tag = kLinkCheckTag;
  added->program = check->program;
  added->frame = check->frame;
  added->code_address = check->code_address;
  added->record = item;
  added->area_length = length;
  added->area_address = address;
  rec_linkage_mark(linkage, added);
  link_check* last = check;
  while (last->next != nullptr) last = last->next;
  last->next = added;
  return true;
}

}  // namespace

// Bit 0x20 picks which of the two marks is set; a later linkage record for the same mark replaces
// it. The value is signed, so 0xFF becomes -1.
void rec_linkage_mark(const uint8_t* linkage, link_check* check) {
  link_mark& mark = (linkage[0] & 0x20) == 0 ? check->first : check->second;
  mark.flag = (linkage[0] & 0x40) != 0 ? 1 : 0;
  mark.set = 1;
  mark.value = static_cast<int8_t>(linkage[1]);
}

uint16_t rec_linkage_items(link_check* check) {
  prg_node* program = check->program;
  if (program->sec9_ref == 0) return 1;
  // Without a record of its own the check has reference 0, which then matches linkage records that
  // name 0.
  const dbi_ref own = check->record == nullptr ? 0 : dd_self(check->record);
  bool marked = false;
  for (dbi_ref ref = program->sec9_ref;; ref += kLinkageRecord) {
    const uint8_t* linkage = dbi_area_span(program, ref, kLinkageRecord);
    if (linkage == nullptr || (linkage[0] & 0x80) != 0 || ref + kLinkageRecord < ref) break;
    uint64_t first = 0, last = 0;
    const uint16_t range = statement_range(program, linkage, &first, &last);
    if (range == kDataNoMemory) return kDataNoMemory;
    // Both ends count: a code address equal to the last statement's address is still in range.
    if (range != 0 || check->code_address < first || check->code_address > last) continue;
    const dbi_ref named = get_u32(linkage + 12);
    if (named == own) {
      rec_linkage_mark(linkage, check);
      marked = true;
      continue;
    }
    prg_node* owner = nullptr;
    uint8_t* item = nullptr;
    const uint16_t found = rec_depending_item(program, nullptr, named, false, &owner, &item);
    if (found == kDataNoMemory) return kDataNoMemory;
    if (found != 0) continue;
    uint64_t address = 0;
    uint32_t length = 0;
    // The order matters: the overlap test uses address and length only after both calls have set
    // them. An item that cannot be placed or measured is dropped and its copy freed.
    if (rec_item_address(owner, check->frame, item, nullptr, &address) != kDataDone ||
        rec_element_length(owner, item, nullptr, &length) != kDataDone ||
        !overlap(address, length, check->area_address, check->area_length)) {
      svc_free(item);
      continue;
    }
    // Checks appended before memory ran out stay on the chain.
    if (!append_check(check, item, address, length, linkage)) return kDataNoMemory;
    marked = true;
  }
  return marked ? 0 : 1;
}

}  // namespace debugengine
