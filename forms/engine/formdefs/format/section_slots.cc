// The offset and length slots of the output header (entry 100) and the
// section entries they describe. Every slot is read or written through
// fcget16 / fcget32 with the caller's byte order, and only when it lies
// wholly inside the header's length: a slot beyond it belongs to a longer
// header and is treated as absent.
#include <cstring>
#include <utility>

#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {

namespace {

constexpr int kSection5 = 5;        // its length slot counts 2-byte units
constexpr int kRecordSection = 64;  // plus the variant bit: 10-byte records, a count byte
constexpr uint16_t kSplitLength = 65535;
constexpr uint32_t kDeferredHeader = 512;  // see the header of 384 bytes below

struct OutputHeader {
  uint8_t* data;
  uint32_t length;
  bool holds(uint32_t slot, uint32_t width) const { return slot != 0 && slot + width <= length; }
};

OutputHeader output_header(const FormDefContext* context) {
  const SectionEntry& entry = context->entries[kOutputEntryBase];
  return {entry.data, entry.data == nullptr ? 0u : entry.length};
}

uint32_t read32(const uint8_t* at, uint8_t native) {
  uint32_t value;
  fcget32(at, &value, native);
  return value;
}

int variant_bit(const OutputHeader& header) { return (header.data[kHeaderDirectoryFlags] >> 6) & 1; }

}  // namespace

int32_t fcget16(const void* source, void* destination, uint8_t native) {
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(destination);
  uint8_t bytes[2] = {from[0], from[1]};
  if (native == 0) std::swap(bytes[0], bytes[1]);
  std::memcpy(to, bytes, 2);
  return 0;
}

int32_t fcget32(const void* source, void* destination, uint8_t native) {
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(destination);
  uint8_t bytes[4] = {from[0], from[1], from[2], from[3]};
  if (native == 0) {
    std::swap(bytes[0], bytes[3]);
    std::swap(bytes[1], bytes[2]);
  }
  std::memcpy(to, bytes, 4);
  return 0;
}

// Each present section runs to the next present one; the header's own
// length is the first section's offset. A section longer than 65534 bytes
// goes on in the overflow entry (the filler), which the reader reads right
// after it. A 384-byte header whose first section lies past the filler and
// at 512 or beyond keeps 384 bytes and leaves the rest to the overflow entry.
// Offsets that go backwards, point into the header or past the total
// length, a second section that needs the overflow entry, or one before
// the overflow entry is reached, are refused with -254; the lengths are
// then left as they were. Entries without a present section get length 0.
int32_t fcseclengths(FormDefContext* context, uint8_t keep_big_endian) {
  OutputHeader header = output_header(context);
  if (header.length < kHeaderTotalLength + 4) return kBadHeader;
  const uint8_t native = keep_big_endian == 0 ? 1 : 0;
  const int overflow_index = kFillerSection + variant_bit(header);
  const uint32_t total = read32(header.data + kHeaderTotalLength, native);

  uint32_t lengths[kSectionCount] = {};
  uint32_t previous_offset = 0;
  int previous = 0;
  int overflow = -1;
  bool overflow_used = false;
  for (int j = 0; j < kSectionCount; ++j) {
    if (j == overflow_index) overflow = j;
    uint32_t slot = context->directory[j].offset_slot;
    if (!header.holds(slot, 4)) continue;
    uint32_t offset = read32(header.data + slot, native);
    if (offset == 0) continue;
    if (offset < header.length || offset < previous_offset || offset > total) return kBadHeader;
    uint32_t distance = offset - previous_offset;
    if (j > kFillerSection && previous_offset == 0 && distance >= kDeferredHeader) {
      if (overflow < 0 || overflow_used || offset - kShortHeaderEnd > kLongestSectionEntry) return kBadHeader;
      lengths[previous] = kShortHeaderEnd;
      lengths[overflow] = offset - kShortHeaderEnd;
      overflow_used = true;
    } else if (distance < kSplitLength) {
      lengths[previous] = distance;
    } else {
      if (overflow < 0 || overflow_used || distance - kLongestSectionEntry > kLongestSectionEntry) return kBadHeader;
      lengths[previous] = kLongestSectionEntry;
      lengths[overflow] = distance - kLongestSectionEntry;
      overflow_used = true;
    }
    previous_offset = offset;
    previous = j;
  }
  uint32_t last = total > previous_offset ? total - previous_offset : 0;
  lengths[previous] = last > kLongestSectionEntry ? kLongestSectionEntry : last;
  for (int j = 0; j < kSectionCount; ++j) context->entries[j].length = static_cast<uint16_t>(lengths[j]);
  return 0;
}

int32_t fcgetoffsets(FormDefContext* context, uint32_t* offsets, uint8_t native) {
  OutputHeader header = output_header(context);
  bool pmd = header.length > kHeaderVersion && fccIsPmdFile(header.data[kHeaderVersion]) == 1;
  for (int j = 0; j < kSectionCount; ++j) {
    uint32_t slot = context->directory[j].offset_slot;
    bool readable = header.holds(slot, 4) && (pmd || slot < kShortHeaderEnd);
    offsets[j] = readable ? read32(header.data + slot, native) : 0;
  }
  if (header.length > kHeaderDirectoryFlags) offsets[kFillerSection + variant_bit(header)] = 256;
  offsets[kLastFillerSection] = 256;
  return 0;
}

namespace {

// Section 9's offset is kept twice in the header.
void copy_section9_offset(const OutputHeader& header) {
  if (header.holds(kSection9OffsetSlot, 4)) std::memmove(header.data + kSection9OffsetCopy, header.data + kSection9OffsetSlot, 4);
}

}  // namespace

int32_t fcputoffsets(FormDefContext* context, const uint32_t* offsets, uint8_t native) {
  OutputHeader header = output_header(context);
  for (int j = 0; j < kSectionCount; ++j) {
    uint32_t slot = context->directory[j].offset_slot;
    if (header.holds(slot, 4)) fcget32(&offsets[j], header.data + slot, native);
  }
  copy_section9_offset(header);
  return 0;
}

// In memory the slots hold each section's distance from the output header
// (0 for a section without data): the output blocks of a definition are
// carved from one reservation, so 32 bits reach every section.
int32_t fcputaddresses(FormDefContext* context, uint8_t native) {
  OutputHeader header = output_header(context);
  for (int j = 0; j < kSectionCount; ++j) {
    uint32_t slot = context->directory[j].offset_slot;
    if (!header.holds(slot, 4)) continue;
    const uint8_t* data = context->entries[kOutputEntryBase + j].data;
    uint32_t distance = data == nullptr ? 0 : static_cast<uint32_t>(data - header.data);
    fcget32(&distance, header.data + slot, native);
  }
  copy_section9_offset(header);
  return 0;
}

int32_t fcputlengths(FormDefContext* context, uint8_t native) {
  OutputHeader header = output_header(context);
  if (header.length <= kHeaderDirectoryFlags) return 0;
  const int bit = variant_bit(header);
  const int records = kRecordSection + bit;
  const int shares_section5_slot = records + 1;
  SectionEntry* out = context->entries + kOutputEntryBase;
  out[kSection5].length /= 2;
  // Sections 1 and 2 are not written as 16-bit lengths.
  for (int j = 3; j < kSectionCount; ++j) {
    if (j == records || j == shares_section5_slot) continue;
    uint32_t slot = context->directory[j].length_slot;
    if (header.holds(slot, 2)) fcget16(&out[j].length, header.data + slot, native);
  }
  out[kSection5].length *= 2;
  if (header.holds(kSection1LengthSlot, 1)) header.data[kSection1LengthSlot] = static_cast<uint8_t>(out[1].length / 6);
  uint32_t records_slot = context->directory[records].length_slot;
  if (header.length > 256 && header.holds(records_slot, 1))
    header.data[records_slot] = static_cast<uint8_t>(out[records].length / 10);
  return 0;
}

}  // namespace formdefs
