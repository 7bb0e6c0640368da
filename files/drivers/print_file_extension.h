// The records of a print file that compiled code lays out beside its
// FileControlBlock and its FileDescriptionBlock: the print file extension
// and the print attributes of the description. The print drivers
// (libprintfiles.so) and the text driver of pipe files read them.
#pragma once

#include <stdint.h>

#include "files/drivers/file_control_block.h"

// The area compiled code lays out beside a print file's FileControlBlock, at
// the displacement FileDescriptionBlock.organization_part gives.
struct PrintFileExtension {
  uint8_t reserved_0[4];                // 0
  const char* format_name;              // 4   presentation route: 8 characters (or a length at description 44)
  const char* item_8;                   // 8   presentation route: 8 characters
  uint8_t reserved_12[32];              // 12
  const void* described_data;           // 44  data of a described record
  uint32_t described_length;            // 48
  const void* root_descriptor;          // 52  root PRINT_ITEM_DESCRIPTOR
  uint32_t printable_count;             // 56
  uint8_t layout_flags;                 // 60  0xE0 described record, 0x08 newer tail form
  uint8_t routing_mark;                 // 61  the driver the print hub (QTR5PCHK) chose at OPEN
  uint8_t base_flags;                   // 62  0x80 table base at control-area 68 (else 52); 0x60 data base
  uint8_t reserved_63;                  // 63
  uint32_t described_part_length;       // 64  format level 66 and later
  uint8_t reserved_68[4];               // 68
  const void* attributed_data;          // 72  presentation route: attributed record description
  uint32_t attributed_length;           // 76
  const void* attributed_root;          // 80
  uint32_t attributed_budget;           // 84  occurrences
  uint8_t attributed_flags;             // 88
  uint8_t reserved_89;                  // 89
  uint8_t attributed_base;              // 90  base selector
  uint8_t reserved_91[21];              // 91
  uint32_t leading_part_length;         // 112
};

#define PRINT_DESCRIBED_RECORD 0xE0      // PrintFileExtension.layout_flags: the record is described item by item
#define PRINT_NEWER_TAIL 0x08

// A print file's extension, at the displacement its description gives.
inline PrintFileExtension* print_file_extension(FileControlBlock* file) {
  return reinterpret_cast<PrintFileExtension*>(reinterpret_cast<char*>(file) +
                                               static_cast<int16_t>(file->description->organization_part));
}

// The print attributes of a print file's description (at the signed
// displacement held at offset 14 of the FileDescriptionBlock).
inline const uint8_t* print_attributes(const FileDescriptionBlock* d) {
  return reinterpret_cast<const uint8_t*>(d) + static_cast<int16_t>(d->key_table);
}
inline uint16_t print_record_length(const FileDescriptionBlock* d) {
  const uint8_t* a = print_attributes(d);
  return static_cast<uint16_t>(a[4] | (a[5] << 8));
}
inline bool extended_record_form(const FileDescriptionBlock* d) { return print_attributes(d)[32] >= 32; }
inline bool national_record(const FileDescriptionBlock* d) { return (print_attributes(d)[33] & 0x80) != 0; }
inline uint32_t extended_maximum(const FileDescriptionBlock* d) {
  const uint8_t* a = print_attributes(d);
  return static_cast<uint32_t>(a[40] | (a[41] << 8) | (a[42] << 16)) | (static_cast<uint32_t>(a[43]) << 24);
}
