// Heads with lists of records, and the string tables of sections 34 and 61.
#include <optional>
#include <vector>

#include "forms/engine/formdefs/sections/list_parts.h"
#include "forms/engine/formdefs/sections/lists.h"

namespace formdefs {
namespace {

constexpr uint32_t kNoOffset = 0;

// The section a list walk is for.
enum class ListForm { kSection20, kCounted, kSixLists, kEightLists, kNone };

ListForm list_form(uint8_t section, const FormDefContext* context) {
  const int bit = variant_bit(context);
  if (section == 20) return ListForm::kSection20;
  if (section == 34 || section == 61) return ListForm::kCounted;
  if (section == 66 + bit) return ListForm::kSixLists;
  if (section == 67 + bit) return ListForm::kEightLists;
  return ListForm::kNone;
}

int32_t walk_one(const uint8_t* input, uint32_t length, uint32_t* at, WalkOutput* output, int32_t layout,
                 ConvSettings* settings, FormDefContext* context, FormDefError* error) {
  if (*at > length) return refuse(error);
  const int32_t result = fcwalkarray(input + *at, length - *at, output, layout, 1, settings, context, error);
  if (result >= 0) *at += context->layouts[layout].size;
  return result;
}

// Alignment kind 2 after a list, on the absolute output position.
int32_t end_list(WalkOutput* output, uint32_t start, ConvSettings* settings, FormDefError* error) {
  return append_padding(output, settings->start_alignment + (output->produced - start), 2, settings, error);
}

// Section 20: lists 0, 2 and 3 at the head's +12, +20 and +24, each a head
// record and elements followed by an alnum text of the element's width.
int32_t section20_lists(const uint8_t* input, uint32_t length, WalkOutput* output, uint32_t start,
                        ConvSettings* settings, FormDefContext* context, FormDefError* error) {
  const struct { uint32_t field; int32_t head; } lists[] = {{12, 39}, {20, 41}, {24, 43}};
  const uint8_t native = input_native(settings);
  int32_t flags = 0;
  for (const auto& list : lists) {
    const uint32_t offset = load16(input + list.field, native);
    if (offset == kNoOffset) continue;
    if (offset >= length) return refuse(error);
    const uint32_t position = output->produced - start;
    if (position > 0xFFFF) return refuse(error, overflow_code(settings));
    store16(output->data + start + list.field, static_cast<uint16_t>(position), settings->native_values);
    uint32_t at = offset;
    int32_t result = walk_one(input, length, &at, output, list.head, settings, context, error);
    if (result < 0) return result;
    flags |= result;
    while (at < length && !list_end(input, length, at)) {
      const uint32_t element = output->produced;
      result = walk_one(input, length, &at, output, list.head + 1, settings, context, error);
      if (result < 0) return result;
      flags |= result;
      const uint32_t width = load16(output->data + element, settings->native_values);
      if (width > length - at) return refuse(error);
      result = append_field(input + at, width, kAlnum, output, settings, error);
      if (result < 0) return result;
      flags |= result;
      at += width;
    }
    result = end_list(output, start, settings, error);
    if (result < 0) return result;
  }
  return flags;
}

// Sections 34 and 61: the head's int16 at +0 (the head and its 4-byte
// elements) gives the element count; none when the elements would not fit.
constexpr uint32_t kCountedElementSize = 4;

uint32_t counted_head(uint8_t section) { return section == 34 ? 4 : 8; }

std::optional<uint32_t> counted_elements_of(const uint8_t* input, uint32_t length, uint8_t section,
                                            const ConvSettings* settings) {
  const uint32_t head = counted_head(section);
  const uint32_t value = load16(input, input_native(settings));
  if (value < head) return std::nullopt;
  const uint32_t count = (value - head) / kCountedElementSize;
  if (count * kCountedElementSize > length - head) return std::nullopt;
  return count;
}

int32_t counted_elements(const uint8_t* input, uint32_t length, WalkOutput* output, uint8_t section,
                         ConvSettings* settings, FormDefContext* context, FormDefError* error) {
  const std::optional<uint32_t> count = counted_elements_of(input, length, section, settings);
  if (!count) return refuse(error);
  const uint32_t head = counted_head(section);
  return fcwalkarray(input + head, length - head, output, section == 34 ? 94 : 154, *count, settings, context, error);
}

// The six-list form: records of the layouts after the head's, each followed
// by a list text; the offsets are kept as they came.
int32_t six_lists(const uint8_t* input, uint32_t length, WalkOutput* output, uint32_t start, ConvSettings* settings,
                  FormDefContext* context, FormDefError* error) {
  const uint8_t native = input_native(settings);
  int32_t flags = 0;
  for (uint32_t i = 0; i < 6; ++i) {
    uint32_t at = load16(input + 4 * i, native);
    if (at == kNoOffset) continue;
    while (at < length && !list_end(input, length, at)) {
      int32_t result = walk_one(input, length, &at, output, 67 + static_cast<int32_t>(i), settings, context, error);
      if (result < 0) return result;
      flags |= result;
      result = list_text(input, length, &at, output, settings, error, 0, false);
      if (result < 0) return result;
      flags |= result;
    }
    const int32_t result = end_list(output, start, settings, error);
    if (result < 0) return result;
  }
  return flags;
}

// The eight-list form: each element is converted with its layout's two
// rows, the second national when list texts are; four 0xFF bytes end each
// list.
int32_t eight_lists(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                    FormDefContext* context, FormDefError* error) {
  const struct { int32_t head; int32_t element; } lists[] = {{0, 74}, {0, 75}, {0, 76}, {0, 77},
                                                             {78, 79}, {80, 81}, {0, 82}, {0, 83}};
  const uint8_t native = input_native(settings);
  int32_t flags = 0;
  for (uint32_t i = 0; i < 8; ++i) {
    uint32_t at = load16(input + 4 * i, native);
    if (at == kNoOffset) continue;
    int32_t result;
    if (lists[i].head != 0) {
      result = walk_one(input, length, &at, output, lists[i].head, settings, context, error);
      if (result < 0) return result;
      flags |= result;
    }
    const LayoutRecord& layout = context->layouts[lists[i].element];
    if (layout.row_count != 2 || layout.first_row + 2u > kFieldRowCount) return refuse(error);
    FieldRow rows[2] = {context->field_rows[layout.first_row], context->field_rows[layout.first_row + 1]};
    if (settings->list_text_class == 0) rows[1].type = kNational;
    while (at < length && !list_end(input, length, at)) {
      if (layout.size > length - at) return refuse(error);
      result = fcconvrecord(input + at, output_at(output), output->capacity - output->produced, 2, rows, settings,
                            error);
      if (result < 0) return result;
      flags |= result;
      output->produced += settings->output_length;
      at += layout.size;
    }
    result = append_fill(output, 0xFF, 4, settings, error);
    if (result < 0) return result;
  }
  return flags;
}

int32_t walk_lists(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                   FormDefContext* context, FormDefError* error, bool drop_ff) {
  const ListForm form = list_form(settings->section, context);
  const int32_t head = form == ListForm::kSection20  ? 38
                       : form == ListForm::kSixLists ? 66
                       : form == ListForm::kEightLists ? 73
                       : settings->section == 34     ? 93
                                                     : 153;
  if (form == ListForm::kNone || context->layouts[head].size > length) return refuse(error);
  const uint32_t start = output->produced;
  int32_t flags = fcwalkarray(input, length, output, head, 1, settings, context, error);
  if (flags < 0) return flags;
  int32_t result = 0;
  switch (form) {
    case ListForm::kSection20: result = section20_lists(input, length, output, start, settings, context, error); break;
    case ListForm::kCounted: result = counted_elements(input, length, output, settings->section, settings, context, error); break;
    case ListForm::kSixLists: result = six_lists(input, length, output, start, settings, context, error); break;
    case ListForm::kEightLists: result = eight_lists(input, length, output, settings, context, error); break;
    case ListForm::kNone: break;
  }
  if (result < 0) return result;
  if (drop_ff && form != ListForm::kEightLists) drop_trailing_ff(output, start);
  return flags | result;
}

}  // namespace

int32_t fcwalklists(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                    FormDefContext* context, FormDefError* error) {
  return walk_lists(input, length, output, settings, context, error, true);
}

int32_t fcwalkstrings(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                      FormDefContext* context, FormDefError* error) {
  const uint8_t section = settings->section;
  if (section != 34 && section != 61) return refuse(error);
  const uint32_t start = output->produced;
  // The elements' offsets are rewritten below, so no 0xFF byte of them is
  // taken for padding.
  int32_t flags = walk_lists(input, length, output, settings, context, error, false);
  if (flags < 0) return flags;
  const uint8_t in_native = input_native(settings);
  const uint8_t out_native = settings->native_values;
  const std::optional<uint32_t> count = counted_elements_of(input, length, section, settings);
  if (!count) return refuse(error);
  const uint32_t first_entry = counted_head(section) + 2;
  const uint32_t strings_start = output->produced;
  const uint8_t terminator[2] = {0, 0};
  const uint32_t terminator_size = ucs2_target(settings) ? 2 : 1;
  for (uint32_t i = 0; i < *count; ++i) {
    const uint32_t field = first_entry + 4 * i;
    const uint32_t offset = load16(input + field, in_native);
    uint32_t end = offset;
    while (end < length && input[end] != 0) ++end;
    if (offset >= length || end >= length) return refuse(error);
    const uint32_t position = output->produced - start;
    if (position > 0xFFFF) return refuse(error, overflow_code(settings));
    store16(output->data + start + field, static_cast<uint16_t>(position), out_native);
    int32_t result = append_field(input + offset, end - offset, kMixed, output, settings, error);
    if (result < 0) return result;
    flags |= result;
    result = append(output, terminator, terminator_size, settings, error);
    if (result < 0) return result;
  }
  const uint32_t total = output->produced - strings_start;
  const uint32_t rounded = (total + 3) / 4 * 4;
  if (rounded > 0xFFFF) return refuse(error, overflow_code(settings));
  store16(output->data + start + 2, static_cast<uint16_t>(rounded), out_native);
  return flags;
}

}  // namespace formdefs
