// The text print driver's data: the work area (FWA) of each open text print
// file, hung on its FileControlBlock and chained like every driver's, and
// the print stream block inside it, which the print-stream driver and the
// spool print library read through the FileControlBlock.
//
// The spool print library (outside/spoolprintlib) includes this header: the
// fields it reads keep their places.
#pragma once

#include <cstddef>
#include <cstdint>

#include "print/files/printfiles.h"

namespace printfiles {

// PrintStreamBlock.kind_flags
#define STREAM_KIND_LW 0x20
#define STREAM_KIND_JW 0x04
#define STREAM_KIND_SIA_RWN 0x02
#define STREAM_KIND_SIA_TZD 0x01

inline constexpr uint32_t kPrinterNameBytes = 2048;
inline constexpr uint32_t kStreamEnvironmentBytes = 1024;
inline constexpr uint32_t kDocumentNameBytes = 256;
inline constexpr uint32_t kPrintParameterBytes = 64;
inline constexpr uint32_t kOutputNameBytes = 1024;
inline constexpr uint32_t kFontTableBytes = 1024;
inline constexpr uint32_t kStreamFaceBytes = 64;

// Byte-exact: the spool print library reads it.
#pragma pack(push, 1)
struct PrintStreamBlock {
  uint8_t kind_flags;                   // STREAM_KIND_*
  uint32_t printer_name_length;
  char printer_name[kPrinterNameBytes + 1];  // destination printer, NUL-terminated
  uint32_t environment_length;
  char environment[kStreamEnvironmentBytes];  // STREAMENV
  uint32_t document_name_length;
  char document_name[kDocumentNameBytes];
  char print_parameters[kPrintParameterBytes];  // the ",PRTPARM(" group, NUL-terminated (at most 63)
  // LW streams: the two faces of "@PrinterFontName" (ANSI, NUL-terminated),
  // filled by the print-stream driver at the file's first printed record.
  char first_face[kStreamFaceBytes];
  char second_face[kStreamFaceBytes];
};
#pragma pack(pop)
static_assert(sizeof(PrintStreamBlock) == 1 + 4 + 2049 + 4 + 1024 + 4 + 256 + 64 + 2 * 64, "the print stream block");

// TextPrintArea.stream_flags
#define TEXT_PRINT_STREAM 0x40          // a print stream ("LW" or a host stream)
// TextPrintArea.host_stream
#define HOST_STREAM_JW 0x80
#define HOST_STREAM_SIA 0x40
// TextPrintArea.national_mode
#define NATIONAL_MODE_ON 0x80
#define NATIONAL_MODE_1 0x40
#define NATIONAL_MODE_2 0x20
#define NATIONAL_MODE_PC 0x10
// TextPrintArea.write_flags
#define TEXT_FIRST_WRITE_DONE 0x80      // an OUTPUT file has had its first WRITE
#define TEXT_RECORDS_IN_BUFFER 0x40     // records live in the driver's record buffer
#define TEXT_REMOVE_TRAILING_BLANKS 0x20  // @ZEV_TRAILING_BLANK_RECORD is "REMOVE" (organisation 12)
#define TEXT_DIRECT_ACCESS 0x10         // the access-method layer opened the file for direct handle access

// FileWorkArea.position_flags of a text print file.
#define TEXT_POSITION_VALID 0x8000
#define TEXT_DIRECT_READ_DONE 0x4000
#define TEXT_OPTIONAL_ABSENT 0x0800

// Where the direct line reader stands in the block buffer.
struct DirectReadState {
  uint32_t next;                        // next byte of the buffer to take
  uint32_t delivered;                   // bytes the last read put into the buffer
  bool started;
  bool ended;                           // the file has no more data
  uint8_t held_count;                   // bytes read ahead and given back, taken first
  uint8_t held[4];
  uint8_t single;                       // the byte read when the layer gave no block buffer
};

// The work area of one open text print file.
struct TextPrintArea {
  FileWorkArea header;                  // eye-catcher "PTXT"
  uint8_t stream_flags;                 // TEXT_PRINT_STREAM
  uint8_t host_stream;                  // HOST_STREAM_*
  uint8_t national_mode;                // NATIONAL_MODE_*
  uint8_t write_flags;                  // TEXT_* above
  uint8_t output_name_kind;             // 3 once the resolved output name is filled
  uint8_t reserved[3];
  uint32_t output_name_length;
  char output_name[kOutputNameBytes + 1];  // the file-identifier's value up to ",,"
  uint32_t font_table_length;
  char font_table[kFontTableBytes + 1];
  int32_t stream_driver_result;         // the print-stream driver's last answer
  void* stream_work_area;               // the print-stream driver's
  char stream_detail[10];               // detail text the print-stream driver leaves
  uint32_t status_value;                // lock owner, or the spool library's conversion error
  PrintStreamBlock* stream_block;       // points to `stream`
  PrintStreamBlock stream;
  ACB acb;                              // file kind "TEXT"
  RPL rpl;                              // "SEQ"
  void* current_record;                 // the record address handed back to the program
  void* program_record;                 // host streams: the program's record during a WRITE
  void* allocated_record_area;          // the record area OPEN allocated (LW streams, an absent OPTIONAL file)
  uint32_t record_buffer_size;
  uint8_t* record_buffer;               // behind the area's fixed part
  DirectReadState direct;
  uint8_t* block;                       // the direct line routines' block buffer (null: unbuffered)
  uint32_t block_size;
  uint32_t block_pending;               // bytes written into it and not yet to the file
  uint64_t room_left;                   // bytes reserved on the device behind the pending ones
};

inline TextPrintArea* text_area_of(const FileControlBlock* file) {
  return static_cast<TextPrintArea*>(file->work_area);
}

}  // namespace printfiles

// The spool print library's entry: converts the record of a host stream
// (RCB, FileControlBlock). See the text print driver's WRITE for its answers.
typedef int32_t (*SpoolConvertEntry)(RCB* rcb, FileControlBlock* file);
