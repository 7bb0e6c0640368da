/*
 * Brings a move's source into the form its code class calls for and records the class reached.
 * mov_convert_code_class chooses the route from the source descriptor: class 3 to to_shifted, 4 to
 * 6 to through_tables, 0x85 to swapped_pairs, and other classes pass unchanged. A route that
 * changes bytes builds a new record with replaced and hangs it on the operand, leaving the old
 * record untouched. The converting routes set the target's class after the source has been
 * replaced, so a failed conversion leaves both as they were.
 */
#include "debugger/engine/evaluation/moves/code_conversion.h"

#include <cstring>
#include <utility>

#include "debugger/engine/evaluation/conversions/code_tables.h"
#include "debugger/engine/evaluation/conversions/mixed_texts.h"
#include "debugger/engine/evaluation/moves/move_dispatch.h"
#include "debugger/engine/entries/queries/mode_settings.h"
#include "debugger/engine/entries/records/counted_texts.h"
#include "debugger/engine/services/internal_error.h"
#include "debugger/engine/services/memory_pools.h"

namespace debugengine {
namespace {

constexpr uint32_t kNationalOfClass4 = 15833;
constexpr uint16_t kShiftedClass = 0x83, kTableClass = 0x84;

// Reads the kind from the record's first four bytes, before the record's type is known; the other
// helpers choose their cast by it.
uint32_t kind_of(const void* payload) {
  uint32_t kind;
  std::memcpy(&kind, payload, sizeof kind);
  return kind;
}
bool digit_kind(uint32_t kind) { return kind == kValueZoned || kind == kValueExternalFloat || kind == kValueBoolean; }

// Returns a reference into the record, so take can write through it. A kind that is neither a
// digit kind nor national is read as value_text.
uint8_t& code_set_of(void* payload) {
  if (digit_kind(kind_of(payload))) return static_cast<value_digits*>(payload)->code_set;
  if (kind_of(payload) == kValueNational) return static_cast<value_national*>(payload)->code_set;
  return static_cast<value_text*>(payload)->code_set;
}

// A new record of the value's kind and fixed fields holding `bytes`.
void* replaced(const void* value, const uint8_t* bytes, uint32_t length) {
  // National and byte values also take the value_text size, which relies on their bytes starting
  // at the same offset as a text's.
  const size_t fixed = digit_kind(kind_of(value)) ? sizeof(value_digits) : sizeof(value_text);
  auto* made = static_cast<uint8_t*>(svc_alloc(static_cast<uint32_t>(fixed + length), kWorkPool, 1, 0));
  if (made == nullptr) return nullptr;
  // The fixed part brings the old length along with the code set and other fields, so the length
  // has to be set again afterwards.
  std::memcpy(made, value, fixed);
  if (length > 0) std::memcpy(made + fixed, bytes, length);
  if (digit_kind(kind_of(value)))
    reinterpret_cast<value_digits*>(made)->length = length;
  else
    reinterpret_cast<value_text*>(made)->length = length;
  return made;
}

// Returns 1 even without a slot, so the caller still learns that the conversion failed. The slot
// is written once the message is complete; a shortage on the way leaves it alone. An insert longer
// than 65535 bytes is cut to that length.
uint16_t hand_back(msg_rec** slot, uint16_t number, const text_view* insert) {
  if (slot == nullptr) return 1;
  auto* message = static_cast<msg_rec*>(svc_alloc(sizeof(msg_rec), kWorkPool, 1, 0));
  if (message == nullptr) return kMoveShortage;
  message->number = number;
  if (insert != nullptr) {
    message->inserts[0] = txt_make(kWorkPool, static_cast<uint16_t>(insert->length > 0xFFFF ? 0xFFFF : insert->length),
                                   insert->bytes);
    if (message->inserts[0] == nullptr) return kMoveShortage;
    message->insert_count = 1;
  }
  *slot = message;
  return 1;
}

// Takes over `bytes`, which may be null for an empty result, and frees it whether or not the new
// record could be made. The free has to follow replaced, which copies from it. The descriptor gets
// the new length because a conversion can change it.
uint16_t take(operand_rec* source, uint8_t* bytes, uint32_t length, bool code_set_one) {
  void* made = replaced(source->payload, bytes, length);
  if (bytes != nullptr) svc_free(bytes);
  if (made == nullptr) return kMoveShortage;
  if (code_set_one) code_set_of(made) = 1;
  source->payload = made;
  source->desc->length = length;
  return kMoveDone;
}

// The shifted or double-byte form, or the caller's byte conversion.
uint16_t to_shifted(operand_rec* source, item_desc* target, msg_rec** slot) {
  const uint32_t kind = kind_of(source->payload);
  // A nonzero code set means the value is already converted. take sets it to 1 on this route, so a
  // second pass over the same operand stops here.
  if (code_set_of(source->payload) != 0) return kMoveDone;
  const text_view text = mov_text_of(source->payload);
  uint8_t* result = nullptr;
  uint32_t length = 0;
  int converted;
  if (kind == kValueText) {
    converted = cnv_to_shifted(text.bytes, text.length, ses_modes().code_set, &result, &length);
  } else if (kind == kValueNational) {
    converted = cnv_to_double_byte(text.bytes, text.length, &result, &length);
  } else if (digit_kind(kind)) {
    // A zoned value's sign zone goes off before the conversion and back
    // after it in the shifted code's own zones.
    uint8_t sign_zone = 0;
    // The extra byte keeps the request above zero for an empty value.
    auto* work = static_cast<uint8_t*>(svc_alloc(text.length + 1, kWorkPool, 1, 0));
    if (work == nullptr) return kMoveShortage;
    if (text.length > 0) std::memcpy(work, text.bytes, text.length);
    if (kind == kValueZoned && text.length > 0) {
      const uint8_t zone = work[text.length - 1] >> 4;
      // Zone 3 becomes F, zone 4 becomes C and other zones become D. A last byte of 0x45 is
      // converted as the plain digit 0x35, and then zone C is put over the low half of the
      // converted byte.
      sign_zone = zone == 0x3 ? 0xF : zone == 0x4 ? 0xC : 0xD;
      work[text.length - 1] = static_cast<uint8_t>(0x30 | (work[text.length - 1] & 0x0F));
    }
    // An empty value skips the mapping and leaves `result` null, from which take makes an empty
    // record.
    converted = text.length == 0 ? 0 : cnv_map_bytes(work, text.length, 1, &result);
    svc_free(work);
    length = text.length;
    if (converted == 0 && sign_zone != 0)
      result[length - 1] = static_cast<uint8_t>(sign_zone << 4 | (result[length - 1] & 0x0F));
  } else {
    return kMoveDone;
  }
  if (converted == 1) return hand_back(slot, kNoShiftedForm, nullptr);
  if (converted != 0) return kMoveShortage;
  if (uint16_t taken = take(source, result, length, true); taken != kMoveDone) return taken;
  target->code_class = kShiftedClass;
  return kMoveDone;
}

// Through the code tables: alphanumeric values into UTF-8, national ones
// into UTF-16.
uint16_t through_tables(operand_rec* source, item_desc* target, msg_rec** slot) {
  const uint32_t kind = kind_of(source->payload);
  const uint16_t code_class = source->desc->code_class;
  // Digit values keep their bytes on this route; just the target's class changes.
  if (digit_kind(kind)) {
    target->code_class = kTableClass;
    return kMoveDone;
  }
  uint16_t from, to, becomes;
  if (kind == kValueText) {
    from = ses_modes().code_set, to = kUtf8, becomes = kTableClass;
  } else if (kind == kValueNational) {
    const bool hexadecimal = static_cast<const value_national*>(source->payload)->form == 1;
    // National values have table forms for classes 5 and 6, so class 4 must not get this far with
    // one.
    if (code_class == 4) svc_abort(kNationalOfClass4);
    if (code_class == 5) {
      // Class 5 ends low byte first. A hexadecimal literal is read as high byte first, so 30 42
      // becomes 42 30; other literals are read in the session's code set.
      from = hexadecimal ? uint16_t{kUtf16BigEndian} : ses_modes().code_set, to = kUtf16LittleEndian, becomes = 0x85;
    } else if (hexadecimal) {
      // A hexadecimal literal of class 6 needs no table. This branch sets the source's class and
      // leaves the target's alone.
      source->desc->code_class = 0x86;
      return kMoveDone;
    } else {
      from = kSystemCodePage, to = kUtf16BigEndian, becomes = 0x86;
    }
  } else {
    return kMoveDone;
  }
  const text_view text = mov_text_of(source->payload);
  // Empty text needs no table call, but the target's class still changes below.
  if (text.length > 0) {
    void* result = nullptr;
    uint32_t length = 0;
    switch (cnv_code_table(0, kWorkPool, from, to, text.bytes, text.length, &result, &length)) {
      case 0: break;
      case 1: return hand_back(slot, kNoCodeTableForm, &text);
      default: return kMoveShortage;
    }
    // The table result comes from the work pool and take frees it. The record's code set stays as
    // it was, unlike on the shifted route.
    if (uint16_t taken = take(source, static_cast<uint8_t*>(result), length, false); taken != kMoveDone) return taken;
  }
  target->code_class = becomes;
  return kMoveDone;
}

// National storage kept in the other byte order, met by a group.
uint16_t swapped_pairs(operand_rec* source) {
  // Both flags are needed: 0x80 for the storage order, and 0x01, which cnv_check_compat sets when
  // the item meets a group.
  if ((source->desc->flags_2 & 0x80) == 0 || (source->desc->flags_3 & 0x01) == 0) return kMoveDone;
  const uint32_t kind = kind_of(source->payload);
  if (kind != kValueText && kind != kValueNational && kind != kValueBytes && !digit_kind(kind)) return kMoveDone;
  const text_view text = mov_text_of(source->payload);
  void* made = replaced(source->payload, text.bytes, text.length);
  if (made == nullptr) return kMoveShortage;
  uint8_t* bytes = static_cast<uint8_t*>(made) + (digit_kind(kind) ? sizeof(value_digits) : sizeof(value_text));
  // An odd last byte stays in place: AB CD E becomes BA DC E.
  for (uint32_t i = 0; i + 1 < text.length; i += 2) std::swap(bytes[i], bytes[i + 1]);
  source->payload = made;
  return kMoveDone;
}

}  // namespace

uint16_t mov_convert_code_class(operand_rec* source, item_desc* target, msg_rec** slot) {
  switch (source->desc->code_class) {
    case 3: return to_shifted(source, target, slot);
    case 4: case 5: case 6: return through_tables(source, target, slot);
    case 0x85: return swapped_pairs(source);
    default: return kMoveDone;
  }
}

}  // namespace debugengine
