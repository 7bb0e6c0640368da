// OPEN, CLOSE and UNLOCK of Btrieve files (requests 44, 56, 48 and 92, 88).
// A file an OPEN may create is created once, from the file layout
// that the ACB's set-up wrote; a key layout the data buffer cannot
// hold and a record length Btrieve's 16-bit lengths cannot carry are
// refused here rather than cut.

#include <cstring>

#include "files/drivers/btrieve/btrieve_access.h"
#include "files/drivers/methods/assign_names.h"

namespace btreedriver {
namespace {

// Walks lists of ACBs and turns the requests into Btrieve calls; open and close leave their
// outcome in the ACB's result and state and a list-wide failure in the VWA. An open resolves the
// name, writes the file layout into the extension, then loops over Open, with Create in front of
// it once a state bit asks for that. Prime ACBs have to be opened before the alternates based on
// them, since an alternate makes no Btrieve call and copies its base's extension fields. A failed
// entry does not stop the rest of its list.
constexpr uint16_t kPageSize = 4096;
constexpr uint32_t kLongestRecord = 0xFFFF;
constexpr int32_t kOpenExclusive = kBtrExclusive;
constexpr int32_t kOpenNormal = kBtrNormal;

bool indexed(const ACB* acb) { return std::memcmp(acb->reported_kind, "KSDS", 4) == 0; }

// An exclusive request or lock mode 2 decides before the direction is looked at. Lock modes 1 and
// 3 give up sharing just for output; with any other lock value, only input opens the file in
// normal mode.
int32_t open_mode(const ACB* acb) {
  uint32_t lock = acb->options_2 & ACB_OPT2_LOCK_MASK;
  if ((acb->options_2 & ACB_OPT2_EXCLUSIVE) != 0 || lock == ACB_OPT2_LOCK_MODE_2) return kOpenExclusive;
  if (lock == ACB_OPT2_LOCK_MODE_1 || lock == ACB_OPT2_LOCK_MODE_3) {
    return acb_direction(acb) == ACB_DIRECTION_OUTPUT ? kOpenExclusive : kOpenNormal;
  }
  return acb_direction(acb) == ACB_DIRECTION_INPUT ? kOpenNormal : kOpenExclusive;
}

// The header of the file layout; false (0x7F03 or 0x7F08 in the
// feedback) for a file Btrieve cannot take whole.
bool write_header(ACB* acb, BtrieveAcbExtension* ext) {
  if (acb_direction(acb) == ACB_DIRECTION_OUTPUT && (acb->options_1 & ACB_OUTPUT_OPEN) != 0 &&
      (acb->options_2 & ACB_OPT2_OPTIONAL) != 0) {
    acb->state |= kStateCreate;
  }
  // Create is given a length that covers the header and every key segment behind it, so a count
  // beyond the buffer's room has to be refused before that call.
  if (indexed(acb) && ext->segments > kBtrieveSegmentRoom) {
    acb->result = AMC_INVALID_STRUCTURE;
    return false;
  }
  BtrieveFileLayout* header = file_layout(ext);
  header->page_size = kPageSize;
  // The prime key counts too: two alternate keys give 3 indexes.
  header->indexes = indexed(acb) ? static_cast<uint16_t>(acb->alternate_key_count + 1) : 0;
  header->allocation = 0;
  uint32_t record_length = acb->maximum_record;
  if ((acb->options_2 & ACB_OPT2_VARIABLE) != 0) {
    header->file_flags = kBtrVariableLength;
    // With variable records the header carries a shorter length than the maximum: the minimum
    // record of an indexed file, otherwise 4.
    record_length = indexed(acb) ? acb->minimum_record : 4;
  } else {
    header->file_flags = 0;
  }
  // The maximum is tested even where the header takes the shorter length, because record calls
  // pass lengths in 16 bits: 70000 would be cut to 4464.
  if (acb->maximum_record > kLongestRecord) {
    acb->result = 0x7F08;
    return false;
  }
  header->record_length = static_cast<uint16_t>(record_length);
  return true;
}

// Opens (or creates and opens) the ACB's file: 0, or -1 with the Btrieve
// status (or the refusal) in the feedback.
int32_t open_one(ACB* acb) {
  BtrieveAcbExtension* ext = acb->btrieve;
  if ((acb->state & kStateFailed) != 0) return -1;
  // The layout is written while the state is still 0. A retry from open_or_create comes with a
  // create bit set, skips this and hands Create the data buffer as the earlier pass left it.
  if (acb->state == 0 && ext->access_type == kAccessBtrieve && !write_header(acb, ext)) return -1;
  int32_t mode = open_mode(acb);
  acb->result = 0;
  acb->override_code = 0;
  if (ext->access_type == kAccessNone) {
    ext->open_state = kOpen;
    return 0;
  }
  std::memset(ext->position_block, ' ', sizeof ext->position_block);
  int32_t status = 0;
  if ((acb->state & (kStateCreate | kStateRecreate)) != 0) {
    int32_t segments = indexed(acb) ? ext->segments : 0;
    uint16_t length = static_cast<uint16_t>(sizeof(BtrieveFileLayout) + sizeof(BtrieveKeySegment) * segments);
    status = BtrieveCall(kBtrCreate, ext->position_block, ext->data, &length, ext->name, 0);
  }
  // Create is followed by an Open of its own. Status 25 from Create goes on to Open as well, whose
  // status then replaces it and decides the result.
  if (status == 0 || status == 25) {
    uint16_t length = kBtrieveDataBuffer;
    status = BtrieveCall(kBtrOpen, ext->position_block, ext->data, &length, ext->name, mode);
  }
  acb->result = status;
  if (status != 0) return -1;
  ext->open_state = kOpen;
  return 0;
}

// Opens the file, creating it when it is absent and may be created, or when
// Btrieve asks for it (status 17): 0, or -1 with the mapped feedback.
int32_t open_or_create(ACB* acb) {
  // For an absent optional file the first pass has state 0 and ends in AMC_NOT_FOUND, which sets
  // kStateCreate; the second pass runs Create and Open. If that one reports AMC_NOT_FOUND again,
  // the answer becomes AMC_NOT_ASSIGNED.
  for (;;) {
    if (open_one(acb) == 0) return 0;
    acb->result = mapped_acb_status(acb);
    if (acb->result == AMC_NOT_FOUND) {
      if (acb->state == kStateCreate) {
        acb->result = AMC_NOT_ASSIGNED;
        return -1;
      }
      if ((acb->options_2 & ACB_OPT2_OPTIONAL) == 0) return -1;
      acb->state = kStateCreate;
    } else if (acb->result == AMC_NO_SPACE && (acb->state & kStateRecreate) == 0) {
      // The bit limits this retry: another AMC_NO_SPACE while it is set ends the open.
      acb->state |= kStateRecreate;
    } else {
      return -1;
    }
  }
}

void attach_routines(VWA* vwa, ACB* acb) {
  if (acb->rpl != nullptr) acb->rpl->btrieve_routines = routine_table(vwa, acb->btrieve->access_type);
}

}  // namespace

// Tables are filled on first use and live in the VWA, so the RPLs that point to them depend on it
// staying in place. For kAccessNone no slot is set here; RecordOperation::call answers an empty
// slot with kBtrFileNotOpen.
const BtrieveRoutineTable* routine_table(VWA* vwa, uint8_t access_type) {
  int index = access_type == kAccessNone ? 0 : 1;
  if (vwa->filled[index] == nullptr) {
    BtrieveRoutineTable& table = vwa->tables[index];
    if (index == 1) {
      for (int slot : {0, 3, 6, 7, 8, 9, 10, 11, 12}) table.slot[slot] = BtrieveCall;
    }
    vwa->filled[index] = &table;
  }
  return vwa->filled[index];
}

int32_t open_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    vwa->current = acb;
    // open_one writes the layout only at state 0, so bits from an earlier open must be gone before
    // open_or_create runs.
    acb->state = 0;
    if (acb->prime != nullptr || acb->shared_extension != nullptr) reportFatalBlockError(kBasedAcbInOpenList, pcb, acb);
    BtrieveAcbExtension* ext = acb->btrieve;
    int32_t resolved = access_methods::resolve_assign_name(
        pcb, rcb, acb, {ext->name, &ext->name_text, &ext->name_source, &file_texts()});
    if (resolved != 0) acb->result = resolved;
    // The result stays in the ACB for the caller to map, and the loop goes on to the next file.
    if (resolved != 0 || open_or_create(acb) != 0) {
      acb->state |= kStateFailed;
      vwa->list_result = -1;
      continue;
    }
    if ((acb->state & (kStateFailed | kStateStream)) == 0) acb->state |= kStateOpened;
    set_opened_kind(acb);
    attach_routines(vwa, acb);
    acb->result = 0;
  }
  return vwa->list_result != 0 ? -1 : 0;
}

int32_t open_alternate_list(PCB*, RCB*, VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  if (list == nullptr) return 0;
  // An empty list gives 0 instead of counting below zero; three ACBs give 2.
  vwa->acb_count = list->count > 0 ? list->count - 1 : 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    vwa->last_based = acb;
    acb->state = 0;
    ACB* base = acb->prime;
    // An alternate can only share a base that opened, so it fails with its base. Its result field
    // is left as it was.
    if (base == nullptr || acb_failed(base) || base->btrieve == nullptr) {
      acb->state = kStateFailed;
      vwa->list_result = -1;
      continue;
    }
    BtrieveAcbExtension* ext = acb->btrieve = extension_behind(acb);
    const BtrieveAcbExtension* from = base->btrieve;
    acb->handles[0] = base->handles[0];
    acb->handles[1] = base->handles[1];
    ext->access_type = from->access_type;
    ext->vwa_byte = from->vwa_byte;
    ext->name_source = from->name_source;
    // What the base has loaded holds for the alternate too, except the key information, which
    // stays marked as not loaded.
    ext->loaded = static_cast<uint8_t>(from->loaded & ~kKeyInformationLoaded);
    ext->variable_length = from->variable_length;
    ext->record_length = from->record_length;
    ext->records = from->records;
    ext->open_state = kOpen;
    acb->state = kStateOpened;
    set_opened_kind(acb);
    attach_routines(vwa, acb);
    acb->result = 0;
  }
  return vwa->list_result != 0 ? -1 : 0;
}

int32_t close_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    acb->result = 0;
    // Alternates opened nothing of their own, so closing the prime ACB is enough. While the PCB is
    // detaching, no file is closed here.
    if (acb->prime != nullptr || acb->shared_extension != nullptr || (pcb->state_flags & PCB_STATE_DETACHING) != 0) {
      continue;
    }
    BtrieveAcbExtension* ext = acb->btrieve;
    if (ext == nullptr) continue;
    BtrieveRplExtension* rpl_ext = acb->rpl != nullptr ? acb->rpl->btrieve : nullptr;
    // This buffer is the scratch record of the record operations. The pointer must end up null,
    // because scratch() allocates again only when it finds null.
    if (rcb != nullptr && rpl_ext != nullptr && rpl_ext->buffer != nullptr) {
      pcb->vector.QTR1MEMO(pcb, MEM_FREE, &rpl_ext->buffer, 0);
      rpl_ext->buffer = nullptr;
    }
    if (ext->access_type == kAccessBtrieve) {
      uint8_t blank = ' ';
      uint16_t length = kBtrieveDataBuffer;
      int32_t status = BtrieveCall(kBtrClose, ext->position_block, ext->data, &length, &blank, 0);
      acb->result = status;
      // The raw Btrieve status stays in the result and the file keeps its open state, while the
      // remaining files are still closed.
      if (status != 0) {
        vwa->list_result = -2;
        continue;
      }
    }
    ext->open_state = kClosed;
  }
  return vwa->list_result != 0 ? -1 : 0;
}

int32_t unlock_list(VWA* vwa, ACB_LIST* list) {
  for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    BtrieveAcbExtension* ext = acb->btrieve;
    if (ext == nullptr || ext->access_type != kAccessBtrieve) continue;
    // Lock mode 3 is the one for which lock_bias takes multiple-record locks, so the unlock has to
    // use the matching key number.
    bool manual = (acb->options_2 & ACB_OPT2_LOCK_MASK) == ACB_OPT2_LOCK_MODE_3;
    int32_t key_number = manual ? kBtrUnlockMultiple : kBtrUnlockSingle;
    uint16_t length = 0;
    // The status is not looked at: the request answers 0 whatever Unlock returns.
    BtrieveCall(kBtrUnlock, ext->position_block, ext->data, &length, ext->data + sizeof(BtrieveFileLayout), key_number);
  }
  vwa->list_result = 0;
  return 0;
}

}  // namespace btreedriver
