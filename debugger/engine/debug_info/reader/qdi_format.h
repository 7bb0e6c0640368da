// The layout of debug information files (".qdi"): little-endian, one or
// more translation units, each a run of areas followed by its trailer (the
// area lengths, then the area count), read from the end of the file
// backwards. This header holds the fixed parts every reader of the format
// agrees on: the 40-byte header, the accepted versions, the language kinds,
// the trailer limits, the bits of a section record's first byte and the
// statement kinds the reader interprets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace debugengine {

inline constexpr char kQdiMagic[] = "MORVEL  ";  // 8 bytes, two blanks
inline constexpr uint32_t kQdiMagicLength = 8;
inline constexpr const char* kQdiExtension = ".qdi";

#pragma pack(push, 1)
struct dbi_header {
  char magic[8];
  char language_kind[11];
  uint8_t format_kind;  // 0x20 or 0x30
  uint8_t unused[16];
  uint16_t major;
  uint16_t minor;
};
#pragma pack(pop)
static_assert(sizeof(dbi_header) == 40);
static_assert(offsetof(dbi_header, format_kind) == 19 && offsetof(dbi_header, major) == 36);

// Area 0 of a unit holds the header and the fixed part of the unit header.
inline constexpr uint32_t kShortestAreaZero = 48;

constexpr uint32_t qdi_version(uint16_t major, uint16_t minor) { return uint32_t{major} << 16 | minor; }
// The only old-form version: 16-bit record lengths, one area, upgraded in
// memory after reading.
inline constexpr uint32_t kOldFormVersion = qdi_version(10, 3);
inline constexpr uint32_t kFirstCurrentVersion = qdi_version(20, 1);
// From here on the second range list of a program record has 16-byte entries.
inline constexpr uint32_t kWideExitRangesVersion = qdi_version(30, 1);
// From here on the statement section's records after a kind-396 statement
// are folded.
inline constexpr uint32_t kFoldingVersion = qdi_version(40, 1);

constexpr bool qdi_old_form(uint32_t version) { return version < kFirstCurrentVersion; }

// True for the eleven (format kind, major, minor) triples a reader accepts.
bool qdi_version_accepted(uint8_t format_kind, uint16_t major, uint16_t minor);

// The language code of the 11-character language kind (compared exactly,
// blanks included): 1, 2 or 3 (COBOL); 0 for any other text.
uint8_t qdi_language_code(const char* kind);
inline constexpr uint8_t kCobolLanguage = 3;

// Trailer: n little-endian 32-bit area lengths (none 0), then n as a signed
// 32-bit count with 1 <= n <= 65535 and n x 12 <= 65535.
inline constexpr int32_t kMostAreas = 65535 / 12;
constexpr bool qdi_area_count_valid(int32_t count) { return count >= 1 && count <= kMostAreas; }

constexpr uint32_t pad4(uint32_t length) { return (length + 3u) & ~3u; }

// Section records: byte 0.
inline constexpr uint8_t kControlBit = 0x80;
inline constexpr uint8_t kEndFlag = 0x40;          // program switch: end of the part
inline constexpr uint8_t kContinuationBit = 0x20;  // statement continues the previous one
inline constexpr uint8_t kLongControlBit = 0x04;   // control record of 24 bytes
constexpr uint8_t control_class(uint8_t first) { return (first >> 3) & 7; }
inline constexpr uint8_t kEndOfSection = 2;
inline constexpr uint8_t kProgramSwitch = 4;
inline constexpr uint8_t kContinuationClass = 5;
inline constexpr uint32_t kShortControl = 20;
inline constexpr uint32_t kLongControl = 24;

enum section_kind : uint16_t {
  kStatements = 1, kSegments = 2, kDataDescriptions = 3, kParagraphNames = 4, kSection6 = 6,
  kStatementRanges = 7, kSection8 = 8, kLinkage = 9, kSourceFiles = 10, kNameIndex = 11,
  kFrameData = 12, kScopes = 13, kFileInformation = 14, kSection15 = 15, kCodeRanges = 16,
};

// Statement kinds the reader interprets.
constexpr bool opens_scope(uint16_t kind) { return kind == 450 || kind == 476 || kind == 478 || kind == 1010; }
inline constexpr uint16_t kClosesScope = 1003;
inline constexpr uint16_t kFoldingStatement = 396;
inline constexpr uint16_t kFoldedStatement = 496;

// Statement records (current form, 24 bytes; old form 20).
inline constexpr uint32_t kStatementRecord = 24;
inline constexpr uint32_t kOldStatementRecord = 20;

// Little-endian fields at `at`.
inline uint16_t get_u16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
inline int16_t get_s16(const uint8_t* at) { return static_cast<int16_t>(get_u16(at)); }
inline uint32_t get_u32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}
inline int32_t get_s32(const uint8_t* at) { return static_cast<int32_t>(get_u32(at)); }
inline void put_u16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}
inline void put_u32(uint8_t* at, uint32_t value) {
  put_u16(at, static_cast<uint16_t>(value));
  put_u16(at + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace debugengine
