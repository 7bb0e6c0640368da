// The dispatcher: the source normalised, its code class converted, the
// move table's chain run through its intermediate items, and the result
// put into the target's byte order.
#include "debugger/engine/evaluation/moves/move_dispatch.h"

#include "debugger/engine/evaluation/access/item_access.h"
#include "debugger/engine/evaluation/moves/binary_reorder.h"
#include "debugger/engine/evaluation/moves/code_conversion.h"
#include "debugger/engine/evaluation/moves/item_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/move_table.h"
#include "debugger/engine/evaluation/moves/text_fill.h"
#include "debugger/engine/evaluation/moves/text_moves.h"
#include "debugger/engine/services/internal_error.h"

namespace debugengine {
namespace {

constexpr uint32_t kNoMoveArguments = 15830;
constexpr uint32_t kNoClass = 15831;
constexpr uint32_t kFetchGaveNothing = 15832;

// An operand with a descriptor and attributes of its own, so that the
// steps may change them without touching the caller's.
struct own_operand {
  item_desc desc;
  num_attr numeric;
  operand_rec operand;
};
void own(own_operand* made, const operand_rec& from) {
  made->operand = from;
  made->desc = *from.desc;
  made->operand.desc = &made->desc;
  if (from.numeric != nullptr) {
    made->numeric = *from.numeric;
    made->operand.numeric = &made->numeric;
  }
}

void make_intermediate(own_operand* made, const operand_rec& source, intermediate kind) {
  own(made, source);
  made->operand.payload = nullptr;
  made->operand.form = kOperandValue;
  switch (kind) {
    case intermediate::packed: made->desc.category = kCatPacked; break;
    case intermediate::bit_digits: made->desc.category = kCatBitDigits; break;
    case intermediate::zoned_digit: made->desc.category = kCatZoned; made->desc.length = 1; break;
    case intermediate::bin4:
      made->desc.category = '7';
      made->desc.length = 4;
      made->numeric = {kNumAttrRecord, 10, 0, 0x04, 0};
      made->operand.numeric = &made->numeric;
      break;
    case intermediate::none: break;
  }
}

// Big-endian binaries, pointers and indexes into the native binary of
// their width (pointers hold 8 bytes), indexes keeping their category.
uint16_t native_byte_order(own_operand* source, msg_rec** slot) {
  const uint8_t category = source->desc.category;
  if (!mov_is_big_endian(category) && category != kCatPointer && category != kCatIndex) return kMoveDone;
  own_operand copy;
  own(&copy, source->operand);
  copy.desc.category = category == kCatPointer ? '8' : category == kCatIndex ? '7' : mov_native_of(category);
  copy.operand.payload = nullptr;
  if (uint16_t moved = cnv_binary_reorder(&source->operand, &copy.operand, slot); moved != kMoveDone) return moved;
  source->operand.payload = copy.operand.payload;
  if (category != kCatIndex) source->desc.category = copy.desc.category;
  return kMoveDone;
}

// Native binaries of 1-3 bytes into 4 bytes, of 5-7 into 8.
uint16_t native_width(own_operand* source, msg_rec** slot) {
  const uint8_t category = source->desc.category;
  if (!mov_is_native_binary(category)) return kMoveDone;
  const uint8_t width = mov_binary_width(category);
  if (width == 4 || width == 8) return kMoveDone;
  own_operand copy;
  own(&copy, source->operand);
  copy.desc.category = width < 4 ? '7' : '8';
  copy.desc.length = width < 4 ? 4 : 8;
  copy.operand.payload = nullptr;
  const uint16_t moved = width < 4 ? cnv_bin4_to_bin4(&source->operand, &copy.operand, slot)
                                   : cnv_bin8_to_bin8(&source->operand, &copy.operand, slot);
  if (moved != kMoveDone) return moved;
  source->operand.payload = copy.operand.payload;
  source->desc.category = copy.desc.category;
  source->desc.length = copy.desc.length;
  return kMoveDone;
}

uint16_t run_chain(const move_chain& chain, own_operand* source, own_operand* target, msg_rec** slot) {
  operand_rec* from = &source->operand;
  own_operand mids[2];
  for (int step = 0; step < 3 && chain.steps[step] != nullptr; ++step) {
    const bool last = step == 2 || chain.steps[step + 1] == nullptr;
    operand_rec* into = &target->operand;
    if (!last) {
      make_intermediate(&mids[step], source->operand, chain.between[step]);
      into = &mids[step].operand;
    }
    if (uint16_t moved = chain.steps[step](from, into, slot); moved != kMoveDone) return moved;
    from = into;
  }
  return kMoveDone;
}

bool numeric_default(uint8_t category) {
  return mov_binary_width(category) != 0 || category == kCatZoned || category == kCatPacked ||
         category == kCatExtFloat;
}

// Nothing in the table: equal lengths of a non-numeric target take the
// value as it is, everything else the same-kind move.
uint16_t default_move(own_operand* source, own_operand* target, msg_rec** slot, bool* took_attributes) {
  if (source->desc.length == target->desc.length && !numeric_default(target->desc.category)) {
    *took_attributes = true;
    target->operand.payload = source->operand.payload;
    return kMoveDone;
  }
  return cnv_move_same_kind(&source->operand, &target->operand, slot);
}

// The result into the target's own byte order and width.
uint16_t target_byte_order(uint8_t category, own_operand* work, operand_rec* target, msg_rec** slot) {
  if (category == kCatPointer) {
    // Pointers hold 8-byte addresses.
    auto* result = mov_result<value_int64>(target, kValueInt64);
    if (result == nullptr) return kMoveShortage;
    const auto* made = static_cast<const value_int32*>(work->operand.payload);
    result->value = made->kind == kValueInt64 || made->kind == kValueUnsigned64
                        ? static_cast<const value_int64*>(work->operand.payload)->value
                        : static_cast<int64_t>(static_cast<uint32_t>(made->value));
    return kMoveDone;
  }
  own_operand into;
  own(&into, *target);
  into.desc.category = category == kCatIndex ? ',' : category;
  into.operand.payload = nullptr;
  if (uint16_t moved = cnv_binary_reorder(&work->operand, &into.operand, slot); moved != kMoveDone) return moved;
  target->payload = into.operand.payload;
  return kMoveDone;
}

}  // namespace

uint16_t cnv_move_value(operand_rec* source, operand_rec* target, msg_rec** slot) {
  if (source == nullptr || target == nullptr || source->desc == nullptr || target->desc == nullptr)
    svc_abort(kNoMoveArguments);
  own_operand from;
  own(&from, *source);
  if (from.operand.form == kOperandDataRef) {
    void* value = nullptr;
    msg_rec* message = nullptr;
    const uint16_t fetched =
        nam_fetch_item(source->desc, static_cast<const data_ref*>(source->payload), 0, &value, &message);
    if (fetched == 1) {
      if (slot != nullptr) *slot = message;
      return 1;
    }
    if (fetched != 0) return fetched;
    if (value == nullptr) svc_abort(kFetchGaveNothing);
    // The item itself: the chain's last level.
    while (from.operand.desc->next != nullptr) from.operand.desc = from.operand.desc->next;
    from.desc = *from.operand.desc;
    from.operand.desc = &from.desc;
    from.operand.payload = value;
    from.operand.form = kOperandValue;
  }
  const uint8_t target_category = target->desc->category;
  if (uint16_t moved = native_byte_order(&from, slot); moved != kMoveDone) return moved;
  if (uint16_t moved = native_width(&from, slot); moved != kMoveDone) return moved;
  const uint8_t source_class = cnv_move_class(from.desc.category);
  const uint8_t target_class = cnv_move_class(target_category);
  if (source_class == kNoMoveClass || target_class == kNoMoveClass) svc_abort(kNoClass);
  const move_chain& chain = cnv_move_cell(source_class, target_class);
  const bool reordered =
      mov_is_big_endian(target_category) || target_category == kCatIndex || target_category == kCatPointer;
  own_operand to;
  own(&to, *target);
  to.operand.payload = nullptr;
  to.desc.category = target_category == kCatPointer ? '8' : mov_native_of(target_category);
  if (chain.kind == move_kind::bytes_to_item) {
    // A literal's bytes are the stored ones: a big-endian target or a
    // pointer takes them through its native form of the same width.
    if (!reordered || target_category == kCatIndex) return cnv_bytes_to_item(&from.operand, target, slot);
    if (uint16_t moved = cnv_bytes_to_item(&from.operand, &to.operand, slot); moved != kMoveDone) return moved;
    return target_byte_order(target_category, &to, target, slot);
  }
  if (uint16_t converted = mov_convert_code_class(&from.operand, &to.desc, slot); converted != kMoveDone)
    return converted;
  target->desc->code_class = to.desc.code_class;
  uint16_t moved;
  bool took_attributes = false;
  switch (chain.kind) {
    case move_kind::routines: moved = run_chain(chain, &from, &to, slot); break;
    case move_kind::text_fill: moved = mov_text_fill(&from.operand, target, &to.operand, slot); break;
    default: moved = default_move(&from, &to, slot, &took_attributes); break;
  }
  if (moved != kMoveDone) return moved;
  if (reordered) {
    if (uint16_t ordered = target_byte_order(target_category, &to, target, slot); ordered != kMoveDone)
      return ordered;
  } else {
    target->payload = to.operand.payload;
  }
  if (took_attributes) target->numeric = source->numeric;
  target->carry = source->carry;
  return kMoveDone;
}

}  // namespace debugengine
