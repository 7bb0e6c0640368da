// OPEN (44, with its second attempt as a build), CLOSE (48, 92) and the
// alternate-key ACBs (56) of ISAM files.

#include <cstring>

#include "files/drivers/isam/isam_access.h"

namespace isamdrivers {
namespace {

constexpr int32_t kBuildKeyed = 0x802, kBuildOther = 0x801;
constexpr int kMaxKeys = 1 + 255;

bool named(const ACB* acb, const char* name) { return std::memcmp(acb->kind_name, name, 4) == 0; }

// An OPEN that may create its file when it is absent (option word 2 bit
// 0x08000000) and does not only read it.
bool creates_when_absent(const ACB* acb) {
  return (acb->options_2 & ACB_OPT2_OPTIONAL) != 0 && acb_direction(acb) != ACB_DIRECTION_INPUT &&
         acb->isam->access_type == kAccessLibrary;
}

// The library's open mode and lock value from the ACB's option words; the
// ACB becomes a build when an output OPEN may create the file.
int32_t open_mode(ACB* acb) {
  uint32_t direction = acb_direction(acb);
  int32_t mode;
  if (direction == ACB_DIRECTION_OUTPUT) {
    mode = kIsamOutput;
    if ((acb->options_1 & ACB_OUTPUT_OPEN) != 0 && (acb->options_2 & ACB_OPT2_OPTIONAL) != 0) acb->state |= kStateBuild;
  } else if (direction == ACB_DIRECTION_INPUT) {
    mode = kIsamInput;
  } else {
    mode = named(acb, "ESDS") && (acb->options_2 & ACB_OPT2_EXTEND) != 0 ? kIsamOutput : kIsamInputOutput;
  }
  int32_t lock;
  switch (acb->options_2 & ACB_OPT2_LOCK_MASK) {
    case ACB_OPT2_LOCK_MODE_2: lock = kIsamExclusive; break;
    case ACB_OPT2_LOCK_MODE_1: lock = kIsamAutomaticLock; break;
    case ACB_OPT2_LOCK_MODE_3: lock = kIsamManualLock; break;
    default: lock = direction == ACB_DIRECTION_INPUT ? kIsamAutomaticLock : kIsamExclusive; break;
  }
  if ((acb->options_2 & ACB_OPT2_EXCLUSIVE) != 0) lock = kIsamExclusive;
  if ((acb->options_2 & ACB_OPT2_VARIABLE) != 0) mode |= kIsamVariableLength;
  return mode | lock;
}

// The key list of an OPEN: the ACB's own key, then for a KSDS the keys of
// its alternate ACBs, which the indexed driver lays right behind its prime
// ACB and RPL pair, at the VWA's distance from one ACB to the next.
int32_t key_list(const VWA* vwa, ACB* acb, const IsamKeyDescription** keys) {
  keys[0] = &acb->isam->key;
  if (!named(acb, "KSDS")) return 0;
  int32_t count = 1;
  for (int i = 1; i <= acb->alternate_key_count && count < kMaxKeys; ++i) {
    const auto* alternate = reinterpret_cast<const ACB*>(reinterpret_cast<const char*>(acb) +
                                                          static_cast<size_t>(i) * vwa->acb_distance);
    keys[count++] = &alternate->isam->key;
  }
  return count;
}

int32_t call_open(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  IsamAcbExtension* ext = acb->isam;
  auto* area = rcb != nullptr ? static_cast<IsamThreadArea*>(rcb->isam_thread_area) : nullptr;
  bool build = (acb->state & (kStateBuild | kStateBuildAfterFailure)) != 0;
  prepare_status_variables(pcb, rcb, vwa, acb, build);
  auto length = static_cast<int32_t>(acb->maximum_record);
  void* session = kvdb_bound(vwa) ? session_of(pcb, rcb) : nullptr;
  if (kvdb_bound(vwa) && session == nullptr) return -1;  // the session was ended since
  if (!build) {
    const IsamKeyDescription* keys[kMaxKeys];
    int32_t count = key_list(vwa, acb, keys);
    if (kvdb_bound(vwa)) return vwa->entries.kvdb_open(session, ext->name, ext->open_mode, count, keys);
    return vwa->entries.open(ext->name, ext->open_mode, count, keys, area);
  }
  // A file of variable-length records is built as one, so that the OPENs
  // that follow (which ask for variable records) find the shape they ask for.
  int32_t variable = (acb->options_2 & ACB_OPT2_VARIABLE) != 0 ? kIsamVariableLength : 0;
  if (named(acb, "RRDS")) {
    // isamlib has no relative files: the relative driver's OPEN fails.
    if (kvdb_bound(vwa)) return -1;
    return vwa->entries.build_relative(ext->name, length, &ext->key, kBuildKeyed | variable, area);
  }
  int32_t mode = (named(acb, "KSDS") ? kBuildKeyed : kBuildOther) | variable;
  if (kvdb_bound(vwa)) return vwa->entries.kvdb_build(session, ext->name, length, &ext->key, mode);
  return vwa->entries.build(ext->name, length, &ext->key, mode, area);
}

// Opens or builds the ACB's file: the library's result.
int32_t open_one(PCB* pcb, RCB* rcb, VWA* vwa, ACB* acb) {
  IsamAcbExtension* ext = acb->isam;
  if (!library_bound(vwa)) {
    acb->result = 6;
    return -1;
  }
  if ((acb->state & kStateFailed) != 0) return -1;
  if (acb->state == 0) ext->open_mode = ext->access_type == kAccessNone ? 0 : open_mode(acb);
  acb->result = 0;
  acb->override_code = 0;
  if (ext->access_type == kAccessNone) {
    ext->open_state = kOpen;
    return 0;
  }
  bool relative_without_library = named(acb, "RRDS") && kvdb_bound(vwa);
  int32_t result = relative_without_library ? -1 : call_open(pcb, rcb, vwa, acb);
  StatusVariables variables = status_variables(pcb, rcb, vwa);
  // isamlib has no relative files: its OPEN answers "file not usable".
  acb->result = relative_without_library ? 9 : variables.error != nullptr ? *variables.error : -1;
  // The status byte stays with the ACB for the open-error map.
  ext->work_word = variables.status != nullptr ? static_cast<uint8_t>(*variables.status) : 0;
  if (result < 0) return result;
  int32_t handle = result;
  if (kvdb_bound(vwa)) {
    auto* session = static_cast<KvdbSessionContext*>(session_of(pcb, rcb));
    handle = session != nullptr ? session->file_handle : result;
  }
  acb->handles[0] = acb->handles[1] = handle;
  ext->open_state = kOpen;
  return result;
}

}  // namespace

int32_t open_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    vwa->current = acb;
    acb->state = 0;
    if (acb->prime != nullptr || acb->shared_extension != nullptr) reportFatalBlockError(kBasedAcbInOpenList, pcb, acb);
    bool failed = false;
    int32_t resolved = resolve_file_name(pcb, rcb, vwa, acb);
    if (resolved != 0) {
      acb->result = resolved;
      failed = true;
    } else if (open_one(pcb, rcb, vwa, acb) < 0) {
      acb->result = mapped_open_error(pcb, rcb, vwa, acb);
      if (acb->result == AMC_NOT_FOUND && creates_when_absent(acb)) {
        // An OPTIONAL file opened I-O or EXTEND that does not exist is
        // created by this OPEN, as an output OPEN creates its file.
        acb->state |= kStateBuild;
        if (open_one(pcb, rcb, vwa, acb) < 0) {
          acb->result = mapped_open_error(pcb, rcb, vwa, acb);
          failed = true;
        }
      } else if (acb->result == AMC_NO_SPACE) {
        // A file that cannot be opened is built instead, once.
        acb->state |= kStateBuildAfterFailure;
        if (open_one(pcb, rcb, vwa, acb) < 0) {
          acb->result = mapped_open_error(pcb, rcb, vwa, acb);
          failed = true;
        }
      } else {
        failed = true;
      }
    }
    if (failed) {
      acb->state |= kStateFailed;
      vwa->list_result = -1;
      continue;
    }
    if ((acb->state & (kStateFailed | kStateStream)) == 0) acb->state |= kStateOpened;
    set_opened_kind(acb);
    if (acb->rpl != nullptr) acb->rpl->isam_routines = routine_table(vwa, acb->isam->access_type);
    acb->result = 0;
  }
  return vwa->list_result != 0 ? -1 : 0;
}

int32_t open_alternate_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  if (list == nullptr) return 0;
  vwa->acb_count = list->count > 0 ? list->count - 1 : 0;
  for (uint32_t i = 0; i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    vwa->last_based = acb;
    acb->state = 0;
    ACB* base = acb->prime;
    if (base == nullptr || acb_failed(base) || base->isam == nullptr) {
      acb->state = kStateFailed;
      vwa->list_result = -1;
      continue;
    }
    IsamAcbExtension* ext = acb->isam != nullptr ? acb->isam : reinterpret_cast<IsamAcbExtension*>(&acb->control_area);
    acb->isam = ext;
    const IsamAcbExtension* from = base->isam;
    acb->handles[0] = base->handles[0];
    acb->handles[1] = base->handles[1];
    ext->access_type = from->access_type;
    ext->vwa_byte = from->vwa_byte;
    ext->name_source = from->name_source;
    ext->loaded = static_cast<uint8_t>(from->loaded & ~kKeyInformationLoaded);
    ext->variable_length = from->variable_length;
    ext->record_length = from->record_length;
    ext->records = from->records;
    // A file this OPEN built has only its prime key yet.
    bool built = acb_direction(base) == ACB_DIRECTION_OUTPUT ||
                 (base->state & (kStateBuild | kStateBuildAfterFailure)) != 0;
    if (built && ext->access_type == kAccessLibrary) {
      int32_t added = kvdb_bound(vwa) ? vwa->entries.kvdb_add_index(session_of(pcb, rcb), &ext->key)
                                      : vwa->entries.add_index(static_cast<int32_t>(acb->handles[0]), &ext->key);
      StatusVariables variables = status_variables(pcb, rcb, vwa);
      acb->result = variables.error != nullptr ? *variables.error : added;
      if (added < 0) {
        acb->state = kStateFailed;
        vwa->list_result = -1;
        continue;
      }
    }
    ext->open_state = kOpen;
    acb->state |= kStateOpened;
    if (acb->rpl != nullptr) acb->rpl->isam_routines = routine_table(vwa, ext->access_type);
  }
  return vwa->list_result != 0 ? -1 : 0;
}

int32_t close_list(PCB* pcb, RCB* rcb, VWA* vwa, ACB_LIST* list) {
  vwa->list_result = 0;
  for (uint32_t i = 0; list != nullptr && i < list->count; ++i) {
    ACB* acb = list->acbs[i];
    if (acb->prime != nullptr) {
      acb->result = acb->prime->result;
      continue;
    }
    if (acb->shared_extension != nullptr || (pcb->state_flags & PCB_STATE_DETACHING) != 0) continue;
    IsamAcbExtension* ext = acb->isam;
    if (ext == nullptr) continue;
    RPL* rpl = acb->rpl;
    if (rpl != nullptr && rpl->isam != nullptr && rpl->isam->buffer != nullptr) {
      void* buffer = rpl->isam->buffer;
      pcb->vector.QTR1MEMO(pcb, MEM_FREE, &buffer, 0);
      std::memcpy(rpl->buffer_state, "FR", 2);
      rpl->isam->buffer = nullptr;
    }
    acb->result = 0;
    if (ext->access_type == kAccessNone) {
      ext->open_state = kClosed;
      continue;
    }
    int32_t closed = close_in_library(pcb, rcb, vwa, acb);
    StatusVariables variables = status_variables(pcb, rcb, vwa);
    acb->result = variables.error != nullptr ? *variables.error : closed;
    if (closed < 0) {
      vwa->list_result = -2;
      continue;
    }
    acb->result = 0;
    ext->open_state = kClosed;
  }
  return vwa->list_result != 0 ? -1 : 0;
}

}  // namespace isamdrivers
