// The presentation file driver's steps and small services, for its entry
// and its tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "print/files/spooldriver/spool_file_area.h"

namespace spooldriver {

// ---------------------------------------------------------------------------
// Small services (spool_services.cc).

// The hex rule of system codes: "0x" and the value's upper-case hexadecimal
// digits without leading zeros, at least one. Writes into `out` (at least
// 11 bytes, not terminated) and answers the length.
size_t format_hex(uint32_t value, char* out);
// A prefix followed by a value by the hex rule.
std::string hex_text(std::string_view prefix, uint32_t value);

// An extra detail text: written blank-filled into `buffer` (32 bytes, which
// must outlive the report), the FileControlBlock pointed at it.
void set_extra_detail(FileControlBlock* file, char* buffer, std::string_view text);
void clear_extra_detail(FileControlBlock* file);

// The program's code set: EBCDIC-type (8 or 24) or UTF-8 (2).
uint8_t code_set_of(const PROGRAM_CONTROL_AREA* area);
bool ebcdic_program(const PROGRAM_CONTROL_AREA* area);
bool utf8_program(const PROGRAM_CONTROL_AREA* area);
// One ASCII character in EBCDIC through the process's conversion service;
// -1 when it has none (or the service is not set up).
int32_t to_ebcdic(const PROGRAM_CONTROL_AREA* area, unsigned char character);
// One EBCDIC character in ASCII; -1 when it has none.
int32_t from_ebcdic(const PROGRAM_CONTROL_AREA* area, unsigned char character);
// A text item between the program and the control area: in EBCDIC-type
// programs character by character (to the program: ASCII to EBCDIC, else
// the other way); an item with a character that has no counterpart is
// copied unconverted. Other programs' items are copied as they are.
void copy_text(const PROGRAM_CONTROL_AREA* area, char* target, const char* source, size_t length, bool to_program);
// The program's blank (0x40 in EBCDIC-type programs).
inline char program_blank(const PROGRAM_CONTROL_AREA* area) { return ebcdic_program(area) ? '\x40' : ' '; }

// The detail code item: "0000" (EBCDIC digits in EBCDIC-type programs) at
// the start of a request, the destination's detail code after a call.
void reset_detail_code_item(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
void copy_detail_code(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, const char* code);

// A runtime option's value into `buffer` (at most `size` characters, not
// terminated): its length, or -1 when it is not set or has no characters.
int32_t option_value(PCB* pcb, std::string_view name, char* buffer, int32_t size);

// Whether a failed call is the one a debugger takes over: error code 21
// ("no usable destination") while a debugger is attached, in a
// single-threaded process, for a program whose code set is not UTF-8.
bool debugger_takes_over(const PROGRAM_CONTROL_AREA* area, const SpoolFileArea* work, int32_t result);
// Hands the debugger's hook the event of `operation` (0 OPEN, 1 CLOSE).
void send_debug_event(const PROGRAM_CONTROL_AREA* area, const SpoolFileArea* work, uint16_t operation,
                      uint16_t open_mode);

// Calls a dispatcher entry with the file's PSCA cell after putting the
// operation's name in the PSCA.
int32_t call_dispatcher(SpoolFileArea* work, const char (&operation)[5], PresentationDispatcherEntry entry);

// ---------------------------------------------------------------------------
// Presentation items (presentation_items.cc).

// Whether a format name item is absent or begins with the program's blank.
bool format_name_blank(const PROGRAM_CONTROL_AREA* area, const char* name);
// The format name into area 3: 8 characters, or from compiler format level
// 68 the description's length, through the long-name buffer above 8.
void put_format_name(const PROGRAM_CONTROL_AREA* area, SpoolFileArea* work, const char* name);
// A presentation file's items into the status area and areas 2 and 3
// before a call, and back into the items after it.
void put_items(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work);
void get_items(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work);

// ---------------------------------------------------------------------------
// WRITE and READ (spool_write.cc, spool_read.cc, record_operation.cc).

// The start of a WRITE or READ: status cleared, state letter saved and
// cleared, detail code item reset, status area and area 3 blank with no
// pointers, area 2 blank unless the destination takes the items.
void begin_record_operation(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work);
// A failed WRITE or READ: reported through QTR5IOER; -1 while the result is
// pending, as the slots answer a failed statement.
int32_t report_record_failure(PROGRAM_CONTROL_AREA* area, FileControlBlock* file);
// The encoded-record buffer of a print file, taken on first use and cleared;
// null when no memory is left.
void* encoded_buffer(RCB* rcb, SpoolFileArea* work);
// The attribute stream of a print record into the encoded-record buffer:
// its length, or -2 (too long), -3 (font) or another negative value.
int32_t encode_record(const PROGRAM_CONTROL_AREA* area, FileControlBlock* file, SpoolFileArea* work);

// ---------------------------------------------------------------------------
// Outcomes (outcome_mapping.cc).

// Maps the status area's status into the file's FileIoStatus; a status no
// row names ends the run with message 360.
void map_status(PCB* pcb, FileControlBlock* file, SpoolFileArea* work);
// Maps the PSCA's error code; the codes that end the run do so with their
// message. `extra` is where an extra detail text is built.
void map_error_code(const PROGRAM_CONTROL_AREA* area, SpoolFileArea* work, FileControlBlock* file, char* extra);
// A dispatcher answer other than 0: the detail code into the program's
// item, then the error-code mapping (-2) or "ERRCD=" and the status mapping.
// An answer that leaves no error behind (-2 with error code 0) ends the run
// with message 360, as an unknown code does.
void apply_failure(const PROGRAM_CONTROL_AREA* area, SpoolFileArea* work, FileControlBlock* file, int32_t result,
                   char* extra);

// ---------------------------------------------------------------------------
// The process set-up (process_setup.cc, driver_settings.cc).

// Why the process set-up failed, with the system code for reasons 3 and 6.
enum SetupReason : int32_t {
  kSetupDone = 0,
  kSetupNoDispatcher = 1,
  kSetupNoMemory = 2,
  kSetupNoMutex = 3,
  kSetupLockAbandoned = 4,
  kSetupLockTimeout = 5,
  kSetupLockFailed = 6,
};
struct SetupResult {
  SetupReason reason = kSetupDone;
  uint32_t system_code = 0;
};
SetupResult set_up_process(const PROGRAM_CONTROL_AREA* area);
inline LDWA* process_area(const PCB* pcb) { return reinterpret_cast<LDWA*>(pcb->presentation_area); }
// The options of the LDWA, read in their order, later ones overriding.
void read_driver_settings(PCB* pcb, LDWA* ldwa, uint8_t code_set);
// The file name the dispatcher is loaded by: the setting
// COBPLAT_PRESENTATION_DISPATCHER, else "presdispatch".
std::string dispatcher_library_name();

// ---------------------------------------------------------------------------
// Requests.

int32_t open_files(PROGRAM_CONTROL_AREA* area, FILE_CONTROL_BLOCK_LIST* list);
int32_t close_files(PROGRAM_CONTROL_AREA* area, int32_t request, FILE_CONTROL_BLOCK_LIST* list);
// Frees what a file's work area holds and the area itself, taken out of its
// list first (under lock 4 for a process file; when the lock cannot be taken
// the area stays). Answers false when the area stayed.
bool free_work_area(RCB* rcb, PCB* pcb, SpoolFileArea* work);
// The entries the operation slots of an open file get: WRITE unless opened
// INPUT, READ for INPUT and I-O.
FileOperation driver_slot();
FileOperation write_slot();
FileOperation read_slot();

}  // namespace spooldriver
