// Records each followed by a text whose length the record gives (sections
// 22 and 38 to 62). Once a text changes length, every record from there on
// is re-measured: its text area is the converted text's effective length
// widened by the section's rule, and its length fields say so. References
// that sections 37, 55 and 56 hold to moved records follow them.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "forms/engine/formdefs/sections/converted_text.h"
#include "forms/engine/formdefs/sections/lists.h"

namespace formdefs {
namespace {

// Where a record keeps its text length.
enum class Length { kSection22, kByte0, kAt2, kAt8, kAt0Less4, kAt0 };
// How an effective text length widens to the text area.
enum class Widening { kEvenPlus2, kQuadPlus4, kTwoOverQuad };

// What distinguishes one section of this family from another; fcwalktextrecs does the rest of the
// work the same way for all of them, apart from a few rules for section 22.
struct TextRecordSection {
  int32_t layout;     // the section's first layout
  bool section_head;  // a head of that layout comes first, records use the next
  Length length;
  Widening widening;
};

// A section that is not listed yields no shape, and fcwalktextrecs then refuses it.
std::optional<TextRecordSection> text_record_section(uint8_t section) {
  switch (section) {
    case 22: return TextRecordSection{46, false, Length::kSection22, Widening::kEvenPlus2};
    case 38: return TextRecordSection{99, false, Length::kByte0, Widening::kEvenPlus2};
    case 39: return TextRecordSection{101, false, Length::kByte0, Widening::kEvenPlus2};
    case 41: return TextRecordSection{105, true, Length::kAt2, Widening::kQuadPlus4};
    case 46: return TextRecordSection{119, true, Length::kAt2, Widening::kQuadPlus4};
    case 43: return TextRecordSection{110, true, Length::kAt8, Widening::kTwoOverQuad};
    case 44: return TextRecordSection{113, true, Length::kAt8, Widening::kTwoOverQuad};
    case 45: return TextRecordSection{116, true, Length::kAt8, Widening::kTwoOverQuad};
    case 48: return TextRecordSection{124, true, Length::kAt8, Widening::kTwoOverQuad};
    case 50: return TextRecordSection{129, true, Length::kAt8, Widening::kTwoOverQuad};
    case 51: return TextRecordSection{132, true, Length::kAt8, Widening::kTwoOverQuad};
    case 52: return TextRecordSection{135, true, Length::kAt8, Widening::kTwoOverQuad};
    case 47: return TextRecordSection{122, false, Length::kAt0Less4, Widening::kQuadPlus4};
    case 49: return TextRecordSection{127, false, Length::kAt0Less4, Widening::kQuadPlus4};
    case 53: return TextRecordSection{138, false, Length::kAt0Less4, Widening::kQuadPlus4};
    case 54: return TextRecordSection{140, false, Length::kAt0Less4, Widening::kQuadPlus4};
    case 58: return TextRecordSection{148, false, Length::kAt0Less4, Widening::kQuadPlus4};
    case 62: return TextRecordSection{155, false, Length::kAt0Less4, Widening::kQuadPlus4};
    case 57: return TextRecordSection{146, false, Length::kAt0, Widening::kQuadPlus4};
    default: return std::nullopt;
  }
}

uint32_t widen(uint32_t l, Widening widening) {
  switch (widening) {
    // Lengths 5 and 6 both become 8.
    case Widening::kEvenPlus2: return l + l % 2 + 2;
    // Goes to the next multiple of four even from an exact one: 5 becomes 8 and 8 becomes 12.
    case Widening::kQuadPlus4: return (l & ~3u) + 4;
    case Widening::kTwoOverQuad: {
      // The result is two more than a multiple of four: 4 and 5 become 6, 6 and 7 become 10.
      static constexpr uint32_t kAdd[4] = {2, 1, 4, 3};
      return l + kAdd[l % 4];
    }
  }
  return l;
}

// The text length the input record gives; none when it is negative.
std::optional<uint32_t> text_length(const uint8_t* record, Length rule, uint8_t native) {
  int32_t value = 0;
  switch (rule) {
    // Bit 7 of byte 1 selects the int16 at 2 over the single byte 0. Both count four bytes beyond
    // the text, hence the subtraction.
    case Length::kSection22: value = (record[1] & 0x80) ? load16(record + 2, native) - 4 : record[0] - 4; break;
    case Length::kByte0: value = record[0] - 4; break;
    case Length::kAt2: value = load16(record + 2, native); break;
    case Length::kAt8: value = load16(record + 8, native); break;
    case Length::kAt0Less4: value = load16(record, native) - 4; break;
    case Length::kAt0: value = load16(record, native); break;
  }
  // A stored length of 3 under a rule that subtracts 4 gives -1. Without this test the cast would
  // turn it into a huge unsigned length.
  if (value < 0) return std::nullopt;
  return static_cast<uint32_t>(value);
}

// Writes the text area into the converted record's length fields; `shift`
// is how much the record's fields before them grew.
bool rewrite_lengths(uint8_t* record, Length rule, uint32_t area, int32_t shift, uint8_t native) {
  // Fails rather than storing a truncated length. `at` is the field's place in an unchanged
  // record, so with a shift of 2 the field at 8 is written at 10.
  const auto put16 = [&](int32_t at, uint32_t value) {
    if (value > 0xFFFF || at + shift < 0) return false;
    store16(record + at + shift, static_cast<uint16_t>(value), native);
    return true;
  };
  switch (rule) {
    case Length::kSection22:
      if (area + 4 > 0xFF) return false;
      record[0] = static_cast<uint8_t>(area + 4);
      return (record[1] & 0x80) ? put16(2, area + 4) : true;
    case Length::kByte0:
      // Byte 0 holds the area plus 4, so an area above 251 cannot be expressed.
      if (area + 4 > 0xFF) return false;
      record[0] = static_cast<uint8_t>(area + 4);
      return true;
    case Length::kAt2: return put16(2, area);
    case Length::kAt8: return put16(8, area);
    case Length::kAt0Less4: return put16(0, area + 4);
    case Length::kAt0: return put16(0, area);
  }
  return false;
}

// The references to records of `section`: in which section, after how many
// head bytes, in entries of what size, at which field; flagged ones hold
// the offset in 2-byte units with bit 15 set.
struct ReferenceSite {
  int section;
  uint32_t head;
  uint32_t entry;
  uint32_t field;
  bool flagged;
};

// Sections without a site have no references to follow, and move_references returns at once for
// them.
std::optional<ReferenceSite> reference_site(uint8_t section) {
  switch (section) {
    case 38: return ReferenceSite{37, 0, 16, 4, false};
    case 39: return ReferenceSite{37, 0, 16, 6, false};
    case 47: return ReferenceSite{37, 0, 16, 14, true};
    case 49: return ReferenceSite{37, 0, 16, 12, true};
    case 53: case 62: return ReferenceSite{37, 0, 16, 8, true};
    case 54: return ReferenceSite{37, 0, 16, 10, true};
    case 57: return ReferenceSite{56, 48, 24, 6, false};
    case 58: return ReferenceSite{55, 16, 16, 6, true};
    default: return std::nullopt;
  }
}

using Moves = std::vector<std::pair<uint32_t, uint32_t>>;  // old offset, new offset; ascending

void move_references(uint8_t section, const Moves& moves, FormDefContext* context, uint8_t native) {
  const std::optional<ReferenceSite> site = reference_site(section);
  if (!site || moves.empty()) return;
  // Works on the converted section, so the section holding the references has to be in the output
  // before the records it points to are walked. If it has no data, nothing is updated.
  const SectionEntry& entry = context->entries[kOutputEntryBase + site->section];
  if (entry.data == nullptr) return;
  for (uint32_t at = site->head; at + site->entry <= entry.length; at += site->entry) {
    uint8_t* field = entry.data + at + site->field;
    const uint16_t value = load16(field, native);
    // Without bit 15 the value is not an offset and stays as it is.
    if (site->flagged && !(value & 0x8000)) continue;
    // A flagged 0x8010 means offset 32. If that record moved to 40, the field becomes 0x8014.
    const uint32_t offset = site->flagged ? (value & 0x7FFFu) * 2 : value;
    // The binary search relies on `moves` being ascending, which holds because records are entered
    // in input order. The 0 makes the key sort no later than the entry with the same old offset.
    const auto found = std::lower_bound(moves.begin(), moves.end(), std::make_pair(offset, 0u));
    // An offset that is not the old start of a moved record is left unchanged.
    if (found == moves.end() || found->first != offset) continue;
    const uint32_t moved = found->second;
    if (site->flagged) {
      // fcwalktextrecs refuses a section above 0xFFFF bytes before calling this, so its offsets
      // fit once halved.
      if (moved / 2 > 0x7FFF) continue;
      store16(field, static_cast<uint16_t>(0x8000 | moved / 2), native);
    } else if (moved <= 0xFFFF) {
      store16(field, static_cast<uint16_t>(moved), native);
    }
  }
}

}  // namespace

// Writes an optional head and then, for each record, the converted fields and the converted text.
// Lengths are patched into the record after its text has been measured, and references in other
// sections are updated last, when the new places of all records are known.
int32_t fcwalktextrecs(const uint8_t* input, uint32_t length, WalkOutput* output, ConvSettings* settings,
                       FormDefContext* context, FormDefError* error) {
  const std::optional<TextRecordSection> shape = text_record_section(settings->section);
  if (!shape) return refuse(error);
  const uint8_t in_native = input_native(settings);
  const uint8_t out_native = settings->native_values;
  const uint32_t start = output->produced;
  int32_t flags = 0;
  uint32_t at = 0;
  int32_t layout = shape->layout;
  if (shape->section_head) {
    flags = fcwalkarray(input, length, output, layout, 1, settings, context, error);
    if (flags < 0) return flags;
    // Input and output positions are tracked apart from here on: `at` advances by the input sizes,
    // while the output may already have grown in the head.
    at = context->layouts[layout].size;
    ++layout;
  }
  const uint32_t record_size = context->layouts[layout].size;
  bool remeasure = false;
  Moves moves;
  while (at < length) {
    if (record_size > length - at) return refuse(error);
    const uint8_t* record_in = input + at;
    const std::optional<uint32_t> text = text_length(record_in, shape->length, in_native);
    // Both size checks subtract from what is left instead of adding to `at`, so a large length
    // cannot wrap past them.
    if (!text || *text > length - at - record_size) return refuse(error);
    const uint32_t record_out = output->produced;
    // Only records whose place changed are entered, so `moves` stays empty when the sizes are all
    // kept.
    if (record_out - start != at) moves.emplace_back(at, record_out - start);
    int32_t result = fcwalkarray(record_in, length - at, output, layout, 1, settings, context, error);
    if (result < 0) return result;
    flags |= result;
    const int32_t shift = static_cast<int32_t>(output->produced - record_out) - static_cast<int32_t>(record_size);
    // In section 22, bit 6 of byte 1 tells mixed text from plain; the other sections are converted
    // as mixed.
    const uint16_t cls = settings->section == 22 && !(record_in[1] & 0x40) ? kAlnum : kMixed;
    SideText side;
    result = convert_aside(record_in + record_size, *text, cls, &side, settings, error);
    if (result < 0) return result;
    flags |= result;
    // Stays set for the rest of the section, so later records are re-measured even if their own
    // text keeps its length. Before that, the text is written as converted and the length fields
    // are not touched.
    if (side.length != *text) remeasure = true;
    uint32_t area = side.length;
    if (remeasure) {
      uint32_t l = fctextlen(side.bytes.data(), settings, side.length);
      // Section 22 has a minimum of 8: an effective length of 5 is raised to 8 and widened to 10.
      if (settings->section == 22) l = std::max(l, 8u);
      area = widen(l, shape->widening);
      // The gap is zeroed so that no leftover bytes of the buffer reach the output. The area can
      // also be smaller than the converted text: 12 bytes with an effective length of 5 give 8
      // under kQuadPlus4, and the tail is dropped.
      if (area > side.length) std::fill(side.bytes.begin() + side.length, side.bytes.begin() + std::min<size_t>(area, side.bytes.size()), 0);
      if (area > side.bytes.size()) return refuse(error, overflow_code(settings));
      if (!rewrite_lengths(output->data + record_out, shape->length, area, shift, out_native)) {
        return refuse(error, overflow_code(settings));
      }
    }
    result = append(output, side.bytes.data(), area, settings, error);
    if (result < 0) return result;
    at += record_size + *text;
  }
  const uint32_t total = output->produced - start;
  if (total > 0xFFFF) return refuse(error, overflow_code(settings));
  // The head's first int16 is the size of the whole section, so it can be set only after the last
  // record.
  if (shape->section_head && total != length) store16(output->data + start, static_cast<uint16_t>(total), out_native);
  move_references(settings->section, moves, context, out_native);
  return flags;
}

}  // namespace formdefs
