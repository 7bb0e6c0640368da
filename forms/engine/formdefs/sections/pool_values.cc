// Sections 15 and 19: values addressed from attribute records (and, for
// section 15, from section 13 records), each converted once.
#include <algorithm>

#include "forms/engine/formdefs/sections/converted_text.h"
#include "forms/engine/formdefs/sections/pool_references.h"
#include "forms/engine/formdefs/sections/text_fitting.h"

namespace formdefs {
namespace {

// Gathers the fields that hold offsets into sections 15 and 19, then rebuilds those sections value
// by value and points the fields at the new positions. Each section has a collector that fills the
// PoolWork table and a converter that sorts it and gives place_sorted a lambda that writes one
// value. The collector has to run first, and the converted records have to stay where they are
// until the converter is done, because the table holds raw pointers into them. Section 15 builds
// its elements in a side buffer, while section 19 writes straight to the output and fills in each
// head afterwards.
constexpr uint32_t kUnitPoolLimit = 655356;

// The text class of a value by its item type; 0 for types a pool refuses.
uint16_t value_class(uint8_t type, bool extra) {
  // The low four bits alone choose, so 0x14 counts as 4. With `extra` set, type 1 gives kAlnum
  // instead of kZoned.
  switch (type & 0x0F) {
    case 1: return extra ? kAlnum : kZoned;
    case 2: return kAlnum;
    case 3: return kNational;
    case 4: case 14: return kMixed;
    default: return 0;
  }
}

// Keeps the next element at an even distance from the section's start: an element of 7 bytes is
// followed by one zero byte, one of 8 by none. A failure of append_fill is passed on to the
// caller.
int32_t pad_odd(WalkOutput* output, uint32_t element, const ConvSettings* settings, FormDefError* error) {
  return element % 2 != 0 ? append_fill(output, 0x00, 1, settings, error) : 0;
}

// One declared-width element of section 15: `width` from the length field.
int32_t declared_element(const uint8_t* at, uint32_t room, uint16_t cls, uint32_t width, WalkOutput* output,
                         ConvSettings* settings, FormDefContext* context, FormDefError* error, int32_t* flags) {
  const bool without_prefix = (header_byte(context, 29) & 0x08) != 0;
  const uint8_t target = target_kind(settings);
  const uint8_t* text = at;
  uint32_t text_width = width;
  uint32_t fitted = width;
  // The declared width of a mixed element includes its prefix. With width 20 and prefix 7, 7 bytes
  // are converted and the result may fill 18.
  if (cls == kMixed && !without_prefix) {
    uint16_t prefix = 0;
    // A width below 2 is refused because `width - 2` would wrap to a huge unsigned value; the
    // failed read likewise stops the function before `room` is reduced.
    if (!SectionBytes{at, room}.int16(0, input_native(settings), &prefix) || width < 2) return refuse(error);
    text = at + 2;
    text_width = prefix;
    fitted = width - 2;
    room -= 2;
  }
  if (text_width > room) return refuse(error);
  // The element is built in the side buffer of one text's capacity.
  if (fitted > kTextCapacity) return refuse(error, overflow_code(settings));
  SideText side;
  const int32_t result = convert_aside(text, text_width, cls, &side, settings, error);
  if (result < 0) return result;
  *flags |= result;
  // Counts the bytes of real text, not the blanks. With `fitted` 18, a converted text of 7 bytes
  // gives 7 and 11 blanks; a longer text whose cut leaves one blank gives 17. Either way 18 bytes
  // are written.
  uint32_t in_use = side.length;
  if (side.length > fitted) {
    in_use = fitted - fit_text(side.bytes.data(), side.length, fitted, target);
    *flags |= kPool15Cut;
  } else {
    fill_blanks(side.bytes.data() + side.length, fitted - side.length, target);
  }
  uint32_t element = fitted;
  if (!without_prefix) {
    uint8_t prefix[2];
    store16(prefix, static_cast<uint16_t>(in_use), settings->native_values);
    if (int32_t r = append(output, prefix, 2, settings, error); r < 0) return r;
    element += 2;
  }
  if (int32_t r = append(output, side.bytes.data(), fitted, settings, error); r < 0) return r;
  return pad_odd(output, element, settings, error);
}

// One length-prefixed element of section 15, at most `limit` + 2 bytes.
int32_t prefixed_element(const uint8_t* at, uint32_t room, uint16_t cls, uint32_t limit, WalkOutput* output,
                         ConvSettings* settings, FormDefError* error, int32_t* flags) {
  uint16_t text_length = 0;
  // The read is tested first, so `room - 2` is evaluated just when the prefix was there and cannot
  // wrap.
  if (!SectionBytes{at, room}.int16(0, input_native(settings), &text_length) || text_length > room - 2) {
    return refuse(error);
  }
  SideText side;
  // National text is converted as kMixed here, whereas declared_element passes its class on
  // unchanged.
  const int32_t result = convert_aside(at + 2, text_length, cls == kNational ? kMixed : cls, &side, settings, error);
  if (result < 0) return result;
  *flags |= result;
  uint32_t kept = side.length;
  const uint32_t width = limit >= 2 ? limit - 2 : 0;
  if (side.length > width) {
    fit_text(side.bytes.data(), side.length, width, target_kind(settings));
    kept = width;
    *flags |= kPool15Cut;
  }
  uint8_t prefix[2];
  store16(prefix, static_cast<uint16_t>(kept), settings->native_values);
  if (int32_t r = append(output, prefix, 2, settings, error); r < 0) return r;
  // The kept bytes follow without blanks up to the limit, so elements differ in size: a kept text
  // of 5 bytes takes 2 + 5 bytes and one zero byte from pad_odd.
  if (int32_t r = append(output, side.bytes.data(), kept, settings, error); r < 0) return r;
  return pad_odd(output, kept + 2, settings, error);
}

}  // namespace

// Collects from two places: the attributes that the items use, and the section 13 records. The
// return value is the count over both. The input and output arguments are not used, since the
// references are found in sections already converted.
int32_t fccollectpool15(const uint8_t*, uint32_t, WalkOutput*, ConvSettings* settings, FormDefContext* context,
                        FormDefError* error, PoolWork* work) {
  const OutputSection attributes = output_section(context, 14);
  const bool prefixing = (header_byte(context, 28) & 0x40) != 0;
  bool full = false;
  for_each_item(settings, context, work, [&](const ItemEntry& item) {
    if (item.addresses_text) return;
    // Asking for 8 bytes covers flag bytes 2 and 3 as well as the int16 at 6, which the converter
    // rewrites later through the stored pointer.
    uint8_t* attribute = attributes.at(item.attribute, 8);
    if (attribute == nullptr || !(attribute[2] & 0x80)) return;
    // The offset lies in the attribute but the length in the item's entry, so one attribute can be
    // referenced with different lengths. An element counts as prefixed when header byte 28 and
    // attribute byte 2 both have bit 6 set.
    const PoolReference ref{attribute + 6, item.entry + 10, item.type,
                            static_cast<uint8_t>(prefixing && (attribute[2] & 0x40)),
                            static_cast<uint8_t>((attribute[3] & 0x80) != 0), 1};
    // The lambda returns nothing, so a full table is noted here and refused after both scans.
    if (!add_reference(work, ref)) full = true;
  });
  // Section 13 records of length 20, 24 and 28 with byte 17 bit 7.
  const OutputSection records = output_section(context, 13);
  // These records have no item type, so one is supplied: value_class turns 4 into kMixed and 2
  // into kAlnum.
  const uint8_t type = (settings->version & 0x80) ? 4 : 2;
  for (uint32_t at = 0; uint8_t* record = records.at(at, 1); at += record[0]) {
    const uint8_t size = record[0];
    // Byte 0 is the record's own length and the step to the next one. Zero would keep the loop in
    // place for ever, 0xFF ends the list, and a record reaching past the section is not read.
    if (size == 0xFF || size == 0 || records.at(at, size) == nullptr) break;
    if ((size == 20 || size == 24 || size == 28) && (record[17] & 0x80)) {
      // The offset is at 18 in the 20-byte record and at 20 in the two longer ones; the length is
      // at 14 in all three.
      const PoolReference ref{record + (size == 20 ? 18 : 20), record + 14, type, 0, 0, 1};
      if (!add_reference(work, ref)) full = true;
    }
  }
  if (full) return refuse(error);
  return static_cast<int32_t>(work->count);
}

int32_t fcconvpool15(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                     FormDefContext* context, FormDefError* error, PoolWork* work) {
  const uint8_t native = settings->native_values;
  sort_references(work, native, false);
  const uint32_t start = output->produced;
  const bool units = unit_mode(context);
  int32_t flags = 0;
  const int32_t placed = place_sorted(work, native, Sharing::kSameOffset, [&](const PoolReference& ref, uint16_t offset) {
    const uint16_t cls = value_class(ref.type, ref.extra);
    // Refusing an offset at or past the end means `length - offset` below is at least 1 and cannot
    // wrap.
    if (cls == 0 || offset >= length) return refuse(error);
    const uint32_t position = output->produced - start;
    const uint32_t width = load16(ref.length_field, native);
    // The position goes into an int16, so an element that would start beyond 0xFFFF cannot be
    // addressed.
    if (position > 0xFFFF) return refuse(error, overflow_code(settings));
    if (units && position + 2 * width + 4 > kUnitPoolLimit) return refuse(error, overflow_code(settings));
    // `offset` is already a separate value, so the field can be overwritten before the element is
    // read from the old position.
    store16(ref.offset_field, static_cast<uint16_t>(position), native);
    return ref.prefixed
               ? prefixed_element(input + offset, length - offset, cls, width, output, settings, error, &flags)
               : declared_element(input + offset, length - offset, cls, width, output, settings, context, error,
                                  &flags);
  });
  // Warnings such as kPool15Cut come back through `flags`, because the element helpers return the
  // result of their last append.
  return placed < 0 ? placed : flags | placed;
}

// Follows two steps for each item: its attribute, then the section 18 record whose offset the
// attribute holds at 14. One record can yield up to three references, which share the item's type
// and length field.
int32_t fccollectpool19(const uint8_t*, uint32_t, WalkOutput*, ConvSettings* settings, FormDefContext* context,
                        FormDefError* error, PoolWork* work) {
  const uint8_t native = settings->native_values;
  const OutputSection attributes = output_section(context, 14);
  const OutputSection values = output_section(context, 18);
  bool full = false;
  for_each_item(settings, context, work, [&](const ItemEntry& item) {
    if (item.addresses_text) return;
    uint8_t* attribute = attributes.at(item.attribute, 16);
    if (attribute == nullptr || !(attribute[2] & 0x10)) return;
    uint8_t* record = values.at(load16(attribute + 14, native), 14);
    if (record == nullptr) return;
    const uint16_t value_flags = load16(record + 2, native);
    const uint8_t extra = (attribute[3] & 0x80) != 0;
    // Flag bit, offset field and element count of each possible value. Only the first takes its
    // count from the record, in byte 6. A count of 0 still has its offset rewritten, but the
    // converter writes no element for it.
    const struct { uint16_t bit; uint32_t field; uint8_t repeat; } fields[] = {
        {0x4000, 8, record[6]}, {0x2000, 10, 1}, {0x1000, 12, 1}};
    for (const auto& f : fields) {
      if ((value_flags & f.bit) && !add_reference(work, {record + f.field, item.entry + 10, item.type, 0, extra, f.repeat})) {
        full = true;
      }
    }
  });
  if (full) return refuse(error);
  return static_cast<int32_t>(work->count);
}

int32_t fcconvpool19(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                     FormDefContext*, FormDefError* error, PoolWork* work) {
  const uint8_t native = settings->native_values;
  sort_references(work, native, false);
  const uint32_t start = output->produced;
  // Sharing goes by field here, not by offset as in section 15. Items that use the same attribute
  // lead to the same fields.
  return place_sorted(work, native, Sharing::kSameField, [&](const PoolReference& ref, uint16_t offset) -> int32_t {
    const uint8_t kind = ref.type & 0x0F;
    if (kind != 1 && kind != 2) return refuse(error);
    const uint32_t position = output->produced - start;
    if (position > 0xFFFF) return refuse(error, overflow_code(settings));
    uint32_t at = offset;
    store16(ref.offset_field, static_cast<uint16_t>(position), native);
    int32_t flags = 0;
    for (uint32_t e = 0; e < ref.repeat; ++e) {
      // A 2-byte head whose byte 0 is the element's length, then the value.
      if (at + 2 > length || input[at] < 2) return refuse(error);
      const bool zoned = kind == 1;
      // Zoned elements take their length from the item's length field, the others from the head: a
      // head byte of 9 means 7 bytes of text. The check above keeps that subtraction from going
      // below zero.
      const uint32_t text_length = zoned ? load16(ref.length_field, native) : input[at] - 2u;
      const uint32_t padded = text_length + (zoned && text_length % 2 != 0 ? 1 : 0);
      if (text_length > length - at - 2) return refuse(error);
      // The converted length is not known yet, so two zero bytes hold the place of the head and
      // their position is kept for filling them in.
      const uint32_t head = output->produced;
      if (int32_t r = append_fill(output, 0, 2, settings, error); r < 0) return r;
      const int32_t result = append_field(input + at + 2, text_length, zoned ? kZoned : kAlnum, output, settings, error);
      if (result < 0) return result;
      flags |= result;
      const uint32_t converted = output->produced - head - 2;
      // The head's length is one byte and counts the head itself, so 253 converted bytes are the
      // most an element can have.
      if (converted + 2 > 0xFF) return refuse(error);
      output->data[head] = static_cast<uint8_t>(converted + 2);
      output->data[head + 1] = 0;
      // The pad byte is left out of the head's length: 5 zoned bytes give a head of 7 and occupy 8
      // bytes.
      if (zoned && converted % 2 != 0) {
        if (int32_t r = append_fill(output, 0, 1, settings, error); r < 0) return r;
      }
      // A zoned text of 5 bytes moves on by 2 + 6. The minimum lets the last element of the
      // section lack its pad byte.
      at += zoned ? 2 + std::min<uint32_t>(padded, length - at - 2) : input[at];
    }
    return flags;
  });
}

}  // namespace formdefs
