// The print-stream driver: LW streams, whose records the text print driver
// hands to QTR5LWAP, printed through the outside print-stream library
// (lwprintlib). The driver binds the library once per process, opens one
// library stream per file, lays out pages and lines from print control
// records and FCBs, and prints each record as runs of text with their
// character attributes.
#pragma once

#include <cstdint>
#include <string>

#include "print/files/gdi/described_record/described_record.h"
#include "print/files/lw/print_stream_lists.h"
#include "print/files/text/text_print_area.h"

namespace printfiles::lw {

// Answers of the driver's steps (the text print driver reports them).
inline constexpr int32_t kStreamNoMemory = -1;      // also a library code 0 or 8000-8099
inline constexpr int32_t kStreamNotLoaded = -2;
inline constexpr int32_t kStreamFcb = -5;
inline constexpr int32_t kStreamIndex = -7;         // also a broken description
inline constexpr int32_t kStreamLockAbandoned = -8;
inline constexpr int32_t kStreamLockTimedOut = -9;
inline constexpr int32_t kStreamLockFailed = -10;
inline constexpr int32_t kStreamConversion = -11;   // the FWA's status value holds the code
inline constexpr int32_t kStreamFont = -12;
inline constexpr int32_t kStreamSize = -14;
inline constexpr int32_t kStreamOverlayName = -15;  // the FOVL name would reach another folder
inline constexpr int32_t kStreamLibraryCode = -100; // digits in the FWA's stream detail

// PrintStreamWorkArea.state
inline constexpr uint32_t kNotStarted = 0x01;       // set at OPEN; the first WRITE formats the first page
inline constexpr uint32_t kFreshPage = 0x02;        // formatted for a control record, nothing printed yet
inline constexpr uint32_t kEjectPending = 0x04;     // the next WRITE begins a new page
inline constexpr uint32_t kRecordFcb = 0x08;        // the lines follow the control record's FCB
inline constexpr uint32_t kOverflowPending = 0x10;  // the rest of an advance goes to the next page
inline constexpr uint32_t kReformat = 0x20;         // the next set-up formats the same page again
// PrintStreamWorkArea.failures
inline constexpr uint32_t kPageFormatFailed = 0x01;
inline constexpr uint32_t kTextOutputFailed = 0x02;

inline constexpr uint32_t kControlCopyBytes = 100;
inline constexpr uint32_t kFcbTableBytes = 200;

// Where the lines of the current page stand.
struct PagePosition {
  uint32_t current_line;                // 0 at the top of a page
  uint32_t vertical;                    // twips: the bottom of the current line
  uint32_t carried_advance;             // lines still to move on the next page
  uint32_t reserved[6];
};

// What one printed record's runs share (one WRITE).
struct RunContext {
  PROGRAM_CONTROL_AREA* area;
  uint8_t* staging;                     // the text record's staging area
  uint32_t staged;                      // bytes staged for the current run
  uint32_t staging_capacity;
  const uint8_t* print_mark;            // the record is handed over up to here
  const uint8_t* run_end;
  CHARACTER_ATTRIBUTE_ENTRY attributes; // the current run's
  TextAttributeList* attribute_list;
  TextRecordHead* text_record;
  uint16_t pending_column;              // N: the next run starts at this column (0 none)
  uint16_t pending_pitch;               // Q: the pitch N counts in
  char table_face[37];                  // a face the font table names, for the current run
};

// One open LW stream (from the process's memory, zero-filled).
struct PrintStreamWorkArea {
  StreamDeviceOptions device_options;
  StreamOpenParameters open_parameters;
  uint16_t open_list_length;
  uint8_t* open_list;                   // kept until CLOSE
  uint32_t handle;                      // 0: no stream
  int32_t error_detail;                 // the last failing library code
  uint32_t state;                       // kNotStarted ...
  uint32_t failures;                    // kPageFormatFailed, kTextOutputFailed
  char control_copy[kControlCopyBytes]; // the latest print control record; blanks at first
  PagePosition position;
  uint32_t format_list_length;
  PageFormatList* format_list;          // while a page format is built
  uint8_t default_spacing[kFcbTableBytes];
  uint8_t default_channels[kFcbTableBytes];
  uint8_t record_spacing[kFcbTableBytes];
  uint8_t record_channels[kFcbTableBytes];
  RunContext run;
};

inline PrintStreamWorkArea* stream_area_of(const TextPrintArea* fwa) {
  return static_cast<PrintStreamWorkArea*>(fwa->stream_work_area);
}

// The bound library of the process (null: not bound).
PRINT_STREAM_BINDING_HEAD* stream_binding(const PCB* pcb);
// Binds lwprintlib once per process under lock 38: 0, kStreamNoMemory,
// kStreamNotLoaded or a lock failure (-8, -9, -10; the lock service's error
// value in the FWA's status value).
int32_t bind_stream_library(PCB* pcb, TextPrintArea* fwa);
template <typename Function>
Function stream_function(const PCB* pcb, StreamEntry entry) {
  return reinterpret_cast<Function>(stream_binding(pcb)->entries[entry]);
}

// Memory of the process, zero-filled; null when exhausted.
void* stream_memory(PCB* pcb, uint32_t size);
void free_stream_memory(PCB* pcb, void* block);

// The answer for a failed library call whose code is `detail`: kStreamNoMemory
// for 0 and 8000-8099, else kStreamLibraryCode with the code's digits in the
// FWA's stream detail.
int32_t stream_error_report(TextPrintArea* fwa, PrintStreamWorkArea* stream, int32_t detail);

// OPEN and CLOSE of a file's library stream (functions 0 and 2).
int32_t stream_open(PCB* pcb, FileControlBlock* file);
int32_t stream_close(PCB* pcb, FileControlBlock* file);

// One WRITE (function 1): page set-up, line movement and the record's text.
int32_t stream_write(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// The FCB tables of a page and its first line: 0, kStreamNoMemory, kStreamFcb.
int32_t stream_select_fcb(PCB* pcb, FileControlBlock* file, PrintStreamWorkArea* stream);
// Moves the line as the WRITE asks: 0, or -1 when the page overflows (the
// rest of the advance is carried).
int32_t stream_advance(FileControlBlock* file, PrintStreamWorkArea* stream);

// The page format list of the current page, from the control record copy
// and the FCB in use. The list's block (process memory, freed by the
// caller) also holds the overlay folder text the list points to.
struct PageFormatBuild {
  PageFormatList* list = nullptr;
  uint32_t size = 0;                    // the list's own size
  std::string form_name;                // of the option "@PRN_FormName_" and the SIZE field
};
// Reads the form name option and allocates the list: 0 or kStreamNoMemory.
int32_t allocate_page_format(PCB* pcb, const PrintStreamWorkArea* stream, PageFormatBuild* build);
// Fills the list: 0, kStreamSize when the SIZE field is none of the known
// sizes and no form name is given, kStreamOverlayName when the overlay name
// holds a path separator or "..".
int32_t fill_page_format(PCB* pcb, const PrintStreamWorkArea* stream, PageFormatBuild* build);
// The FCB tables in use.
const uint8_t* spacing_in_use(const PrintStreamWorkArea* stream);
const uint8_t* channels_in_use(const PrintStreamWorkArea* stream);
// A number field of a control record: all NUL or all blank is 0; else the
// digits at its right end, up to the first other character.
uint32_t print_field_number(const char* field, uint32_t length);
// The binding byte of the four BIND letters.
uint8_t binding_byte(const char* bind);

// Prints the record at the current line (Part of a WRITE): 0 or a failure.
int32_t print_stream_record(PROGRAM_CONTROL_AREA* area, FileControlBlock* file, TextPrintArea* fwa,
                            PrintStreamWorkArea* stream);
// Fills the text attribute list for the current run and stages its text:
// 0, kStreamConversion, kStreamFont. `column_x` receives the x of a pending
// print column (0: none), `advance` the run's width in twips.
int32_t stream_run_attributes(RunContext* run, const PrintFileExtension* extension, int32_t* column_x,
                              int32_t* advance, FileControlBlock* file);

// The ANK template's character size for the option "@ZEV_PrinterANK_Size".
int16_t stream_ank_size(PCB* pcb);
// Fills the two face names of the print stream block from "@PrinterFontName".
void fill_stream_faces(PCB* pcb, PrintStreamBlock* block);

}  // namespace printfiles::lw
