// The RELATIVE KEY item and record numbers: the item's value by its form,
// the number stored back into it, and the report of what the conversions
// meet, by the program's FILE STATUS level.

#include "files/drivers/relative/relative_key.h"

#include <cstring>

namespace recdrivers {
namespace {

using Condition = RelativeKeyCondition;

// 2^31 - 1, the limit for a file without an item and for items of more than nine digits.
constexpr uint32_t kLargestNumber = 2147483647;
constexpr int kDisplayField = 18;
// Ten packed bytes hold 19 digits and, in the last low half, the sign.
constexpr int kPackedField = 10;

uint8_t zero_digit(bool ebcdic) { return ebcdic ? 0xF0 : 0x30; }

// The zones a display number is negative with: those the system reads as
// negative in any code set (0x5 is the one it writes in ASCII-type
// programs, 0xD in EBCDIC-type ones, 0xB the other EBCDIC minus).
bool negative_zone(uint8_t last) {
  uint8_t zone = last >> 4;
  return zone == 0x5 || zone == 0xB || zone == 0xD;
}

// Right-aligns the item in a field of `width` filler bytes; false when
// bytes beyond the field's width are not filler (the value is too large).
bool right_aligned(const RelativeKeyItem& item, uint8_t filler, uint8_t* field, int width) {
  // An item shorter than the field gets leading filler: 4 bytes in a field of 18 land at offsets
  // 14 to 17. Of a 20-byte item the first 2 bytes must be filler and the last 18 are kept.
  std::memset(field, filler, width);
  int length = item.length;
  for (int i = 0; i + width < length; ++i) {
    if (item.data[i] != filler) return false;
  }
  int kept = length < width ? length : width;
  std::memcpy(field + width - kept, item.data + length - kept, kept);
  return true;
}

Condition display_value(const RelativeKeyItem& item, bool ebcdic, uint64_t* value) {
  uint8_t zero = zero_digit(ebcdic);
  uint8_t field[kDisplayField];
  if (!right_aligned(item, zero, field, kDisplayField)) return Condition::kTooLarge;
  // Only the last ten digits may be nonzero, and the first of those at most 2. The value therefore
  // stays at or below 2,999,999,999, which fits 32 bits; the exact limit is left to the comparison
  // with the highest number.
  for (int i = 0; i < 8; ++i) {
    if (field[i] != zero) return Condition::kTooLarge;
  }
  if (field[8] > zero + 2) return Condition::kTooLarge;
  uint8_t last = field[kDisplayField - 1];
  // Tested before the digits, so that a negative item with a bad digit further left still counts
  // as negative.
  if (negative_zone(last)) return Condition::kNegative;
  for (int i = 0; i < kDisplayField - 1; ++i) {
    if (field[i] < zero || field[i] > zero + 9) return Condition::kDigitError;
  }
  // The zone of the last byte is not compared with the digit zone: 0xC5 counts as 5 in either code
  // set.
  if ((last & 0x0F) > 9) return Condition::kDigitError;
  uint64_t number = 0;
  for (uint8_t byte : field) number = number * 10 + (byte & 0x0F);
  *value = number;
  return Condition::kNone;
}

Condition binary_value(const RelativeKeyItem& item, bool big_endian, uint64_t* value) {
  int length = item.length;
  // The bytes from the most significant one down.
  auto byte = [&](int significance) {
    return item.data[big_endian ? significance : length - 1 - significance];
  };
  uint64_t number = 0;
  for (int i = 0; i < length; ++i) {
    // Bytes above the low four must be zero, so the shifts below never carry the number past 32
    // bits.
    bool above_low_four = length - i > 4;
    if (above_low_four && byte(i) != 0) return Condition::kTooLarge;
    // Only items longer than four bytes are stopped here at the top bit. A four-byte item holding
    // 0x80000000 passes as 2,147,483,648 and is then measured against the highest number.
    if (length > 4 && length - i == 4 && byte(i) > 0x7F) return Condition::kTooLarge;
    number = (number << 8) | byte(i);
  }
  *value = number;
  return Condition::kNone;
}

Condition packed_value(const RelativeKeyItem& item, uint64_t* value) {
  uint8_t field[kPackedField];
  if (!right_aligned(item, 0, field, kPackedField)) return Condition::kTooLarge;
  // The first four bytes hold eight digits. The fifth may be 0x02 at most, which gives the same
  // bound of 2,999,999,999 as for display items.
  for (int i = 0; i < 4; ++i) {
    if (field[i] != 0) return Condition::kTooLarge;
  }
  if (field[4] > 0x02) return Condition::kTooLarge;
  // Any sign half other than 0xB and 0xD counts as not negative, even one that is a digit.
  uint8_t sign = field[kPackedField - 1] & 0x0F;
  if (sign == 0xB || sign == 0xD) return Condition::kNegative;
  uint64_t number = 0;
  for (int i = 0; i < kPackedField; ++i) {
    uint8_t high = field[i] >> 4, low = field[i] & 0x0F;
    bool last = i == kPackedField - 1;
    // The low half of the last byte is the sign, so it is neither checked nor added: 0x12 0x3F
    // gives 123.
    if (high > 9 || (!last && low > 9)) return Condition::kDigitError;
    number = number * 10 + high;
    if (!last) number = number * 10 + low;
  }
  *value = number;
  return Condition::kNone;
}

}  // namespace

RelativeKeyItem relative_key_item(const FileControlBlock* file) {
  const FileDescriptionBlock* description = file->description;
  const auto* table = reinterpret_cast<const uint8_t*>(description) + description->key_table;
  RelativeKeyItem item{record_number_item(file), 0, 0, 0};
  if (item.data != nullptr) {
    item.type = table[2];
    item.length = table[3];
    item.digits = table[4];
  }
  return item;
}

uint32_t relative_highest_number(const FileControlBlock* file) {
  RelativeKeyItem item = relative_key_item(file);
  // Nine digits is the longest item whose power of ten fits 32 bits; three digits give 1000 - 1 =
  // 999.
  if (item.data == nullptr || item.digits > 9) return kLargestNumber;
  uint32_t highest = 1;
  for (uint8_t i = 0; i < item.digits; ++i) highest *= 10;
  return highest - 1;
}

RelativeKeyCondition relative_key_value(const RelativeKeyItem& item, bool ebcdic, uint32_t highest,
                                        uint32_t* number) {
  *number = 0;
  uint64_t value = 0;
  Condition condition;
  switch (item.type) {
    case kKeyDisplay: condition = display_value(item, ebcdic, &value); break;
    case kKeyBigEndian:
    case kKeyNative: condition = binary_value(item, item.type == kKeyBigEndian, &value); break;
    default: condition = packed_value(item, &value); break;
  }
  if (condition != Condition::kNone) return condition;
  // An item of length zero also ends here, since each conversion then yields 0.
  if (value == 0) return Condition::kZero;
  *number = static_cast<uint32_t>(value);
  // The narrowed value is stored before this comparison. A two-byte binary item of 4 digits can
  // hold 12000: the answer is kAboveHighest, with 12000 in the number.
  return value > highest ? Condition::kAboveHighest : Condition::kNone;
}

void store_relative_key(const RelativeKeyItem& item, bool ebcdic, uint32_t number) {
  int length = item.length;
  uint8_t* data = item.data;
  switch (item.type) {
    case kKeyDisplay:
      // Filled from the right: 123 in four bytes becomes 0123, and 12345 keeps only 2345.
      for (int i = length - 1; i >= 0; --i, number /= 10) data[i] = static_cast<uint8_t>(zero_digit(ebcdic) + number % 10);
      break;
    case kKeyBigEndian:
    case kKeyNative:
      for (int i = 0; i < length; ++i) {
        // A 32-bit number must not be shifted by 32 or more, so bytes past the fourth are set to 0
        // directly.
        uint8_t byte = i < 4 ? static_cast<uint8_t>(number >> (8 * i)) : 0;
        data[item.type == kKeyNative ? i : length - 1 - i] = byte;
      }
      break;
    default:
      if (length == 0) break;
      // The last byte takes one digit beside the sign, the others two each: 12345 in three bytes
      // becomes 0x12 0x34 0x5F.
      data[length - 1] = static_cast<uint8_t>((number % 10) << 4 | 0x0F);
      number /= 10;
      for (int i = length - 2; i >= 0; --i, number /= 100) {
        data[i] = static_cast<uint8_t>((number / 10 % 10) << 4 | number % 10);
      }
      break;
  }
}

bool report_relative_key_condition(const Frame& frame, FileControlBlock* file, FileWorkArea* area,
                                   RelativeKeyCondition condition) {
  bool current_level = frame.area->standard_level >= 3;
  bool write = file->statement_code == FILE_WRITE;
  int16_t code = 55;
  const char* text = "R.KEY-ERR ";
  switch (condition) {
    case Condition::kNone: return false;
    case Condition::kTooLargeOnRead:
    case Condition::kTooLargeOnStore:
      if (!current_level) return false;
      if (condition == Condition::kTooLargeOnRead) {
        // With this flag set, the next sequential READ is refused with AT-END before any request.
        area->state_flags |= FWA_AT_END;
        code = 13;
      } else {
        // A later sequential WRITE finds this flag and is refused with *BOUNDARY*.
        area->state_flags |= FWA_NO_SPACE;
        code = 24;
      }
      text = "RRN>R.KEY ";
      break;
    case Condition::kNegative:
      // From level 3 on, a negative item keeps code 55; below that it is treated like a zero one.
      if (current_level) break;
      [[fallthrough]];
    case Condition::kTooLarge:
    case Condition::kZero:
      if (write) {
        code = 21;
        text = "*NO SPACE*";
        if (!current_level) area->state_flags |= FWA_NO_SPACE;
      } else {
        code = 18;
        text = "*NO REC*  ";
      }
      break;
    case Condition::kAboveHighest:
      if (!current_level) return false;
      break;
    case Condition::kDigitError: break;
  }
  refuse_operation(frame, file, code, text);
  return true;
}

int32_t take_relative_key(const Frame& frame, FileControlBlock* file, FileWorkArea* area, const RelativeKeyItem& item,
                          uint32_t highest, uint32_t* number) {
  uint32_t value = 0;
  Condition condition = item.data != nullptr
                            ? relative_key_value(item, ebcdic_program(frame.area->code_set), highest, &value)
                            : Condition::kZero;
  // A number above the highest is kept because the report ignores that condition below level 3,
  // and the request then goes on with it.
  bool usable = condition == Condition::kNone || condition == Condition::kAboveHighest;
  *number = usable ? value : 0;
  if (!report_relative_key_condition(frame, file, area, condition)) return 0;
  *number = 0;
  return -1;
}

int32_t give_relative_key(const Frame& frame, FileControlBlock* file, FileWorkArea* area, const RelativeKeyItem& item,
                          uint32_t highest, uint32_t number) {
  if (item.data == nullptr) return 0;
  if (number > highest) {
    Condition condition = file->statement_code == FILE_READ ? Condition::kTooLargeOnRead : Condition::kTooLargeOnStore;
    // Below level 3 the report answers false and the store goes ahead with the high digits lost:
    // 1000 leaves 000 in a three-digit display item.
    if (report_relative_key_condition(frame, file, area, condition)) return -1;
  }
  store_relative_key(item, ebcdic_program(frame.area->code_set), number);
  return 0;
}

}  // namespace recdrivers
