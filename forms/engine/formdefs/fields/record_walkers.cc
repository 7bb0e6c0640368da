// The equal-record and length-led walkers.
#include "forms/engine/formdefs/fields/record_walkers.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {
namespace {

// Converts one record of layout `layout` at `input`, `available` bytes
// left there; the input size consumed through `consumed`.
int32_t convert_one(const uint8_t* input, uint32_t available, WalkOutput* output, int32_t layout,
                    ConvSettings* settings, FormDefContext* context, FormDefError* error, uint32_t* consumed) {
  if (layout <= 0 || layout >= kLayoutCount) return refuse(error);
  const LayoutRecord& record = context->layouts[layout];
  if (record.size > available || record.first_row + record.row_count > kFieldRowCount) return refuse(error);
  const int32_t result = fcconvrecord(input, output->data + output->produced, output->capacity - output->produced,
                                      record.row_count, &context->field_rows[record.first_row], settings, error);
  if (result < 0) return result;
  output->produced += settings->output_length;
  *consumed = record.size;
  return result;
}

// The variant of a length-led record of `section` whose length byte is `b`;
// none for a length the section does not define.
std::optional<int32_t> variant_of(uint8_t section, uint8_t b) {
  switch (section) {
    case 10:
      switch (b) {
        case 16: case 18: case 20: case 22: case 24: return (b - 14) / 2;
        case 36: return 6;
        case 32: return 7;
        default: return std::nullopt;
      }
    case 13: return b == 20 ? 1 : b == 24 ? 2 : b == 28 ? 3 : 0;
    case 14: return b == 48 ? 1 : b == 28 ? 2 : 0;
    case 28:
      switch (b) {
        case 10: return 0;
        case 12: return 1;
        case 16: return 2;
        case 30: return 3;
        case 32: return 4;
        case 42: return 5;
        default: return std::nullopt;
      }
    case 42: return b == 48 ? 1 : 0;
    default: return std::nullopt;
  }
}

// The 20-byte extension of section 10 with its 4-byte mixed text at +16:
// a text grown by its conversion is cut back to 4 bytes and byte 14 says
// how many of them are in use.
constexpr int32_t kExtendedItem = 7;
constexpr uint32_t kExtensionSize = 20;

uint32_t fit_item_extension(uint8_t* extension, uint32_t converted, const ConvSettings* settings) {
  if (converted <= kExtensionSize) return converted;
  const uint8_t target = settings->code_pair & 0x0F;
  uint8_t used = 4;
  if (target == 5 || target == 6) {
    if (extension[18] == 0 && extension[19] == 0) used = 2;
  } else if (extension[17] == 0) {
    used = 1;
  } else if (extension[18] == 0) {
    used = 2;
  } else if (extension[19] == 0) {
    used = 3;
  }
  extension[14] = used;
  return kExtensionSize;
}

// The 24-byte records with a 6-character name of older files: when the code
// kinds are of different families and byte 9 names a kind 0 to 2, the two
// bytes at +22 are a text as well.
constexpr int32_t kShortNameRecord = 84;
constexpr uint32_t kShortNameSize = 24;

bool different_families(const ConvSettings* settings) {
  const uint8_t s = source_kind(settings), t = target_kind(settings);
  // A kind is always of its own family.
  if (s == t) return false;
  switch (s) {
    case 0: return t != 1 && t != 2;
    case 1: return t != 0 && t != 2;
    case 2: return t != 0 && t != 1;
    case 3: return t != 7;
    default: return true;
  }
}

int32_t convert_short_name(const uint8_t* record, uint8_t* field, ConvSettings* settings, FormDefError* error) {
  if ((record[9] & 0x0F) > 2) return 0;
  uint8_t text[kTextCapacity];
  uint32_t produced = 0;
  const uint8_t original[2] = {field[0], field[1]};
  const int32_t result = fcconvtext(kAlnum, original, 2, text, kTextCapacity, &produced, 1, settings, error);
  if (result < 0) return result;
  std::memcpy(field, text, std::min<uint32_t>(produced, 2));
  return result;
}

// The prefix of section 28 in class 16 and 17 files whose header byte 36
// has bit 3: one L53 record, then as many L54 records as its first byte says.
constexpr int32_t kPrefixHead = 53;
constexpr int32_t kPrefixElement = 54;

bool has_prefix(const ConvSettings* settings, const FormDefContext* context) {
  return settings->section == 28 && (settings->definition_class == 16 || settings->definition_class == 17) &&
         (header_byte(context, 36) & 0x08) != 0;
}

// The geometry of class 0 section 28 records of length 10 (converter option
// bit 4, header byte 56 bit 5): the int16 at +4 loses 6, the one at +6
// moves by the record's byte 2.
bool adjusts_geometry(const ConvSettings* settings, const FormDefContext* context) {
  return settings->section == 28 && settings->definition_class == 0 && (settings->converter_options & 0x10) != 0 &&
         (header_byte(context, 56) & 0x20) != 0;
}

int16_t lowered(int16_t value, int16_t by) { return value < by ? 0 : static_cast<int16_t>(value - by); }

void adjust_geometry(uint8_t* record, uint8_t native) {
  const uint8_t b = record[2];
  store16(record + 4, static_cast<uint16_t>(lowered(static_cast<int16_t>(load16(record + 4, native)), 6)), native);
  int16_t y = static_cast<int16_t>(load16(record + 6, native));
  if ((b & 0x80) && (b & 0x20)) {
    y = lowered(y, 5);
  } else if (b & 0x80) {
    y = static_cast<int16_t>(y + 1);
  } else if (b & 0x40) {
    y = static_cast<int16_t>(y + 6);
  }
  store16(record + 6, static_cast<uint16_t>(y), native);
}

std::optional<int32_t> base_of(uint8_t section) {
  switch (section) {
    case 0: return 1;
    case 10: return 13;
    case 13: return 28;
    case 14: return 32;
    case 28: return 55;
    case 42: return 108;
    default: return std::nullopt;
  }
}

}  // namespace

int32_t fcwalkarray(const uint8_t* input, uint32_t length, WalkOutput* output, int32_t layout, uint32_t count,
                    ConvSettings* settings, FormDefContext* context, FormDefError* error) {
  const bool short_name = layout == kShortNameRecord && !pmd_file(settings) && different_families(settings);
  int32_t flags = 0;
  uint32_t at = 0;
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t consumed = 0;
    const uint32_t start = output->produced;
    int32_t result = convert_one(input + at, length - at, output, layout, settings, context, error, &consumed);
    if (result < 0) return result;
    flags |= result;
    at += consumed;
    if (short_name && output->produced - start >= kShortNameSize) {
      // The int16 closes the record, after a name that may have grown.
      result = convert_short_name(output->data + start, output->data + output->produced - 2, settings, error);
      if (result < 0) return result;
      flags |= result;
    }
  }
  return flags;
}

int32_t fcwalkvariant(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                      FormDefContext* context, FormDefError* error) {
  const std::optional<int32_t> base = base_of(settings->section);
  if (!base) return refuse(error);
  int32_t flags = 0;
  uint32_t at = 0;
  if (has_prefix(settings, context)) {
    const uint32_t count = length > 0 ? input[0] : 0;
    uint32_t consumed = 0;
    int32_t result = convert_one(input, length, output, kPrefixHead, settings, context, error, &consumed);
    if (result < 0) return result;
    flags |= result;
    at += consumed;
    const uint32_t element = context->layouts[kPrefixElement].size;
    result = fcwalkarray(input + at, length - at, output, kPrefixElement, count, settings, context, error);
    if (result < 0) return result;
    flags |= result;
    at += count * element;
  }
  const bool geometry = adjusts_geometry(settings, context);
  while (at < length) {
    std::optional<int32_t> variant;
    if (settings->section == 0) {
      const uint32_t size = header_size(settings->definition_class, settings->version);
      variant = size == 384 ? 1 : size == 1024 ? 2 : 0;
    } else {
      variant = variant_of(settings->section, input[at]);
    }
    if (!variant) return refuse(error);
    uint32_t consumed = 0;
    const uint32_t record_start = output->produced;
    const uint8_t record_length = input[at];
    int32_t result = convert_one(input + at, length - at, output, *base, settings, context, error, &consumed);
    if (result < 0) return result;
    flags |= result;
    at += consumed;
    if (geometry && record_length == 10 && output->produced - record_start >= 8) {
      adjust_geometry(output->data + record_start, settings->native_values);
    }
    if (*variant != 0) {
      const uint32_t start = output->produced;
      result = convert_one(input + at, length - at, output, *base + *variant, settings, context, error, &consumed);
      if (result < 0) return result;
      flags |= result;
      at += consumed;
      if (settings->section == 10 && *variant == kExtendedItem) {
        output->produced = start + fit_item_extension(output->data + start, output->produced - start, settings);
      }
    }
    if (settings->section == 0) break;
  }
  return flags;
}

}  // namespace formdefs
