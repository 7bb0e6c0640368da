// The equal-record and length-led walkers.
#include "forms/engine/formdefs/fields/record_walkers.h"

#include <optional>

#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {
namespace {

int32_t refuse(FormDefError* error) {
  record_error(error, kUnconvertible);
  return kUnconvertible;
}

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
  int32_t flags = 0;
  uint32_t at = 0;
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t consumed = 0;
    const int32_t result =
        convert_one(input + at, length - at, output, layout, settings, context, error, &consumed);
    if (result < 0) return result;
    flags |= result;
    at += consumed;
  }
  return flags;
}

int32_t fcwalkvariant(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                      FormDefContext* context, FormDefError* error) {
  const std::optional<int32_t> base = base_of(settings->section);
  if (!base) return refuse(error);
  int32_t flags = 0;
  uint32_t at = 0;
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
    int32_t result = convert_one(input + at, length - at, output, *base, settings, context, error, &consumed);
    if (result < 0) return result;
    flags |= result;
    at += consumed;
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
