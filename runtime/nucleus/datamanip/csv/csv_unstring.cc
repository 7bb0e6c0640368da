// CSV UNSTRING (QTR2UNST): a CSV record split from its POINTER on into the
// receiving items, one field each, counting the fields stored in the
// TALLYING item. A quoted field may hold separators and doubled quotes.
#include <algorithm>
#include <cstring>

#include "runtime/nucleus/datamanip/csv/csv_characters.h"
#include "runtime/nucleus/datamanip/runtime_services.h"

namespace datamanip {
namespace {

struct ExtractedField {
  int64_t length = 0;     // bytes of the field in the work area
  int64_t consumed = 0;   // record bytes taken, the separator included
  bool exhausted = false; // the record ends with this field
};

// The next field of record[at, length), its quotes removed, into `out`.
ExtractedField extract_field(const CsvCharacters& c, const uint8_t* record, int64_t at, int64_t length,
                             uint8_t* out) {
  ExtractedField field;
  int64_t i = at;
  auto copy_shifted_run = [&] {
    const int64_t end = shifted_run_end(record, i, length);
    field.length = std::copy(record + i, record + end, out + field.length) - out;
    i = end;
  };
  if (i < length && record[i] == c.quote) {
    for (++i; i < length;) {
      if (c.opens_shift(record[i])) {
        copy_shifted_run();
      } else if (record[i] != c.quote) {
        out[field.length++] = record[i++];
      } else if (i + 1 < length && record[i + 1] == c.quote) {
        out[field.length++] = c.quote;
        i += 2;
      } else {
        ++i;  // the closing quote
        break;
      }
    }
  }
  while (i < length && record[i] != c.separator) {
    if (c.opens_shift(record[i])) copy_shifted_run();
    else out[field.length++] = record[i++];
  }
  if (i < length) ++i;  // the separator
  else field.exhausted = true;
  field.consumed = i - at;
  return field;
}

enum class Stored { whole, truncated, not_numeric, not_converted };

// A numeric field into an external decimal item: digits aligned on the
// item's decimal point, its sign where the item keeps it.
Stored store_number(const CsvCharacters& c, const CSV_ITEM& item, uint8_t* target, const uint8_t* field,
                    int64_t length, bool store_truncated) {
  int64_t at = 0;
  bool negative = false;
  if (at < length && (field[at] == c.plus || field[at] == c.minus)) negative = field[at++] == c.minus;
  const int64_t digits_start = at;
  int64_t point = -1;
  for (int64_t i = at; i < length; ++i) {
    if (field[i] == c.point && point < 0) point = i;
    else if (!c.is_digit(field[i])) return Stored::not_numeric;
  }
  const int64_t integer_end = point < 0 ? length : point;

  const bool is_signed = item.attributes & CSV_SIGNED, leading = item.attributes & CSV_SIGN_LEADING;
  const bool separate = is_signed && (item.attributes & CSV_SIGN_SEPARATE);
  const int64_t positions = std::max<int64_t>(item.length - (separate ? 1 : 0), 0);
  const int64_t decimals = std::min<int64_t>(item.scale, positions);
  const int64_t integers = positions - decimals;
  // Non-zero digits beyond the integer places or the decimal places are lost.
  bool lost = false;
  for (int64_t i = digits_start; i < integer_end - integers; ++i) lost |= (field[i] & 0x0F) != 0;
  if (point >= 0)
    for (int64_t i = point + 1 + decimals; i < length; ++i) lost |= (field[i] & 0x0F) != 0;
  if (lost && !store_truncated) return Stored::truncated;

  uint8_t* digits = target + (separate && leading ? 1 : 0);
  std::memset(digits, c.digit(0), positions);
  // Integer digits from the point leftwards, fraction digits rightwards.
  for (int64_t i = integer_end - 1, p = integers - 1; i >= digits_start && p >= 0; --i, --p)
    digits[p] = c.digit(field[i] & 0x0F);
  if (point >= 0)
    for (int64_t i = point + 1, p = integers; i < length && p < positions; ++i, ++p)
      digits[p] = c.digit(field[i] & 0x0F);

  if (is_signed && separate) {
    target[leading ? 0 : positions] = negative ? c.minus : c.plus;
  } else if (is_signed && positions > 0) {
    uint8_t& sign_digit = digits[leading ? 0 : positions - 1];
    const uint8_t zone = c.set.ebcdic() ? (negative ? 0xD0 : 0xC0) : (negative ? 0x50 : 0x40);
    sign_digit = uint8_t(zone | (sign_digit & 0x0F));
  }
  return lost ? Stored::truncated : Stored::whole;
}

// Copies a field left-justified and pads the rest: single-byte spaces for
// an alphanumeric item; for a national item one single-byte space when the
// rest is odd, then national spaces.
Stored store_text(const CsvCharacters& c, uint8_t* target, int64_t size, const uint8_t* field, int64_t length,
                  bool national, bool store_truncated) {
  if (length > size && !store_truncated) return Stored::truncated;
  const int64_t kept = std::min(length, size);
  std::memcpy(target, field, kept);
  int64_t at = kept;
  if (!national) {
    std::memset(target + at, c.set.space, size - at);
  } else {
    if ((size - at) % 2 != 0) target[at++] = c.set.space;
    for (; at + 1 < size; at += 2) std::memcpy(target + at, c.set.national_space, 2);
  }
  return length > size ? Stored::truncated : Stored::whole;
}

// A national field: UTF-8 to UTF-16 in Unicode programs, without its shift
// bytes in EBCDIC-type programs.
Stored store_national(const PROGRAM_CONTROL_AREA* control, const CsvCharacters& c, uint8_t* target, int64_t size,
                      const uint8_t* field, int64_t length, bool store_truncated, uint32_t* error) {
  if (c.set.kind == CodeSetClass::unicode) {
    if (length == 0) return store_text(c, target, size, field, 0, true, store_truncated);
    WorkArea wide_area(control, kWorkAreaCleared, static_cast<uint32_t>(2 * length));
    auto* wide = reinterpret_cast<char16_t*>(wide_area.data());
    int32_t count = static_cast<int32_t>(length);
    const int32_t failure = utf8_to_utf16(control, field, static_cast<int32_t>(length), wide, &count);
    if (failure != 0) {
      *error = static_cast<uint32_t>(failure);
      return Stored::not_converted;
    }
    uint8_t* units = wide_area.data();
    for (int32_t i = 0; i < count; ++i) {
      const char16_t u = wide[i];
      const uint8_t high = uint8_t(u >> 8), low = uint8_t(u);
      units[2 * i] = c.set.national_big_endian ? high : low;
      units[2 * i + 1] = c.set.national_big_endian ? low : high;
    }
    return store_text(c, target, size, units, 2 * int64_t(count), true, store_truncated);
  }
  if (c.set.ebcdic()) {
    if (length > 0 && (field[0] == CsvCharacters::kShiftOut || field[0] == CsvCharacters::kShiftOutAlternate)) {
      ++field;
      --length;
    }
    if (length > 0 && field[length - 1] == CsvCharacters::kShiftIn) --length;
  }
  return store_text(c, target, size, field, length, true, store_truncated);
}

}  // namespace
}  // namespace datamanip

using namespace datamanip;

DATAMANIP_API int32_t QTR2UNST(const PROGRAM_CONTROL_AREA* control, const CSV_UNSTRING* block) {
  const CsvReport report(control, block->flags, "UNSTRING");
  const int64_t length = block->record_length;
  if (*block->pointer < 1 || *block->pointer > length) return report.pointer_out_of_range();
  const CsvCharacters c = csv_characters(control, block->flags);
  WorkArea area(control, kWorkAreaCleared, static_cast<uint32_t>(length));
  uint8_t* work = area.data();

  int32_t result = kCsvDone;
  int32_t number = 0;
  const CSV_ITEM_GROUP* groups = csv_groups(block);
  for (int32_t g = 0; g < block->group_count; ++g) {
    const CSV_ITEM* items = csv_items(groups[g].items);
    for (int32_t i = 0; i < groups[g].items->count; ++i) {
      const CSV_ITEM& item = items[i];
      ++number;
      const ExtractedField field = extract_field(c, block->record, *block->pointer - 1, length, work);
      uint8_t* target = groups[g].base + item.offset;
      const int64_t size = std::max<int32_t>(item.length, 0);
      // With exceptions returned, a field that does not fit is not stored.
      const bool store_truncated = !report.returns_exceptions();
      uint32_t error = 0;
      Stored stored;
      if (item.attributes & CSV_NUMERIC)
        stored = store_number(c, item, target, work, field.length, store_truncated);
      else if (item.attributes & CSV_NATIONAL)
        stored = store_national(control, c, target, size, work, field.length, store_truncated, &error);
      else
        stored = store_text(c, target, size, work, field.length, false, store_truncated);

      if (stored == Stored::not_numeric) return report.not_numeric(number);
      if (stored == Stored::not_converted) return report.conversion_failed(number, error);
      if (stored == Stored::truncated) {
        if (report.returns_exceptions()) return kCsvIncomplete;
        report.truncated(number);
        result = kCsvIncomplete;
      }
      *block->pointer += field.consumed;
      *block->tallying += 1;
      if (field.exhausted) return result;
    }
  }
  return *block->pointer <= length ? report.overflow() : result;
}
