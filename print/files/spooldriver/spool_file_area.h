// The presentation file driver's work area of one open file: the common
// header every driver's work area begins with, the driver's own fields, the
// PSCA with its areas and extension, the name buffers, the dispatcher's work
// field and routine table, the resume descriptor and the variable items. It
// is allocated zero-filled at OPEN and freed at CLOSE.
#pragma once

#include <cstddef>
#include <cstdint>

#include "print/files/spooldriver/spooldriver.h"

namespace spooldriver {

inline constexpr size_t kNameBufferSize = 2048;     // the resolved name and an option's value
inline constexpr size_t kPsfileValueLimit = 24;     // "@ZEV_PSFILE_" values
inline constexpr size_t kExtraTextSize = 32;
inline constexpr uint32_t kEncodedBufferSize = 65532;  // print files' encoded-record buffer

// A separately kept item: its storage and length.
struct SpoolItem {
  char* data;
  uint32_t length;
};

struct SpoolFileArea {
  FileWorkArea header;                  // tag "XSPS", close routine QTR5XSPS_yfclose
  PSCA* psca_cell;                      // the cell whose address every dispatcher call gets
  FileControlBlock* file;               // the control block of the open file
  char saved_letter;                    // the state letter before the operation in progress
  uint8_t font_flags;                   // the extension's font flags at OPEN
  uint8_t reserved[6];
  void* encoded_buffer;                 // print files: the encoded-record buffer
  uint32_t encoded_size;
  char* file_name;                      // the program's name of the file, NUL-terminated
  uint32_t file_name_length;
  const char* font_table_name;          // print files with a font table, else null
  char extra_text[kExtraTextSize];      // extra detail texts of WRITE, READ and CLOSE
  PSCA psca;
  PSCA_STATUS_AREA status;
  PSCA_AREA2 area2;
  PSCA_AREA3 area3;
  PSCA_EXTENSION extension;
  char file_identifier[kNameBufferSize + 1];
  char name_buffer[kNameBufferSize + 1];
  char psfile_value[kPsfileValueLimit + 1];
  void* dispatcher_work[PSCA_DISPATCHER_WORK_WORDS];
  DESTINATION_ROUTINE_TABLE routines;
  READ_RESUME_DESCRIPTOR resume;
  void* resume_cells[2];
  SpoolItem item_36;                    // variable items in the variable part
  SpoolItem item_68;
  SpoolItem item_96;
  SpoolItem long_format_name;
  SpoolItem item_104;                   // separately allocated item buffers
  SpoolItem item_108;
  PRESENTATION_KEY_TABLE* key_table;    // in the variable part, or null
};

inline SpoolFileArea* spool_area_of(const FileControlBlock* file) {
  return static_cast<SpoolFileArea*>(file->work_area);
}
// Whether a file's blocks come from its run unit's memory.
inline bool run_unit_file(uint8_t file_flags) { return (file_flags & 0xA0) != 0; }
inline bool run_unit_file(const SpoolFileArea* area) { return run_unit_file(area->header.option_flags); }

// The description's own extension of a presentation file (byte-exact): the
// key-list count and the lengths of the items whose length is not fixed.
#pragma pack(push, 1)
struct PresentationDescriptionExtension {
  int16_t key_count;                    // 0
  uint8_t reserved_2[2];                // 2
  uint32_t area2_length;                // 4   slot 28
  uint32_t item_36_length;              // 8
  uint8_t reserved_12[12];              // 12
  uint32_t item_68_length;              // 24  format level 34 and later
  uint32_t item_96_length;              // 28
  uint32_t item_104_length;             // 32  format level 36 and later
  uint32_t item_108_length;             // 36
  uint8_t reserved_40[4];               // 40
  uint32_t format_name_length;          // 44  format level 68 and later
};
#pragma pack(pop)
static_assert(sizeof(PresentationDescriptionExtension) == 48, "the description's extension is byte-exact");
// A print file's description extension: byte 12 travels in the PSCA; the
// format name's length is at 44 as for presentation files.
inline constexpr size_t kPrintAttributesByte = 12;

inline const PresentationDescriptionExtension* description_extension(const FileControlBlock* file) {
  const auto* d = reinterpret_cast<const char*>(file->description);
  return reinterpret_cast<const PresentationDescriptionExtension*>(d + static_cast<int16_t>(file->description->key_table));
}

}  // namespace spooldriver
