// Whether a form definition header may be read: the six rules applied to
// the header before any section is read, and the header size they imply.
#include "forms/engine/formdefs/format/form_format.h"

namespace formdefs {

namespace {

constexpr uint8_t kPmdVersionBit = 0x80;
constexpr uint32_t kShortLimit = 0x40000;
constexpr uint32_t kLongLimit = 0x60000;
constexpr uint8_t kUtf8 = 8;
constexpr uint8_t kShiftJis = 4;

bool is_pmd_layout(uint8_t definition_class, uint8_t version) {
  return definition_class == 0 && fccIsPmdFile(version) == 1;
}

uint32_t read_be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Rule 1: the class, and the end mark of class 0 files whose flags and
// version both have bit 7.
bool end_mark_holds(const uint8_t* header, uint32_t available) {
  if (header[kHeaderClass] != 0 || (header[8] & 0x80) == 0 || (header[kHeaderVersion] & 0x80) == 0) return true;
  if (available < kHeaderEndMark + 4) return false;
  uint32_t mark = read_be32(header + kHeaderEndMark);
  return mark == 0 || mark == 0x000D0A00;
}

uint32_t shortest_total(uint8_t definition_class, uint8_t version) {
  if (definition_class == 0 && version >= 1 && version <= 7) return 256;
  if (is_pmd_layout(definition_class, version)) return 1024;
  return 385;
}

bool version_valid(uint8_t definition_class, uint8_t version) {
  if (definition_class != 0) return version >= 1 && version <= 7;
  if (version & kPmdVersionBit) {
    uint8_t number = version & 0x7F;
    return number >= 1 && number <= 14;
  }
  return version >= 1 && version <= 0x11;
}

bool code_kind_fits(const uint8_t* header) {
  uint8_t kind = header[kHeaderCodeKind] & 0x0F;
  bool overpunch = (header[kHeaderCodeKind] & 0x80) != 0;
  switch (header[kHeaderCharsetClass]) {
    case 0:
      if (kind > 4) return false;
      if (kind < 3 && overpunch) return false;
      return (header[kHeaderVersion] & kPmdVersionBit) == 0 || kind == kShiftJis;
    case 1:
      return kind == kShiftJis;
    case 2:
      return kind == kShiftJis || kind == kUtf8;
    default:
      return true;
  }
}

}  // namespace

uint32_t header_size(uint8_t definition_class, uint8_t version) {
  if (is_pmd_layout(definition_class, version)) return 1024;
  if (definition_class == 0 && version <= 7) return 256;
  return 384;
}

int32_t check_header(const uint8_t* header, uint32_t available, uint8_t requested_kind, bool keep_kind) {
  if (header == nullptr || available < 256) return kBadHeader;
  uint8_t definition_class = header[kHeaderClass];
  uint8_t version = header[kHeaderVersion];
  if (definition_class != 0 && definition_class != 16 && definition_class != 17) return kBadHeader;
  if (!end_mark_holds(header, available)) return kBadHeader;
  uint32_t total = read_be32(header + kHeaderTotalLength);
  if (total < shortest_total(definition_class, version)) return kBadHeader;
  bool long_allowed = (version & kPmdVersionBit) != 0 && (version & 0x7F) >= 9;
  if (total > (long_allowed ? kLongLimit : kShortLimit)) return kTooLong;
  if (!version_valid(definition_class, version)) return kBadVersion;
  if (!code_kind_fits(header)) return kBadCharsetClass;
  if ((header[kHeaderCodeKind] & 0x0F) == kUtf8 && !keep_kind && requested_kind != 5 && requested_kind != 6)
    return kInvalidRequest;
  return 0;
}

}  // namespace formdefs

FORMDEFS_API int32_t fccIsPmdFile(uint8_t version) { return (version & 0x80) != 0 || version == 14 ? 1 : 0; }
