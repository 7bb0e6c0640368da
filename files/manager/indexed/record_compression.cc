// Compression of stored records: runs of spaces, zero digits, NULs and
// repeated bytes become one control byte; everything else is copied as
// literals of up to 127 bytes.
#include <algorithm>
#include <cstring>

#include "files/manager/indexed/indexed_format.h"

namespace filekeeper::vxkf {
namespace {

constexpr uint32_t kMaxLiteral = 127;

struct RunKind {
  uint8_t base;      // control byte of the shortest run
  uint32_t minimum;
  uint32_t maximum;
  bool carries_byte; // the repeated byte follows the control byte
};

constexpr RunKind kSpaces = {0x80, 2, 65, false};
constexpr RunKind kZeros = {0xC0, 2, 21, false};
constexpr RunKind kNuls = {0xD4, 2, 21, false};
constexpr RunKind kRepeat = {0xE8, 3, 26, true};

uint32_t equal_run(std::span<const uint8_t> record, size_t at) {
  uint32_t n = 1;
  while (at + n < record.size() && record[at + n] == record[at]) ++n;
  return n;
}

// The kind of run that starts at `at`, or null when the byte is a literal.
const RunKind* run_at(std::span<const uint8_t> record, size_t at, uint8_t space, uint8_t zero) {
  uint32_t run = equal_run(record, at);
  uint8_t byte = record[at];
  if (byte == space) return run >= kSpaces.minimum ? &kSpaces : nullptr;
  if (byte == zero) return run >= kZeros.minimum ? &kZeros : nullptr;
  if (byte == 0) return run >= kNuls.minimum ? &kNuls : nullptr;
  return run >= kRepeat.minimum ? &kRepeat : nullptr;
}

}  // namespace

std::vector<uint8_t> compress_record(std::span<const uint8_t> record, uint8_t space, uint8_t zero) {
  std::vector<uint8_t> out;
  out.reserve(compressed_bound(static_cast<uint32_t>(record.size())));
  size_t literal_start = 0, literal_length = 0;
  auto flush_literal = [&] {
    if (literal_length == 0) return;
    out.push_back(static_cast<uint8_t>(literal_length));
    out.insert(out.end(), record.begin() + literal_start,
               record.begin() + literal_start + literal_length);
    literal_length = 0;
  };
  for (size_t at = 0; at < record.size();) {
    if (const RunKind* kind = run_at(record, at, space, zero)) {
      flush_literal();
      uint32_t run = std::min(equal_run(record, at), kind->maximum);
      out.push_back(static_cast<uint8_t>(kind->base + run - kind->minimum));
      if (kind->carries_byte) out.push_back(record[at]);
      at += run;
      continue;
    }
    if (literal_length == 0) literal_start = at;
    ++at;
    if (++literal_length == kMaxLiteral) flush_literal();
  }
  flush_literal();
  return out;
}

FmResultCode expand_record(std::span<const uint8_t> stored, uint8_t space, uint8_t zero,
                           std::span<uint8_t> area, uint32_t& length) {
  length = 0;
  // Each run goes into the area whole, or as far as the area reaches.
  auto room_for = [&](uint32_t count) {
    return static_cast<uint32_t>(std::min<size_t>(count, area.size() - length));
  };
  auto fill = [&](uint8_t byte, uint32_t count) {
    uint32_t n = room_for(count);
    if (n != 0) std::memset(area.data() + length, byte, n);
    length += n;
    return n == count;
  };
  for (size_t at = 0; at < stored.size();) {
    uint8_t control = stored[at++];
    bool fits;
    if (control == 0) {
      return kBadStoredRecord;
    } else if (control <= 0x7F) {
      if (at + control > stored.size()) return kBadStoredRecord;
      uint32_t n = room_for(control);
      if (n != 0) std::memcpy(area.data() + length, stored.data() + at, n);
      length += n;
      fits = n == control;
      at += control;
    } else if (control <= 0xBF) {
      fits = fill(space, control - 0x7Eu);
    } else if (control <= 0xD3) {
      fits = fill(zero, control - 0xBEu);
    } else if (control <= 0xE7) {
      fits = fill(0, control - 0xD2u);
    } else {
      if (at >= stored.size()) return kBadStoredRecord;
      fits = fill(stored[at++], control - 0xE5u);
    }
    if (!fits) return kRecordCut;
  }
  return kFmOk;
}

}  // namespace filekeeper::vxkf
