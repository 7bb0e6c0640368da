// Sections 25 and 26: table rows whose columns sections 69 and 70 describe.
// The description (in the input's byte order) holds two counts: the columns
// of one leading row (A) and of the rows that follow (B); each group of
// columns is introduced by 16 bytes, then one 16-byte description per
// column: the width at +2, the type at +4.
#include <vector>

#include "forms/engine/formdefs/sections/pools.h"
#include "forms/engine/formdefs/fields/section_access.h"

namespace formdefs {
namespace {

// Converts table rows whose layout is known only at run time. fcconvrows picks the describing
// section, reads the column counts and converts the 8-byte head; column_rows then turns each group
// of column descriptions into field rows, and convert_rows applies them to the input row by row.
// Input position and output length advance together, and the result flags of all conversions are
// combined.
constexpr uint32_t kGroupIntro = 16;
constexpr uint32_t kColumnSize = 16;
constexpr uint32_t kSectionHead = 8;

uint16_t column_type(uint8_t code) {
  switch (code) {
    case 0: return kAlnum;
    case 1: case 2: return kZoned;
    case 5: return kNational;
    default: return kBytes;
  }
}

// The field rows of `count` columns described from `at`; consecutive bit
// columns (type 8) share the bytes that hold their bits.
bool column_rows(const SectionBytes& description, uint32_t at, uint32_t count, uint8_t native,
                 std::vector<FieldRow>* rows, uint32_t* size) {
  rows->clear();
  *size = 0;
  uint32_t bits = 0;
  const auto close_bits = [&] {
    if (bits == 0) return;
    // Rounds up to whole bytes: neighbouring bit columns of 3 and 6 bits make 9 bits and so one
    // 2-byte field.
    const uint32_t bytes = (bits + 7) / 8;
    rows->push_back({static_cast<uint16_t>(bytes), 0, 1, kBytes});
    *size += bytes;
    bits = 0;
  };
  for (uint32_t c = 0; c < count; ++c, at += kColumnSize) {
    uint16_t width = 0;
    uint8_t type = 0;
    if (!description.holds(at, kColumnSize) || !description.int16(at + 2, native, &width) ||
        !description.byte(at + 4, &type)) {
      return false;
    }
    if (type == 8) {
      bits += width;
      // Keeps the byte count of a run within the 16-bit width of a field row.
      if (bits > 0xFFFF * 8) return false;
      continue;
    }
    close_bits();
    rows->push_back({width, 0, 1, column_type(type)});
    *size += width;
  }
  close_bits();
  return true;
}

int32_t convert_rows(const uint8_t* input, uint32_t length, uint32_t* at, uint32_t count,
                     const std::vector<FieldRow>& rows, uint32_t size, WalkOutput* output, ConvSettings* settings,
                     FormDefError* error) {
  int32_t flags = 0;
  // Rows without bytes hold nothing to convert.
  if (size == 0) return 0;
  for (uint32_t n = 0; n < count; ++n) {
    // `*at` never exceeds `length` here: it starts at 8 with at least 8 bytes of input and grows
    // only after this check, so the subtraction can't wrap.
    if (size > length - *at) return refuse(error);
    const int32_t result = fcconvrecord(input + *at, output_at(output), output->capacity - output->produced,
                                        static_cast<uint32_t>(rows.size()), rows.data(), settings, error);
    if (result < 0) return result;
    flags |= result;
    // fcconvrecord leaves the size it wrote in `settings`, and the next call replaces it, so it is
    // added at once.
    output->produced += settings->output_length;
    *at += size;
  }
  return flags;
}

}  // namespace

int32_t fcconvrows(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                   FormDefContext* context, FormDefError* error) {
  const int described_by = settings->section == 25 ? 69 : settings->section == 26 ? 70 : -1;
  if (described_by < 0 || length < kSectionHead) return refuse(error);
  const SectionBytes description = section_bytes(context, described_by);
  const uint8_t native = input_native(settings);
  const bool new_form = settings->version > 2;
  uint32_t a = 0, b = 0, at = 0;
  if (new_form) {
    uint16_t a16 = 0, b16 = 0;
    if (!description.int16(0, native, &a16) || !description.int16(2, native, &b16)) return refuse(error);
    a = a16, b = b16, at = 4;
  } else {
    uint8_t a8 = 0, b8 = 0;
    if (!description.byte(0, &a8) || !description.byte(1, &b8)) return refuse(error);
    a = a8, b = b8, at = 2;
  }
  // Both values are read from the input, not from the converted output, because the row count
  // below needs them in the input's byte order.
  const uint32_t p = load32(input, native);
  const uint32_t q = load32(input + 4, native);
  int32_t flags = fcconvrecord(input, output_at(output), output->capacity - output->produced, 1,
                               std::vector<FieldRow>{{4, 0, 2, kInt32}}.data(), settings, error);
  if (flags < 0) return flags;
  output->produced += settings->output_length;
  uint32_t position = kSectionHead;
  std::vector<FieldRow> rows;
  uint32_t size = 0;
  if (a != 0) {
    if (!column_rows(description, at + kGroupIntro, a, native, &rows, &size)) return refuse(error);
    // Moves to the second group. With 16-bit counts and a = 3 its introduction starts at 4 + 16 +
    // 48 = 68; with a = 0 it directly follows the counts.
    at += kGroupIntro + a * kColumnSize;
    const int32_t result = convert_rows(input, length, &position, 1, rows, size, output, settings, error);
    if (result < 0) return result;
    flags |= result;
  }
  if (b != 0) {
    // Guards the division and the subtraction in the row count below. With length 208, p = 40 and
    // q = 16 that count is (208 - 40 - 8) / 16 = 10.
    if (q == 0 || p > length - kSectionHead) return refuse(error);
    if (!column_rows(description, at + kGroupIntro, b, native, &rows, &size)) return refuse(error);
    const uint32_t count = (length - p - kSectionHead) / q;
    const int32_t result = convert_rows(input, length, &position, count, rows, size, output, settings, error);
    if (result < 0) return result;
    flags |= result;
  }
  return flags;
}

}  // namespace formdefs
