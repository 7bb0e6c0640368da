// Records of a head and a counted run of elements.
#include <optional>

#include "forms/engine/formdefs/fields/group_bodies.h"
#include "forms/engine/formdefs/fields/section_access.h"

namespace formdefs {
namespace {

// Where a record's element count comes from.
enum class Count { kByte0, kInt16, kByte0Int16, kSectionLength };

struct HeadedSection {
  int32_t head;
  int32_t element;
  Count count;
  int32_t less;     // subtracted from the value
  int32_t divisor;
  bool terminated;  // each record ends with a 2-byte terminator
  bool single;      // the section is one record
};

std::optional<HeadedSection> headed_section(uint8_t section, const ConvSettings* settings) {
  const bool old_description = settings->version <= 2;
  switch (section) {
    case 3: return HeadedSection{5, 6, Count::kByte0, 0, 1, false, false};
    case 12: return HeadedSection{pmd_file(settings) ? 26 : 25, 27, Count::kInt16, 30, 4, true, false};
    case 22: return HeadedSection{46, 47, Count::kSectionLength, 4, 8, false, false};
    case 23: return HeadedSection{48, 49, Count::kInt16, 18, 4, true, false};
    case 24: return HeadedSection{50, 51, Count::kInt16, 10, 2, true, false};
    case 33: return HeadedSection{91, 92, Count::kInt16, 4, 4, false, true};
    case 35: return HeadedSection{95, 96, Count::kInt16, 8, 4, false, false};
    case 40: return HeadedSection{103, 104, Count::kByte0Int16, 16, 8, false, false};
    case 55: return HeadedSection{142, 143, Count::kInt16, 16, 16, false, true};
    case 56: return HeadedSection{144, 145, Count::kInt16, 48, 24, false, true};
    case 59: return HeadedSection{150, 151, Count::kInt16, 44, 4, false, false};
    case 69:
      return HeadedSection{old_description ? 85 : 86, 87, Count::kSectionLength, old_description ? 2 : 4, 16, false,
                           false};
    case 70:
      return HeadedSection{old_description ? 88 : 89, 90, Count::kSectionLength, old_description ? 2 : 4, 16, false,
                           false};
    default: return std::nullopt;
  }
}

// The element count of a record whose converted head is at `head`; none
// for a value below what the record itself takes.
std::optional<uint32_t> element_count(const HeadedSection& shape, const uint8_t* head, uint32_t length,
                                      uint8_t section, uint8_t native) {
  int32_t value = 0;
  switch (shape.count) {
    case Count::kByte0: return head[0];
    case Count::kByte0Int16: value = head[0]; break;
    case Count::kInt16: value = load16(head, native); break;
    case Count::kSectionLength: value = static_cast<int32_t>(length); break;
  }
  int32_t count = (value - shape.less) / shape.divisor;
  if (section == 55 && count < 1) count = 1;
  if (count < 0) return std::nullopt;
  return static_cast<uint32_t>(count);
}

}  // namespace

int32_t fcwalkheaded(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                     FormDefContext* context, FormDefError* error) {
  const uint8_t section = settings->section;
  const std::optional<HeadedSection> shape = headed_section(section, settings);
  if (!shape) return refuse(error);
  const bool narrow_bodies = section == 12 && !pmd_file(settings);
  const bool reading = settings->direction != kWriteDirection;
  const uint8_t native = settings->native_values;
  // The terminator of the last record went with the section's padding.
  const uint32_t walk_length = shape->terminated ? length + 2 : length;
  const uint32_t element_size = context->layouts[shape->element].size;
  int32_t flags = 0;
  uint32_t at = 0;
  while (at < walk_length) {
    const uint32_t head_start = output->produced;
    const uint32_t available = at < length ? length - at : 0;
    uint32_t count;
    int32_t result;
    if (narrow_bodies && !reading) {
      // A memory body: its 28-byte head leaves as the file's 8 bytes.
      uint16_t body_length = 0;
      if (!SectionBytes{input + at, available}.int16(0, input_native(settings), &body_length) ||
          body_length < kMemoryBodyHead || available < kMemoryBodyHead) {
        return refuse(error);
      }
      result = fcwalkarray(input + at, available, output, 25, 1, settings, context, error);
      if (result < 0) return result;
      store16(output->data + head_start, static_cast<uint16_t>(body_length - kBodyHeadGrowth), native);
      count = (body_length - 30u) / 4;
      at += kMemoryBodyHead;
    } else {
      result = fcwalkarray(input + at, available, output, shape->head, 1, settings, context, error);
      if (result < 0) return result;
      at += context->layouts[shape->head].size;
      if (narrow_bodies) {
        // A file body: 20 zero bytes complete the memory head.
        result = append_fill(output, 0, kBodyHeadGrowth, settings, error);
        if (result < 0) return result;
        uint8_t* head = output->data + head_start;
        store16(head, static_cast<uint16_t>(load16(head, native) + kBodyHeadGrowth), native);
      }
      if (section == 24 && !pmd_file(settings)) {
        uint8_t* field = output->data + head_start + 2;
        store16(field, move_body_reference(load16(field, native), false, settings, context), native);
      }
      const std::optional<uint32_t> n =
          element_count(*shape, output->data + head_start, length, section, native);
      if (!n) return refuse(error);
      count = *n;
    }
    flags |= result;
    if (static_cast<uint64_t>(count) * element_size > (at < length ? length - at : 0)) return refuse(error);
    result = fcwalkarray(input + at, length - at, output, shape->element, count, settings, context, error);
    if (result < 0) return result;
    flags |= result;
    at += count * element_size;
    if (shape->terminated) {
      if (walk_length - at < 2) return refuse(error);
      at += 2;
      const uint8_t terminator[2] = {0xFF, 0xFF};
      result = append(output, terminator, 2, settings, error);
      if (result < 0) return result;
    }
    if (shape->single) break;
  }
  return flags;
}

}  // namespace formdefs
