#include "debugger/engine/evaluation/moves/move_contract.h"

#include "debugger/engine/operands/syntax/operand_state.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr char_forms kAscii{0x20, 0x30, 0x2B, 0x2D, 0x2E, 0x2C, 0x45};
constexpr char_forms kEbcdic{0x40, 0xF0, 0x4E, 0x60, 0x4B, 0x6B, 0xC5};

}  // namespace

const char_forms& mov_char_forms(bool ebcdic) { return ebcdic ? kEbcdic : kAscii; }

const char_forms& mov_session_chars() { return mov_char_forms(ses_operand().ebcdic_switch != 0); }

uint8_t mov_session_code_set() { return ses_operand().ebcdic_switch != 0 ? 1 : 0; }

bool mov_value_in_ebcdic(uint8_t code_set) { return ses_operand().ebcdic_switch != 0 && code_set != 0; }

uint16_t mov_warn_truncated(msg_rec** slot) {
  if (slot == nullptr || *slot != nullptr) return kMoveDone;
  auto* message = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (message == nullptr) return kMoveShortage;
  message->number = kValueTruncated;
  *slot = message;
  return kMoveDone;
}

void* mov_new_result(operand_rec* target, size_t size) {
  void* made = svc_alloc(static_cast<uint32_t>(size), kWorkPool, 1, 0);
  if (made != nullptr) target->payload = made;
  return made;
}

text_view mov_text_of(const void* payload) {
  const uint32_t kind = *static_cast<const uint32_t*>(payload);
  if (kind == kValueBoolean || kind == kValueZoned || kind == kValueExternalFloat) {
    const auto* digits = static_cast<const value_digits*>(payload);
    return {value_bytes_of(digits), digits->length, digits->all};
  }
  const auto* text = static_cast<const value_text*>(payload);
  return {value_bytes_of(text), text->length, text->all};
}

}  // namespace debugengine
