// Setting up the blocks of a Btrieve file (requests 12 and 16), with the
// Btrieve key layouts of an indexed file, and the inquiries,
// feedback and tests of an ACB or RPL (32, 36, 40).

#include <cstring>

#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/methods/file_kinds.h"

namespace btreedriver {
namespace {

using access_methods::FileKind;
const std::span<const FileKind> kKinds = access_methods::loaded_method_kinds();

constexpr uint8_t kKindOfKey = ACB_TYPE_PRIME_KEY_TEST;

uint8_t extended_type(const KeyComponent& part) {
  switch (part.attributes) {
    case 1: case 2: return part.sign_flags == 0x80 ? kBtrInteger : kBtrUnsignedBinary;
    case 8: return kBtrDecimal;
    case 12:
      if (part.sign_flags == 0xA0) return kBtrNumericTrailingSign;
      return part.sign_flags == 0 || part.sign_flags == 0xE0 ? kBtrString : kBtrNumeric;
    case 28: return kBtrFloat;
    default: return kBtrString;
  }
}

// The key segments of the ACB's key, in the layout of the ACB (or of
// its base ACB for an alternate key) after the segments already written.
// Segments beyond the data buffer are not written: the counter still counts
// them, and OPEN refuses the file.
void add_key_layout(ACB* acb, BtrieveAcbExtension* own) {
  BtrieveAcbExtension* holder = acb->prime != nullptr ? acb->prime->btrieve : own;
  if (acb->prime == nullptr) holder->segments = 0;
  if (holder == nullptr || acb->keys == nullptr || acb->key_components == nullptr) return;
  const KeyDescriptor& key = acb->keys[0];
  for (int i = 0; i < key.component_count; ++i) {
    int32_t index = holder->segments++;
    if (index >= kBtrieveSegmentRoom) continue;
    const KeyComponent& part = acb->key_components[i];
    BtrieveKeySegment* entry = segment(holder, index);
    std::memset(entry, 0, sizeof *entry);
    uint16_t flags = kBtrExtendedType;
    if (key.duplicates == KEY_DUPLICATES) flags |= kBtrDuplicates;
    if (i + 1 < key.component_count) flags |= kBtrSegmented;
    if (acb->prime != nullptr) flags |= kBtrModifiable;
    entry->flags = flags;
    entry->position = static_cast<uint16_t>(part.position + 1);
    entry->length = part.length;
    entry->extended_type = extended_type(part);
  }
}

void prepare_extension(VWA* vwa, ACB* acb, BtrieveAcbExtension* ext) {
  std::memset(ext, 0, offsetof(BtrieveAcbExtension, position_block));
  std::memcpy(ext->eye_catcher, "ACB", 4);
  ext->access_type = acb->served_type >= kAccessNone ? kAccessNone : vwa->access_type;
  ext->vwa_byte = vwa->extension_byte;
  ext->file_name = ext->name;
  if (ext->access_type == kAccessBtrieve) {
    if (acb->served_type == ACB_TYPE_ESDS) {
      file_layout(ext)->indexes = 0;
    } else if (acb->served_type != ACB_TYPE_RRDS) {
      add_key_layout(acb, ext);
    }
  }
  ext->open_state = kPrepared;
}

bool access_btrieve(const ACB* acb) { return acb != nullptr && acb->btrieve != nullptr && acb->btrieve->access_type == kAccessBtrieve; }

}  // namespace

int32_t prepare_acb(PCB*, RCB*, VWA* vwa, ACB* acb) {
  if (acb->shared_extension == nullptr) {
    acb->handles[0] = acb->handles[1] = -1;
    acb->btrieve = extension_behind(acb);
    acb->served_type = 0;
    acb->state = 0;
    acb->override_code = 0;
    acb->result = 0;
    acb->answer = 0;
    acb->resolved_name = nullptr;
    const FileKind* kind = access_methods::kind_by_first_name(kKinds, acb->kind_name);
    acb->type_code = acb->served_type = kind != nullptr ? kind->code : 0;
    prepare_extension(vwa, acb, acb->btrieve);
  } else {
    acb->btrieve = static_cast<BtrieveAcbExtension*>(acb->shared_extension);
    std::memcpy(acb->kind_name, "UNUS", 4);
  }
  std::memcpy(acb->reported_kind, acb->kind_name, 4);
  if (acb->prime == nullptr) {
    vwa->last_primary = acb;
  } else {
    vwa->last_based = acb;
  }
  ++vwa->acb_count;
  return 0;
}

int32_t prepare_rpl(PCB*, RCB* rcb, VWA*, RPL* rpl) {
  rpl->result = 0;
  rpl->answer = 0;
  rpl->length_read = 0;
  rpl->btrieve_routines = nullptr;
  BtrieveRplExtension* ext = extension_behind(rpl);
  std::memset(ext, 0, sizeof *ext);
  rpl->btrieve = ext;
  std::memcpy(ext->eye_catcher, "RPL", 4);
  ext->rcb = rcb;
  bool btrieve = access_btrieve(rpl->acb);
  if (!btrieve) ext->designated = &ext->work[1];
  std::memcpy(rpl->buffer_state, btrieve ? "NO" : "FR", 2);
  rpl->current_options_1 = rpl->options_1;
  rpl->current_options_2 = rpl->options_2;
  rpl->current_start_key_length = rpl->start_key_length;
  return 0;
}

void set_opened_kind(ACB* acb) {
  uint8_t access_type = acb->btrieve->access_type;
  if (access_type != kAccessNone) acb->served_type = access_type;
  if (const FileKind* kind = access_methods::kind_by_code(kKinds, acb->served_type)) {
    std::memcpy(acb->reported_kind, kind->second, 4);
  }
}

int32_t mapped_acb_status(const ACB* acb) {
  int32_t status = acb->result;
  if (!access_btrieve(acb)) return status;
  switch (status) {
    case kBtrEndOfFile: return AMC_INVALID_STRUCTURE;
    case kBtrFileNotFound: return AMC_NOT_FOUND;
    case kBtrMustCreate: return AMC_NO_SPACE;
    case kBtrInvalidRecordLength: return 0x7F08;
    case kBtrFileLocked: case kBtrIncompatibleMode: return AMC_RECORD_LOCK_ABANDONED;
    case 101: return acb->prime != nullptr ? AMC_END_OF_FILE : status;
    default: return status;
  }
}

int32_t inquire(PCB* pcb, RCB*, VWA*, ACB* acb) {
  BtrieveAcbExtension* ext = acb->btrieve;
  switch (acb->sub_code) {
    case 1:
      acb->answer = acb->override_code != 0 ? -static_cast<int32_t>(static_cast<int16_t>(acb->override_code))
                                            : mapped_acb_status(acb);
      return 0;
    case 2: case 5: case 7: case 8:
      load_statistics(pcb, acb);
      switch (acb->sub_code) {
        case 2: acb->answer = ext->records; break;
        case 5: acb->answer = ext->record_length; break;
        case 7: acb->answer = ext->variable_length != 0 ? 1 : 0; break;
        default: acb->answer = acb->rpl != nullptr && acb->rpl->btrieve != nullptr ? acb->rpl->btrieve->tail[1] : 0; break;
      }
      return 0;
    case 3: case 4: case 6:
      load_key_information(pcb, acb);
      acb->answer = acb->sub_code == 3 ? ext->key_position : acb->sub_code == 4 ? ext->key_length : 0;
      return 0;
    case 33: return 0;
    case 17: case 19: reportFatalBlockError(kInquiryNotServed, pcb, acb);
    case 18: reportFatalBlockError(kInquiry18, pcb, acb);
    default: reportFatalBlockError(kUnknownInquiry, pcb, acb);
  }
}

int32_t rpl_feedback(PCB* pcb, RCB*, VWA*, RPL* rpl) {
  switch (rpl->sub_code) {
    case 1: break;
    case 3: case 4: case 5: case 17: return 0;
    case 2: reportFatalBlockError(kFeedbackSelector2, pcb, rpl);
    default: reportFatalBlockError(kUnknownFeedbackSelector, pcb, rpl);
  }
  ACB* acb = rpl->acb;
  int32_t code = rpl->result;
  if (access_btrieve(acb)) {
    switch (code) {
      case kBtrKeyNotFound: code = AMC_NOT_FOUND; break;
      case kBtrDuplicateKey: if (std::memcmp(acb->kind_name, "ESDS", 4) != 0) code = AMC_DUPLICATE; break;
      case kBtrEndOfFile:
        if ((rpl->request_kind & 0x50) == 0x50) {
          code = AMC_NOT_FOUND;
        } else {
          code = (rpl->request_kind & 0x20) != 0 ? AMC_NO_SPACE : AMC_END_OF_FILE;
        }
        break;
      case 14: case 15: case kBtrDiskFull: code = AMC_NO_SPACE; break;
      case kBtrRecordLocked: code = 0x7F14; break;
      default: break;
    }
  }
  if (code == 27 || code == 28) code = AMC_NO_SPACE;
  if (code == 107) code = AMC_NOT_ASSIGNED;
  BtrieveRplExtension* ext = rpl->btrieve;
  int16_t secondary = ext != nullptr && ext->secondary_code != nullptr ? *ext->secondary_code : 0;
  if (acb != nullptr) acb->override_code = static_cast<uint16_t>(secondary);
  rpl->answer = secondary != 0 ? -secondary : code;
  rpl->result = 0;
  return 0;
}

int32_t test_acb(PCB* pcb, RCB*, VWA*, ACB* acb) {
  BtrieveAcbExtension* ext = acb->btrieve;
  uint8_t argument = acb->type_code;
  switch (acb->sub_code) {
    case 129:
      if (ext == nullptr || ext->open_state != kOpen || acb_failed(acb)) reportFatalBlockError(kKindTestOfClosedFile, pcb, acb);
      if (argument == kKindOfKey) {
        load_key_information(pcb, acb);
        return ext->duplicates != 0 ? -1 : 0;
      }
      return argument == 0 || access_methods::kinds_compatible(argument, acb->served_type) ? 0 : -1;
    case 130: return argument == 1 && (acb->state & (kStateCreate | kStateRecreate)) == kStateCreate ? 0 : -1;
    default: reportFatalBlockError(kUnknownTest, pcb, acb);
  }
}

}  // namespace btreedriver
