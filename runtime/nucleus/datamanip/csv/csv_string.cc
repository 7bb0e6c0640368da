// CSV STRING (QTR2STRN): sending items written as one CSV record into the
// receiving item from its POINTER on. Numeric items become plain decimal
// numbers, text items are quoted when they hold a quote or the separator,
// or when the CSV type asks for quotes.
#include <algorithm>
#include <string>

#include "platform/os/codepages/code_page.h"
#include "runtime/nucleus/datamanip/csv/csv_characters.h"
#include "runtime/nucleus/datamanip/runtime_services.h"

namespace datamanip {
namespace {

constexpr int kCsvTypes = 4;

struct Field {
  int64_t length = 0;           // bytes in the work area
  bool needs_quotes = false;    // holds a quote or a separator
  bool empty_text = false;      // a text item with nothing left after its spaces
};

int csv_type_of(const PROGRAM_CONTROL_AREA* control, uint8_t statement_type) {
  if (statement_type >= 1 && statement_type <= kCsvTypes) return statement_type;
  const int run_default = control->pcb->csv_type + 1;
  return run_default >= 1 && run_default <= kCsvTypes ? run_default : 1;
}

bool quoted(int csv_type, bool numeric, const Field& field) {
  if (field.empty_text) return csv_type == 4;
  if (field.needs_quotes) return true;
  return numeric ? csv_type == 2 : csv_type >= 2;
}

// The number an external decimal item holds: an optional sign, the integer
// digits without leading zeros (or one 0), and the fraction digits without
// trailing zeros when any of them is not 0.
Field format_number(const CsvCharacters& c, const CSV_ITEM& item, const uint8_t* data, uint8_t* out) {
  const bool is_signed = item.attributes & CSV_SIGNED, leading = item.attributes & CSV_SIGN_LEADING;
  const bool separate = is_signed && (item.attributes & CSV_SIGN_SEPARATE);
  const int64_t length = std::max<int32_t>(item.length, 0);
  const uint8_t* digits = data + (separate && leading ? 1 : 0);
  const int64_t count = separate ? std::max<int64_t>(length - 1, 0) : length;
  bool negative = false;
  if (is_signed && length > 0) {
    if (separate) {
      negative = data[leading ? 0 : length - 1] == c.minus;
    } else {
      const uint8_t zone = data[leading ? 0 : length - 1] >> 4;
      negative = zone == 0x5 || zone == 0xB || zone == 0xD;
    }
  }
  const int64_t scale = item.scale;
  const int64_t integer_count = std::max<int64_t>(count - scale, 0);
  auto digit = [&](int64_t i) { return i < 0 ? 0 : digits[i] & 0x0F; };  // i < 0: a zero left of the item
  Field field;
  if (is_signed) out[field.length++] = negative ? c.minus : c.plus;
  int64_t first = 0;
  while (first < integer_count - 1 && digit(first) == 0) ++first;
  if (integer_count == 0) out[field.length++] = c.digit(0);
  for (int64_t i = first; i < integer_count; ++i) out[field.length++] = c.digit(digit(i));
  int64_t last = count - 1;  // the fraction runs from count - scale to count - 1
  while (last >= count - scale && digit(last) == 0) --last;
  if (last >= count - scale) {
    out[field.length++] = c.point;
    for (int64_t i = count - scale; i <= last; ++i) out[field.length++] = c.digit(digit(i));
  }
  return field;
}

// Text with every quote doubled; shifted runs of EBCDIC-type programs are
// taken as they stand.
void append_text(const CsvCharacters& c, const uint8_t* text, int64_t length, uint8_t* out, Field& field) {
  for (int64_t i = 0; i < length;) {
    if (c.opens_shift(text[i])) {
      const int64_t end = shifted_run_end(text, i, length);
      field.length = std::copy(text + i, text + end, out + field.length) - out;
      i = end;
      continue;
    }
    const uint8_t b = text[i++];
    if (b == c.quote) {
      out[field.length++] = b;
      field.needs_quotes = true;
    } else if (b == c.separator) {
      field.needs_quotes = true;
    }
    out[field.length++] = b;
  }
}

int64_t without_trailing(const uint8_t* data, int64_t length, const uint8_t* unit, int unit_size) {
  while (length >= unit_size && std::equal(unit, unit + unit_size, data + length - unit_size)) length -= unit_size;
  return length;
}

// A national item: UTF-8 in Unicode programs, enclosed in shift bytes in
// EBCDIC-type programs. Returns false when its UTF-16 does not convert.
bool format_national(const CsvCharacters& c, const uint8_t* data, int64_t length, uint8_t* out, Field& field) {
  length = without_trailing(data, length & ~int64_t(1), c.set.national_space, 2);
  field.empty_text = length == 0;
  if (c.set.kind == CodeSetClass::unicode) {
    std::u16string units(length / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) {
      const uint8_t a = data[2 * i], b = data[2 * i + 1];
      units[i] = c.set.national_big_endian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    }
    const auto utf8 = platform::os::utf16_to_utf8(units);
    if (!utf8) return false;
    append_text(c, reinterpret_cast<const uint8_t*>(utf8->data()), int64_t(utf8->size()), out, field);
    return true;
  }
  if (c.set.ebcdic() && length > 0) {
    out[field.length++] = CsvCharacters::kShiftOut;
    std::copy(data, data + length, out + field.length);
    field.length += length;
    out[field.length++] = CsvCharacters::kShiftIn;
    return true;
  }
  append_text(c, data, length, out, field);
  return true;
}

// Writes bytes at the POINTER while they fit.
class RecordWriter {
 public:
  RecordWriter(uint8_t* target, int64_t length, int64_t pointer) : target_(target), length_(length), pointer_(pointer) {}
  bool put(uint8_t b) {
    if (pointer_ > length_) return false;
    target_[pointer_++ - 1] = b;
    return true;
  }
  bool put(const uint8_t* data, int64_t length) {
    for (int64_t i = 0; i < length; ++i)
      if (!put(data[i])) return false;
    return true;
  }
  int64_t pointer() const { return pointer_; }

 private:
  uint8_t* target_;
  int64_t length_;
  int64_t pointer_;
};

int64_t largest_item(const CSV_STRING* block) {
  int64_t largest = 0;
  const CSV_ITEM_GROUP* groups = csv_groups(block);
  for (int32_t g = 0; g < block->group_count; ++g) {
    const CSV_ITEM* items = csv_items(groups[g].items);
    for (int32_t i = 0; i < groups[g].items->count; ++i) largest = std::max<int64_t>(largest, items[i].length);
  }
  return largest;
}

}  // namespace
}  // namespace datamanip

using namespace datamanip;

DATAMANIP_API int32_t QTR2STRN(const PROGRAM_CONTROL_AREA* control, const CSV_STRING* block) {
  const CsvReport report(control, block->flags, "STRING");
  const int64_t pointer = *block->pointer;
  if (pointer < 1) return report.pointer_out_of_range();
  if (pointer > block->target_length) return report.overflow();
  const CsvCharacters c = csv_characters(control, block->flags);
  const int csv_type = csv_type_of(control, block->csv_type);

  // Room for every quote doubled, and for the shift bytes around national text.
  const uint64_t size = 2 * uint64_t(largest_item(block)) + 2;
  if (size > UINT32_MAX) return report.overflow();
  WorkArea area(control, kWorkAreaCleared, static_cast<uint32_t>(size));
  uint8_t* work = area.data();

  RecordWriter writer(block->target, std::max<int32_t>(block->target_length, 0), pointer);
  const CSV_ITEM_GROUP* groups = csv_groups(block);
  int32_t number = 0;
  for (int32_t g = 0; g < block->group_count; ++g) {
    const CSV_ITEM* items = csv_items(groups[g].items);
    for (int32_t i = 0; i < groups[g].items->count; ++i) {
      const CSV_ITEM& item = items[i];
      const uint8_t* data = groups[g].base + item.offset;
      const int64_t length = std::max<int32_t>(item.length, 0);
      const bool numeric = (item.attributes & CSV_NUMERIC) != 0;
      ++number;
      Field field;
      if (numeric) {
        field = format_number(c, item, data, work);
      } else if (item.attributes & CSV_NATIONAL) {
        if (!format_national(c, data, length, work, field)) {
          *block->pointer = writer.pointer();
          return report.conversion_failed(number, kNoUnicodeTranslation);
        }
      } else {
        const int64_t kept = without_trailing(data, length, &c.set.space, 1);
        field.empty_text = kept == 0;
        append_text(c, data, kept, work, field);
      }
      const bool quotes = quoted(csv_type, numeric, field);
      const bool written = (number == 1 || writer.put(c.separator)) && (!quotes || writer.put(c.quote)) &&
                           writer.put(work, field.length) && (!quotes || writer.put(c.quote));
      if (!written) {
        *block->pointer = writer.pointer();
        return report.overflow();
      }
    }
  }
  *block->pointer = writer.pointer();
  return kCsvDone;
}
