// printfiles: the print file access methods (libprintfiles.so).
//
// The records that cross the library's boundary, for callers (the run-time
// core, the presentation drivers, the tests):
//   - the areas compiled code lays out beside a print or presentation file's
//     FileControlBlock (PrintFileExtension, PresentationFileExtension);
//   - the ASSIGN kinds and the print methods the hub chooses between;
//   - the process blocks the print drivers hang on the PCB, each beginning
//     with the head the core reads (runcore.h);
//   - the exported entries.
// The FileControlBlock, the FileDescriptionBlock, the counted file list and
// the driver main entry are the file drivers' (files/drivers/recdrivers.h).
//
// Records that hold pointers keep the field order and the widths of the
// other fields with native pointers; offsets in comments are those of the
// 32-bit layout, for orientation only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "files/drivers/print_file_extension.h"
#include "files/drivers/recdrivers.h"
#include "runtime/core/runcore.h"

#define PRINTFILES_API extern "C" __attribute__((visibility("default")))

// FileDescriptionBlock.name_kind of a print file: how its ASSIGN clause
// names the output.
enum ASSIGN_KIND : uint8_t {
  ASSIGN_FILE_IDENTIFIER = 0,           // the name is a runtime option whose value is the assignment
  ASSIGN_PRINTER_TEXT = 1,              // the printer, no file name: the text print driver
  ASSIGN_PRINTER_GDI = 2,               // the printer, no file name: the GDI driver unless a stream is chosen
  ASSIGN_LITERAL = 3,                   // a literal file name
  ASSIGN_DATA_NAME = 4,                 // the contents of a data item
};

// What the print method choice decided for an assignment text (also the
// stream kind of @ZEV_STREAM: 0, 4 or 16).
enum PRINT_METHOD : int32_t {
  PRINT_METHOD_UNDECIDED = 0,           // the assignment text itself decides (the device test)
  PRINT_METHOD_LW_STREAM = 4,           // print stream "LW": text print driver
  PRINT_METHOD_PRINTER = 8,             // a port or printer name in PRTOUT: GDI print driver
  PRINT_METHOD_OTHER_OUTPUT = 12,       // PRTOUT names another output: text print driver
  PRINT_METHOD_HOST_STREAM = 16,        // "JW", "SIA(RWN)", "SIA(TZD)": text print driver
};

// PrintFileExtension.routing_mark: the driver the last OPEN chose; CLOSE and
// the other requests follow it.
#define PRINT_ROUTED_TO_TEXT 0x80
#define PRINT_ROUTED_TO_GDI 0x00

// The same area for a presentation file: the addresses of the items its
// clauses name (null when the program has none), 32-bit offsets 4 to 108.
struct PresentationFileExtension {
  uint8_t reserved_0[4];                // 0
  void* items[27];                      // 4 + 4n
};
#define PRESENTATION_ITEM(offset) (((offset) - 4) / 4)

// The character attributes of a run of a print record, as compiled code lays
// them out (byte-exact): what font and size the run is drawn with.
#pragma pack(push, 1)
struct CHARACTER_ATTRIBUTE_ENTRY {
  uint8_t kind;                         // 0   1 national (double-byte) characters, 2 single-byte (ANK)
  uint8_t flags;                        // 1   0x80 the font comes from the font table (section "FONT-%03d")
  uint8_t reserved_2[2];                // 2
  int16_t size;                         // 4   tenths of a point; -1 default; 0 from the pitch
  uint16_t pitch;                       // 6   hundredths of characters per inch; 0 from the size
  int16_t font_number;                  // 8   1, 2 first typeface family; 3, 4, 19 second; -1 default
  int16_t rotation;                     // 10  0 horizontal; 90 vertical writing
  uint8_t half_width;                   // 12  1 characters of half width
  uint8_t magnification;                // 13  1 double height, 2 double width, 3 both
};
#pragma pack(pop)
static_assert(sizeof(CHARACTER_ATTRIBUTE_ENTRY) == 14, "character attributes are 14 bytes");

// One node of the compiled description of a print record whose items carry
// character attributes. References are addresses below compiler format
// level 48 and offsets from the selected table base from 48 on (native
// width here; the other fields keep their widths).
struct PRINT_ITEM_DESCRIPTOR {
  uintptr_t parent;                     // the enclosing group
  uintptr_t first_child;                // 0 for an elementary item
  uintptr_t next_sibling;               // 0 for the last child
  uint8_t flags;                        // 0x80 printable item; 0x20 below the top not drawn with its own attributes
  uint8_t reserved[3];
  uint32_t occurrences;                 // 1 when the item is not repeated
  uint32_t offset;                      // of the item's first occurrence, counted like the root's
  uint32_t length;                      // of one occurrence
  uint16_t print_column;                // 0 none; else the 1-based column the item starts at
  uint16_t column_pitch;                // hundredths of characters per inch the column counts in
  uint32_t largest_index;
  uintptr_t index_reference;            // 0: one attribute entry; else a 32-bit index data item
  uintptr_t attribute_table;            // entry references (addresses, or PRINT_ATTRIBUTE_REFERENCEs from 48 on)
};
#define PRINT_ITEM_PRINTABLE 0x80
#define PRINT_ITEM_COVERED 0x20

// An attribute table entry from format level 48 on (8 bytes).
struct PRINT_ATTRIBUTE_REFERENCE {
  uint8_t base_selector;                // 0x80 the second table base (control area 68), else the first (52)
  uint8_t reserved[3];
  uint32_t offset;
};
static_assert(sizeof(PRINT_ATTRIBUTE_REFERENCE) == 8, "attribute references are 8 bytes");

// The print drivers' process blocks on the PCB. Each begins with the head
// the core reads when the runtime ends; the drivers that own them add their
// fields behind the head.
struct GdiSharedState {                 // PCB.gdi_shared_state
  GDI_SHARED_STATE_HEAD head;
};
struct PrintStreamBinding {             // PCB.print_stream_binding
  PRINT_STREAM_BINDING_HEAD head;
};
struct SpoolPrintLibrary {              // PCB.spool_print_library
  SPOOL_PRINT_LIBRARY_HEAD head;
};
static_assert(offsetof(GdiSharedState, head) == 0 && offsetof(PrintStreamBinding, head) == 0 &&
                  offsetof(SpoolPrintLibrary, head) == 0,
              "the core reads the heads at the start of the blocks");

// A second argument of a driver main entry from here on is a FileControlBlock.
#define PRINT_REQUEST_LIMIT 6

// The print access method hub (also routine-vector slot 30): OPEN routes each
// listed file to the text or the GDI print driver; the other requests follow
// the files' routing marks; a record operation on a file no OPEN routed
// answers "NOT-OPENED" and -1.
PRINTFILES_API int32_t QTR5PCHK(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);

// The GDI print driver (also routine-vector slot 29): OPEN, CLOSE, the group
// requests, and, through a file's operation slots, the record operations a
// GDI print file does not allow.
PRINTFILES_API int32_t QTR5PGDI(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);

// The WRITE of an open GDI print file (its WRITE slot): draws the record and
// moves the line as the control block's advancing byte asks; failures are
// left in the control block's status for the I/O-error service. Answers the
// file's record area.
PRINTFILES_API void* QTR5PGDI_ywrotsqa(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// The close routine of a GDI print file left open (FileWorkArea.close_routine):
// (RCB, work area, 4) at STOP RUN, (PCB, work area, 8) at the end of the runtime.
PRINTFILES_API int32_t QTR5PGDI_yclosee(void* owner, FileWorkArea* work_area, int32_t code);
// The release of the GDI print driver's process state at the end of the
// runtime (GdiSharedState.head.run_unit_end).
PRINTFILES_API int32_t QTR5PGDI_yrunfinl(PCB* pcb);

// The font enumeration callback of the GDI print driver: a font description
// (60 bytes), text metrics (not read), the font type, the file's state.
// Answers non-zero to go on.
PRINTFILES_API int32_t QTR5ENUM(const void* face, const void* metrics, uint32_t font_type, void* state);

// Exported for the callers that look it up; it takes nothing and does nothing.
PRINTFILES_API void QTR5PDIR(void);

// A print control record handed to QTR5CCTL (also routine-vector slot 77).
// Callers clear the block before filling it.
#define CCTL_CONVERT 0x80               // flags: convert into the output area
#define CCTL_FID_FORBIDDEN 0x40         // flags: the FID field must be blank
#define CCTL_FORM_FIELD 0x20            // flags: offsets 33-36 hold the FORM field (else they are reserved)
#define CCTL_HOST_BINARY 0x80           // flags2: convert into the binary HostControlBlock
struct PrintControlRequest {
  uint8_t flags;                        // CCTL_CONVERT, CCTL_FID_FORBIDDEN, CCTL_FORM_FIELD
  uint8_t flags2;                       // CCTL_HOST_BINARY
  const void* record;                   // the record's first byte; never changed
  uint32_t length;                      // the record's length in bytes
  void* output;                         // the output area (read only with CCTL_CONVERT)
  uint32_t capacity;                    // the output area's size in bytes
};

// What QTR5CCTL answers: 0 valid; 1-30 the 1-based number of the offending
// field's name in PCR_FIELD_NAMES (print/files/control/print_control_record.h);
// 97 valid and converted, with a character that has no EBCDIC equivalent.
typedef int32_t PrintControlResult;
#define PCR_VALID 0
#define PCR_SHORT_RECORD 14
#define PCR_OUTPUT_TOO_SMALL 15
#define PCR_CONVERTED_WITH_SUBSTITUTES 97

// Checks one print control record ("I1" print control information or "S1"
// overlay list) and, with CCTL_CONVERT, converts it. The PCB is not used.
PRINTFILES_API PrintControlResult QTR5CCTL(PCB* pcb, const PrintControlRequest* request);

// Exported beside QTR5CCTL for the callers that look it up; does nothing.
PRINTFILES_API void QTR5CHKP(void);

// The text print driver (also routine-vector slot 18): OPEN (1), CLOSE (2),
// the close of a file's unit (3), the close of the listed files still open
// (5) and the group request (7) on a counted list; 4 does nothing. A second
// argument that is no request code is the FileControlBlock of a record
// operation the file's state does not allow.
PRINTFILES_API int32_t QTR5PTXT(PROGRAM_CONTROL_AREA* area, intptr_t code_or_file, FILE_CONTROL_BLOCK_LIST* list);
// The close of a text print file left open: (RCB, FWA, 4) at the end of a
// run unit, (PCB, FWA, 8) at the end of the runtime.
PRINTFILES_API int32_t QTR5PTXT_yclosee(void* owner, FileWorkArea* area, int32_t code);
// The text print driver's record operations (operation slots): each takes
// (control area, FileControlBlock) and answers as every slot does, 0 or -1
// after a report; the record address the program uses next is left in the
// FileControlBlock's record area (a 64-bit address does not fit the slot's
// 32-bit answer).
PRINTFILES_API int32_t QTR5PTIO_ywrotsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);   // WRITE
PRINTFILES_API int32_t QTR5PTIO_ywrotsqa(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);  // WRITE with line control
PRINTFILES_API int32_t QTR5PTIO_ywrotsql(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);  // WRITE to an LW stream
PRINTFILES_API int32_t QTR5PTIO_ywrotsqm(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);  // WRITE of a host stream
PRINTFILES_API int32_t QTR5PTIO_yrdinsq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);   // READ
PRINTFILES_API int32_t QTR5PTIO_yrdinunc(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);  // READ of an absent OPTIONAL file
PRINTFILES_API int32_t QTR5PTIO_yrwiosq(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);  // REWRITE: nothing, 0
// The print-stream driver of LW streams (also routine-vector slot 78), called
// by the text print driver: function 0 (first: the PCB) binds the
// print-stream library when needed and opens the file's stream, 1 (first:
// the control area) writes one record, 2 (first: the PCB) closes the
// stream; other functions do nothing. Answers 0 or a negative failure the
// text print driver reports.
PRINTFILES_API int32_t QTR5LWAP(void* first, int32_t function, FileControlBlock* file);
// The release of the print-stream library at the end of the runtime
// (PrintStreamBinding.head.unbind).
PRINTFILES_API int32_t QTR5LWAP_ylistrfn(PCB* pcb);

// Exported for the callers that look them up; they take nothing and do nothing.
PRINTFILES_API void QTR5PIXR(void);
PRINTFILES_API void QTR5PIXS(void);
PRINTFILES_API void QTR5PREL(void);
PRINTFILES_API void QTR5VISM(void);
PRINTFILES_API void QTR5WEOP(void);
