// The indexed driver's FWA: the common header, then one access-method unit
// (an ACB and its RPL) per key, the prime key first, and the key areas the
// operations work with. The run-time core reads only the header.
#pragma once

#include <cstdint>
#include <cstring>

#include "files/drivers/native/native_frame.h"

namespace recdrivers {

// The key table of a compiled indexed file (access_method_blocks.h).
using ::KeyTable;

struct IndexedUnit {
  ACB acb;
  RPL rpl;
};

struct IndexedWorkArea {
  FileWorkArea header;
  uint16_t alternate_count;
  uint16_t key_of_reference;            // 0 the prime key, n the n-th alternate key
  char direction[4];                    // "RVSD" after a START for reading backwards, else blanks
  uint16_t longest_key;
  uint16_t prime_key_length;
  uint8_t* key_argument;                // as long as the longest key
  uint8_t* last_read_key;               // the prime key of the last record read
  uint8_t* extract;                     // the layer's key lists, one place per RPL
  IndexedUnit* units;                   // alternate_count + 1
};

inline const KeyTable* key_table_of(const FileDescriptionBlock* description) {
  return reinterpret_cast<const KeyTable*>(reinterpret_cast<const char*>(description) + description->key_table);
}
inline const KeyDescriptor* key_descriptor(const FileDescriptionBlock* description, uint32_t key) {
  const char* base = reinterpret_cast<const char*>(description);
  return reinterpret_cast<const KeyDescriptor*>(base + key_table_of(description)->descriptor_offset) + key;
}
inline const KeyComponent* key_components(const FileDescriptionBlock* description, const KeyDescriptor* key) {
  return reinterpret_cast<const KeyComponent*>(reinterpret_cast<const char*>(description) + key->component_offset);
}
inline bool allows_duplicates(const KeyDescriptor* key) { return (key->duplicates & KEY_DUPLICATES) != 0; }

// A key as the record holds it: one component in one piece, a split key
// as the concatenation of its components; at most `limit` bytes.
uint32_t extract_key(const FileDescriptionBlock* description, uint32_t key, const void* record, uint8_t* out,
                     uint32_t limit);

inline IndexedWorkArea* indexed_area(const FileControlBlock* file) {
  return static_cast<IndexedWorkArea*>(file->work_area);
}

// The driver's description for the frame.
extern const NativeDriver kIndexedDriver;

}  // namespace recdrivers

// The driver's exported entries.
RECDRIVERS_API int32_t QTR5VIXD(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
RECDRIVERS_API int32_t QTR5VIXD_yclosee(void* owner, FileWorkArea* area, int32_t code);
RECDRIVERS_API int32_t QTR5VIXD_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_yrdindy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_yrdinrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_ywrotdy(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_ywrotrn(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_ywrexsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_yrwiody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_ydliosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_ydliody(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_ystinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
RECDRIVERS_API int32_t QTR5VIXD_ystinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
