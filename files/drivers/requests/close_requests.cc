// CLOSE, UNLOCK and CLOSE UNIT of the ACBs of a list. A file served by the
// file manager is closed there; direct transfer writes what its buffer still
// holds first; dummy files and standard streams close without it.

#include "files/drivers/requests/close_requests.h"

#include "files/drivers/access/access_layer.h"
#include "files/drivers/names/direct_files.h"
#include "files/drivers/names/prepared_name.h"
#include "files/drivers/names/text_buffer.h"
#include "files/drivers/requests/file_manager_exchange.h"
#include "platform/os/errors/system_error.h"

namespace recdrivers {
namespace {

constexpr ExchangeErrors kCloseErrors{0x68, 0x69};
constexpr ExchangeErrors kUnlockErrors{0x6A, 0x6B};
constexpr ExchangeErrors kCloseUnitErrors{0x6C, 0x6D};
constexpr uint32_t kNotAStream = 0x4D;
constexpr uint32_t kAlternateInUnlock = 0x4C;
// Compared with the low byte of a result only: 0x0124 & 0xFF is 0x24, so 0x0124 belongs to this
// class too.
constexpr uint8_t kNoSpaceClass = 0x24;

// Looks at the access flag alone, not at the direction; write_pending checks for output itself.
bool direct_output(const ACB* acb) { return (acb->access_flags & ACB_ACCESS_DIRECT) != 0; }

uint32_t organization_of(const ACB* acb) {
  switch (acb->kind_name[0]) {
    case 'K': return kOrgIndexed;
    case 'R': return kOrgRelative;
    default: return kOrgSequential;
  }
}

// Writes what the direct buffer still holds: 0, or the failure's result.
int32_t write_pending(ACB* acb) {
  RplControlArea& control = acb->rpl->control_area;
  bool output = (acb->options_1 & ACB_DIRECTION_MASK) == ACB_DIRECTION_OUTPUT;
  uint32_t pending = control.pending;
  // With RPL_IGNORE_CLOSE_FAILURE, which close_units sets when space ran out, the bytes stay
  // unwritten and the answer is 0, so the CLOSE can go on.
  if (!direct_output(acb) || !output || pending == 0 || control.buffer == nullptr ||
      (acb->rpl->close_flags & RPL_IGNORE_CLOSE_FAILURE)) {
    return 0;
  }
  // Cleared before the write, so a later call does not write the same bytes a second time, even
  // when this write fails.
  control.pending = 0;
  uint32_t written = 0;
  if (_Karnell_WriteFile(static_cast<uint32_t>(acb->handles[0]), control.buffer, pending, &written, nullptr)) {
    // A write can succeed and still be short, say 4000 of 4096 bytes; that gets the same result as
    // a full disk.
    if (written == pending) return 0;
    acb->state |= ACB_STATE_MAPPED;
    return AMC_RECORD_LOCK_ERROR;
  }
  // Read at once, before another system call can replace it.
  uint32_t error = platform::os::last_error();
  acb->state |= ACB_STATE_MAPPED;
  // A full disk is the "no space" of the records written.
  if (error == 27 || error == 28 || error == 112) return AMC_RECORD_LOCK_ERROR;
  acb->failure_detail = error & 0xFFFF;
  return AMC_DETAIL_FIELD;
}

// The answer's information to CLOSE and CLOSE UNIT: only 7 may come.
void closed_information(PCB* pcb, ACB* acb, FileManagerMessage& message, uint32_t error) {
  FmResultCode information = message.information();
  if (information == 0) return;
  if (information != kFmInfoClosed) internal_error_rcb_form(pcb, acb, error);
  acb->state |= ACB_STATE_NO_INFO_7;
}

// Has to come after write_pending, which still needs the handle and the buffer given up here.
void release_buffer(PCB* pcb, VWA* vwa, ACB* acb) {
  if (acb->control_area.interface_kind == ACB_KIND_DIRECT) {
    close_direct_file(pcb, vwa, acb);
  } else {
    release_text_buffer(pcb, acb->rpl, false);
  }
}

// Closes a path that has no prime of its own. A failed write does not stop the steps after it: the
// buffer is released, the file manager is still told to close, and the write's result is kept over
// a later refusal.
int32_t close_prime(PCB* pcb, VWA* vwa, ACB* acb) {
  if (is_dummy(acb)) {
    close_dummy_file(pcb, acb);
    return 0;
  }
  bool direct = acb->control_area.interface_kind == ACB_KIND_DIRECT;
  if (direct && acb->control_area.name_marker != kMarkerSharedStream) internal_error_pcb_form(pcb, acb, kNotAStream);
  uint32_t error = 0;
  // Nothing has been taken yet, so this return has nothing to release; the buffer and its pending
  // bytes stay as they are.
  if (int32_t failure = take_file_manager(pcb, &error); failure != 0) {
    acb->failure_detail = error;
    return acb_lock_result(failure);
  }
  int32_t written = write_pending(acb);
  release_buffer(pcb, vwa, acb);
  int32_t result = written;
  if (!direct) {
    // A local buffer, since `vwa` may be null here; UNLOCK and CLOSE UNIT build their messages in
    // vwa->message and so need a work area.
    uint8_t buffer[VWA_MESSAGE_BYTES];
    FileManagerMessage message(pcb, acb, buffer, kCloseErrors);
    message.numbers({{kParmFunction, kFnClose}, {kParmOrganization, organization_of(acb)}});
    message.bytes(kParmFileId, acb->control_area.file_id_copy, acb->control_area.file_id_length);
    message.number(kParmCloseOptions, (acb->options_2 & ACB_OPT2_CLOSE_OPTION) ? 1 : 0);
    FmResultCode closed = message.send(nullptr);
    if (closed == kFmOk) {
      closed_information(pcb, acb, message, kCloseErrors.building);
    } else if (!(acb->rpl->close_flags & RPL_IGNORE_CLOSE_FAILURE) && result == 0) {
      result = static_cast<int32_t>(closed);
    }
  }
  // An ignored refusal left the result 0, so the ACB counts as closed as well; after a failed
  // write or a reported refusal open_state keeps its value.
  if (written == 0 && result == 0) acb->control_area.open_state = ACB_CLOSED;
  // A failure to release replaces the result of the write or the close.
  if (!release_file_manager(pcb, &error)) {
    acb->failure_detail = error;
    return AMC_FILE_LOCK_ERROR;
  }
  return result;
}

// The result of one ACB of a list: kept in the ACB, failing the list.
void settle(int32_t* status, ACB* acb, int32_t result) {
  acb->result = result;
  // The -1 sticks: results 0, 5, 0 give -1 for the list, while each ACB keeps its own.
  if (result != 0) *status = -1;
}

// Goes through the whole list in order, also past a failure; an empty list gives 0.
template <typename Each>
int32_t for_each_acb(VWA* vwa, ACB_LIST* list, Each each) {
  int32_t status = 0;
  for (uint32_t i = 0; i < list->count; ++i) settle(&status, list->acbs[i], each(list->acbs[i]));
  if (vwa != nullptr) vwa->list_status = status;
  return status;
}

}  // namespace

int32_t close_access_paths(PCB* pcb, VWA* vwa, ACB_LIST* list) {
  return for_each_acb(vwa, list, [&](ACB* acb) {
    // An alternate path sends nothing and takes over its prime's result. The prime must therefore
    // stand before it in the list, or the result read here is that of an earlier request.
    if (acb->prime != nullptr) {
      int32_t result = acb->prime->result;
      if (result == 0) acb->control_area.open_state = ACB_CLOSED;
      return result;
    }
    return close_prime(pcb, vwa, acb);
  });
}

int32_t unlock_access_paths(PCB* pcb, VWA* vwa, ACB_LIST* list) {
  return for_each_acb(vwa, list, [&](ACB* acb) -> int32_t {
    if (acb->prime != nullptr) internal_error_pcb_form(pcb, acb, kAlternateInUnlock);
    // Direct transfer and dummy files skip the exchange and only change their state.
    if (!direct_output(acb) && !is_dummy(acb)) {
      uint32_t error = 0;
      if (int32_t failure = take_file_manager(pcb, &error); failure != 0) {
        acb->failure_detail = error;
        return acb_lock_result(failure);
      }
      FileManagerMessage message(pcb, acb, vwa->message, kUnlockErrors);
      message.numbers({{kParmFunction, kFnUnlock}, {kParmOrganization, organization_of(acb)}});
      message.bytes(kParmFileId, acb->control_area.file_id_copy, acb->control_area.file_id_length);
      // No result is tested here; the nonzero results of this request come from taking and
      // releasing the file manager.
      message.deliver();
      if (!release_file_manager(pcb, &error)) {
        acb->failure_detail = error;
        return AMC_FILE_LOCK_ERROR;
      }
    }
    acb->control_area.open_state = ACB_UNLOCKED;
    return 0;
  });
}

int32_t close_units(PCB* pcb, VWA* vwa, ACB_LIST* list) {
  return for_each_acb(vwa, list, [&](ACB* acb) -> int32_t {
    if (is_dummy(acb)) {
      acb->control_area.open_state = ACB_UNIT_CLOSED;
      return 0;
    }
    uint32_t error = 0;
    if (int32_t failure = take_file_manager(pcb, &error); failure != 0) {
      acb->failure_detail = error;
      return acb_lock_result(failure);
    }
    FileManagerMessage message(pcb, acb, vwa->message, kCloseUnitErrors);
    message.numbers({{kParmFunction, kFnCloseUnit}, {kParmOrganization, kOrgSequential}});
    message.bytes(kParmFileId, acb->control_area.file_id_copy, acb->control_area.file_id_length);
    message.number(kParmCloseOptions, 0);
    FmResultCode result = message.send(nullptr);
    if (result == kFmOk) {
      closed_information(pcb, acb, message, kCloseUnitErrors.building);
      acb->control_area.open_state = ACB_UNIT_CLOSED;
    } else if ((result & 0xFF) == kNoSpaceClass) {
      // The CLOSE that follows will not fail on the file manager's account.
      acb->rpl->close_flags |= RPL_IGNORE_CLOSE_FAILURE;
    }
    if (!release_file_manager(pcb, &error)) {
      acb->failure_detail = error;
      return AMC_FILE_LOCK_ERROR;
    }
    return static_cast<int32_t>(result);
  });
}

}  // namespace recdrivers
