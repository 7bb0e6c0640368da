// The conversion driver. Each section is trimmed of its padding, converted
// into the conversion buffer by the converter of its kind (or copied),
// padded again on its absolute output position, checked against the size
// limit and placed in the output blocks; the header then gets the new
// offsets, lengths, total, code kind and summary values.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/engine/formdefs/driver/conversion_driver.h"
#include "forms/engine/formdefs/fields/field_conversion.h"
#include "forms/engine/formdefs/fields/section_access.h"
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {
namespace {

// Runs one conversion in a fixed order: the header first, then sections 1 upward, then the
// corrections that need final offsets. A Driver carries the state of the call; its total is both
// the length written so far and the offset of the next section, so sections depend on being
// handled in ascending order. They share one conversion buffer, which place copies out and zeroes
// before the next use. Once the sections stand, item references are moved, the summary is taken
// from the moved list and the header is rewritten. Failure codes travel up to fcconvert, where
// Driver::fail releases the work areas.
constexpr uint32_t kConversionBufferSize = 131072;
// Room the converters leave for the section's padding (up to 255 bytes)
// and its class alignment (up to 3).
constexpr uint32_t kPaddingRoom = 260;
constexpr uint16_t kBothIntegers = 0x1800;
// Clears bit 0x0400 of the type mask, applied when source and target share one number form.
constexpr uint16_t kNoZoned = 0xFBFF;
constexpr uint16_t kHeaderTypes = 0x3800;
constexpr uint32_t kClass16SortEntries = 1142;
constexpr uint32_t kLimitUnit = 32768;
constexpr uint32_t kSection12Extra = 19980;
constexpr uint32_t kLongestEntry = 0xFFFF;
constexpr int32_t kOutputSide = 1;
constexpr uint32_t kItemEntrySize = 16;
constexpr uint16_t kListEnd = 0xFFFF;

bool class16(const ConvSettings* settings) {
  return settings->definition_class == 16 || settings->definition_class == 17;
}

// The driver's state of one call.
struct Driver {
  ConvSettings* settings;
  FormDefContext* context;
  FormDefError* error;
  uint16_t mask = 0;
  DriverWorkAreas areas{};
  PoolWork pool{};
  // An old offset of 0 means the section is absent; the loops below skip it.
  uint32_t old_offsets[kSectionCount] = {};
  uint32_t new_offsets[kSectionCount] = {};
  uint8_t class_alignment[kSectionCount] = {};
  bool marked[kSectionCount] = {};
  // Absolute output length so far, padding and class alignment included.
  uint32_t total = 0;
  int32_t flags = 0;

  // Releases the work areas, so callers only have to return the result. The code is recorded
  // unless the error already holds it, which keeps a failure noted deeper down from being recorded
  // twice.
  int32_t fail(int32_t code) {
    fcfreework(&areas, kFreeAllWork);
    if (error != nullptr && error->last_result != code) record_error(error, code);
    return code;
  }
  uint8_t* buffer() { return areas.conversion_buffer.pointer; }
  int variant() const { return variant_bit(context); }
};

// Places `length` bytes of the conversion buffer as output section j,
// adding an output block when none has room.
int32_t place(Driver& d, int j, uint32_t length, uint32_t aligned) {
  SectionEntry& entry = d.context->entries[kOutputEntryBase + j];
  // While room is sought the entry holds the full length, class alignment included, because that
  // many bytes are copied below.
  entry.length = static_cast<uint16_t>(length);
  if (fcplacesection(d.context, kOutputSide, j) != 0) {
    if (int32_t code = fcnewoutblock(d.context, d.error); code != 0) return code;
    if (fcplacesection(d.context, kOutputSide, j) != 0) {
      record_error(d.error, kNoMemory);
      return kNoMemory;
    }
  }
  std::memcpy(entry.data, d.buffer(), length);
  // From here the entry excludes the class alignment: 36 bytes placed with 3 of alignment leave
  // 33. rewrite_header adds the 3 back later.
  entry.length = static_cast<uint16_t>(length - aligned);
  // Zeroed so that no bytes of this section can show through in the next one.
  std::memset(d.buffer(), 0, length);
  return 0;
}

// Takes the header from header_block, already converted, when only sections are wanted; otherwise
// walks the input's section 0, or copies it when no header type is left in the mask. A missing or
// empty source gives kInvalidRequest, which Driver::fail records.
int32_t place_header(Driver& d, MemBlock* header_block) {
  ConvSettings* s = d.settings;
  uint32_t length = 0;
  if (s->parts == kSectionsOnly) {
    if (header_block == nullptr || header_block->pointer == nullptr || header_block->size > kConversionBufferSize)
      return kInvalidRequest;
    length = header_block->size;
    std::memcpy(d.buffer(), header_block->pointer, length);
  } else {
    const SectionEntry& input = d.context->entries[0];
    if (input.data == nullptr || input.length == 0) return kInvalidRequest;
    s->section = 0;
    s->type_mask = kHeaderTypes & d.mask;
    if (s->type_mask != 0) {
      WalkOutput output{d.buffer(), kConversionBufferSize, 0};
      const int32_t result = fcwalkvariant(input.data, input.length, &output, s, d.context, d.error);
      if (result < 0) return result;
      d.flags |= result;
      length = output.produced;
    } else {
      std::memcpy(d.buffer(), input.data, input.length);
      length = input.length;
    }
  }
  if (int32_t code = fcnewoutblock(d.context, d.error); code != 0) return code;
  if (int32_t code = place(d, 0, length, 0); code != 0) return code;
  // Freed only once the header is placed; on an earlier return the block is left as it was.
  if (s->parts == kSectionsOnly) fcfreeblock(header_block);
  // The header's length is the offset of the first section present.
  d.total = length;
  return 0;
}

// The input of section j: its entry, joined by the overflow entry when that
// continues it right behind it.
uint32_t input_length(const Driver& d, int j) {
  const SectionEntry& input = d.context->entries[j];
  if (input.data == nullptr) return 0;
  const int overflow = kFillerSection + d.variant();
  const SectionEntry& more = d.context->entries[overflow];
  if (j != overflow && overflow_owner(d.context, overflow) == j && more.data == input.data + input.length)
    return uint32_t{input.length} + more.length;
  return input.length;
}

// The input length without its padding.
uint32_t trimmed_length(const Driver& d, int j, const SectionEntry& input) {
  uint32_t length = input_length(d, j);
  const int bit = d.variant();
  // These sections lose exactly their last two bytes instead of being scanned for 0xFF; fewer than
  // two bytes count as empty.
  if (j == 7 || j == 9 || j == 65 + bit || j == 67 + bit) return length >= 2 ? length - 2 : 0;
  if (j == 2 || j == 33) return length;
  uint32_t kept = length;
  while (kept > 0 && input.data[kept - 1] == 0xFF) --kept;
  // A single trailing 0xFF is taken as data, two or more as padding: 10 bytes ending in one 0xFF
  // stay 10, ending in three they become 7.
  return length - kept == 1 ? length : kept;
}

// The skip settings are tested first and so win over the mask. Section 6, section 12 and, with the
// PMD layout, section 13 are converted even when no type bit is left.
bool converted(const Driver& d, int j) {
  const ConvSettings* s = d.settings;
  if (j == 25 && s->skip_section25) return false;
  if (j == 26 && s->skip_section26) return false;
  return s->type_mask != 0 || j == 6 || j == 12 || (j == 13 && pmd_file(s));
}

// The input copied unchanged; sections 12, 23 and 24 get their record
// terminator back, an odd section 10 its last byte.
uint32_t copy_section(Driver& d, int j, const SectionEntry& input, uint32_t length) {
  if (length > 0) std::memcpy(d.buffer(), input.data, length);
  uint32_t extra = 0;
  if (j == 12 || j == 23 || j == 24) extra = 2;
  if (j == 10 && length % 2 != 0) extra = 1;
  const uint32_t available = input_length(d, j);
  for (uint32_t n = 0; n < extra; ++n) {
    // Trimming may have removed these bytes, so they are read from the untrimmed input where it
    // reaches that far and are 0xFF beyond it. A section 10 trimmed from 10 to 7 bytes gets byte 7
    // back and ends at 8.
    const uint32_t at = length + n;
    d.buffer()[at] = at < available ? input.data[at] : 0xFF;
  }
  return length + extra;
}

// The section size limit: -253 on a read, -353 on a write.
int32_t check_limit(Driver& d, int j, uint32_t length) {
  const int bit = d.variant();
  // These sections are bound only by what a 16-bit entry length can hold.
  if (j == 64 + bit || j == 65 + bit || j == 66 + bit) return length > kLongestEntry ? overflow_code(d.settings) : 0;
  const uint32_t unit = (header_byte(d.context, kHeaderDirectoryFlags) & 1) != 0 ? 2 : 1;
  uint32_t limit = unit * kLimitUnit + (j == 12 ? kSection12Extra : 0);
  // With unit 1 the limit is 32768, or 52748 for section 12; with unit 2 the doubled value is cut
  // to 65535.
  if (length > std::min(limit, kLongestEntry)) return overflow_code(d.settings);
  if (j == 11 && unit == 1) {
    // With unit 1 the header and sections 1 to 11 must also fit in 32768 bytes together. Section
    // 11 is not placed yet, so its length starts the sum.
    uint32_t sum = length;
    for (int k = 0; k <= 10; ++k) sum += d.context->entries[kOutputEntryBase + k].length;
    if (sum > kLimitUnit) return overflow_code(d.settings);
  }
  return 0;
}

// Converts, pads, checks and places one section, then advances the total. The section number, type
// mask and start alignment are handed to the converters through the settings, so they must be set
// before the call.
int32_t convert_one(Driver& d, int j) {
  ConvSettings* s = d.settings;
  const SectionDirEntry& dir = d.context->directory[j];
  const SectionEntry input = d.context->entries[j];
  // Set before converting because the pool work area points at this array.
  d.new_offsets[j] = d.total;
  uint32_t length = 0;
  bool was_converted = false;
  s->section = static_cast<uint8_t>(j);
  s->type_mask = dir.type_mask & d.mask;
  if (dir.conversion == 10) {
    // A filler: 0xFF up to the next multiple of 256.
    length = 0;
  } else {
    const uint32_t in = trimmed_length(d, j, input);
    if (converted(d, j)) {
      was_converted = true;
      if (dir.conversion == 4 || dir.conversion == 14 || dir.conversion == 17 || dir.conversion == 18)
        s->start_alignment = static_cast<uint8_t>(d.total % 4);
      // Kinds 1 and 13 have nothing to walk on empty input; the section still goes on to padding
      // and placement with length 0.
      if (!((dir.conversion == 1 || dir.conversion == 13) && in == 0)) {
        WalkOutput output{d.buffer(), kConversionBufferSize - kPaddingRoom, 0};
        const int32_t result = convert_section_kind(dir.conversion, input.data, in, &output, s, d.context, d.error,
                                                    &d.pool);
        if (result < 0) return result;
        d.flags |= result;
        length = output.produced;
      }
    } else {
      length = copy_section(d, j, input, in);
    }
  }
  uint32_t kind = dir.conversion == 10 ? 3 : dir.alignment;
  // For class 16 and 17 the directory's alignment kind is overridden for these sections, but not
  // when they were merely copied.
  if (was_converted && class16(s) && (j == 15 || j == 19 || j == 21 || j == 30 || j == 31)) kind = 1;
  // The absolute output position is passed, not the section length, so the padding depends on
  // where the section ends in the whole image. fcpad leaves its count in output_length.
  if (int32_t code = fcpad(d.buffer() + length, d.total + length, kind, s); code != 0) return refuse(d.error, code);
  length += s->output_length;
  uint32_t aligned = 0;
  if (d.marked[j]) {
    // With total 1000 and length 33 the end is 1033, so 3 bytes bring it to 1036; an end already
    // on a multiple of 4 adds none.
    aligned = (4 - (d.total + length) % 4) % 4;
    std::memset(d.buffer() + length, 0xFF, aligned);
  }
  if (int32_t code = check_limit(d, j, length); code != 0) return refuse(d.error, code);
  if (int32_t code = place(d, j, length + aligned, aligned); code != 0) return code;
  d.class_alignment[j] = static_cast<uint8_t>(aligned);
  d.total += length + aligned;
  return 0;
}

// Class 16 and 17: a section followed by section 15, 19, 21, 25 or 26 ends
// on a multiple of 4.
void mark_class_alignment(Driver& d) {
  if (!class16(d.settings)) return;
  for (int j = 1; j < kSectionCount; ++j) {
    if (d.old_offsets[j] == 0) continue;
    // Only the next section present decides, hence the break: with 14, 15 and 19 present, 14 and
    // 15 are marked. The last section present stays unmarked.
    for (int k = j + 1; k < kSectionCount; ++k) {
      if (d.old_offsets[k] == 0) continue;
      d.marked[j] = k == 15 || k == 19 || k == 21 || k == 25 || k == 26;
      break;
    }
  }
}

// In byte mode the item list addresses item records by their image offset:
// when section 10 moved, every reference moves with it.
int32_t move_item_references(Driver& d) {
  // Runs after the section loop because section 9 is placed before the new offset of section 10 is
  // known.
  if (unit_mode(d.context) || d.old_offsets[10] == 0 || d.new_offsets[10] == d.old_offsets[10]) return 0;
  SectionEntry& list = d.context->entries[kOutputEntryBase + 9];
  if (list.data == nullptr) return 0;
  const uint8_t native = d.settings->native_values;
  const uint32_t old10 = d.old_offsets[10], new10 = d.new_offsets[10];
  const uint32_t span = d.context->entries[kOutputEntryBase + 10].length;
  for (uint32_t at = 0; at + 2 <= list.length; at += kItemEntrySize) {
    const uint16_t reference = load16(list.data + at, native);
    if (reference == kListEnd) return 0;
    // A reference must lie within section 10, its end included, and the moved value may not reach
    // 0xFFFF, which would read as the list end. With old offset 400 and new offset 440, reference
    // 412 becomes 452.
    if (reference < old10 || reference - old10 > span || reference - old10 + new10 > 0xFFFE)
      return refuse(d.error);
    store16(list.data + at, static_cast<uint16_t>(reference - old10 + new10), native);
  }
  // The list ran out without its 0xFFFF entry.
  return refuse(d.error);
}

int32_t rewrite_header(Driver& d) {
  ConvSettings* s = d.settings;
  FormDefContext* c = d.context;
  const uint8_t native = s->native_values;
  fcputoffsets(c, d.new_offsets, native);
  fcputlengths(c, native);
  // Done after fcputlengths, which runs while the entries still exclude the class alignment; the
  // sum below includes it.
  for (int j = 0; j < kSectionCount; ++j) c->entries[kOutputEntryBase + j].length += d.class_alignment[j];
  uint8_t* header = c->entries[kOutputEntryBase].data;
  fcget32(&d.total, header + kHeaderTotalLength, native);
  header[kHeaderCodeKind] = static_cast<uint8_t>(target_kind(s) | (s->target_number_form == 3 ? 0x80 : 0));
  uint32_t sum = 0;
  for (int j : {9, 10, 11}) sum += c->entries[kOutputEntryBase + j].length;
  store16(header + 230, static_cast<uint16_t>(sum), native);
  return 0;
}

int32_t convert_sections(Driver& d) {
  // One table holds count references followed by count 16-bit values. A negative reference count
  // is taken as 0, and the extra entry keeps the table from being empty.
  const uint32_t count = class16(d.settings) ? kClass16SortEntries
                                             : static_cast<uint32_t>(std::max(fccountrefs(d.context, d.settings), 0)) + 1;
  d.areas.sort_table.size = count * static_cast<uint32_t>(sizeof(PoolReference) + sizeof(uint16_t));
  if (fcallocblock(&d.areas.sort_table) != 0) {
    // Reset so that the later cleanup does not see a block that was never allocated.
    d.areas.sort_table = MemBlock{};
    return kNoMemory;
  }
  d.pool = {reinterpret_cast<PoolReference*>(d.areas.sort_table.pointer),
            reinterpret_cast<uint16_t*>(d.areas.sort_table.pointer + count * sizeof(PoolReference)),
            count, d.old_offsets, d.new_offsets, 0};
  fcgetoffsets(d.context, d.old_offsets, d.settings->native_values);
  mark_class_alignment(d);
  for (int j = 1; j < kSectionCount; ++j) {
    if (d.old_offsets[j] == 0) continue;
    if (int32_t code = convert_one(d, j); code != 0) return code;
  }
  if (int32_t code = move_item_references(d); code != 0) return code;
  if (d.old_offsets[9] != 0) {
    // Needs the moved references: in byte mode the summary subtracts the new offset of section 10
    // from them.
    if (int32_t code = fcsummary(d.context, d.settings, d.new_offsets, d.old_offsets, d.error); code != 0) return code;
  }
  return rewrite_header(d);
}

}  // namespace

// Prepares the mask, the byte order and the buffer, then runs the header and section steps. The
// byte order in native_values must be set before place_header, as the later steps read and write
// integers by it. Warning bits gathered on the way are the result.
int32_t fcconvert(ConvSettings* settings, FormDefContext* context, MemBlock* header_block, FormDefError* error) {
  Driver d{settings, context, error};
  d.mask = context->masks[settings->code_pair];
  if (settings->keep_big_endian == 0) d.mask |= kBothIntegers;
  if (settings->source_number_form == settings->target_number_form) d.mask &= kNoZoned;
  settings->native_values = settings->keep_big_endian == 0 && settings->direction != kWriteDirection ? 1 : 0;
  d.areas.conversion_buffer.size = kConversionBufferSize;
  if (fcallocblock(&d.areas.conversion_buffer) != 0) {
    d.areas.conversion_buffer = MemBlock{};
    return d.fail(kNoMemory);
  }
  if (int32_t code = place_header(d, header_block); code != 0) return d.fail(code);
  if (settings->parts != kHeaderOnly) {
    if (int32_t code = convert_sections(d); code != 0) return d.fail(code);
  }
  fcfreework(&d.areas, kFreeAllWork);
  return d.flags;
}

}  // namespace formdefs
