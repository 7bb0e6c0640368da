// The end of an activation with LINK storage: each entry undone where the
// pointer (and length) still are LINK's, then freed.
#include "debugger/engine/program_model/data/data_records.h"
#include "debugger/engine/program_model/linkage/link_state.h"
#include "debugger/engine/program_model/linkage/linkage.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/program_model/target/target_calls.h"

namespace debugengine {
namespace {

constexpr uint16_t kReturned = 2, kDropped = 5;
constexpr uint16_t kRecordGone = 27921;
constexpr uint16_t kLengthLost = 27922;
constexpr uint8_t kHasLengthItem = 0x02;

bool undone_when_dropped(uint16_t value) { return value == 0 || value == 2 || value == 3 || value == 5; }

void shortage(uint16_t status) {
  if (status == 100) leave_call(-3);
}

void undo(const link_entry* entry) {
  const uint8_t* base = dd_record(entry->program, entry->base);
  const uint8_t* item = dd_record(entry->item_program, entry->item);
  if (base == nullptr || item == nullptr) svc_abort(kRecordGone);
  data_ref* length_ref = nullptr;
  item_desc* length_chain = nullptr;
  int32_t length = 0;
  const bool with_length = (item[3] & kHasLengthItem) != 0;
  if (with_length) {
    const uint16_t resolved = link_length_item(entry->item_program, item, entry->frame, &length_ref, &length_chain);
    shortage(resolved);
    if (resolved != 0) return;
    const uint16_t fetched = link_fetch_length(length_ref, length_chain, &length);
    shortage(fetched);
    // The length LINK stored last: after a second LINK that kept a larger
    // area it is smaller than the area.
    if (fetched != 0 || static_cast<uint32_t>(length) != entry->linked_length) return;
  }
  uint64_t pointer = 0, linked = 0;
  const uint16_t read = link_read_pointer(entry->program, entry->frame, base, &pointer);
  shortage(read);
  if (read != 0 || !link_pointer_for(entry->item_program, item, entry->area, &linked) || pointer != linked) return;
  if (with_length && entry->with_length) {
    const uint16_t stored = link_store_length(length_ref, length_chain, entry->old_length);
    shortage(stored);
    if (stored != 0) return;
  }
  const uint16_t written = link_write_pointer(entry->program, entry->frame, base, entry->old_pointer);
  shortage(written);
  if (written == 0) {
    eng_free_target(entry->area);
  } else if (with_length && entry->with_length) {
    const uint16_t again = link_store_length(length_ref, length_chain, length);
    shortage(again);
    if (again != 0) svc_abort(kLengthLost);
  }
}

}  // namespace

int link_check_hook(uint16_t code, uint16_t value, uint32_t, frm_frame* frame) {
  if (code != kReturned && code != kDropped) return 0;
  for (link_entry** link = &ses_link().entries; *link != nullptr;) {
    link_entry* entry = *link;
    if (entry->frame != frame) {
      link = &entry->next;
      continue;
    }
    *link = entry->next;
    if (code == kReturned || undone_when_dropped(value)) undo(entry);
    svc_free(entry);
  }
  return 0;
}

}  // namespace debugengine
