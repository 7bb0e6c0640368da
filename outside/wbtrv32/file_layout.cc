/*
 * Checks the layout bytes given to Create and turns them into the shape the tables keep, along
 * with a copy of those bytes. key_flags_of() and stat_answer() later walk that copy without
 * checking it again: a header, then the segments of each key in key order. They rely on
 * shape_from_layout() having kept parts and segments in step.
 */
#include "outside/wbtrv32/file_layout.h"

#include <cstring>

#include "outside/wbtrv32/wbtrv32.h"

namespace wbtrv32 {

namespace {

// The order type of a key segment: extended types where the segment gives
// them, unsigned binary for the binary flag, else bytes.
int32_t segment_type(const BtrieveKeySegment& segment, uint8_t* type) {
  *type = isamcore::kString;
  if (segment.flags & kBtrExtendedType) {
    switch (segment.extended_type) {
      case kBtrInteger:
      case kBtrUnsignedBinary:
        // Integers are ordered only in widths of 1, 2, 4 or 8 bytes, so a 3-byte one is refused.
        // Types named in neither switch are ordered as bytes, at whatever length.
        if (segment.length != 1 && segment.length != 2 && segment.length != 4 && segment.length != 8) {
          return kBtrInvalidKeyLength;
        }
        break;
      case kBtrFloat:
        if (segment.length != 4 && segment.length != 8) return kBtrInvalidKeyLength;
        break;
      default: break;
    }
    switch (segment.extended_type) {
      case kBtrInteger: *type = isamcore::kInteger; break;
      case kBtrUnsignedBinary: *type = isamcore::kUnsignedBinary; break;
      case kBtrFloat: *type = isamcore::kFloat; break;
      case kBtrDecimal: *type = isamcore::kDecimal; break;
      case kBtrNumeric: *type = isamcore::kNumeric; break;
      case kBtrNumericTrailingSign: *type = isamcore::kNumericTrailingSign; break;
      default: break;
    }
  } else if (segment.flags & 0x0004) {
    *type = isamcore::kUnsignedBinary;
  }
  // The direction is a bit on top of the type, so each segment of a key can have its own.
  if (segment.flags & kBtrDescendingKey) *type |= isamcore::kDescending;
  return kBtrOk;
}

}  // namespace

int32_t shape_from_layout(const uint8_t* layout, uint32_t length, isamcore::FileShape* shape) {
  if (layout == nullptr || length < sizeof(BtrieveFileLayout)) return kBtrDataBufferTooShort;
  BtrieveFileLayout header;
  std::memcpy(&header, layout, sizeof header);
  if (header.record_length < 1) return kBtrInvalidRecordLength;
  // A page size of 0 is accepted; otherwise 4096 passes, while 1000 (no multiple of 512) and 16896
  // (above 16384) fail.
  if (header.page_size != 0 && (header.page_size % 512 != 0 || header.page_size > 16384)) return kBtrPageSizeError;
  if (header.indexes > kBtrMostSegments) return kBtrInvalidKeyCount;
  isamcore::FileShape made;
  made.record_length = header.record_length;
  made.variable = (header.file_flags & kBtrVariableLength) != 0;
  uint32_t at = sizeof header;
  int segments = 0;
  for (int k = 0; k < header.indexes; ++k) {
    isamcore::KeyLayout key;
    bool more = true;
    while (more) {
      // The segments of all keys count together against the limit, and the bounds are tested
      // before the copy, so a layout cut short is refused rather than read past its end.
      if (++segments > kBtrMostSegments || at + sizeof(BtrieveKeySegment) > length) return kBtrInvalidKeyCount;
      BtrieveKeySegment segment;
      std::memcpy(&segment, layout + at, sizeof segment);
      at += sizeof segment;
      if (segment.position < 1 || segment.position > header.record_length) return kBtrInvalidKeyPosition;
      // Positions count from 1. In a 10-byte record, position 7 with length 4 ends at 6 + 4 = 10
      // and fits; length 5 gives 11 and is refused.
      if (segment.length < 1 || segment.position - 1u + segment.length > header.record_length) {
        return segment.length < 1 ? kBtrInvalidKeyLength : kBtrInvalidKeyPosition;
      }
      uint8_t type;
      int32_t status = segment_type(segment, &type);
      if (status != kBtrOk) return status;
      // Whether duplicates are allowed is decided by the first segment alone.
      if (key.parts.empty()) key.duplicates = (segment.flags & kBtrDuplicates) != 0;
      key.parts.push_back({segment.position - 1u, segment.length, type});
      if (key.length() > kBtrLongestKey) return kBtrInvalidKeyLength;
      more = (segment.flags & kBtrSegmented) != 0;
    }
    made.keys.push_back(std::move(key));
  }
  // Only the bytes up to the last segment are kept, so anything after them in the caller's buffer
  // does not reach the Stat answer.
  made.layout.assign(reinterpret_cast<const char*>(layout), at);
  *shape = std::move(made);
  return kBtrOk;
}

std::vector<uint16_t> key_flags_of(const isamcore::FileShape& shape) {
  std::vector<uint16_t> flags;
  size_t at = sizeof(BtrieveFileLayout);
  for (const isamcore::KeyLayout& key : shape.keys) {
    BtrieveKeySegment segment;
    std::memcpy(&segment, shape.layout.data() + at, sizeof segment);
    flags.push_back(segment.flags);
    // Skips all segments of this key: after a first key of two segments, the second key's flags
    // lie 32 bytes beyond the header.
    at += key.parts.size() * sizeof segment;
  }
  return flags;
}

std::string stat_answer(const isamcore::FileShape& shape, int64_t records, const std::vector<int64_t>& distinct) {
  std::string answer = shape.layout;
  uint32_t count = static_cast<uint32_t>(records);
  std::memcpy(answer.data() + offsetof(BtrieveFileLayout, records), &count, sizeof count);
  size_t at = sizeof(BtrieveFileLayout);
  for (size_t k = 0; k < shape.keys.size(); ++k) {
    uint32_t values = static_cast<uint32_t>(k < distinct.size() ? distinct[k] : 0);
    // The offset runs on across keys, and each segment of a key gets the same count. A key with no
    // entry in distinct gets 0.
    for (size_t s = 0; s < shape.keys[k].parts.size(); ++s, at += sizeof(BtrieveKeySegment)) {
      std::memcpy(answer.data() + at + offsetof(BtrieveKeySegment, unique_values), &values, sizeof values);
    }
  }
  return answer;
}

}  // namespace wbtrv32
