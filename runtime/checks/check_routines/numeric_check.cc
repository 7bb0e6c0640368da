// QTR7CHKD: numeric data that is not valid in its form (type bit 0x80), or
// a value that is zero where it must not be.

#include <string>

#include "runtime/checks/check_routines/check_frame.h"
#include "runtime/checks/core_services.h"

namespace runchecks {
namespace {

constexpr uint32_t kNotNumeric = 828;
constexpr uint32_t kZeroValue = 829;
constexpr int32_t kUnknownForm = 9999;

// The zoned bytes of a program's code set: EBCDIC-type for 8 and 24.
struct ZonedTable {
  uint8_t zero;                         // the digit 0; digits run zero .. zero + 9
  uint8_t positive;                     // signed digits with an embedded sign
  uint8_t negative;
  uint8_t plus;                         // separate signs
  uint8_t minus;
};
// With an embedded sign the last or first digit moves to another range: -12 with a trailing sign
// is 0x31 0x52 here and 0xF1 0xD2 in the table below.
constexpr ZonedTable kAsciiType{0x30, 0x40, 0x50, 0x2B, 0x2D};
constexpr ZonedTable kEbcdicType{0xF0, 0xC0, 0xD0, 0x4E, 0x58};

const ZonedTable& zoned_table(const PROGRAM_CONTROL_AREA* area) {
  uint8_t code_set = area->code_set & 0x1F;
  return code_set == CODE_SET_MAKER || code_set == CODE_SET_MAKER_LATIN ? kEbcdicType : kAsciiType;
}

// The sum is computed as int, so the upper bound does not wrap for a high `first` such as 0xF0.
bool in_ten(uint8_t byte, uint8_t first) { return byte >= first && byte <= first + 9; }

struct Item {
  const uint8_t* data;
  size_t length;
  bool is_signed, leading, separate;
  // Needs a length of at least 1, since length - 1 would wrap at 0; the callers handle the empty
  // item first.
  size_t sign_at() const { return leading ? 0 : length - 1; }
  // Every byte but the one at `skip` (none with SIZE_MAX) passes `test`.
  template <typename Test>
  bool all_but(size_t skip, Test test) const {
    for (size_t i = 0; i < length; ++i) {
      if (i != skip && !test(data[i])) return false;
    }
    return true;
  }
};

// The last byte holds a digit and the sign, the others two digits each. 0x12 0x3D is valid as a
// signed item but not as an unsigned one, which accepts only sign F. An empty item is valid.
bool valid_packed(const Item& item) {
  if (item.length == 0) return true;
  uint8_t last = item.data[item.length - 1];
  uint8_t sign = last & 0x0F;
  bool sign_ok = sign == 0x0F || (item.is_signed && (sign == 0x0C || sign == 0x0D));
  return sign_ok && (last >> 4) <= 9 &&
         item.all_but(item.length - 1, [](uint8_t b) { return (b >> 4) <= 9 && (b & 0x0F) <= 9; });
}

bool valid_zoned(const Item& item, const ZonedTable& t) {
  auto digit = [&](uint8_t b) { return in_ten(b, t.zero); };
  if (item.length == 0) return true;
  if (!item.is_signed) return item.all_but(SIZE_MAX, digit);
  // The sign byte is judged on its own and left out of the digit test, because neither a separate
  // nor an embedded sign lies in the plain digit range.
  size_t at = item.sign_at();
  uint8_t sign = item.data[at];
  bool sign_ok = item.separate ? (sign == t.plus || sign == t.minus)
                               : (in_ten(sign, t.positive) || in_ten(sign, t.negative));
  return sign_ok && item.all_but(at, digit);
}

bool zero_value(const Item& item, uint8_t form, const ZonedTable& t) {
  auto zero_byte = [](uint8_t b) { return b == 0; };
  auto zero_digit = [&](uint8_t b) { return b == t.zero; };
  switch (form) {
    case NUMERIC_FORM_PACKED:
      // The sign half of the last byte is ignored, so 0x00 0x0D, a negative zero, counts as zero.
      // So does an empty item.
      return item.length == 0 || ((item.data[item.length - 1] >> 4) == 0 && item.all_but(item.length - 1, zero_byte));
    case NUMERIC_FORM_ZONED:
      if (!item.is_signed || item.length == 0) return item.all_but(SIZE_MAX, zero_digit);
      if (item.separate) return item.all_but(item.sign_at(), zero_digit);
      // Only the low half of an embedded sign byte carries the digit: 0x30 0x50 is zero whatever
      // its sign.
      return (item.data[item.sign_at()] & 0x0F) == 0 && item.all_but(item.sign_at(), zero_digit);
    default:  // binary and other forms
      return item.all_but(SIZE_MAX, zero_byte);
  }
}

}  // namespace
}  // namespace runchecks

void QTR7CHKD(PROGRAM_CONTROL_AREA* area, const NUMERIC_CHECK_BLOCK* block) {
  using namespace runchecks;
  if (check_off(area->pcb)) return;
  uint8_t form = block->type & NUMERIC_FORM_MASK;
  bool validity = (block->type & NUMERIC_VALIDITY) != 0;
  // Validity can be checked only for packed and zoned items; binary and other forms are accepted
  // for the zero check alone.
  bool known = form == NUMERIC_FORM_PACKED || form == NUMERIC_FORM_ZONED ||
               (!validity && (form == NUMERIC_FORM_BINARY || form == NUMERIC_FORM_OTHER));
  if (!known) abnormal_end(area->pcb, 1, kUnknownForm);
  Item item{block->data, block->length, (block->sign & NUMERIC_SIGN_SIGNED) != 0,
            (block->sign & NUMERIC_SIGN_LEADING) != 0, (block->sign & NUMERIC_SIGN_SEPARATE) != 0};
  const ZonedTable& table = zoned_table(area);
  // The two modes fail in opposite senses: the validity check when the data does not fit its form,
  // the zero check when the value is zero.
  bool failed = validity ? !(form == NUMERIC_FORM_PACKED ? valid_packed(item) : valid_zoned(item, table))
                         : zero_value(item, form, table);
  if (!failed) return;
  CheckReport report(area);
  // Fetched before severity_text() below, because an address in place of a source line turns the
  // report into a 'U' one.
  std::string position = report.position();
  std::string program = program_insert(area, NameRule::kWhole, area->format_level < FORMAT_UTF8_NAMES);
  // Without an operand name the insert is empty but still passed, so the number of inserts stays
  // the same.
  std::string operand = block->operand_name != nullptr ? "OPD=" + data_name(area, block->operand_name) : std::string();
  report.issue(validity ? kNotNumeric : kZeroValue,
               {report.severity_text(), program.c_str(), position.c_str(), operand.c_str()});
}
