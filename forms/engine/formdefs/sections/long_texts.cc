// Section 30, texts of at most 255 bytes addressed from its head, attribute
// records and section 16 records, and section 31, one such text.
#include <cstring>

#include "forms/engine/formdefs/sections/converted_text.h"
#include "forms/engine/formdefs/sections/pool_references.h"
#include "forms/engine/formdefs/sections/text_fitting.h"

namespace formdefs {
namespace {

constexpr int32_t kSection30Head = 62;
constexpr uint32_t kHeadSize = 16;
constexpr int32_t kSection31Record = 63;
constexpr uint32_t kLongestText = 255;

// One text: an int16 length and a mixed text, placed after a 2-byte prefix;
// a text of 256 bytes or more is cut to 255 and sets `cut_bit`.
int32_t long_text(const uint8_t* at, uint32_t room, WalkOutput* output, ConvSettings* settings, FormDefError* error,
                  int32_t cut_bit) {
  uint16_t text_length = 0;
  if (!SectionBytes{at, room}.int16(0, input_native(settings), &text_length) || text_length > room - 2) {
    return refuse(error);
  }
  SideText side;
  int32_t flags = convert_aside(at + 2, text_length, kMixed, &side, settings, error);
  if (flags < 0) return flags;
  uint32_t kept = side.length;
  if (side.length >= 256) {
    kept = kLongestText - fit_text(side.bytes.data(), side.length, kLongestText, target_kind(settings));
    std::memset(side.bytes.data() + kept, 0, side.length - kept);
    flags |= cut_bit;
  }
  uint8_t prefix[2];
  store16(prefix, static_cast<uint16_t>(kept), settings->native_values);
  if (int32_t r = append(output, prefix, 2, settings, error); r < 0) return r;
  if (int32_t r = append(output, side.bytes.data(), kept, settings, error); r < 0) return r;
  if (kept % 2 != 0) {
    if (int32_t r = append_fill(output, 0, 1, settings, error); r < 0) return r;
  }
  return flags;
}

}  // namespace

int32_t fccollectpool30(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                        FormDefContext* context, FormDefError* error, PoolWork* work) {
  const uint8_t native = settings->native_values;
  bool full = false;
  // The head's texts: their fields are where the converted head will be.
  if (settings->definition_class == 0 && length >= kHeadSize && has_room(output, kHeadSize)) {
    const uint8_t marks = input[1];
    const struct { uint8_t bit; uint32_t field; } head_texts[] = {{0x80, 4}, {0x40, 6}, {0x20, 8}};
    for (const auto& t : head_texts) {
      if ((marks & t.bit) && !add_reference(work, {output_at(output) + t.field, nullptr, 4, 0, 0, 1})) full = true;
    }
  }
  const OutputSection attributes = output_section(context, 14);
  const OutputSection records16 = output_section(context, 16);
  for_each_item(settings, context, work, [&](const ItemEntry& item) {
    if (!item.addresses_text) {
      uint8_t* attribute = attributes.at(item.attribute, 12);
      if (attribute != nullptr && (attribute[2] & 0x08) && !add_reference(work, {attribute + 10, nullptr, 4, 0, 0, 1})) {
        full = true;
      }
    }
    if (item.record != nullptr && item.record_room >= 20 && (item.record[3] & 0x10)) {
      uint8_t* record = records16.at(load16(item.record + 18, native), 8);
      if (record != nullptr && (record[2] & 0x08) && !add_reference(work, {record + 6, nullptr, 4, 0, 0, 1})) {
        full = true;
      }
    }
  });
  if (full) return refuse(error);
  return static_cast<int32_t>(work->count);
}

int32_t fcconvpool30(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                     FormDefContext* context, FormDefError* error, PoolWork* work) {
  const uint8_t native = settings->native_values;
  const uint32_t start = output->produced;
  int32_t flags = fcwalkarray(input, length, output, kSection30Head, 1, settings, context, error);
  if (flags < 0) return flags;
  sort_references(work, native, false);
  // Each text is converted once, however many references hold its offset.
  const int32_t placed = place_sorted(work, native, Sharing::kSameFieldOrOffset, [&](const PoolReference& ref,
                                                                                      uint16_t at) {
    if (at < kHeadSize || at >= length) return refuse(error);
    const uint32_t position = output->produced - start;
    if (position > 0xFFFF) return refuse(error, overflow_code(settings));
    store16(ref.offset_field, static_cast<uint16_t>(position), native);
    return long_text(input + at, length - at, output, settings, error, kPool30Cut);
  });
  return placed < 0 ? placed : flags | placed;
}

int32_t fcconvtext31(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                     FormDefContext* context, FormDefError* error) {
  int32_t flags = fcwalkarray(input, length, output, kSection31Record, 1, settings, context, error);
  if (flags < 0) return flags;
  const uint32_t record = context->layouts[kSection31Record].size;
  const int32_t result = long_text(input + record, length - record, output, settings, error, kText31Cut);
  if (result < 0) return result;
  return flags | result;
}

}  // namespace formdefs
