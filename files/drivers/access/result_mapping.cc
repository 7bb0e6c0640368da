// From the file manager's results to access-method codes. An ACB or RPL
// keeps the file manager's result of its last request; requests 32 and 36
// (sub-code 1) answer it as the AccessMethodCode the drivers map to FILE
// STATUS. Lock failures of the file manager's mutex are already access-method
// codes: they only get their extra text for the file.

#include <cstdint>

#include "files/drivers/access/access_layer.h"

namespace recdrivers {
namespace {

struct CodePair {
  uint16_t file_manager;
  uint16_t access_method;
};

// File-manager results of OPEN and CLOSE, by their low 16 bits.
constexpr CodePair kAcbCodes[] = {
    {0x0024, 0x7F21}, {0x0034, 0x7F21}, {0x0035, 0x7F04}, {0x2094, 0x7F04}, {0x0037, 0x7F15}, {0x0737, 0x7F23},
    {0x0139, 0x7F03}, {0x0194, 0x7F03}, {0x0239, 0x7F08}, {0x0294, 0x7F08}, {0x0339, 0x7F08}, {0x0394, 0x7F08},
    {0x0439, 0x7F16}, {0x0494, 0x7F16}, {0x0539, 0x7F16}, {0x0594, 0x7F16}, {0x0639, 0x7F25}, {0x0694, 0x7F25},
    {0x0739, 0x7F17}, {0x0794, 0x7F17}, {0x0839, 0x7F18}, {0x0894, 0x7F18}, {0x0939, 0x7F09}, {0x0994, 0x7F09},
    {0x3039, 0x7F10}, {0x4039, 0x7F11}, {0x5039, 0x7F12}, {0x6039, 0x7F13}, {0x0790, 0x7F23}, {0x0293, 0x7F19},
    {0x0793, 0x7F24}, {0x2194, 0x7F03}, {0x2294, 0x7F08}, {0x2394, 0x7F08}, {0x2494, 0x7F16}, {0x2594, 0x7F16},
    {0x2794, 0x7F17}, {0x2894, 0x7F18}, {0x2994, 0x7F09}, {0x3094, 0x7F13}, {0x4094, 0x7F11}, {0x5094, 0x7F12},
    {0x6094, 0x7F20}, {0x6194, 0x7F20}, {0x0098, 0x7F03}, {0x7039, 0x7F30}, {0x7094, 0x7F30},
};

// File-manager results of record requests, by their low 16 bits (0x0021
// depends on the request and is decided apart).
constexpr CodePair kRplCodes[] = {
    {0x0002, 0x7F02}, {0x0010, 0x7F01}, {0x0022, 0x7F02}, {0x0023, 0x7F04}, {0x0024, 0x7F06},
    {0x0224, 0x7F06}, {0x0034, 0x7F06}, {0x0744, 0x7FFE}, {0x0797, 0x7FFE}, {0x0046, 0x7F11},
    {0x0096, 0x7F11}, {0x0790, 0x7F16}, {0x0197, 0x7F12}, {0x0297, 0x7F13}, {0x0397, 0x7F08},
    {0x0497, 0x7F08}, {0x0697, 0x7F23}, {0x0099, 0x7F14},
};

template <size_t N>
int32_t look_up(const CodePair (&table)[N], uint16_t code) {
  for (const CodePair& pair : table) {
    if (pair.file_manager == code) return pair.access_method;
  }
  return -1;
}

uint8_t byte_of(int32_t result, int n) { return static_cast<uint8_t>(static_cast<uint32_t>(result) >> (8 * n)); }
uint16_t low_16(int32_t result) { return static_cast<uint16_t>(result); }
// Bytes 2 and 3 of a result, byte 2 high: the detail of a status-30 code.
uint32_t detail_of(int32_t result) { return (byte_of(result, 2) << 8) | byte_of(result, 3); }

// The kinds whose lock failures carry their text.
bool file_manager_kind(const ACB* acb) {
  uint8_t type = acb->type_code;
  return type == ACB_TYPE_ESDS || type == ACB_TYPE_RRDS || type == ACB_TYPE_KSDS || type == ACB_TYPE_TEXT;
}

// The codes of a lock failure: abandoned, timed out, failed otherwise.
struct LockCodes {
  int32_t abandoned, timed_out, failed;
};
constexpr LockCodes kFileLockCodes = {AMC_FILE_LOCK_ABANDONED, AMC_FILE_LOCK_TIME_OUT, AMC_FILE_LOCK_ERROR};
constexpr LockCodes kRecordLockCodes = {AMC_RECORD_LOCK_ABANDONED, AMC_RECORD_LOCK_TIME_OUT, AMC_RECORD_LOCK_ERROR};

// A lock failure stays as it is; its text goes to the file (the driver
// raises the report flag when it reports).
bool lock_failure(PCB* pcb, const ACB* acb, int32_t result, const LockCodes& codes) {
  if (result != codes.abandoned && result != codes.timed_out && result != codes.failed) return false;
  if (acb->file != nullptr && result != codes.abandoned) {
    AccessMethodMessageArea* area = message_area_of(pcb);
    lock_failure_text(pcb, acb->file, result == codes.timed_out ? -2 : -3, area != nullptr ? area->lock_error : 0);
  }
  return true;
}

int32_t by_acb_class(ACB* acb, int32_t result) {
  uint8_t detail = byte_of(result, 1) & 0xF0;
  switch (byte_of(result, 0)) {
    case 0x24:
      return 0x7F21;
    case 0x30:
      if (byte_of(result, 3) == 0 && (byte_of(result, 2) == 2 || byte_of(result, 2) == 3)) return AMC_NOT_ASSIGNED;
      acb->failure_detail = detail_of(result);
      return AMC_DETAIL_FIELD;
    case 0x39:
      switch (detail) {
        case 0x30: return 0x7F10;
        case 0x40: return 0x7F11;
        case 0x50: return 0x7F12;
        case 0x60: return 0x7F13;
        case 0x70: return 0x7F30;
        default: return low_16(result);
      }
    case 0x94:
      switch (detail) {
        case 0x30: return 0x7F10;
        case 0x40: return 0x7F11;
        case 0x50: return 0x7F12;
        case 0x70: return 0x7F30;
        default: return low_16(result);
      }
    default:
      return low_16(result);
  }
}

int32_t no_space(RPL* rpl, int32_t result) {
  rpl->close_flags |= RPL_IGNORE_CLOSE_FAILURE;
  // On SYSOUT the detail 2 is reported with its detail field.
  if (rpl->acb->type_code == ACB_TYPE_SSOT && byte_of(result, 1) == 2) return AMC_DETAIL_FIELD;
  return AMC_NO_SPACE;
}

int32_t by_rpl_class(RPL* rpl, int32_t result) {
  switch (byte_of(result, 0)) {
    case 0x24:
      rpl->close_flags |= RPL_IGNORE_CLOSE_FAILURE;
      return AMC_NO_SPACE;
    case 0x30:
      if (byte_of(result, 3) == 0 && (byte_of(result, 2) == 0x1B || byte_of(result, 2) == 0x1C)) {
        rpl->close_flags |= RPL_IGNORE_CLOSE_FAILURE;
        return AMC_NO_SPACE;
      }
      rpl->failure_detail = detail_of(result);
      return AMC_FEEDBACK;
    case 0x98:
      return low_16(result);
    default: {
      const int32_t* word = rpl->control_area.result_word_address;
      rpl->acb->override_code = word != nullptr ? static_cast<uint16_t>(*word) : 0;
      return low_16(result);
    }
  }
}

}  // namespace

int32_t mapped_acb_result(PCB* pcb, ACB* acb) {
  int32_t result = acb->result;
  if (acb->control_area.interface_kind != ACB_KIND_FILE_MANAGER) return result;
  if (file_manager_kind(acb) && lock_failure(pcb, acb, result, kFileLockCodes)) return result;
  int32_t code = look_up(kAcbCodes, low_16(result));
  return code >= 0 ? code : by_acb_class(acb, result);
}

int32_t mapped_rpl_result(PCB* pcb, RPL* rpl) {
  ACB* acb = rpl->acb;
  int32_t result = rpl->result;
  if (acb->access_flags & ACB_ACCESS_DUMMY) {
    acb->override_code = 0;
    return (rpl->options_1 & RPL_OPT1_SEQUENTIAL) ? AMC_END_OF_FILE : AMC_NOT_FOUND;
  }
  if (acb->control_area.interface_kind == ACB_KIND_DIRECT) return rpl->control_area.result_word;
  if (file_manager_kind(acb) && lock_failure(pcb, acb, result, kRecordLockCodes)) return result;
  uint16_t low = low_16(result);
  // 0x0021: a WRITE beyond the file's structure, any other request a
  // sequence error.
  if (low == 0x0021) return (rpl->request_kind >> 4) == 2 ? AMC_INVALID_STRUCTURE : 0x7F07;
  int32_t code = look_up(kRplCodes, low);
  if (code == AMC_NO_SPACE) return no_space(rpl, result);
  return code >= 0 ? code : by_rpl_class(rpl, result);
}

}  // namespace recdrivers
