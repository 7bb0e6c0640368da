// Section 11, the item texts: each text is converted once, in the order of
// the offsets that address it, and every item list entry (or type-14 item
// record) that addresses it gets its new offset, and a plain text's entry
// its new length.
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/engine/formdefs/sections/pool_references.h"
#include "forms/engine/formdefs/sections/text_fitting.h"
#include "platform/os/codepages/code_page.h"

namespace formdefs {
namespace {

uint8_t low(uint8_t type) { return type & 0x0F; }
bool structured(uint8_t type) { return low(type) == 6 || low(type) == 7 || low(type) == 14; }

// In unit mode a 0 reference of these types addresses the first text.
bool zero_addresses_text(uint8_t type) {
  return structured(type) || ((type >> 4) == 4 && low(type) != 5);
}

// The text class of an item type, 0 for types without a plain text.
uint16_t text_class(uint8_t type) {
  switch (low(type)) {
    case 2: return kAlnum;
    case 3: return kNational;
    case 4: case 5: case 11: case 12: case 13: return kMixed;
    default: return 0;
  }
}

// The alnum text just appended (Shift JIS, the ANSI code page) as UTF-16 in
// the target's byte order.
int32_t widen(WalkOutput* output, uint32_t start, ConvSettings* settings, FormDefError* error) {
  const std::string_view text(reinterpret_cast<const char*>(output->data + start), output->produced - start);
  if (text.empty()) return 0;
  std::optional<std::u16string> wide;
  try {
    wide = platform::os::ansi_to_utf16(text);
  } catch (const std::bad_alloc&) {
    return refuse(error, kSideBufferFailed);
  }
  if (!wide) return refuse(error, kConversionFailed);
  output->produced = start;
  const bool big_endian = target_kind(settings) == 5;
  for (const char16_t unit : *wide) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(big_endian ? unit >> 8 : unit),
                              static_cast<uint8_t>(big_endian ? unit : unit >> 8)};
    const int32_t result = append(output, bytes, 2, settings, error);
    if (result < 0) return result;
  }
  return 0;
}

// Converts the text of `type` at `text` (`room` bytes of the section from
// there, `old_length` the entry's length) and appends it.
int32_t convert_text(const uint8_t* text, uint32_t room, uint8_t type, uint32_t old_length, WalkOutput* output,
                     ConvSettings* settings, FormDefContext* context, FormDefError* error) {
  if (structured(type)) {
    int32_t layout = 21;
    if (low(type) == 14) layout = room == 0 ? 22 : text[0] == 16 ? 23 : text[0] == 24 ? 24 : 22;
    return fcwalkarray(text, room, output, layout, 1, settings, context, error);
  }
  const uint16_t cls = text_class(type);
  if (cls == 0 || old_length > room) return refuse(error);
  const uint32_t start = output->produced;
  int32_t result = append_field(text, old_length, cls, output, settings, error);
  if (result >= 0 && cls == kAlnum && ucs2_target(settings) && (settings->type_mask & kAlnum)) {
    const int32_t widened = widen(output, start, settings, error);
    if (widened < 0) return widened;
  }
  return result;
}

}  // namespace

int32_t fccollecttexts(const uint8_t*, uint32_t, WalkOutput*, ConvSettings* settings, FormDefContext* context,
                       FormDefError* error, PoolWork* work) {
  const bool units = unit_mode(context);
  const bool class0 = settings->definition_class == 0;
  bool full = false;
  for_each_item(settings, context, work, [&](const ItemEntry& item) {
    if (!item.addresses_text) return;
    const uint16_t reference = load16(item.reference, settings->native_values);
    bool text = reference != 0 && (class0 || (item.type >> 4) == 4);
    if (reference == 0 && units && zero_addresses_text(item.type)) text = true;
    if (text && !add_reference(work, {item.reference, item.entry + 10, item.type, 0, 0, 1})) full = true;
  });
  if (full) return refuse(error);
  return static_cast<int32_t>(work->count);
}

int32_t fcconvtexts(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                    FormDefContext* context, FormDefError* error, PoolWork* work) {
  const uint8_t native = settings->native_values;
  const bool units = unit_mode(context);
  const uint8_t target = target_kind(settings);
  sort_references(work, native, true);
  const uint32_t base = units ? 0 : work->new_offsets[11];
  const uint32_t start = output->produced;
  const auto position = [&] { return base + output->produced - start; };
  int32_t flags = 0;
  // The previous reference: its offset, type, lengths and new offset.
  bool have_previous = false;
  uint16_t previous_offset = 0, previous_new_offset = 0;
  uint16_t previous_old_length = 0, previous_new_length = 0;
  uint8_t previous_type = 0;
  const auto blank_after_odd = [&]() -> int32_t {
    if (!have_previous || structured(previous_type) || previous_new_length % 2 == 0) return 0;
    return append_fill(output, ucs2_target(settings) ? 0x00 : single_blank(target), 1, settings, error);
  };
  for (uint32_t n = 1; n <= work->count; ++n) {
    const PoolReference& ref = work->references[work->order[n]];
    const uint16_t old_offset = held_offset(ref, native);
    const uint16_t old_length = load16(ref.length_field, native);
    const uint32_t at = units ? old_offset * 2u : old_offset - work->old_offsets[11];
    if ((!units && old_offset < work->old_offsets[11]) || at > length) return refuse(error);
    const uint8_t* text = input + at;
    const uint32_t room = length - at;
    uint16_t new_length = old_length;
    if (have_previous && old_offset == previous_offset) {
      // The text of the previous reference, perhaps with a longer end.
      store16(ref.offset_field, previous_new_offset, native);
      if (low(ref.type) == 7 || low(ref.type) == 14 || low(ref.type) == 6) {
        previous_type = ref.type;
        continue;
      }
      new_length = previous_new_length;
      if (old_length > previous_old_length) {
        const bool whole = source_kind(settings) <= 2 && low(ref.type) == 3 && room > 0 && text[0] == 0x40 &&
                           old_length == 2 && previous_old_length == 1;
        const uint32_t from = whole ? 0 : previous_old_length;
        if (old_length > room) return refuse(error);
        const uint16_t cls = text_class(ref.type);
        if (cls == 0) return refuse(error);
        const uint32_t before = output->produced;
        const int32_t result = append_field(text + from, old_length - from, cls, output, settings, error);
        if (result < 0) return result;
        flags |= result;
        new_length = static_cast<uint16_t>(previous_new_length + (output->produced - before));
      }
    } else {
      int32_t result = blank_after_odd();
      if (result < 0) return result;
      const uint32_t new_offset = units ? position() / 2 : position();
      if (new_offset > 0xFFFF) return refuse(error, overflow_code(settings));
      store16(ref.offset_field, static_cast<uint16_t>(new_offset), native);
      previous_new_offset = static_cast<uint16_t>(new_offset);
      const uint32_t before = output->produced;
      result = convert_text(text, room, ref.type, old_length, output, settings, context, error);
      if (result < 0) return result;
      flags |= result;
      new_length = static_cast<uint16_t>(output->produced - before);
    }
    // A structured text has its layout's fixed size, and the entry's length
    // stays the field's own (a bar code field's data length, say); only a
    // plain text's length is the text's.
    if (!structured(ref.type)) {
      store16(ref.length_field, new_length, native);
      if (new_length != old_length) flags |= kTextLengthChanged;
    }
    have_previous = true;
    previous_offset = old_offset;
    previous_old_length = old_length;
    previous_new_length = new_length;
    previous_type = ref.type;
  }
  const int32_t result = blank_after_odd();
  if (result < 0) return result;
  return flags;
}

}  // namespace formdefs
