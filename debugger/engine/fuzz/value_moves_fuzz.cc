// Debuggee storage is any bytes: the input's head chooses a target (its
// category, length, justification, byte order, code-set class) and the
// session's character set, its rest is the source value. It is moved as a
// hexadecimal literal into the target, as packed, zoned, external
// floating-point, single and double values into text, as a bit item into
// bit digits, external floating-point texts into every numeric kind, and
// through the character engine with every fill. Each move
// gives a value of the target's length and at most the truncation warning.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "debugger/engine/fuzz/fuzz_front_end.h"
#include "debugger/engine/evaluation/moves/char_moves.h"
#include "debugger/engine/evaluation/moves/extfloat_moves.h"
#include "debugger/engine/evaluation/moves/float_moves.h"
#include "debugger/engine/evaluation/moves/item_moves.h"
#include "debugger/engine/evaluation/moves/move_classes.h"
#include "debugger/engine/evaluation/moves/number_moves.h"
#include "debugger/engine/evaluation/moves/packed_moves.h"
#include "debugger/engine/evaluation/moves/zoned_moves.h"
#include "debugger/engine/services/memory_pools.h"
#include "debugger/engine/entries/session/entry_frame.h"
#include "debugger/engine/operands/syntax/operand_state.h"

namespace {

using namespace debugengine;

// The first input byte modulo sizeof picks an entry, and sizeof equals the entry count only
// because the elements are single bytes. With a wider element type the index would run past the
// end.
constexpr uint8_t kTargets[] = {1,  2,  3,  4,  9,  10, 16, 17, 18, 22, 31, 32, 33, 34,  35,  37,  40,
                                '5', '6', '7', '8', '@', 'D', 'F', 'J', 'L', 'P', 'R', 'V', '=', '>'};
// Indexed by data[3] % 6 in moves(), so that divisor has to change together with the number of
// entries.
constexpr uint16_t kNationalClasses[] = {129, 130, 131, 132, 133, 134};

// Takes a T from the work pool, with extra bytes directly behind it for records whose contents
// follow their fixed part. The size passed on is 32-bit, so extra has to stay well below that
// limit.
template <typename T>
T* block(uint32_t extra = 0) {
  return static_cast<T*>(svc_alloc(sizeof(T) + extra, kWorkPool, 1, 0));
}

// Builds the three linked records a move takes: description, numeric attributes and the operand
// pointing to both. The flags byte is split and its other bits are dropped: 0xA5 leaves 0x84 in
// flags_2 and 0x20 in flags_1. Callers that need further numeric flags or a scale set them on the
// result afterwards. A null payload makes a target, whose value the move has to supply.
operand_rec* operand(uint8_t category, uint32_t length, uint8_t flags, uint16_t code_class, uint8_t digits,
                     void* payload) {
  auto* desc = block<item_desc>();
  desc->kind_code = kItemDescRecord;
  desc->category = category;
  desc->length = length;
  desc->flags_2 = static_cast<uint8_t>(flags & 0x84);
  desc->code_class = code_class;
  auto* numeric = block<num_attr>();
  numeric->kind_code = kNumAttrRecord;
  numeric->digits = digits;
  numeric->flags_1 = static_cast<uint8_t>(flags & 0x20);
  auto* made = block<operand_rec>();
  made->kind_code = kOperandRecord;
  made->form = kOperandValue;
  made->desc = desc;
  made->numeric = numeric;
  made->payload = payload;
  return made;
}

// Lays out a value as its fixed part followed by size bytes copied from the input, so the record
// stays valid independently of the input buffer. An empty source gives a record of length 0.
template <typename Fixed>
Fixed* value(uint32_t kind, const uint8_t* data, size_t size, uint16_t all = 0) {
  auto* made = block<Fixed>(static_cast<uint32_t>(size));
  made->kind = kind;
  made->length = static_cast<uint32_t>(size);
  // Stored only for record types that have this member; for the others the argument is dropped at
  // compile time, which lets one helper serve every value type.
  if constexpr (requires { made->all; }) made->all = all;
  std::memcpy(value_bytes_of(made), data, size);
  return made;
}

// Turns a missing message into 0, so a refusal that left no message fails the comparison with the
// expected number instead of dereferencing null.
uint16_t message_of(const msg_rec* slot) { return slot == nullptr ? 0 : slot->number; }

// A numeric move gives a value (perhaps with 4617) or refuses the picture
// with 4623; false after a memory shortage.
bool numeric_move_ends_well(move_routine move, operand_rec* from, operand_rec* to) {
  // A fresh slot for each move, so a message left by an earlier one cannot be taken for this
  // one's.
  msg_rec* slot = nullptr;
  const uint16_t status = move(from, to, &slot);
  if (status == kMoveShortage) return false;
  // The conditional binds more loosely than ||, so everything after the colon is the rule for
  // answers other than a refusal: the status must be done, and a message, if there is one, must be
  // the truncation. A refusal passes only with the picture message.
  if (status == kMoveRefused ? message_of(slot) != kPictureBeyondLimits
                             : status != kMoveDone || (slot != nullptr && slot->number != kValueTruncated))
    std::abort();
  return true;
}

// Meant for a move that answered done: the target began with a null payload, so a null one here
// means the move claimed success without making a value.
void check_result(const operand_rec* target, msg_rec* slot) {
  if (slot != nullptr && slot->number != kValueTruncated) std::abort();
  if (target->payload == nullptr) std::abort();
}

// Five head bytes steer everything and the rest is the source, so size must be at least 5 or
// source_size wraps around. The head bytes are reused with different reductions: data[3] gives the
// code class here and scales further down, and length also yields digit counts and source scales.
// The groups run in order, and the first move that does not complete ends the work for this input,
// so later groups are reached only when all earlier ones finished.
void moves(const uint8_t* data, size_t size) {
  const uint8_t category = kTargets[data[0] % sizeof kTargets];
  const uint32_t length = data[1];
  const uint8_t flags = data[2];
  const uint16_t code_class = kNationalClasses[data[3] % 6];
  const uint8_t digits = data[4];
  const uint8_t* source = data + 5;
  const size_t source_size = size - 5;

  msg_rec* slot = nullptr;
  operand_rec* target = operand(category, length, flags, code_class, digits, nullptr);
  operand_rec* hex = operand(kCatBytes, 0, 0, 0, 0, value<value_bytes>(kValueBytes, source, source_size, flags & 1));
  if (cnv_bytes_to_item(hex, target, &slot) != kMoveDone) return;
  check_result(target, slot);

  // Makes a new target on each call, so no move finds the payload of the one before. Bit 0x40 of
  // the flags chooses between the two text categories.
  auto text_target = [&] { return operand(flags & 0x40 ? kCatGroup : kCatAlnum, length, flags, 0, 0, nullptr); };
  struct numeric_move {
    move_routine routine;
    uint8_t category;
    void* payload;
  };
  auto* single = block<value_float>();
  single->kind = kValueFloat;
  // The bytes are taken as they are, so the float can be a NaN, an infinity or a denormal: 00 00
  // 80 7F is plus infinity on a little-endian host. The copy is capped at the field's size, and a
  // shorter source fills only its first bytes.
  std::memcpy(&single->value, source, source_size < 4 ? source_size : 4);
  auto* twice = block<value_double>();
  twice->kind = kValueDouble;
  std::memcpy(&twice->value, source, source_size < 8 ? source_size : 8);
  // In this table the category describes the source operand; in the later tables built from the
  // same struct it describes the target.
  const numeric_move numeric[] = {
      {cnv_packed_to_chars, kCatPacked, value<value_bytes>(kValueBytes, source, source_size)},
      {cnv_zoned_to_chars, kCatZoned, value<value_digits>(kValueZoned, source, source_size)},
      {cnv_extfloat_to_chars, kCatExtFloat, value<value_digits>(kValueExternalFloat, source, source_size)},
      {cnv_single_to_chars, kCatSingle, single},
      {cnv_double_to_chars, kCatDouble, twice},
  };
  for (const numeric_move& move : numeric) {
    operand_rec* to = text_target();
    slot = nullptr;
    if (move.routine(operand(move.category, 0, 0, 0, digits, move.payload), to, &slot) != kMoveDone) return;
    // Stricter than the numeric checks below: no message at all is accepted, not even truncation,
    // and the text must have exactly the length asked for.
    if (slot != nullptr || static_cast<value_text*>(to->payload)->length != length) std::abort();
  }
  operand_rec* digits_target = operand(kCatBitDigits, length, 0, 0, 0, nullptr);
  // Here the digits byte serves as the length of the bit item. No message slot is passed, so the
  // status alone is tested.
  if (cnv_bits_to_digits(operand(kCatBit, digits, 0, 0, 0, value<value_bytes>(kValueBytes, source, source_size)),
                         digits_target, nullptr) != kMoveDone)
    return;

  // Packed sources of any half-bytes into packed, zoned, binary and float
  // targets of the head's pictures: a value, 4617, or 4623 for a picture
  // beyond the limits.
  const move_routine packed_moves[] = {cnv_packed_to_packed, cnv_packed_to_zoned, cnv_packed_to_bin8,
                                       cnv_packed_to_bin4, cnv_packed_to_single, cnv_packed_to_double};
  // Paired by index with packed_moves, so both arrays need the same order and the same number of
  // entries.
  const uint8_t packed_targets[] = {kCatPacked, kCatZoned, '8', '7', kCatSingle, kCatDouble};
  for (size_t at = 0; at < std::size(packed_moves); ++at) {
    operand_rec* from = operand(kCatPacked, 0, 0, 0, digits % 24, value<value_bytes>(kValueBytes, source, source_size));
    // Maps the byte to a scale from -20 to 19. A length byte of 45 gives 45 % 40 - 20 = -15, and
    // the same byte gives the target 45 % 24 = 21 digits.
    from->numeric->scale = static_cast<int8_t>(length % 40) - 20;
    from->numeric->flags_1 = flags & 0x04;
    operand_rec* to = operand(packed_targets[at], 8, 0, 0, static_cast<uint8_t>(length % 24), nullptr);
    // Keeps this target's picture at 0 to 10 digits: 21 from the line above becomes 10.
    if (packed_targets[at] == '7') to->numeric->digits %= 11;
    to->numeric->scale = static_cast<int8_t>(data[3] % 40) - 20;
    to->numeric->flags_1 = flags & 0x1C;
    if (!numeric_move_ends_well(packed_moves[at], from, to)) return;
  }

  // Zoned sources of any bytes and scale into zoned and float targets.
  const move_routine zoned_moves[] = {cnv_zoned_to_zoned, cnv_zoned_to_single, cnv_zoned_to_double};
  for (move_routine move : zoned_moves) {
    auto* zoned = value<value_digits>(kValueZoned, source, source_size);
    // The casts sign-extend the byte before it goes into the unsigned field: 0xFE becomes -2 and
    // is stored as 0xFFFE, where a plain widening would store 254.
    zoned->scale = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(digits)));
    operand_rec* from = operand(kCatZoned, 0, 0, 0, digits, zoned);
    operand_rec* to = operand(kCatZoned, 0, 0, 0, static_cast<uint8_t>(length % 40), nullptr);
    to->numeric->scale = static_cast<int8_t>(data[3] % 40) - 20;
    to->numeric->flags_1 = flags & 0x1C;
    if (!numeric_move_ends_well(move, from, to)) return;
  }

  // Texts, binaries and zoned values into numbers through their
  // intermediates.
  auto* as_text = value<value_text>(kValueText, source, source_size, flags & 1);
  auto* as_zoned = value<value_digits>(kValueZoned, source, source_size);
  auto* as_bin4 = block<value_int32>();
  as_bin4->kind = kValueInt32;
  std::memcpy(&as_bin4->value, source, source_size < 4 ? source_size : 4);
  auto* as_bin8 = block<value_int64>();
  as_bin8->kind = kValueInt64;
  std::memcpy(&as_bin8->value, source, source_size < 8 ? source_size : 8);
  // Here the category is the target's. Several rows share one payload, so a routine that altered
  // its source would change what the later rows read.
  const numeric_move numbers[] = {
      {cnv_chars_to_packed, kCatPacked, as_text}, {cnv_chars_to_bin4, '7', as_text}, {cnv_chars_to_bin8, '8', as_text},
      {cnv_chars_to_zoned, kCatZoned, as_text},   {cnv_zoned_to_packed, kCatPacked, as_zoned},
      {cnv_bin4_to_packed, kCatPacked, as_bin4},  {cnv_bin8_to_packed, kCatPacked, as_bin8},
      {cnv_bin4_to_double, kCatDouble, as_bin4},  {cnv_bin8_to_single, kCatSingle, as_bin8},
      {cnv_chars_to_double, kCatDouble, as_text},  {cnv_chars_to_single, kCatSingle, as_text},
      {cnv_double_to_bin4, '7', twice},            {cnv_double_to_bin8, '8', twice},
      {cnv_single_to_bin4, '7', single},           {cnv_single_to_bin8, '8', single},
      {cnv_double_to_packed, kCatPacked, twice},   {cnv_single_to_zoned, kCatZoned, single},
      {cnv_double_to_zoned, kCatZoned, twice},     {cnv_single_to_packed, kCatPacked, single},
      {cnv_double_to_single, kCatSingle, twice},   {cnv_single_to_double, kCatDouble, single},
  };
  for (const numeric_move& move : numbers) {
    // The source category is found from which payload the row points to. The last branch stands
    // for as_bin8, so a new kind of payload needs its own comparison or it would be labelled '8'.
    const uint8_t source_category = move.payload == as_text    ? kCatAlnum
                                    : move.payload == as_zoned ? kCatZoned
                                    : move.payload == as_bin4  ? '7'
                                    : move.payload == twice    ? kCatDouble
                                    : move.payload == single   ? kCatSingle
                                                               : '8';
    operand_rec* from = operand(source_category, 0, 0, 0, digits % 24, move.payload);
    from->numeric->scale = static_cast<int8_t>(length % 40) - 20;
    from->numeric->flags_1 = flags & 0x04;
    operand_rec* to = operand(move.category, 8, 0, 0, static_cast<uint8_t>(length % 24), nullptr);
    if (move.category == '7') to->numeric->digits %= 11;
    to->numeric->scale = static_cast<int8_t>(data[3] % 40) - 20;
    to->numeric->flags_1 = flags & 0x1C;
    if (!numeric_move_ends_well(move.routine, from, to)) return;
  }

  // External floating-point texts of any bytes and picture into every
  // numeric kind and another picture, and zoned and packed values into
  // external floating point.
  auto* as_external = value<value_digits>(kValueExternalFloat, source, source_size);
  // The value carries its own picture, separate from the operand's numeric attributes: 0 to 19
  // mantissa digits and a signed scale from -128 to 127, stored in two's complement like the zoned
  // scale above.
  as_external->mantissa_digits = static_cast<uint16_t>(digits % 20);
  as_external->scale = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(data[3])));
  as_external->form_flags = flags & 0x04;
  const numeric_move externals[] = {
      {cnv_extfloat_to_zoned, kCatZoned, as_external},  {cnv_extfloat_to_packed, kCatPacked, as_external},
      {cnv_extfloat_to_bin4, '7', as_external},         {cnv_extfloat_to_bin8, '8', as_external},
      {cnv_extfloat_to_single, kCatSingle, as_external}, {cnv_extfloat_to_double, kCatDouble, as_external},
      {cnv_extfloat_to_extfloat, kCatExtFloat, as_external}, {cnv_zoned_to_extfloat, kCatExtFloat, as_zoned},
      {cnv_packed_to_extfloat, kCatExtFloat, value<value_bytes>(kValueBytes, source, source_size)},
      {cnv_bin4_to_extfloat, kCatExtFloat, as_bin4}, {cnv_bin8_to_extfloat, kCatExtFloat, as_bin8},
      {cnv_chars_to_extfloat, kCatExtFloat, as_text},
      {cnv_single_to_extfloat, kCatExtFloat, single}, {cnv_double_to_extfloat, kCatExtFloat, twice},
  };
  for (const numeric_move& move : externals) {
    // Same lookup by payload, but the fall-through is now packed, because that value is made
    // inside the table and has no name to compare with.
    const uint8_t from_category = move.payload == as_external ? kCatExtFloat
                                  : move.payload == as_zoned  ? kCatZoned
                                  : move.payload == as_bin4   ? '7'
                                  : move.payload == as_bin8   ? '8'
                                  : move.payload == as_text   ? (flags & 0x40 ? kCatGroup : kCatAlnum)
                                  : move.payload == single    ? kCatSingle
                                  : move.payload == twice     ? kCatDouble
                                                              : kCatPacked;
    operand_rec* from = operand(from_category, 0, 0, 0, digits % 24, move.payload);
    from->numeric->scale = static_cast<int8_t>(length % 40) - 20;
    operand_rec* to = operand(move.category, 8, 0, 0, static_cast<uint8_t>(length % 24), nullptr);
    to->numeric->scale = static_cast<int8_t>(data[3] % 40) - 20;
    // Two more low bits pass than for the earlier numeric targets, which take 0x1C, and flags_2 is
    // set as well, so these targets vary in more ways.
    to->numeric->flags_1 = flags & 0x1F;
    to->numeric->flags_2 = flags & 0x30;
    if (!numeric_move_ends_well(move.routine, from, to)) return;
  }

  // Bit digits of any bytes into text and bit items, and back.
  auto* as_digits = value<value_digits>(kValueBoolean, source, source_size, flags & 1);
  const numeric_move bit_digit_moves[] = {{cnv_bitdigits_to_chars, kCatAlnum, as_digits},
                                          {cnv_bitdigits_to_bits, kCatBit, as_digits},
                                          {cnv_chars_to_bitdigits, kCatBitDigits, as_text}};
  for (const numeric_move& move : bit_digit_moves) {
    operand_rec* to = operand(move.category, length, flags, 0, 0, nullptr);
    if (move.routine(operand(kCatBitDigits, 0, 0, 0, 0, move.payload), to, nullptr) != kMoveDone) return;
  }

  // The element itself adds one byte to length, so a zero-length field still has storage to point
  // to. All fills write into this one field in turn.
  auto* field = block<uint8_t>(length);
  for (uint8_t fill = kFillNone; fill <= kFillNational; ++fill) {
    slot = nullptr;
    if (cnv_move_chars(source, static_cast<uint32_t>(source_size), flags & 1, flags & 2, fill, field, length, &slot,
                       code_class, flags & 4) != kMoveDone)
      return;
    // The message must appear exactly when the source is longer than the field: 10 bytes into 8
    // require it, 8 into 8 forbid it.
    if ((slot != nullptr) != (source_size > length)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Five bytes are the whole head; an input of just that size runs the moves with an empty source.
  if (size < 5) return 0;
  // Made once and kept for all inputs of the process, so session state that the moves depend on
  // has to be set again on every call, as the switch below is.
  static owned_session_block session = debugengine::fuzzing::fuzz_session();
  ses_enter(session.get());
  // The top bit of the flags byte also reaches flags_2 of the operands built with those flags, so
  // the two settings change together.
  ses_operand().ebcdic_switch = data[2] >> 7;
  run_in_entry_frame(session.get(), nullptr, [&] {
    moves(data, size);
    return int16_t{0};
  });
  debugengine::fuzzing::release_input();
  return 0;
}
