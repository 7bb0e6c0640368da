/*
 * Turns the open mode, organization, access mode and sharing options of an ACB into the flag word
 * and the key list that build_open sends. The flag word starts from the direction's bits, and the
 * later steps only add to it. An output OPEN that creates the file also writes the ACB's state, so
 * that state must be reset before open_flags runs, not after.
 */
#include "files/drivers/requests/open_flags.h"

#include "files/drivers/names/prepared_name.h"
#include "runtime/core/runcore.h"

namespace recdrivers {
namespace {

constexpr uint8_t kRecordFormBits = 0xE0;
constexpr uint8_t kNationalOtherOrder = 0x20;  // FileWorkArea.national_flags

uint32_t by_direction(ACB* acb) {
  uint32_t options_2 = acb->options_2;
  switch (acb->options_1 & ACB_DIRECTION_MASK) {
    case ACB_DIRECTION_OUTPUT: {
      // 0x2120 is 0x2020 with kOpenMustExist added: only an optional file may be missing.
      // Returning here also keeps EXTEND from setting the created-by-output state.
      if (options_2 & ACB_OPT2_EXTEND) return (options_2 & ACB_OPT2_OPTIONAL) ? 0x2020 : 0x2120;
      acb->state |= ACB_STATE_CREATED_OUTPUT;
      return kOpenCreateEmpty | 0x2000 | ((options_2 & ACB_OPT2_OPEN_REFINEMENT_1) ? kOpenAnswerInformation7 : 0);
    }
    case ACB_DIRECTION_INPUT:
      // 0x900 contains kOpenMustExist even for an optional file; mark_failed later turns its "not
      // found" into AMC_NOT_ASSIGNED.
      return 0x900 | ((options_2 & ACB_OPT2_OPEN_REFINEMENT_2) ? 0x40 : 0) |
             ((options_2 & ACB_OPT2_OPEN_REFINEMENT_1) ? kOpenAnswerInformation7 : 0);
    default: {
      uint32_t flags = (options_2 & ACB_OPT2_OPTIONAL) ? 0 : kOpenMustExist;
      uint8_t type = acb->type_code;
      if (type != ACB_TYPE_RRDS && type != ACB_TYPE_KSDS) return flags | 0x1800;
      return flags | (acb->rpl->access_kind[0] == 'S' ? 0x1C00 : 0x3C00);
    }
  }
}

// Tests the access bit alone, not the direction, so open_flags has to ask for !input beside it.
bool direct_output(const ACB* acb) { return (acb->access_flags & ACB_ACCESS_DIRECT) != 0; }

}  // namespace

uint32_t open_flags(const VWA* vwa, ACB* acb) {
  uint32_t flags = by_direction(acb);
  switch (acb->rpl->access_kind[0]) {
    case 'R': flags |= kOpenRandom; break;
    case 'S': flags |= kOpenSequential; break;
    default: flags |= kOpenRandom | kOpenSequential; break;
  }
  if (acb->options_2 & ACB_OPT2_VARIABLE) flags |= kOpenVariable;
  bool input = (acb->options_1 & ACB_DIRECTION_MASK) == ACB_DIRECTION_INPUT;
  if ((vwa->option_flags & VWA_ALL_EXCLUSIVE) || (acb->exclusive & ACB_EXCLUSIVE) || (direct_output(acb) && !input)) {
    flags |= kOpenExclusive;
  }
  if (acb->served_type == ACB_TYPE_TEXT) flags |= kOpenPrintFile;
  switch (acb->control_area.name_marker) {
    case 0xFA:
    case 0xFC: break;
    case kMarkerPrinter: flags |= kOpenPrintFile; break;
    default: flags |= kOpenNotPrint; break;
  }
  if (acb->served_type == ACB_TYPE_SSOT || acb->served_type == ACB_TYPE_SSCT) flags |= kOpenUnblocked;
  if (direct_output(acb) || (acb->record_form & kRecordFormBits)) flags |= kOpenNoBlockedTransfer;
  return flags;
}

std::vector<uint8_t> key_description_list(const ACB* acb) {
  std::vector<uint8_t> list;
  if (acb->keys == nullptr || acb->key_components == nullptr) return list;
  const auto* work_area = static_cast<const FileWorkArea*>(acb->file->work_area);
  bool national_in_program_order = work_area != nullptr && (work_area->code_set & 0x1F) == CODE_SET_UNICODE &&
                     !(work_area->national_flags & kNationalOtherOrder);
  const KeyComponent* component = acb->key_components;
  // Key 0 is the prime key, hence <=: two alternate keys make three descriptors. The component
  // pointer is not reset between keys, because the components of all keys lie one after another.
  for (uint32_t key = 0; key <= acb->alternate_key_count; ++key) {
    const KeyDescriptor& descriptor = acb->keys[key];
    for (uint16_t i = 0; i < descriptor.component_count; ++i, ++component) {
      uint8_t flags = (descriptor.duplicates & KEY_DUPLICATES) ? 0x10 : 0;
      if (i + 1 < descriptor.component_count) flags |= 0x20;
      if (national_in_program_order && (component->attributes & 0x84) == 0x84) flags |= 0x40;
      // A single-component key of length 5 at position 300 (0x12C) with duplicates gives 05 10 2C
      // 01.
      list.insert(list.end(), {component->length, flags, static_cast<uint8_t>(component->position),
                               static_cast<uint8_t>(component->position >> 8)});
    }
  }
  return list;
}

}  // namespace recdrivers
