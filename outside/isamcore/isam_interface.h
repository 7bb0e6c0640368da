// What the ISAM libraries (isamlib and isamlib2) exchange with their callers:
// key descriptions, file information, read and open modes. Laid out byte for
// byte as the drivers build and read them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "outside/isamcore/isam_errors.h"

extern "C" {

// Most parts a key description holds, and most bytes of one key.
inline constexpr int kIsamMaxKeyParts = 128;
inline constexpr int kIsamMaxKeyLength = 256;
// Longest record the libraries keep.
inline constexpr int kIsamMaxRecordLength = 32760;

struct IsamKeyPart {
  int16_t start;   // offset in the record, from 0
  int16_t length;
  int16_t type;    // 0; 0x80 while a caller searches the key downwards
};

// A key: flags (1 when duplicates are allowed), number of parts, the parts.
// A description with no parts names record order (sequential and relative
// files have no key).
struct IsamKeyDescription {
  int16_t flags;
  int16_t parts;
  IsamKeyPart part[kIsamMaxKeyParts];
};
static_assert(sizeof(IsamKeyPart) == 6);
static_assert(sizeof(IsamKeyDescription) == 4 + 6 * kIsamMaxKeyParts);

inline constexpr int16_t kIsamDuplicates = 1;
inline constexpr int16_t kIsamDescending = 0x80;

// What isindexinfo writes for index 0.
struct IsamFileInfo {
  uint16_t keys;         // number of keys; bit 15 set for variable-length records
  uint16_t record_size;  // the (maximum) record length
  uint16_t reserved;
  uint16_t padding;
  uint32_t records;      // number of records
};
static_assert(sizeof(IsamFileInfo) == 12);
static_assert(offsetof(IsamFileInfo, records) == 8);
inline constexpr uint16_t kIsamVariableRecords = 0x8000;

// Read and start modes.
enum IsamReadMode : int32_t {
  kIsamFirst = 0,
  kIsamLast = 1,
  kIsamNext = 2,
  kIsamPrevious = 3,
  kIsamCurrent = 4,
  kIsamEqual = 5,
  kIsamGreater = 6,
  kIsamGreaterOrEqual = 7,
};

// Open and build modes: an access, one lock value, and the variable flag.
inline constexpr int32_t kIsamInput = 0;
inline constexpr int32_t kIsamOutput = 1;
inline constexpr int32_t kIsamInputOutput = 2;
inline constexpr int32_t kIsamAutomaticLock = 0x200;  // each read locks its record until the next
inline constexpr int32_t kIsamManualLock = 0x400;     // reads lock nothing; others' locks are honoured
inline constexpr int32_t kIsamExclusive = 0x800;      // the whole file, for this open only
inline constexpr int32_t kIsamVariableLength = 0x10000;

}  // extern "C"
