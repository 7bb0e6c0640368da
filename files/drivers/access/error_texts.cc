// Error texts of a failed request (requests 60 and 64): the driver's
// 10-character detail text, or a longer extra text handed to the file, both
// showing the result in hexadecimal bytes in memory order; and a code as
// text (request 68). Only files of the file manager have such results.

#include <cstring>

#include "files/drivers/access/access_layer.h"

namespace recdrivers {
namespace {

constexpr uint8_t kFileManagerClass = 0x98;

bool file_manager_class(int32_t result) { return (result & 0xFF) == kFileManagerClass; }

// A 10-character detail text: a 6-character label and a 2-byte value.
void detail_text(char* destination, const char* label, uint32_t value) {
  std::memcpy(destination, label, 6);
  memory_order_hex(destination + 6, value, 2);
}

// The extra text, in the VWA's text area, handed to the file.
char* extra_text(VWA* vwa, FileControlBlock* file, int length) {
  std::memset(vwa->extra_text, ' ', VWA_TEXT_BYTES);
  if (file != nullptr) {
    file->extra_text = vwa->extra_text;
    file->extra_text_length = static_cast<uint16_t>(length);
    file->report_flags |= FCB_EXTRA_TEXT;
  }
  return vwa->extra_text;
}

// "VXERR=177F(" and the result's two bytes, closed by ")".
void file_manager_text(VWA* vwa, FileControlBlock* file, int32_t result) {
  char* text = extra_text(vwa, file, 16);
  std::memcpy(text, "VXERR=177F(", 11);
  memory_order_hex(text + 11, static_cast<uint32_t>(result), 2);
  text[15] = ')';
}

}  // namespace

int32_t acb_error_text(PCB* pcb, VWA* vwa, ACB* acb) {
  if (acb->control_area.interface_kind != ACB_KIND_FILE_MANAGER) unserved_request(pcb, acb, AM_ACB_ERROR_TEXT);
  int32_t result = acb->result;
  if (result == AMC_DETAIL_FIELD) {
    detail_text(acb->detail_text, "ERFLD=", acb->failure_detail);
    return 1;
  }
  if (file_manager_class(result)) {
    file_manager_text(vwa, acb->file, result);
    bool both_ways = acb->file != nullptr && (acb->file->open_mode & 3) == 3;
    return both_ways ? 28 : 27;
  }
  detail_text(acb->detail_text, "VXERR=", static_cast<uint32_t>(result));
  return 2;
}

int32_t rpl_error_text(PCB* pcb, VWA* vwa, RPL* rpl) {
  ACB* acb = rpl->acb;
  if (acb->control_area.interface_kind != ACB_KIND_FILE_MANAGER) unserved_request(pcb, rpl, AM_RPL_ERROR_TEXT);
  int32_t result = rpl->result;
  if (result == AMC_FEEDBACK) {
    char* text = extra_text(vwa, acb->file, 13);
    std::memcpy(text, "FDBK=", 5);
    memory_order_hex(text + 5, rpl->failure_detail, 4);
    return 3;
  }
  if (file_manager_class(result)) {
    file_manager_text(vwa, acb->file, result);
  } else {
    detail_text(rpl->detail_text, "VXERR=", static_cast<uint32_t>(result));
  }
  return 4;
}

int32_t code_text(char* destination, int32_t number) {
  memory_order_hex(destination, static_cast<uint32_t>(-static_cast<int64_t>(number)), 4);
  return 0;
}

}  // namespace recdrivers
