// Internal errors of the access-method layer: a request it does not serve or
// a block that contradicts itself. They are never returned to the driver:
// the layer issues message 400 with a 48-character text that names the
// block and the error, and ends the run.

#include <cstring>

#include "files/drivers/access/access_layer.h"

namespace recdrivers {
namespace {

constexpr char kNoResult[] = "SYS=NONE    ";

// Error codes whose high nibble is above 6 name an RPL, the others an ACB.
bool names_rpl(uint32_t code) { return ((code >> 4) & 0x0F) > 6; }

// The block's result word and the kind name reported for its file.
int32_t result_of(const void* block, uint32_t code) {
  if (names_rpl(code)) return static_cast<const RPL*>(block)->result;
  return static_cast<const ACB*>(block)->result;
}
const char* kind_of(const void* block, uint32_t code) {
  const ACB* acb = names_rpl(code) ? static_cast<const RPL*>(block)->acb : static_cast<const ACB*>(block);
  return acb != nullptr ? acb->reported_kind : "NONE";
}

[[noreturn]] void end_with(PCB* pcb, const char* text) {
  pcb->vector.QTR1MESS(pcb, 400, 1, 1, text);
  pcb->vector.QTR1ABND(pcb, 0, 400);
  // The abnormal end does not return; should a replaced vector slot do so,
  // the run still must not go on with an inconsistent block.
  __builtin_trap();
}

[[noreturn]] void report(PCB* pcb, bool rcb_form, const void* block, uint32_t code) {
  char text[49];
  internal_error_text(text, rcb_form, block, code);
  end_with(pcb, text);
}

}  // namespace

void memory_order_hex(char* out, uint32_t value, int bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < bytes; ++i) {
    uint8_t byte = static_cast<uint8_t>(value >> (8 * i));
    out[2 * i] = kDigits[byte >> 4];
    out[2 * i + 1] = kDigits[byte & 0x0F];
  }
}

void internal_error_text(char text[49], bool rcb_form, const void* block, uint32_t code) {
  std::memset(text, ' ', 48);
  text[48] = '\0';
  bool unserved = !rcb_form && code == kUnservedRequest;
  if (rcb_form && block != nullptr) {
    std::memcpy(text, "SYS=", 4);
    memory_order_hex(text + 4, static_cast<uint32_t>(result_of(block, code)), 4);
  } else {
    std::memcpy(text, kNoResult, 12);
  }
  std::memcpy(text + 12, ",FILE=", 6);
  std::memcpy(text + 18, block == nullptr || unserved ? "NONE" : kind_of(block, code), 4);
  // A block not opened yet has no kind name: blanks keep the text whole.
  for (int i = 18; i < 22; ++i) {
    if (text[i] == '\0') text[i] = ' ';
  }
  std::memcpy(text + 22, ",BLK=", 5);
  // The low 32 bits of the address, as the field has room for them.
  memory_order_hex(text + 27, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)), 4);
  std::memcpy(text + 35, unserved ? ",REQ=" : ",ERR=", 5);
  memory_order_hex(text + 40, code, 4);
}

void internal_error_pcb_form(PCB* pcb, const void* block, uint32_t code) { report(pcb, false, block, code); }

void internal_error_rcb_form(PCB* pcb, const void* block, uint32_t code) { report(pcb, true, block, code); }

void internal_error(PCB* pcb, const void* block, uint32_t code) {
  switch (code) {
    case 0x31: case 0x32: case 0x33: case 0x34: case 0x35: case 0x36: case 0x37:
    case 0x62:
    case 0x66: case 0x67: case 0x68: case 0x69: case 0x6A: case 0x6B: case 0x6C: case 0x6D:
    case 0x83: case 0x84: case 0x85: case 0x86: case 0x87: case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C:
    case 0xC1:
      report(pcb, true, block, code);
    default:
      report(pcb, false, block, code);
  }
}

void unserved_request(PCB* pcb, const void* block, int32_t request) {
  char text[49];
  internal_error_text(text, false, block, kUnservedRequest);
  // The request field names the request the layer was asked for.
  memory_order_hex(text + 40, static_cast<uint32_t>(request), 4);
  end_with(pcb, text);
}

}  // namespace recdrivers
