// Preparing the blocks of an access path: an ACB (request 12) and its RPL
// (request 16) that the driver has filled, and the later changes of an RPL's
// options (request 24). Request 20 (change an ACB) is issued by no caller
// and always ends the run.

#include <cstring>

#include "files/drivers/access/access_layer.h"

namespace recdrivers {
namespace {

constexpr uint32_t kBadChange = 0x43;
constexpr uint32_t kChangeOfOpenAcb = 0x62;
constexpr uint8_t kChangeOpenAcb = 0x80;  // ACB.change_kind
constexpr uint8_t kAddOptions = 128;      // RPL.change_code

// Clears the out fields of an ACB; the in fields and the driver's bytes stay.
void clear_out_fields(ACB* acb) {
  std::memset(acb->reported_kind, 0, sizeof acb->reported_kind);
  acb->served_type = 0;
  acb->state = 0;
  acb->override_code = 0;
  acb->result = 0;
  acb->answer = 0;
  acb->prepared_name = nullptr;
  acb->prepared_length = 0;
  acb->text_record_size = 0;
  acb->failure_detail = 0;
  std::memset(&acb->control_area, 0, sizeof acb->control_area);
}

// An ACB is opened exclusively when the program asked for it, or when its
// lock mode or (without a lock mode of its own) its direction says so.
bool exclusive(const ACB* acb) {
  uint32_t lock = acb->options_2 & ACB_OPT2_LOCK_MASK;
  bool output_open = (acb->options_1 & ACB_DIRECTION_MASK) == ACB_DIRECTION_OUTPUT &&
                     (acb->options_1 & ACB_OUTPUT_OPEN) != 0;
  if (acb->options_2 & ACB_OPT2_EXCLUSIVE) return true;
  if (lock == ACB_OPT2_LOCK_MODE_2) return true;
  if (lock == ACB_OPT2_LOCK_MODE_1 || lock == ACB_OPT2_LOCK_MODE_3) return output_open;
  return (acb->options_1 & ACB_DIRECTION_OUTPUT) != 0;
}

// The key description list of a KSDS: the key number of this path's key,
// then position (16 bits, low byte first) and length of each component.
void build_key_list(const ACB* acb, RPL* rpl) {
  if (rpl->key_list == nullptr || acb->keys == nullptr) return;
  const KeyDescriptor& key = acb->keys[0];
  uint8_t* out = rpl->key_list;
  *out++ = key.key_number;
  for (uint16_t i = 0; i < key.component_count; ++i) {
    const KeyComponent& component = acb->key_components[i];
    *out++ = static_cast<uint8_t>(component.position);
    *out++ = static_cast<uint8_t>(component.position >> 8);
    *out++ = component.length;
  }
  rpl->key_list_length = static_cast<uint16_t>(out - rpl->key_list);
}

}  // namespace

int32_t initialize_acb(VWA* vwa, ACB* acb) {
  clear_out_fields(acb);
  acb->handles[0] = -1;
  acb->handles[1] = -1;
  AcbControlArea& area = acb->control_area;
  acb->control = &area;
  uint8_t type = type_of_kind_name(acb->kind_name);
  acb->type_code = type;
  acb->served_type = type;
  std::memcpy(area.eye_catcher, "ACB ", 4);
  area.interface_kind = served_by_file_manager(type) ? ACB_KIND_FILE_MANAGER : ACB_KIND_DIRECT;
  area.interface_level = ACB_INTERFACE_LEVEL;
  area.prepared_name = area.name;
  area.file_id = area.file_id_copy;
  area.record_size_word = &area.record_size;
  acb->record_size_word = &area.record_size;
  if (exclusive(acb)) acb->exclusive = ACB_EXCLUSIVE;
  if (acb->prime == nullptr) {
    vwa->current_prime = acb;
  } else {
    vwa->current_alternate = acb;
  }
  ++vwa->acb_count;
  return 0;
}

int32_t initialize_rpl(RCB* rcb, RPL* rpl) {
  const ACB* acb = rpl->acb;
  bool direct = acb->control_area.interface_kind == ACB_KIND_DIRECT;
  std::memcpy(rpl->buffer_state, direct ? "FR" : "NO", 2);
  rpl->length_read = rpl->write_length;
  rpl->current_options_1 = rpl->options_1;
  rpl->current_options_2 = rpl->options_2;
  rpl->key_list_length = 0;
  rpl->current_start_key_length = rpl->start_key_length;
  rpl->record_number_done = 0;
  rpl->record_number_copy = direct ? nullptr : rpl->record_number;
  rpl->record_read = nullptr;
  rpl->result = 0;
  rpl->answer = 0;
  rpl->routines = nullptr;
  rpl->close_flags = 0;
  rpl->failure_detail = 0;
  rpl->kept_message_length = 0;
  RplControlArea& area = rpl->control_area;
  std::memset(&area, 0, sizeof area);
  std::memcpy(area.eye_catcher, "RPL ", 4);
  area.rcb = rcb;
  if (direct) area.result_word_address = &area.result_word;
  rpl->control = &area;
  if (acb->type_code == ACB_TYPE_KSDS) build_key_list(acb, rpl);
  return 0;
}

void change_acb(PCB* pcb, ACB* acb) {
  internal_error(pcb, acb, acb->change_kind == kChangeOpenAcb ? kChangeOfOpenAcb : kBadChange);
}

int32_t change_rpl(PCB* pcb, RPL* rpl) {
  switch (rpl->change_code) {
    case 2: case 4: case 8: case 16: case 32: case 64:
      return 0;
    case kAddOptions:
      // Bits are only ever added, never taken away.
      rpl->current_options_1 |= rpl->options_1;
      rpl->current_options_2 |= rpl->options_2;
      return 0;
    default:
      // The error names the path's ACB, as the code's kind says.
      internal_error(pcb, rpl->acb, kBadChange);
  }
}

}  // namespace recdrivers
