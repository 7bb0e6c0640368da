/*
 * Builds a field of spaces and then lays the source text over its start. The length comes from the
 * target, while the kind of value and the space character come from the work operand's category
 * and code class. The spaces have to go in first, because the final move is told to fill nothing.
 */
#include "debugger/engine/evaluation/moves/text_fill.h"

#include <cstring>

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint32_t kFillTarget = 15834;
constexpr uint32_t kFillClass = 15835;

// Hands back the place for the characters, or null on shortage, with the source's ALL flag already
// noted in the result.
template <typename Fixed>
uint8_t* fill_result(operand_rec* work, uint32_t kind, uint32_t length, uint16_t all) {
  auto* result = mov_result<Fixed>(work, kind, length);
  if (result == nullptr) return nullptr;
  result->all = all;
  return value_bytes_of(result);
}

}  // namespace

uint16_t mov_text_fill(operand_rec* source, operand_rec* target, operand_rec* work, msg_rec** slot) {
  uint32_t length = target->desc->length;
  // The length in the descriptor holds only until the fetch yields a value, whose own length then
  // replaces it. A fetch without a value keeps the descriptor's, and a failed one ends the move
  // before anything is made.
  if (target->form == kOperandDataRef) {
    void* current = nullptr;
    msg_rec* message = nullptr;
    const uint16_t fetched =
        nam_fetch_item(target->desc, static_cast<const data_ref*>(target->payload), 0, &current, &message);
    if (fetched == 1 && slot != nullptr) *slot = message;
    if (fetched != 0) return fetched;
    if (current != nullptr) length = mov_text_of(current).length;
  }
  const text_view text = mov_text_of(source->payload);
  const uint16_t code_class = work->desc->code_class;
  uint8_t* bytes;
  switch (work->desc->category) {
    case kCatText36: case kCatText38: {
      // Classes 0x81 to 0x84 are accepted here; 0x83 takes the EBCDIC space 0x40 and the others
      // 0x20.
      if (code_class < 0x81 || code_class > 0x84) svc_abort(kFillClass);
      bytes = work->desc->category == kCatText36 ? fill_result<value_bytes>(work, kValueBytes, length, text.all)
                                                 : fill_result<value_text>(work, kValueText, length, text.all);
      if (bytes == nullptr) return kMoveShortage;
      std::memset(bytes, code_class == 0x83 ? 0x40 : 0x20, length);
      break;
    }
    case kCatNationalText: {
      uint8_t space[2];
      if (code_class == 0x84 || !mov_national_space(code_class, (work->desc->flags_2 & 0x04) != 0, space))
        svc_abort(kFillClass);
      bytes = fill_result<value_national>(work, kValueNational, length, text.all);
      if (bytes == nullptr) return kMoveShortage;
      // The length counts bytes, so the two halves of the space alternate: even offsets take the
      // first, odd ones the second.
      for (uint32_t at = 0; at < length; ++at) bytes[at] = space[at % 2];
      break;
    }
    // The move below needs `bytes` set, so svc_abort must not return here.
    default: svc_abort(kFillTarget);
  }
  return cnv_move_chars(text.bytes, text.length, text.all, 0, kFillNone, bytes, length, nullptr, 0, 0);
}

}  // namespace debugengine
